// Executing and fetching through the exports over the in-memory test driver: direct and prepared
// executions in both forms, bound columns and SQLGetData in parts, row counts, the rowsets of
// SQLExtendedFetch and SQLSetPos on a fetched rowset. Every length and indicator starts as 0xAA
// bytes, so a value written at a narrower width, or bytes written beyond what a call reports, show.
// Data at execution goes through SQLParamData and SQLPutData on both execution paths.
#include "ExportFixture.h"
#include "../statement/ExecutionDouble.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace OrvaneTest
{
namespace
{
constexpr SQLLEN kFill = static_cast<SQLLEN>(0xAAAAAAAAAAAAAAAAull);

SQLCHAR* Ansi(const char* text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}

class ExecutionExports : public StatementExportFixture
{
protected:
    void SetUp() override
    {
        StatementExportFixture::SetUp();
        ExecutionPlan::Get().Reset();
        // An INTEGER and a VARCHAR column, three rows, the second value of row 2 NULL.
        ExecutionPlan::Get().queries["SELECT t"] = {
            PlannedResult{{SQL_INTEGER, SQL_VARCHAR},
                          {{TableResult::Int(1), std::string("alpha")},
                           {TableResult::Int(2), std::nullopt},
                           {TableResult::Int(3), std::string("c")}},
                          0}};
        // More rows than 32 bits count.
        ExecutionPlan::Get().queries["UPDATE big"] = {PlannedResult{{}, {}, 5'000'000'000}};
        OdbcTestScript::Get().makeDataEngine = [] { return std::make_unique<PlannedDataEngine>(); };
        ASSERT_NO_FATAL_FAILURE(ConnectWithStatement());
    }
    void TearDown() override
    {
        StatementExportFixture::TearDown();
        ExecutionPlan::Get().Reset();
    }
    // Calls again while the call answers SQL_STILL_EXECUTING.
    static SQLRETURN Poll(const std::function<SQLRETURN()>& call)
    {
        SQLRETURN result = call();
        for (int i = 0; i < 5000 && result == SQL_STILL_EXECUTING; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            result = call();
        }
        return result;
    }
};

TEST_F(ExecutionExports, ADirectQueryFetchesIntoBindingsAndGetDataWritesOnlyWhatItReports)
{
    ASSERT_EQ(SQLExecDirect(m_stmt, Ansi("SELECT t"), SQL_NTS), SQL_SUCCESS);
    SQLSMALLINT columns = 0;
    ASSERT_EQ(SQLNumResultCols(m_stmt, &columns), SQL_SUCCESS);
    EXPECT_EQ(columns, 2);

    SQLINTEGER id = 0;
    SQLLEN idIndicator = kFill;
    ASSERT_EQ(SQLBindCol(m_stmt, 1, SQL_C_SLONG, &id, sizeof id, &idIndicator), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(m_stmt), SQL_SUCCESS);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(idIndicator, static_cast<SQLLEN>(sizeof(SQLINTEGER)));

    // "alpha" through a three-byte buffer: two characters and a terminator each call, nothing past
    // the terminator, and the length left (or SQL_NO_TOTAL: the result hands values out in pieces
    // of unknown total) written at full width.
    const struct
    {
        SQLRETURN rc;
        const char* text;
        SQLLEN length;
    } parts[] = {{SQL_SUCCESS_WITH_INFO, "al", 5}, {SQL_SUCCESS_WITH_INFO, "ph", 3}, {SQL_SUCCESS, "a", 1}};
    for (const auto& part : parts)
    {
        unsigned char text[8];
        std::memset(text, 0xAA, sizeof text);
        SQLLEN length = kFill;
        EXPECT_EQ(SQLGetData(m_stmt, 2, SQL_C_CHAR, text, 3, &length), part.rc) << part.text;
        EXPECT_STREQ(reinterpret_cast<char*>(text), part.text);
        EXPECT_TRUE(length == part.length || (part.rc == SQL_SUCCESS_WITH_INFO && length == SQL_NO_TOTAL))
            << part.text << ": " << length;
        const std::size_t written = std::strlen(part.text) + 1;
        for (std::size_t i = written; i < sizeof text; ++i)
        {
            EXPECT_EQ(text[i], 0xAA) << part.text << " byte " << i;
        }
    }
    SQLLEN untouched = kFill;
    char rest[4] = {};
    EXPECT_EQ(SQLGetData(m_stmt, 2, SQL_C_CHAR, rest, sizeof rest, &untouched), SQL_NO_DATA);

    // A NULL reads as SQL_NULL_DATA at full width, in the bound indicator and through SQLGetData.
    idIndicator = kFill;
    ASSERT_EQ(SQLFetch(m_stmt), SQL_SUCCESS);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(idIndicator, static_cast<SQLLEN>(sizeof(SQLINTEGER)));
    SQLLEN nullIndicator = kFill;
    SQLWCHAR wide[4] = {};
    EXPECT_EQ(SQLGetData(m_stmt, 2, SQL_C_WCHAR, wide, sizeof wide, &nullIndicator), SQL_SUCCESS);
    EXPECT_EQ(nullIndicator, SQL_NULL_DATA);

    ASSERT_EQ(SQLFetch(m_stmt), SQL_SUCCESS);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(SQLFetch(m_stmt), SQL_NO_DATA);
    EXPECT_EQ(SQLCloseCursor(m_stmt), SQL_SUCCESS);
}

TEST_F(ExecutionExports, PreparedAndWideExecutionsReportTheirRowCountsWhole)
{
    const struct
    {
        const char* name;
        std::function<SQLRETURN()> run;
        SQLLEN rows;
    } cases[] = {
        {"direct ANSI", [&] { return SQLExecDirect(m_stmt, Ansi("UPDATE big"), SQL_NTS); }, 5'000'000'000},
        {"direct wide",
         [&] { return SQLExecDirectW(m_stmt, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(u"UPDATE big")), SQL_NTS); },
         5'000'000'000},
        {"prepared",
         [&] {
             const SQLRETURN prepared = SQLPrepare(m_stmt, Ansi("UPDATE big"), SQL_NTS);
             return prepared == SQL_SUCCESS ? SQLExecute(m_stmt) : prepared;
         },
         5'000'000'000},
        {"unplanned text", [&] { return SQLExecDirect(m_stmt, Ansi("DELETE FROM x"), SQL_NTS); }, 1},
        {"a result set", [&] { return SQLExecDirect(m_stmt, Ansi("SELECT t"), SQL_NTS); }, -1},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(c.run(), SQL_SUCCESS) << c.name;
        SQLLEN rows = kFill;
        EXPECT_EQ(SQLRowCount(m_stmt, &rows), SQL_SUCCESS) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(SQLFreeStmt(m_stmt, SQL_CLOSE), SQL_SUCCESS) << c.name;
    }
    EXPECT_EQ(SQLExecDirect(m_stmt, Ansi("FAIL EXEC"), SQL_NTS), SQL_ERROR);
    EXPECT_EQ(StatementRecords().size(), 1u);
}

// Applications that count the terminator in the length run the text without it, in every form;
// a zero unit inside the text stays part of it.
TEST_F(ExecutionExports, ZeroUnitsThatEndAStatementTextAreNoPartOfIt)
{
    const std::string inside("UPDATE x\0y", 10);
    ExecutionPlan::Get().queries[inside] = {PlannedResult{{}, {}, 7}};
    const auto wide = [](const std::string& text) { return std::u16string(text.begin(), text.end()); };
    const struct
    {
        std::string text;
        SQLLEN rows; // -1: the planned result set of "SELECT t"
    } cases[] = {{std::string("SELECT t\0", 9), -1},
                 {std::string("SELECT t\0\0\0", 11), -1},
                 {inside, 7},
                 {inside + '\0', 7}};
    for (const auto& c : cases)
    {
        const auto length = static_cast<SQLINTEGER>(c.text.size());
        std::u16string units = wide(c.text);
        SQLWCHAR* wideText = reinterpret_cast<SQLWCHAR*>(units.data());
        const std::function<SQLRETURN()> runs[] = {
            [&] { return SQLExecDirect(m_stmt, Ansi(c.text.c_str()), length); },
            [&] { return SQLExecDirectW(m_stmt, wideText, length); },
            [&]
            {
                const SQLRETURN prepared = SQLPrepare(m_stmt, Ansi(c.text.c_str()), length);
                return prepared == SQL_SUCCESS ? SQLExecute(m_stmt) : prepared;
            },
            [&]
            {
                const SQLRETURN prepared = SQLPrepareW(m_stmt, wideText, length);
                return prepared == SQL_SUCCESS ? SQLExecute(m_stmt) : prepared;
            },
        };
        for (std::size_t form = 0; form < std::size(runs); ++form)
        {
            ASSERT_EQ(runs[form](), SQL_SUCCESS) << c.text.size() << " " << form;
            SQLLEN rows = kFill;
            EXPECT_EQ(SQLRowCount(m_stmt, &rows), SQL_SUCCESS);
            EXPECT_EQ(rows, c.rows) << c.text.size() << " " << form;
            EXPECT_EQ(SQLFreeStmt(m_stmt, SQL_CLOSE), SQL_SUCCESS);
        }
    }
}

// SQL_NO_DATA is the answer of a searched change that touched no row, not of every statement
// that counts none.
TEST_F(ExecutionExports, OnlyASearchedChangeThatTouchedNoRowIsNoData)
{
    const struct
    {
        const char* sql;
        SQLRETURN expected;
    } cases[] = {
        {"CREATE TABLE n (i INTEGER)", SQL_SUCCESS},
        {"DROP TABLE n", SQL_SUCCESS},
        {"INSERT INTO n SELECT i FROM m", SQL_SUCCESS},
        {"UPDATE n SET i = 1", SQL_NO_DATA},
        {"  delete from n", SQL_NO_DATA},
        {"-- the new form\n/* of it */ Upsert INTO n SELECT i FROM m", SQL_NO_DATA},
        {"UPDATED", SQL_SUCCESS},
        // Behind parentheses and WITH clauses, whose parts may hold parentheses in literals,
        // quoted names and comments.
        {"( /* ( */ DELETE FROM n)", SQL_NO_DATA},
        {"WITH old AS (SELECT i FROM m WHERE i < 0) DELETE FROM n WHERE i IN (SELECT i FROM old)", SQL_NO_DATA},
        {"with recursive r (k) as (select 1 union all select k + 1 from r where k < 3), \"a)b\" as "
         "(select ')' as p -- )\n) update n set i = 0 where i in (select k from r)",
         SQL_NO_DATA},
        {"WITH recursive AS (SELECT 1) (UPDATE n SET i = 1)", SQL_NO_DATA},
        {"WITH a AS NOT MATERIALIZED (SELECT 1 /* ) */) UPSERT INTO n SELECT 1", SQL_NO_DATA},
        {"WITH a AS (SELECT 1) SELECT * FROM a", SQL_SUCCESS},
        {"WITH a AS (SELECT 1) INSERT INTO n SELECT * FROM a", SQL_SUCCESS},
        {"WITH a AS (SELECT ')' UPDATE n SET i = 1", SQL_SUCCESS},
        {"WITH a AS SELECT 1 UPDATE n SET i = 1", SQL_SUCCESS},
        {"WITH UPDATE n SET i = 1", SQL_SUCCESS},
    };
    for (const auto& c : cases)
    {
        ExecutionPlan::Get().queries[c.sql] = {PlannedResult{{}, {}, 0}};
        EXPECT_EQ(SQLExecDirect(m_stmt, Ansi(c.sql), SQL_NTS), c.expected) << c.sql;
        SQLLEN rows = kFill;
        EXPECT_EQ(SQLRowCount(m_stmt, &rows), SQL_SUCCESS) << c.sql;
        EXPECT_EQ(rows, 0) << c.sql;
        EXPECT_EQ(SQLFreeStmt(m_stmt, SQL_CLOSE), SQL_SUCCESS) << c.sql;
        const SQLRETURN prepared = SQLPrepare(m_stmt, Ansi(c.sql), SQL_NTS);
        EXPECT_EQ(prepared == SQL_SUCCESS ? SQLExecute(m_stmt) : prepared, c.expected) << c.sql;
        EXPECT_EQ(SQLFreeStmt(m_stmt, SQL_CLOSE), SQL_SUCCESS) << c.sql;
    }
}

// Without a driver manager in between, the driver itself refuses what one would: null texts and
// targets, a rowset of no rows, an unknown SQL type. Nothing runs and the statement stays usable.
TEST_F(ExecutionExports, ArgumentsADriverManagerWouldRefuseAreRefusedWithTheirStates)
{
    const struct
    {
        const char* name;
        std::function<SQLRETURN()> run;
        const char* state;
    } cases[] = {
        {"SQLExecDirect without text", [&] { return SQLExecDirect(m_stmt, nullptr, SQL_NTS); }, "HY009"},
        {"SQLExecDirectW without text", [&] { return SQLExecDirectW(m_stmt, nullptr, 8); }, "HY009"},
        {"SQLPrepare without text", [&] { return SQLPrepare(m_stmt, nullptr, SQL_NTS); }, "HY009"},
        {"SQLPrepareW without text", [&] { return SQLPrepareW(m_stmt, nullptr, SQL_NTS); }, "HY009"},
        {"a rowset of no rows",
         [&] { return SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(0), 0); },
         "HY024"},
        {"SQLGetTypeInfo of an unknown type", [&] { return SQLGetTypeInfo(m_stmt, 9999); }, "HY004"},
        {"SQLGetTypeInfoW of an unknown type", [&] { return SQLGetTypeInfoW(m_stmt, -100); }, "HY004"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.run(), SQL_ERROR) << c.name;
        EXPECT_EQ(StatementRecords(), std::vector<std::string>{c.state}) << c.name;
    }
    SQLULEN rowset = 0;
    EXPECT_EQ(SQLGetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, &rowset, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(rowset, 1u);

    // SQLGetData without a target on a fetched row: HY009, and the value is still there whole.
    ASSERT_EQ(SQLExecDirect(m_stmt, Ansi("SELECT t"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(m_stmt), SQL_SUCCESS);
    SQLLEN length = kFill;
    EXPECT_EQ(SQLGetData(m_stmt, 2, SQL_C_CHAR, nullptr, 0, &length), SQL_ERROR);
    EXPECT_EQ(StatementRecords(), std::vector<std::string>{"HY009"});
    EXPECT_EQ(length, kFill);
    char text[8] = {};
    EXPECT_EQ(SQLGetData(m_stmt, 2, SQL_C_CHAR, text, sizeof text, &length), SQL_SUCCESS);
    EXPECT_STREQ(text, "alpha");
}

TEST_F(ExecutionExports, AsynchronousExecutionFetchAndGetDataEndInTheCallersBuffers)
{
    ASSERT_EQ(SQLSetStmtAttr(m_stmt, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0),
              SQL_SUCCESS);
    const auto poll = &Poll;
    EXPECT_EQ(poll([&] { return SQLExecDirect(m_stmt, Ansi("SELECT t"), SQL_NTS); }), SQL_SUCCESS);
    EXPECT_EQ(poll([&] { return SQLFetch(m_stmt); }), SQL_SUCCESS);
    char text[8] = {};
    SQLLEN length = kFill;
    EXPECT_EQ(poll([&] { return SQLGetData(m_stmt, 2, SQL_C_CHAR, text, sizeof text, &length); }), SQL_SUCCESS);
    EXPECT_STREQ(text, "alpha");
    EXPECT_EQ(length, 5);
    EXPECT_EQ(poll([&] { return SQLExecDirect(m_stmt, Ansi("SELECT t"), SQL_NTS); }), SQL_ERROR);
    EXPECT_EQ(StatementRecords(), std::vector<std::string>{"24000"});
    EXPECT_EQ(poll([&] { return SQLFetchScroll(m_stmt, SQL_FETCH_NEXT, 0); }), SQL_SUCCESS);
    length = kFill;
    EXPECT_EQ(poll([&] { return SQLGetData(m_stmt, 2, SQL_C_CHAR, text, sizeof text, &length); }), SQL_SUCCESS);
    EXPECT_EQ(length, SQL_NULL_DATA);
}

TEST_F(ExecutionExports, ExtendedFetchCountsItsRowsetAtFullWidth)
{
    ASSERT_EQ(SQLSetStmtAttr(m_stmt, SQL_ROWSET_SIZE, reinterpret_cast<SQLPOINTER>(2), 0), SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirect(m_stmt, Ansi("SELECT t"), SQL_NTS), SQL_SUCCESS);
    SQLINTEGER ids[2] = {};
    SQLLEN indicators[2] = {kFill, kFill};
    ASSERT_EQ(SQLBindCol(m_stmt, 1, SQL_C_SLONG, ids, sizeof ids[0], indicators), SQL_SUCCESS);

    SQLULEN count = static_cast<SQLULEN>(kFill);
    SQLUSMALLINT statuses[3] = {0xAAAA, 0xAAAA, 0xAAAA};
    ASSERT_EQ(SQLExtendedFetch(m_stmt, SQL_FETCH_NEXT, 0, &count, statuses), SQL_SUCCESS);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(indicators[0], static_cast<SQLLEN>(sizeof(SQLINTEGER)));
    EXPECT_EQ(indicators[1], static_cast<SQLLEN>(sizeof(SQLINTEGER)));
    EXPECT_EQ(statuses[0], SQL_ROW_SUCCESS);
    EXPECT_EQ(statuses[1], SQL_ROW_SUCCESS);
    EXPECT_EQ(statuses[2], 0xAAAA);

    // The last row alone: the second entry says there is no row, the count says one.
    count = static_cast<SQLULEN>(kFill);
    ASSERT_EQ(SQLExtendedFetch(m_stmt, SQL_FETCH_NEXT, 0, &count, statuses), SQL_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(statuses[1], SQL_ROW_NOROW);
    EXPECT_EQ(SQLExtendedFetch(m_stmt, SQL_FETCH_NEXT, 0, &count, statuses), SQL_NO_DATA);
}

TEST_F(ExecutionExports, SetPosBeyondTheRowsetNeverActsOnTheWholeRowset)
{
    ASSERT_EQ(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(2), 0), SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirect(m_stmt, Ansi("SELECT t"), SQL_NTS), SQL_SUCCESS);
    SQLINTEGER ids[2] = {};
    SQLLEN indicators[2] = {};
    ASSERT_EQ(SQLBindCol(m_stmt, 1, SQL_C_SLONG, ids, sizeof ids[0], indicators), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(m_stmt), SQL_SUCCESS);
    ASSERT_EQ(ids[1], 2);

    // Row 65536 is not row 0 (every row of the rowset) cut to 16 bits: each operation is refused
    // as naming a row beyond the rowset, and the bound rows stay as the application left them.
    for (const SQLUSMALLINT operation : {SQL_POSITION, SQL_REFRESH, SQL_UPDATE, SQL_DELETE})
    {
        ids[0] = ids[1] = -7;
        indicators[0] = indicators[1] = kFill;
        EXPECT_EQ(SQLSetPos(m_stmt, 65536, operation, SQL_LOCK_NO_CHANGE), SQL_ERROR) << operation;
        EXPECT_EQ(StatementRecords(), std::vector<std::string>{"HY107"}) << operation;
        EXPECT_EQ(ids[0], -7);
        EXPECT_EQ(ids[1], -7);
        EXPECT_EQ(indicators[0], kFill);
        EXPECT_EQ(indicators[1], kFill);
    }
    // The cursor goes on from where it was.
    ASSERT_EQ(SQLFetch(m_stmt), SQL_SUCCESS);
    EXPECT_EQ(ids[0], 3);
}

TEST_F(ExecutionExports, DataAtExecutionGoesThroughParamDataAndPutDataInBothPaths)
{
    SQLPOINTER token = reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(0x1234567890ull));
    SQLLEN atExecution = SQL_DATA_AT_EXEC;
    const auto bind = [&] {
        return SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, token, 0, &atExecution);
    };
    // The prepared path binds after SQLPrepare: the test driver populates the IPD on prepare.
    const struct
    {
        const char* name;
        std::function<SQLRETURN()> start;
    } starts[] = {
        {"direct", [&] { return bind() == SQL_SUCCESS ? SQLExecDirect(m_stmt, Ansi("INSERT ?"), SQL_NTS) : SQL_ERROR; }},
        {"prepared",
         [&] {
             return SQLPrepare(m_stmt, Ansi("INSERT ?"), SQL_NTS) == SQL_SUCCESS && bind() == SQL_SUCCESS
                        ? SQLExecute(m_stmt)
                        : SQL_ERROR;
         }},
    };
    for (const auto& start : starts)
    {
        ASSERT_EQ(start.start(), SQL_NEED_DATA) << start.name << testing::PrintToString(StatementRecords());
        // The bound pointer comes back whole.
        SQLPOINTER value;
        std::memset(&value, 0xAA, sizeof value);
        ASSERT_EQ(SQLParamData(m_stmt, &value), SQL_NEED_DATA) << start.name;
        EXPECT_EQ(value, token) << start.name;
        EXPECT_EQ(SQLPutData(m_stmt, Ansi("ab"), 2), SQL_SUCCESS) << start.name;
        EXPECT_EQ(SQLPutData(m_stmt, Ansi("cde"), SQL_NTS), SQL_SUCCESS) << start.name;
        // Another call while data is awaited is out of sequence and keeps the sequence going.
        SQLLEN rows = kFill;
        EXPECT_EQ(SQLExecute(m_stmt), SQL_ERROR) << start.name;
        EXPECT_EQ(StatementRecords(), std::vector<std::string>{"HY010"}) << start.name;
        ASSERT_EQ(SQLParamData(m_stmt, &value), SQL_SUCCESS) << start.name;
        EXPECT_EQ(SQLRowCount(m_stmt, &rows), SQL_SUCCESS) << start.name;
        EXPECT_EQ(rows, 1) << start.name;
    }

    // SQLCancel ends a sequence: the statement executes afresh afterwards.
    ASSERT_EQ(SQLExecute(m_stmt), SQL_NEED_DATA);
    EXPECT_EQ(SQLCancel(m_stmt), SQL_SUCCESS);
    EXPECT_EQ(SQLPutData(m_stmt, Ansi("ab"), 2), SQL_ERROR);
    EXPECT_EQ(StatementRecords(), std::vector<std::string>{"HY010"});
    EXPECT_EQ(SQLExecute(m_stmt), SQL_NEED_DATA);
    EXPECT_EQ(SQLCancel(m_stmt), SQL_SUCCESS);
}

TEST_F(ExecutionExports, AnAsynchronousParamDataDeliversThePointerToTheCollectingCall)
{
    ASSERT_EQ(SQLSetStmtAttr(m_stmt, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0),
              SQL_SUCCESS);
    SQLPOINTER token = reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(0x77));
    SQLLEN atExecution = SQL_LEN_DATA_AT_EXEC(3);
    ASSERT_EQ(SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, token, 0, &atExecution),
              SQL_SUCCESS);
    ASSERT_EQ(Poll([&] { return SQLExecDirect(m_stmt, Ansi("INSERT ?"), SQL_NTS); }), SQL_NEED_DATA);
    // Each poll passes a fresh pointer: the call that collects the result gets the bound one.
    SQLPOINTER value = nullptr;
    ASSERT_EQ(Poll([&] {
                  value = nullptr;
                  return SQLParamData(m_stmt, &value);
              }),
              SQL_NEED_DATA);
    EXPECT_EQ(value, token);
    ASSERT_EQ(Poll([&] { return SQLPutData(m_stmt, Ansi("xyz"), 3); }), SQL_SUCCESS);
    EXPECT_EQ(Poll([&] { return SQLParamData(m_stmt, &value); }), SQL_SUCCESS);
    SQLLEN rows = kFill;
    EXPECT_EQ(SQLRowCount(m_stmt, &rows), SQL_SUCCESS);
    EXPECT_EQ(rows, 1);
}
} // namespace
} // namespace OrvaneTest
