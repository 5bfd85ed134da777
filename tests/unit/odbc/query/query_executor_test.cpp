// The ODBC side of execution: the data-at-execution sequence (which parameter needs data, the
// pieces each accepts, the length budget, a character split across pieces and one left cut at the
// end), SQLCancel from another thread, parameter statuses and the processed count, and the
// outcome of an execution.
#include "../descriptor/DescriptorTestSupport.h"
#include "../cursor/TableResult.h"

#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/query/QueryExecutor.h"
#include "odbc/query/StatisticsResultAdapter.h"

#include "dsi/IQueryExecutor.h"
#include "dsi/parameters/IInputParamSetIter.h"
#include "dsi/parameters/IParameterSetStatusSet.h"
#include "dsi/parameters/IParameterSource.h"
#include "dsi/results/IResults.h"

#include "support/exceptions/ErrorException.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvane::ODBC;
using namespace Orvane::Support;
using OrvaneTest::Carried;

// Runs QueryExecutor between a recording data engine and a fixture that supplies its descriptors
// and settings. For data at execution, FindNextNeedDataParam selects a parameter, PutData takes
// its pieces, and the next FindNextNeedDataParam closes it and looks for another. The converted
// pieces arrive at RecordingExecutor, which logs them as text for comparison. Execute is tested
// through a hook that can move through sets, set statuses or throw, and its return code depends on
// the result offered here. The last test covers StatisticsResultAdapter by itself.
class OneResult : public Orvane::DSI::IResults
{
public:
    // Not owned. Tests point it at a local result and must clear or replace it before that result
    // goes away.
    Orvane::DSI::IResult* result = nullptr;
    Orvane::DSI::IResult* GetCurrentResult() override { return result; }
    // With no result the count is 0, the case in which Execute returns SQL_NO_DATA.
    std::size_t GetResultCount() override { return result == nullptr ? 0 : 1; }
    bool MoveToNextResult() override { return false; }
    void Reset() override {}
};

// A result without columns that carries just a number of affected rows.
class RowCount : public OrvaneTest::TableResult
{
public:
    explicit RowCount(std::int64_t rows) : TableResult({}), m_rows(rows) {}
    Orvane::DSI::DSIResultKind GetResultKind() override { return Orvane::DSI::kResultRowCount; }
    std::int64_t GetRowCount() override { return m_rows; }

private:
    std::int64_t m_rows;
};

// Stands in for the data engine. It keeps what it is given and does nothing else unless a test
// sets the execute hook.
class RecordingExecutor : public Orvane::DSI::IQueryExecutor
{
public:
    std::uint16_t params = 0;
    std::vector<std::string> pushes; // "set:param:bytes" or "set:param:NULL"
    // Atomic because the cancel test increments it on one thread while the other reads it.
    std::atomic<int> cancels{0};
    std::function<void(Orvane::DSI::IInputParamSetIter*, Orvane::DSI::IParameterSetStatusSet*)> execute;
    OneResult results;

    void CancelExecute() override { ++cancels; }
    void ClearCancel() override {}
    std::uint16_t GetNumParams() override { return params; }
    void PopulateParameters(Orvane::DSI::IParameterSources&) override {}
    // Logs one entry per push. Sets count from 0 and parameters from 1, so the first parameter's
    // entries start with "0:1:". The text is built with an explicit length, which keeps zero bytes
    // in binary and wide values.
    void PushParamData(std::uint64_t set, Orvane::DSI::IParameterSource& parameter) override
    {
        SqlData* value = parameter.GetInputSqlData();
        std::string text = std::to_string(set) + ":" + std::to_string(parameter.GetParameterNumber()) + ":";
        text += value->IsNull() ? "NULL"
                                : std::string(static_cast<const char*>(value->GetBuffer()),
                                              static_cast<std::size_t>(value->GetLength()));
        pushes.push_back(text);
    }
    void FinalizePushedParamData() override {}
    void Execute(IDiagnosticSink*, Orvane::DSI::IInputParamSetIter* input, Orvane::DSI::IOutputParamSetIter*,
                 Orvane::DSI::IParameterSetStatusSet* statuses) override
    {
        if (execute)
        {
            execute(input, statuses);
        }
    }
    Orvane::DSI::IResults* GetResults() override { return &results; }
};

