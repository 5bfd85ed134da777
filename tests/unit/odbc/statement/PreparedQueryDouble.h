// A data engine for statement tests: "SELECT" texts prepare to a result set of an INTEGER, a
// DECIMAL(10,2), a DOUBLE and a WVARCHAR(20) column; other texts to a row count; "FAIL" texts
// throw; every '?' is a parameter, which the executor describes as INTEGER input.
#pragma once

#include "dsi/DSIException.h"
#include "dsi/catalog/DSIMetadataSource.h"
#include "dsi/IDataEngine.h"
#include "dsi/IQueryExecutor.h"
#include "dsi/parameters/IParameterSource.h"
#include "dsi/results/DSIColumn.h"
#include "dsi/results/DSIResultSetColumns.h"
#include "dsi/results/IResult.h"
#include "dsi/results/IResults.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <algorithm>
#include <memory>
#include <string>

namespace OrvaneTest
{
// Gives statement code an engine whose prepared statements can be described but hold no data. The
// engine works out from the text whether there are rows and how many parameters, and passes both
// to an executor that holds its results object, and through it the single result, by value.
// Executing changes nothing, so the description and the pointers handed out stay the same before
// and after. The other data engines in these tests derive from this one and replace the calls they
// need to script.
class DescribedResult : public Orvane::DSI::IResult
{
public:
    explicit DescribedResult(bool rows) : m_rows(rows)
    {
        if (!rows)
        {
            return;
        }
        // A length of 0 and a precision or scale of -1 leave the value that the metadata factory
        // set. So the price column gets precision 10 and scale 2, and the name column gets just a
        // length of 20.
        Add(SQL_INTEGER, 0, -1, -1, "id");
        Add(SQL_DECIMAL, 0, 10, 2, "price");
        Add(SQL_DOUBLE, 0, -1, -1, "ratio");
        Add(SQL_WVARCHAR, 20, -1, -1, "name");
    }
    std::uint64_t BulkFetch(std::uint64_t, Orvane::DSI::IBulkFetchColumns&) override { return 0; }
    void CloseCursor() override {}
    void SetColumnNeeded(std::uint16_t, bool) override {}
    bool IsColumnNeeded(std::uint16_t) override { return true; }
    // Returns without touching the target, which fits a result that never has a current row.
    bool RetrieveData(std::uint16_t, Orvane::Support::SqlData&, std::int64_t, std::int64_t) override { return false; }
    void MarkCell() override {}
    Orvane::DSI::DSIResultKind GetResultKind() override
    {
        return m_rows ? Orvane::DSI::kResultRows : Orvane::DSI::kResultRowCount;
    }
    bool HasRowCount() override { return !m_rows; }
    // The fixed 3 lets a test recognise a count that came from here; -1 goes with HasRowCount
    // being false.
    std::int64_t GetRowCount() override { return m_rows ? -1 : 3; }
    // Points into this object, so it is valid as long as the result is. A row count has no columns
    // and gives null.
    Orvane::DSI::IColumns* GetSelectColumns() override { return m_rows ? &m_columns : nullptr; }
    bool CanBulkFetch(const std::set<std::uint16_t>&) override { return false; }
    void SetCursorType(std::uint32_t) override {}
    void SetRowsetSize(std::uint64_t) override {}
    // No move finds a row, so a result with columns behaves as an empty one.
    bool Move(std::int32_t, std::int64_t) override { return false; }

private:
    // Builds the type metadata first and the naming attributes second, because the column takes
    // ownership of both at the end and neither can be changed here after that.
    void Add(SQLSMALLINT type, std::uint32_t length, std::int16_t precision, std::int16_t scale, const char* name)
    {
        auto metadata = Orvane::Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(type);
        if (length != 0)
        {
            metadata->SetLengthOrIntervalPrecision(length);
        }
        if (precision >= 0)
        {
            metadata->SetPrecision(precision);
        }
        // A scale of 0 is a real value and is set, unlike a length of 0, which is skipped.
        if (scale >= 0)
        {
            metadata->SetScale(scale);
        }
        auto attributes = std::make_unique<Orvane::DSI::DSIColumnMetadata>();
        attributes->name = Orvane::Support::orvane_wstring(name);
        // The label repeats the name, so these columns cannot show whether a caller read one or
        // the other.
        attributes->label = attributes->name;
        attributes->unnamed = false;
        attributes->nullable = SQL_NULLABLE;
        // Comes to 20 for the name column and 0 for the other three.
        attributes->columnLength = static_cast<std::int32_t>(length);
        // Columns are appended, so the order of the Add calls is the column order.
        m_columns.AddColumn(std::make_unique<Orvane::DSI::DSIColumn>(std::move(metadata), std::move(attributes)));
    }

