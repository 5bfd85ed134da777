// A data engine for execution tests: each query text names a list of results (rows of typed
// columns, or a row count) that every execution makes afresh, so a cursor left over a replaced
// result shows under the address sanitizer. "FAIL" texts fail to prepare, "FAIL EXEC" texts fail
// to execute; every '?' is a parameter.
#pragma once

#include "../cursor/TableResult.h"
#include "PreparedQueryDouble.h"
#include "dsi/DSIException.h"
#include "dsi/IDataEngine.h"
#include "dsi/IQueryExecutor.h"
#include "dsi/results/IResults.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace OrvaneTest
{
// Tests fill one process-wide plan keyed by query text. At prepare the data engine looks the text
// up and copies the planned results into an executor, which builds result objects from that copy
// when it is made and again at each execution. The tables and the engine report back through the
// plan's counters and its read hook. A later change to the planned queries therefore does not
// reach an executor that already exists, and whatever one test leaves in the plan stays there
// until it is reset.
struct PlannedResult
{
    std::vector<std::int16_t> types;                        // none: a row count
    std::vector<std::vector<TableResult::Value>> rows;
    // Reported when there are no column types; a result with columns gives -1 instead.
    std::int64_t rowCount = 0;
    std::vector<std::string> names{};                       // none: unnamed columns
};

struct ExecutionPlan
{
    std::map<std::string, std::vector<PlannedResult>> queries;
    // Texts whose prepared statement describes a result set of one INTEGER column, whatever
    // their execution gives.
    std::set<std::string> describedAsRows;
    // The counters are atomic, so a test may read them while another thread is inside a call. The
    // maps, the set and the hook have no such protection and must be set before that thread
    // starts.
    std::atomic<int> executes{0};
    std::atomic<int> closedCursors{0};
    std::atomic<int> directs{0};
    // Runs at every move to a row and every read of a value (a test that holds a call there).
    std::function<void()> onRead;
    // The type information: COLUMN_SIZE of the row of each SQL type listed. None listed: the data
    // engine gives no type information.
    std::map<std::int16_t, std::int32_t> typeInfoColumnSizes;
    // Counts the requests answered with a table; those answered with null are left out.
    std::atomic<int> typeInfoReads{0};

    static ExecutionPlan& Get()
    {
        static ExecutionPlan plan;
        return plan;
    }
    void Reset()
    {
        queries.clear();
        describedAsRows.clear();
        // Assigning to an atomic yields the plain int, so the 0 passes from right to left through
        // the four counters.
        executes = closedCursors = directs = typeInfoReads = 0;
        onRead = nullptr;
        typeInfoColumnSizes.clear();
    }
};

class PlannedTable : public TableResult
{
public:
    // The base is built before m_plan, so it has to take the types and names from the argument,
    // not from the member.
    explicit PlannedTable(const PlannedResult& plan) : TableResult(plan.types, plan.names), m_plan(plan)
    {
        rows = plan.rows;
    }
    Orvane::DSI::DSIResultKind GetResultKind() override
    {
        return m_plan.types.empty() ? Orvane::DSI::kResultRowCount : Orvane::DSI::kResultRows;
    }
    bool HasRowCount() override { return m_plan.types.empty(); }
    std::int64_t GetRowCount() override { return m_plan.types.empty() ? m_plan.rowCount : -1; }
    Orvane::DSI::IColumns* GetSelectColumns() override
    {
        return m_plan.types.empty() ? nullptr : TableResult::GetSelectColumns();
    }
    // Counts the call and leaves the rows and the position as they are.
    void CloseCursor() override { ++ExecutionPlan::Get().closedCursors; }
    bool Move(std::int32_t direction, std::int64_t offset) override
    {
        // The hook runs before the base moves, so a test that blocks in it holds the call with the
        // cursor still at its old position.
        Read();
        return TableResult::Move(direction, offset);
    }
    bool RetrieveData(std::uint16_t column, Orvane::Support::SqlData& target, std::int64_t offset,
                      std::int64_t maxSize) override
    {
        Read();
        return TableResult::RetrieveData(column, target, offset, maxSize);
    }

private:
    static void Read()
    {
        // An empty hook converts to false and is skipped. The reference names the plan's own
        // function, not a copy, so the hook must not be replaced while it runs.
        if (const std::function<void()>& onRead = ExecutionPlan::Get().onRead)
        {
            onRead();
        }
    }

    PlannedResult m_plan;
};

class PlannedResults : public Orvane::DSI::IResults
{
public:
    explicit PlannedResults(const std::vector<PlannedResult>& plan)
    {
        for (const PlannedResult& result : plan)
        {
            m_results.push_back(std::make_unique<PlannedTable>(result));
        }
    }
    Orvane::DSI::IResult* GetCurrentResult() override
    {
        // Null once the index has passed the last result, and from the start when the plan lists
        // none.
        return m_current < m_results.size() ? m_results[m_current].get() : nullptr;
    }
    std::size_t GetResultCount() override { return m_results.size(); }
    // The index moves even when there is nothing further. With two results the first call goes to
    // 1 and gives true, the second goes to 2 and gives false, and the current result is then null.
    bool MoveToNextResult() override { return ++m_current < m_results.size(); }
    void Reset() override { m_current = 0; }

private:
    std::vector<std::unique_ptr<PlannedTable>> m_results;
    std::size_t m_current = 0;
};

class PlannedExecutor : public Orvane::DSI::IQueryExecutor
{
public:
    // Members are initialised in the order of their declaration, so m_plan already holds the moved
    // list when m_results is built from it; swapping the two declarations would read an unset
    // plan. A statement described as rows starts with one INTEGER column, and its first successful
    // execution replaces that with the planned results.
    PlannedExecutor(std::vector<PlannedResult> plan, std::uint16_t parameters, bool failExecute,
                    bool describedAsRows)
        : m_plan(std::move(plan)), m_parameters(parameters), m_failExecute(failExecute),
          m_results(std::make_unique<PlannedResults>(
              describedAsRows ? std::vector<PlannedResult>{PlannedResult{{SQL_INTEGER}, {}, 0}} : m_plan))
    {
    }
    void CancelExecute() override {}
    void ClearCancel() override {}
    std::uint16_t GetNumParams() override { return m_parameters; }
    void PopulateParameters(Orvane::DSI::IParameterSources&) override {}
    void PushParamData(std::uint64_t, Orvane::DSI::IParameterSource&) override {}
    void FinalizePushedParamData() override {}
    void Execute(Orvane::Support::IDiagnosticSink*, Orvane::DSI::IInputParamSetIter*,
                 Orvane::DSI::IOutputParamSetIter*, Orvane::DSI::IParameterSetStatusSet*) override
    {
        // Counted before the failure check, so failed executions are included. A failure also
        // leaves the earlier results in place.
        ++ExecutionPlan::Get().executes;
        if (m_failExecute)
        {
            throw Orvane::DSI::DSIException(Orvane::Support::orvane_wstring("FuncNotSupported"));
        }
        // The results of an earlier execution go.
        m_results = std::make_unique<PlannedResults>(m_plan);
    }
    // The executor keeps ownership, and the next successful execution destroys the object behind
    // this pointer.
    Orvane::DSI::IResults* GetResults() override { return m_results.get(); }

private:
    std::vector<PlannedResult> m_plan;
    std::uint16_t m_parameters;
    bool m_failExecute;
    std::unique_ptr<PlannedResults> m_results;
};

class PlannedDataEngine : public DescribingDataEngine
{
public:
    std::unique_ptr<Orvane::DSI::IQueryExecutor> Prepare(const Orvane::Support::orvane_wstring& sql) override
    {
        const std::string text = sql.GetAsUTF8();
        // Searching back from position 0 makes this a prefix test. "FAIL EXEC" also begins with
        // "FAIL", so it must be told apart first: "FAIL EXEC x" prepares and throws later, while
        // "FAIL x" throws here.
        const bool failExecute = text.rfind("FAIL EXEC", 0) == 0;
        if (text.rfind("FAIL", 0) == 0 && !failExecute)
        {
            throw Orvane::DSI::DSIException(Orvane::Support::orvane_wstring("FuncNotSupported"));
        }
        const auto parameters = static_cast<std::uint16_t>(std::count(text.begin(), text.end(), '?'));
        // The whole text must match, including case and spaces.
        const auto found = ExecutionPlan::Get().queries.find(text);
        std::vector<PlannedResult> plan;
        if (found != ExecutionPlan::Get().queries.end())
        {
            plan = found->second;
        }
        else
        {
            // A text without a plan gives a single row count of 1.
            plan.push_back(PlannedResult{{}, {}, 1});
        }
        const bool describedAsRows = ExecutionPlan::Get().describedAsRows.count(text) != 0;
        return std::make_unique<PlannedExecutor>(std::move(plan), parameters, failExecute, describedAsRows);
    }
    void SetDirectExecute() override { ++ExecutionPlan::Get().directs; }
    // SQLGetTypeInfo's first three columns (TYPE_NAME, DATA_TYPE, COLUMN_SIZE) of the planned types.
    std::unique_ptr<Orvane::DSI::IResult> MakeNewMetadataResult(Orvane::DSI::DSIMetadataTableID table,
                                                                 const std::vector<Orvane::Support::Variant>& arguments,
                                                                 const Orvane::Support::orvane_wstring&,
                                                                 const Orvane::Support::orvane_wstring&, bool) override
    {
        const std::map<std::int16_t, std::int32_t>& sizes = ExecutionPlan::Get().typeInfoColumnSizes;
        // Null here means no type information at all, which differs from the empty table that a
        // type missing from the list gets below.
        if (table != Orvane::DSI::DSI_TYPE_INFO_METADATA || sizes.empty() || arguments.empty())
        {
            return nullptr;
        }
        ++ExecutionPlan::Get().typeInfoReads;
        auto result = std::make_unique<TableResult>(std::vector<std::int16_t>{SQL_VARCHAR, SQL_SMALLINT, SQL_INTEGER});
        const auto type = static_cast<std::int16_t>(arguments[0].GetInt32Value());
        if (const auto found = sizes.find(type); found != sizes.end())
        {
            // The type goes in as the two raw bytes of the integer in native byte order, not as
            // digits.
            result->rows.push_back({std::string("TYPE"), std::string(reinterpret_cast<const char*>(&type), sizeof type),
                                    TableResult::Int(found->second)});
        }
        return result;
    }
};
} // namespace OrvaneTest