// Is both the fixture and the context that QueryExecutor asks for its descriptors, diagnostics and
// version, which is why tests pass *this. Changing m_version or m_searchedChange therefore affects
// an executor that already exists.
class QueryExecutorTest : public OrvaneTest::DescriptorTest, public IExecutionContext
{
protected:
    AppDescriptor& GetCurrentAPD() override { return m_apd; }
    ImplParamDescriptor& GetIPD() override { return m_ipd; }
    DiagManager& GetDiagManager() override { return m_diag; }
    std::int32_t GetOdbcVersion() override { return m_version; }
    bool IsSearchedChange() override { return m_searchedChange; }
    std::uint64_t GetLargestExactPrecision() override { return 0; }

    void SetUp() override
    {
        // The ANSI encoding is shared by the whole process. It is saved here and put back in
        // TearDown, so that other tests do not inherit UTF-8.
        m_ansi = orvane_wstring::GetAnsiEncoding();
        orvane_wstring::InitializeAnsiEncoding(kEncUtf8);
    }
    void TearDown() override { orvane_wstring::InitializeAnsiEncoding(m_ansi); }

    // A parameter: its SQL side and the application's binding.
    void Parameter(SQLSMALLINT number, SQLSMALLINT sqlType, SQLLEN length, SQLSMALLINT cType, void* data,
                   SQLLEN* indicator, SQLSMALLINT parameterType = SQL_PARAM_INPUT)
    {
        ASSERT_EQ(m_ipd.SQLSetDescRec(number, sqlType, 0, length, 0, 0, nullptr, nullptr, nullptr), SQL_SUCCESS);
        ASSERT_EQ(m_ipd.SQLSetDescFieldW(number, SQL_DESC_PARAMETER_TYPE, Carried(parameterType), 0), SQL_SUCCESS);
        if (length > 0)
        {
            ASSERT_EQ(m_ipd.SQLSetDescFieldW(number, SQL_DESC_LENGTH, Carried(length), 0), SQL_SUCCESS);
        }
        // Each binding gets 64 bytes as its element size, whatever the real buffer holds.
        ASSERT_EQ(m_apd.SQLSetDescRec(number, cType, 0, 64, 0, 0, data, indicator, indicator), SQL_SUCCESS);
        // The last number given becomes the parameter count, so a test must add its parameters in
        // ascending order.
        m_executor.params = static_cast<std::uint16_t>(number);
    }

    // Runs the call and returns the message key of its error, or "none" if it succeeds. Exceptions
    // of other types pass through and fail the test.
    static std::string Key(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsUTF8();
        }
        return "none";
    }

    DiagManager m_diag{m_source, orvane_wstring(""), orvane_wstring("")};
    OrvaneTest::FakeDescriptorStatement m_statement;
    AppDescriptor m_apd{11, m_source, nullptr, false, nullptr};
    ImplParamDescriptor m_ipd{12, m_source, nullptr, &m_statement, nullptr};
    RecordingExecutor m_executor;
    std::int32_t m_version = SQL_OV_ODBC3;
    bool m_searchedChange = true;
    EncodingType m_ansi = kEncUtf8;
};