    bool m_rows;
    Orvane::DSI::DSIResultSetColumns m_columns;
};

class DescribedResults : public Orvane::DSI::IResults
{
public:
    explicit DescribedResults(bool rows) : m_result(rows) {}
    // The same object each time, still returned after MoveToNextResult has given false.
    Orvane::DSI::IResult* GetCurrentResult() override { return &m_result; }
    std::size_t GetResultCount() override { return 1; }
    bool MoveToNextResult() override { return false; }
    void Reset() override {}

private:
    DescribedResult m_result;
};

class DescribedExecutor : public Orvane::DSI::IQueryExecutor
{
public:
    DescribedExecutor(bool rows, std::uint16_t parameters) : m_results(rows), m_parameters(parameters) {}
    void CancelExecute() override {}
    void ClearCancel() override {}
    std::uint16_t GetNumParams() override { return m_parameters; }
    void PopulateParameters(Orvane::DSI::IParameterSources& sources) override
    {
        // Parameter numbers start at 1. The loop follows the count of the sources passed in, not
        // m_parameters, so it describes the parameters the caller has actually made.
        for (std::uint16_t number = 1; number <= sources.GetParameterCount(); ++number)
        {
            Orvane::DSI::IParameterSource& source = sources.GetParameter(number);
            source.SetSQLType(SQL_INTEGER);
            source.SetParameterType(Orvane::DSI::kParameterTypeInput);
        }
    }
    void PushParamData(std::uint64_t, Orvane::DSI::IParameterSource&) override {}
    void FinalizePushedParamData() override {}
    // Does nothing, so a cursor left open over the result stays valid across executions.
    // PlannedExecutor differs here: it replaces its results.
    void Execute(Orvane::Support::IDiagnosticSink*, Orvane::DSI::IInputParamSetIter*,
                 Orvane::DSI::IOutputParamSetIter*, Orvane::DSI::IParameterSetStatusSet*) override
    {
    }
    Orvane::DSI::IResults* GetResults() override { return &m_results; }

private:
    DescribedResults m_results;
    std::uint16_t m_parameters;
};

class DescribingDataEngine : public Orvane::DSI::IDataEngine
{
public:
    std::unique_ptr<Orvane::DSI::IResult> MakeNewMetadataResult(Orvane::DSI::DSIMetadataTableID,
                                                                 const std::vector<Orvane::Support::Variant>&,
                                                                 const Orvane::Support::orvane_wstring&,
                                                                 const Orvane::Support::orvane_wstring&, bool) override
    {
        // No metadata result by default; engines that serve catalog or type information override
        // this.
        return nullptr;
    }
    std::unique_ptr<Orvane::DSI::IQueryExecutor> Prepare(const Orvane::Support::orvane_wstring& sql) override
    {
        const std::string text = sql.GetAsUTF8();
        // A prefix test that respects case, as is the one for "SELECT" below: "select 1" therefore
        // prepares to a row count.
        if (text.rfind("FAIL", 0) == 0)
        {
            throw Orvane::DSI::DSIException(Orvane::Support::orvane_wstring("FuncNotSupported"));
        }
        // Every '?' counts, even one inside quotes: "SELECT '?', ?" has two parameters.
        const auto parameters = static_cast<std::uint16_t>(std::count(text.begin(), text.end(), '?'));
        return std::make_unique<DescribedExecutor>(text.rfind("SELECT", 0) == 0, parameters);
    }
    void SetDirectExecute() override {}
    std::unique_ptr<Orvane::DSI::DSIMetadataSource> MakeNewMetadataTable(Orvane::DSI::DSIMetadataTableID,
                                                                         const Orvane::DSI::DSIMetadataRestrictions&,
                                                                         const Orvane::Support::orvane_wstring&,
                                                                         const Orvane::Support::orvane_wstring&,
                                                                         bool) override
    {
        return nullptr;
    }
    std::unique_ptr<Orvane::DSI::IResult> GetMetadataResultImplementation(Orvane::DSI::DSIMetadataTableID,
                                                                          const Orvane::DSI::DSIMetadataRestrictions&,
                                                                          std::unique_ptr<Orvane::DSI::DSIMetadataSource>,
                                                                          Orvane::DSI::DSIOutputMetadataColumns&,
                                                                          Orvane::DSI::DSIMetadataFilters&) override
    {
        return nullptr;
    }
    bool IsOdbc3Behavior() override { return true; }
};
} // namespace OrvaneTest