TEST_F(QueryExecutorTest, DataAtExecutionAsksEachInputParameterAndChecksItsPieces)
{
    std::int32_t number = 0;
    char text[8] = {};
    std::int32_t output = 0;
    SQLLEN atExec = SQL_DATA_AT_EXEC;
    SQLLEN textAtExec = SQL_LEN_DATA_AT_EXEC(0);
    // The output parameter carries the at-execution marker too, so it is the parameter type that
    // keeps it out of the sequence.
    SQLLEN outputAtExec = SQL_DATA_AT_EXEC;
    Parameter(1, SQL_INTEGER, 0, SQL_C_LONG, &number, &atExec);
    Parameter(2, SQL_INTEGER, 0, SQL_C_LONG, &output, &outputAtExec, SQL_PARAM_OUTPUT);
    Parameter(3, SQL_VARCHAR, 5, SQL_C_CHAR, text, &textAtExec);
    QueryExecutor executor(m_executor, *this);
    executor.ValidateParamDescriptors();

    ASSERT_TRUE(executor.FindNextNeedDataParam());
    EXPECT_EQ(executor.GetCurrentParameter(), 1);
    // The application gets back the pointer it bound, which lets it tell which parameter is
    // wanted.
    EXPECT_EQ(executor.GetNeedDataPtr(), &number);
    std::int32_t value = 42;
    SQLLEN four = 4;
    executor.PutData(&value, four);
    // An integer is complete after one piece, so a second one is refused.
    EXPECT_EQ(Key([&] { executor.PutData(&value, four); }), "SendNonCharBinaryConcatData");

    // The output parameter is never asked for.
    ASSERT_TRUE(executor.FindNextNeedDataParam());
    EXPECT_EQ(executor.GetCurrentParameter(), 3);
    // Held back rather than pushed at once: the log below has no entry for "abc" alone.
    executor.PutData(const_cast<char*>("abc"), 3);
    // Three characters are already used of the five allowed, so "def" exceeds the limit by one.
    // The part that fits is still pushed, as "abcde", before the error is raised.
    EXPECT_EQ(Key([&] { executor.PutData(const_cast<char*>("def"), 3); }), "StrRightTruncErr");
    // -4 is neither a byte count nor one of the special lengths such as SQL_NTS or SQL_NULL_DATA.
    EXPECT_EQ(Key([&] { executor.PutData(const_cast<char*>("x"), -4); }), "InvalidStrOrBuffLen");
    // The integer 42 is the byte of '*' followed by three zeros in little-endian order. The
    // explicit 8 covers the prefix "0:1:" and these four bytes, which would otherwise end at the
    // first zero.
    EXPECT_EQ(m_executor.pushes, (std::vector<std::string>{std::string("0:1:*\0\0\0", 8), "0:3:abcde"}));
}

TEST_F(QueryExecutorTest, ANullFirstPieceEndsTheParameter)
{
    char text[8] = {};
    SQLLEN atExec = SQL_DATA_AT_EXEC;
    Parameter(1, SQL_VARCHAR, 0, SQL_C_CHAR, text, &atExec);
    QueryExecutor executor(m_executor, *this);
    ASSERT_TRUE(executor.FindNextNeedDataParam());
    executor.PutData(nullptr, SQL_NULL_DATA);
    EXPECT_EQ(Key([&] { executor.PutData(const_cast<char*>("a"), 1); }), "SendConcatDataForDefaultOrNullParam");
    // Closes the parameter and finds no other, so the sequence is over.
    EXPECT_FALSE(executor.FindNextNeedDataParam());
    // The refused piece left no entry of its own.
    EXPECT_EQ(m_executor.pushes, (std::vector<std::string>{"0:1:NULL"}));

    // A NULL after data is refused too.
    executor.Reset();
    ASSERT_TRUE(executor.FindNextNeedDataParam());
    executor.PutData(const_cast<char*>("a"), 1);
    EXPECT_EQ(Key([&] { executor.PutData(nullptr, SQL_NULL_DATA); }), "SendConcatDataForDefaultOrNullParam");
}

TEST_F(QueryExecutorTest, ACharacterSplitAcrossPiecesIsJoinedAndOneCutAtTheEndIsAnError)
{
    char text[8] = {};
    SQLLEN atExec = SQL_DATA_AT_EXEC;
    Parameter(1, SQL_WVARCHAR, 0, SQL_C_CHAR, text, &atExec);
    QueryExecutor executor(m_executor, *this);
    ASSERT_TRUE(executor.FindNextNeedDataParam());
    // The piece ends in the first byte of a two-byte UTF-8 character. That byte has to be kept
    // until the next piece completes it.
    executor.PutData(const_cast<char*>("a\xC3"), 2);
    executor.PutData(const_cast<char*>("\xA9"), 1);
    EXPECT_FALSE(executor.FindNextNeedDataParam());
    std::string all;
    for (const std::string& push : m_executor.pushes)
    {
        // Drops the four characters of "0:1:". Joining the entries keeps the test independent of
        // how many pushes the text was split into.
        all += push.substr(4);
    }
    // The target is a wide type, so "a" and e acute arrive as two UTF-16 units with the low byte
    // first.
    EXPECT_EQ(all, std::string("a\0\xE9\0", 4));

    m_executor.pushes.clear();
    executor.Reset();
    ASSERT_TRUE(executor.FindNextNeedDataParam());
    executor.PutData(const_cast<char*>("b\xC3"), SQL_NTS);
    // PutData cannot know whether another piece will follow, so the lone lead byte becomes an
    // error when the parameter is closed.
    EXPECT_EQ(Key([&] { executor.FindNextNeedDataParam(); }), "IncompleteCharacterInParam");
}

TEST_F(QueryExecutorTest, CancelFromAnotherThreadOnlyAsksTheDataEngine)
{
    char text[8] = {};
    SQLLEN atExec = SQL_DATA_AT_EXEC;
    // The length of 0 sets no limit, so hundreds of two-byte pieces do not run into truncation.
    Parameter(1, SQL_VARCHAR, 0, SQL_C_CHAR, text, &atExec);
    QueryExecutor executor(m_executor, *this);
    ASSERT_TRUE(executor.FindNextNeedDataParam());
    std::atomic<bool> done{false};
    std::thread canceller([&] {
        while (!done)
        {
            executor.Cancel();
        }
    });
    // Runs at least 200 times and goes on until one cancel has been counted, so a slow start of
    // the other thread cannot make the test pass without an overlap.
    for (int i = 0; i < 200 || m_executor.cancels.load() == 0; ++i)
    {
        executor.PutData(const_cast<char*>("xy"), 2);
    }
    // Has to come before the join, because the other thread loops until it sees this flag.
    done = true;
    canceller.join();
    EXPECT_GT(m_executor.cancels.load(), 0);
    EXPECT_TRUE(executor.IsNeedData()) << "the owner's sequence is intact";
    EXPECT_FALSE(executor.FindNextNeedDataParam());
}

TEST_F(QueryExecutorTest, StatusesStartUnusedAndAFailureCountsTheTouchedSets)
{
    std::int32_t numbers[3] = {1, 2, 3};
    SQLLEN lengths[3] = {4, 4, 4};
    Parameter(1, SQL_INTEGER, 0, SQL_C_LONG, numbers, lengths);
    // Leftover errors from an imagined earlier execution, which must be gone by the time the data
    // engine runs.
    SQLUSMALLINT statuses[3] = {SQL_PARAM_ERROR, SQL_PARAM_ERROR, SQL_PARAM_ERROR};
    SQLULEN processed = 99;
    // The array size belongs to the application descriptor, while the status array and the
    // processed count belong to the implementation descriptor.
    ASSERT_EQ(m_apd.SQLSetDescFieldW(0, SQL_DESC_ARRAY_SIZE, Carried(3), 0), SQL_SUCCESS);
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(0, SQL_DESC_ARRAY_STATUS_PTR, statuses, SQL_IS_POINTER), SQL_SUCCESS);
    ASSERT_EQ(m_ipd.SQLSetDescFieldW(0, SQL_DESC_ROWS_PROCESSED_PTR, &processed, SQL_IS_POINTER), SQL_SUCCESS);
    std::vector<std::uint16_t> seen;
    m_executor.execute = [&](Orvane::DSI::IInputParamSetIter* input, Orvane::DSI::IParameterSetStatusSet* set) {
        // Copies the statuses as they are on entry, since the loop below changes them.
        seen.assign(statuses, statuses + 3);
        // Takes two of the three sets and then fails, so the processed count must be 2: the sets
        // that were reached, not the size of the array.
        for (std::uint64_t s = 0; s < 2 && input->MoveToNextSet(); ++s)
        {
            set->SetStatus(s, Orvane::DSI::kParameterSetSucceeded);
        }
        throw ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, orvane_wstring("GenErr"));
    };
    QueryExecutor executor(m_executor, *this);
    EXPECT_EQ(Key([&] { executor.Execute(); }), "GenErr");
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{SQL_PARAM_UNUSED, SQL_PARAM_UNUSED, SQL_PARAM_UNUSED}));
    EXPECT_EQ(processed, 2u);

    m_executor.execute = nullptr;
    EXPECT_EQ(executor.Execute(), SQL_NO_DATA) << "no result at all";
    // The empty hook touched no set, but the execution succeeded, so all three count as processed.
    EXPECT_EQ(processed, 3u);
}

TEST_F(QueryExecutorTest, ARowCountOfZeroIsNoDataOnlyForASearchedChangeOfOdbc3)
{
    QueryExecutor executor(m_executor, *this);
    // With no parameters there is nothing to ask for, and the call returns false at once.
    EXPECT_FALSE(executor.FindNextNeedDataParam());
    struct Case
    {
        std::int64_t rows;
        std::int32_t version;
        bool searchedChange;
        SQLRETURN rc;
    };
    // The first row meets all three conditions for SQL_NO_DATA. Each of the others changes one of
    // them, the version, the count or the kind of statement, and that alone brings back
    // SQL_SUCCESS.
    const Case cases[] = {{0, SQL_OV_ODBC3, true, SQL_NO_DATA},
                          {0, SQL_OV_ODBC2, true, SQL_SUCCESS},
                          {3, SQL_OV_ODBC3, true, SQL_SUCCESS},
                          {0, SQL_OV_ODBC3, false, SQL_SUCCESS}};
    for (const Case& c : cases)
    {
        RowCount result(c.rows);
        m_executor.results.result = &result;
        m_version = c.version;
        m_searchedChange = c.searchedChange;
        EXPECT_EQ(executor.Execute(), c.rc) << c.rows << " " << c.version << " " << c.searchedChange;
    }
    m_searchedChange = true;
    // A result with columns is not a row count, so even without rows it gives SQL_SUCCESS under
    // the settings that turned a count of zero into SQL_NO_DATA.
    OrvaneTest::TableResult rows({SQL_INTEGER});
    m_executor.results.result = &rows;
    EXPECT_EQ(executor.Execute(), SQL_SUCCESS);
    // The local result ends with this test body, but m_executor lives on until the fixture is
    // destroyed.
    m_executor.results.result = nullptr;
}
TEST_F(QueryExecutorTest, TheStatisticsAdapterReadsOnlyAscOrDescAsNull)
{
    std::vector<std::int16_t> types(11, SQL_VARCHAR);
    auto wrapped = std::make_unique<OrvaneTest::TableResult>(types);
    // Each column holds "A", so a NULL can come from the adapter alone.
    wrapped->rows = {std::vector<OrvaneTest::TableResult::Value>(11, std::string("A"))};
    StatisticsResultAdapter adapter(std::move(wrapped));
    ASSERT_TRUE(adapter.Move(Orvane::DSI::kMoveNext, 0));
    EXPECT_EQ(adapter.GetSelectColumns()->GetColumnCount(), 11);
    auto metadata = TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_VARCHAR);
    auto value = TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(metadata.get());
    // Columns count from 0, so 9 is the tenth, ASC_OR_DESC in the layout of SQLStatistics. Its
    // neighbours on both sides must keep their values.
    for (std::uint16_t column : {std::uint16_t{8}, std::uint16_t{9}, std::uint16_t{10}})
    {
        // The value object is reused, so the NULL from column 9 has to be cleared before column 10
        // is read.
        value->SetNull(false);
        EXPECT_FALSE(adapter.RetrieveData(column, *value, 0, -1));
        EXPECT_EQ(value->IsNull(), column == 9) << column;
    }
}
} // namespace
