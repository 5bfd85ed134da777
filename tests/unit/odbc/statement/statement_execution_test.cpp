// Executing through the statement handle: direct and prepared executions, the states after them
// (S4 without a result set, S5 to S7 with a cursor), fetching into bound columns and rowsets,
// SQLGetData in parts, closing cursors and moving through several results.
#include "../OdbcTestDriver.h"
#include "ExecutionDouble.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/statement/StatementStateCursor.h"
#include "odbc/statement/StatementStateExecuted.h"

#include <cstring>
#include <functional>
#include <typeinfo>

namespace
{
using namespace Orvane;
using namespace Orvane::ODBC;
using OrvaneTest::ExecutionPlan;
using OrvaneTest::FilledBuffer;
using OrvaneTest::PlannedResult;
using OrvaneTest::TableResult;

// Runs statements against a plan that maps a query text to the list of results its execution
// gives. The tests drive the statement with Direct() and Prepare(), then compare the return code,
// the SQLSTATEs and the number of the state it ended in.
class StatementExecutionTest : public OrvaneTest::OdbcFixture
{
public:
    // The plan is one object for the whole process, so it is reset before it is filled: entries
    // and counters of an earlier test would otherwise show up here. The data engine factory is in
    // place before Connect(), and each test starts with one fresh statement in S1.
    void SetUp() override
    {
        OdbcFixture::SetUp();
        ExecutionPlan::Get().Reset();
        Plan()["SELECT t"] = {Rows()};
        // No columns, no rows and a count of 3: a result without columns is a row count, which
        // leads to S4 instead of a cursor.
        Plan()["UPDATE t"] = {PlannedResult{{}, {}, 3}};
        Plan()["UPDATE none"] = {PlannedResult{{}, {}, 0}};
        // Three results in one execution, with a row count between two result sets, for moving on
        // with SQLMoreResults.
        Plan()["BATCH"] = {Rows(), PlannedResult{{}, {}, 2}, Rows()};
        Script().makeDataEngine = [] { return std::make_unique<OrvaneTest::PlannedDataEngine>(); };
        ASSERT_EQ(Connect(), SQL_SUCCESS);
        m_handle = AllocStatement();
        m_statement = &Stmt(m_handle);
    }
    // The plan is reset last, so whatever the base teardown still counts into it is wiped as well.
    void TearDown() override
    {
        OdbcFixture::TearDown();
        ExecutionPlan::Get().Reset();
    }

    // Returns the plan's own map, not a copy, so a test can add a text of its own before it runs
    // it.
    static std::map<std::string, std::vector<PlannedResult>>& Plan() { return ExecutionPlan::Get().queries; }
    // An INTEGER and a VARCHAR column, three rows, the second value of row 2 NULL.
    static PlannedResult Rows()
    {
        return PlannedResult{{SQL_INTEGER, SQL_VARCHAR},
                             {{TableResult::Int(1), std::string("alpha")},
                              {TableResult::Int(2), std::nullopt},
                              {TableResult::Int(3), std::string("c")}},
                             0};
    }

    // SQLExecDirectW takes a pointer to non-const characters and, with SQL_NTS, looks for a
    // terminator. The text is therefore kept in m_text, whose data() is writable, null-terminated
    // and alive after the call returns.
    SQLRETURN Direct(const char* text)
    {
        m_text = Support::orvane_wstring(text).GetAsWString();
        return m_statement->SQLExecDirectW(reinterpret_cast<SQLWCHAR*>(m_text.data()), SQL_NTS);
    }
    // Shares m_text with Direct(), so each call of either overwrites the text of the one before.
    SQLRETURN Prepare(const char* text)
    {
        m_text = Support::orvane_wstring(text).GetAsWString();
        return m_statement->SQLPrepareW(reinterpret_cast<SQLWCHAR*>(m_text.data()), SQL_NTS);
    }
    // Reads the records straight from the statement's diagnostics, so looking at them is not
    // another ODBC call on the statement. An empty list means the last call left no record.
    std::vector<std::string> StmtStates() { return OrvaneTest::States(m_statement->GetDiagManager()); }
    // The number of the current ODBC state, 1 to 7.
    int StateNumber()
    {
        // typeid on a reference to a polymorphic object gives the dynamic type, so this tells
        // which state object the statement holds now. The comparison is exact: a class derived
        // from one of the seven does not count as that state.
        const StatementState& state = m_statement->GetState();
        const std::type_info& type = typeid(state);
        const std::type_info* states[] = {&typeid(StatementState1), &typeid(StatementState2),
                                          &typeid(StatementState3), &typeid(StatementState4),
                                          &typeid(StatementState5), &typeid(StatementState6),
                                          &typeid(StatementState7)};
        for (int i = 0; i < 7; ++i)
        {
            if (type == *states[i])
            {
                return i + 1;
            }
        }
        // No state has this number, so a state class outside the table fails the comparison in the
        // test instead of passing for another one.
        return 0;
    }

    SQLHSTMT m_handle = nullptr;
    Statement* m_statement = nullptr;
    std::u16string m_text;
};

// Follows one cursor from S1 through S5 and S6 back to S1. Column 1 is bound and arrives with each
// fetch, column 2 stays unbound and is read with SQLGetData, so both ways are seen on the same
// rows.
TEST_F(StatementExecutionTest, ADirectQueryFetchesIntoBindingsAndGetDataInParts)
{
    ASSERT_EQ(Direct("SELECT t"), SQL_SUCCESS);
    EXPECT_EQ(StateNumber(), 5);
    EXPECT_EQ(ExecutionPlan::Get().directs.load(), 1);
    // The result does not know its row count: both header counts are -1.
    for (SQLSMALLINT field : {SQLSMALLINT{SQL_DIAG_CURSOR_ROW_COUNT}, SQLSMALLINT{SQL_DIAG_ROW_COUNT}})
    {
        // Starts at 0 in each round, so the -1 below must have been written by the call.
        SQLLEN headerCount = 0;
        ASSERT_EQ(m_statement->GetDiagManager().GetDiagField(0, field, &headerCount, 0, nullptr), SQL_SUCCESS);
        EXPECT_EQ(headerCount, -1);
    }
    SQLSMALLINT columns = 0;
    ASSERT_EQ(m_statement->SQLNumResultCols(&columns), SQL_SUCCESS);
    EXPECT_EQ(columns, 2);
    // Room for two characters and the terminator, which is what splits "alpha" into parts below.
    char text[3] = {};
    SQLLEN length = 0;
    // Before the first fetch there is no row to read.
    EXPECT_EQ(m_statement->SQLGetData(2, SQL_C_CHAR, text, sizeof text, &length), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"24000"});

    SQLINTEGER id = 0;
    SQLLEN idIndicator = 0;
    // Bound while the cursor is already open: a binding takes effect with the next fetch, so the
    // first row still lands in id.
    ASSERT_EQ(m_statement->SQLBindCol(1, SQL_C_SLONG, &id, sizeof id, &idIndicator), SQL_SUCCESS);
    ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
    EXPECT_EQ(StateNumber(), 6);
    EXPECT_EQ(id, 1);
    FilledBuffer row;
    ASSERT_EQ(m_statement->SQLGetStmtAttrW(SQL_ATTR_ROW_NUMBER, row.data(), 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(row.As<SQLULEN>(), 1u);

    // "alpha" through a three-byte buffer: two characters a call, then SQL_NO_DATA.
    const std::pair<SQLRETURN, const char*> parts[] = {
        {SQL_SUCCESS_WITH_INFO, "al"}, {SQL_SUCCESS_WITH_INFO, "ph"}, {SQL_SUCCESS, "a"}};
    for (const auto& [rc, expected] : parts)
    {
        // Each call goes on where the last one stopped. Five characters at two a call leave one
        // for the third, which fits with its terminator, so that call returns SQL_SUCCESS and not
        // SQL_SUCCESS_WITH_INFO.
        EXPECT_EQ(m_statement->SQLGetData(2, SQL_C_CHAR, text, sizeof text, &length), rc);
        EXPECT_STREQ(text, expected);
    }
    EXPECT_EQ(m_statement->SQLGetData(2, SQL_C_CHAR, text, sizeof text, &length), SQL_NO_DATA);

    // The new row starts column 2 over, although it was read to its end in the row before. Its
    // value is NULL here, which is a successful read that reports SQL_NULL_DATA in the length.
    ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
    EXPECT_EQ(id, 2);
    ASSERT_EQ(m_statement->SQLGetData(2, SQL_C_CHAR, text, sizeof text, &length), SQL_SUCCESS);
    EXPECT_EQ(length, SQL_NULL_DATA);
    ASSERT_EQ(m_statement->SQLFetchScroll(SQL_FETCH_NEXT, 0), SQL_SUCCESS);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(m_statement->SQLFetch(), SQL_NO_DATA);
    // Running past the last row does not close the cursor; the statement stays in S6 until the
    // application closes it.
    EXPECT_EQ(StateNumber(), 6);

    // A direct execution closes back to S1.
    ASSERT_EQ(m_statement->SQLCloseCursor(), SQL_SUCCESS);
    EXPECT_EQ(StateNumber(), 1);
    EXPECT_EQ(ExecutionPlan::Get().closedCursors.load(), 1);
    // With the cursor gone a fetch is a sequence error (HY010). An executed statement without a
    // cursor, S4, answers 24000 instead, as the transition table below shows.
    EXPECT_EQ(m_statement->SQLFetch(), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY010"});
}

// Reads three rows with a rowset of two, so the second fetch is only partly filled. All arrays
// have two elements, the value of SQL_ATTR_ROW_ARRAY_SIZE; a larger rowset size would need larger
// arrays.
TEST_F(StatementExecutionTest, RowsetsFillColumnWiseArraysWithStatuses)
{
    SQLINTEGER ids[2] = {};
    SQLLEN indicators[2] = {};
    SQLUSMALLINT statuses[2] = {};
    FilledBuffer fetched;
    ASSERT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(2), 0), SQL_SUCCESS);
    ASSERT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_ROW_STATUS_PTR, statuses, 0), SQL_SUCCESS);
    ASSERT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_ROWS_FETCHED_PTR, fetched.data(), 0), SQL_SUCCESS);
    // Column-wise binding: row i of the rowset goes to ids[i] and indicators[i]. Binding and
    // attributes are set before the execution and hold for the cursor it opens.
    ASSERT_EQ(m_statement->SQLBindCol(1, SQL_C_SLONG, ids, sizeof(SQLINTEGER), indicators), SQL_SUCCESS);
    ASSERT_EQ(Direct("SELECT t"), SQL_SUCCESS);

    ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
    EXPECT_EQ(fetched.As<SQLULEN>(), 2u);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(statuses[0], SQL_ROW_SUCCESS);
    // A rowset larger than the rows left.
    ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
    EXPECT_EQ(fetched.As<SQLULEN>(), 1u);
    // The last row lands in the first element. Element 1 gets no new row, and only its status
    // tells that what is there does not belong to this rowset.
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(statuses[1], SQL_ROW_NOROW);
    // SQLGetData after a rowset of several rows is refused.
    SQLINTEGER one = 0;
    // What counts is the rowset size of 2, not the number of rows fetched: the rowset before this
    // call held a single row and the read is still refused.
    EXPECT_EQ(m_statement->SQLGetData(1, SQL_C_SLONG, &one, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY109"});
    EXPECT_EQ(m_statement->SQLFetch(), SQL_NO_DATA);
}

// Executes prepared statements repeatedly, without and with a result set, and sets a direct
// execution beside them, which keeps nothing that SQLExecute could run again.
TEST_F(StatementExecutionTest, PreparedStatementsExecuteAgain)
{
    ASSERT_EQ(Prepare("UPDATE t"), SQL_SUCCESS);
    // The round is also the expected total of executions. Without a cursor there is nothing to
    // close in between, so the second execution runs straight from S4.
    for (int round = 1; round <= 2; ++round)
    {
        ASSERT_EQ(m_statement->SQLExecute(), SQL_SUCCESS);
        EXPECT_EQ(StateNumber(), 4);
        EXPECT_EQ(ExecutionPlan::Get().executes.load(), round);
    }
    EXPECT_EQ(m_statement->GetDiagManager().GetRowCount(), 3);
    FilledBuffer count;
    ASSERT_EQ(m_statement->SQLRowCount(static_cast<SQLLEN*>(count.data())), SQL_SUCCESS);
    EXPECT_EQ(count.As<SQLLEN>(), 3);
    // Closing gives back the state the prepare had reached, S2 for a statement without a result
    // set. The direct execution further down ends in S1 after the same call.
    ASSERT_EQ(m_statement->SQLFreeStmt(SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(StateNumber(), 2);

    // No row touched: SQL_NO_DATA for an ODBC 3 application; a direct execution cannot be re-executed.
    EXPECT_EQ(Direct("UPDATE none"), SQL_NO_DATA);
    EXPECT_EQ(StateNumber(), 4);
    EXPECT_EQ(m_statement->SQLExecute(), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY010"});
    ASSERT_EQ(m_statement->SQLFreeStmt(SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(StateNumber(), 1);

    // A prepared query closes back to S3 and opens a new cursor on the next execution.
    ASSERT_EQ(Prepare("SELECT t"), SQL_SUCCESS);
    SQLINTEGER id = 0;
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ(m_statement->SQLExecute(), SQL_SUCCESS);
        EXPECT_EQ(StateNumber(), 5);
        ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
        ASSERT_EQ(m_statement->SQLGetData(1, SQL_C_SLONG, &id, 0, nullptr), SQL_SUCCESS);
        EXPECT_EQ(id, 1);
        // The cursor of this round is still open, so executing again is an invalid cursor state.
        // After a direct execution the same call in S6 is HY010 instead, because no prepared query
        // is there at all.
        EXPECT_EQ(m_statement->SQLExecute(), SQL_ERROR);
        EXPECT_EQ(StmtStates(), std::vector<std::string>{"24000"});
        ASSERT_EQ(m_statement->SQLFreeStmt(SQL_CLOSE), SQL_SUCCESS);
        EXPECT_EQ(StateNumber(), 3);
    }
}

// Walks through the three results of "BATCH" once after a direct and once after a prepared
// execution. The two differ only in where they end: the direct statement falls back to S1, the
// prepared one to S3.
TEST_F(StatementExecutionTest, MoreResultsMovesThroughEveryResult)
{
    struct Step
    {
        SQLRETURN rc;
        int state;
    };
    // Rows, a row count, rows, then no more: S5, S4, S5, and S1 or S3.
    for (const bool prepared : {false, true})
    {
        SCOPED_TRACE(prepared ? "prepared" : "direct");
        // Both rounds run in one test on one plan, so the counter starts over for each and the
        // total below holds for a single round.
        ExecutionPlan::Get().closedCursors = 0;
        if (prepared)
        {
            ASSERT_EQ(Prepare("BATCH"), SQL_SUCCESS);
            ASSERT_EQ(m_statement->SQLExecute(), SQL_SUCCESS);
        }
        else
        {
            ASSERT_EQ(Direct("BATCH"), SQL_SUCCESS);
        }
        ASSERT_EQ(StateNumber(), 5);
        // The first move therefore starts from S6, with a row already read, while the last one
        // starts from S5 with the third result untouched.
        ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
        const Step steps[] = {{SQL_SUCCESS, 4}, {SQL_SUCCESS, 5}, {SQL_NO_DATA, prepared ? 3 : 1}};
        for (const Step& step : steps)
        {
            EXPECT_EQ(m_statement->SQLMoreResults(), step.rc);
            EXPECT_EQ(StateNumber(), step.state);
            // Only the middle result is a row count. It reports 2 rows and 0 columns; columns
            // starts at -1 so that the 0 must have been written.
            if (step.state == 4)
            {
                SQLLEN count = 0;
                ASSERT_EQ(m_statement->SQLRowCount(&count), SQL_SUCCESS);
                EXPECT_EQ(count, 2);
                SQLSMALLINT columns = -1;
                ASSERT_EQ(m_statement->SQLNumResultCols(&columns), SQL_SUCCESS);
                EXPECT_EQ(columns, 0);
            }
        }
        // The cursor of each result set was closed before moving on.
        EXPECT_EQ(ExecutionPlan::Get().closedCursors.load(), 2);
    }
}

// A failed direct execution always ends in S1 in these rows, even when a prepared query was there
// before it, while a failed SQLExecute leaves its prepared statement in S2 to be tried again.
TEST_F(StatementExecutionTest, FailedExecutionsKeepOrResetTheState)
{
    struct Row
    {
        const char* name;
        const char* prepare; // reaches S2/S3 first, or none for S1
        std::function<SQLRETURN(StatementExecutionTest&)> call;
        const char* state;
        int next;
    };
    const Row rows[] = {
        {"direct prepare fails in S1", nullptr, [](auto& t) { return t.Direct("FAIL"); }, "HY000", 1},
        {"direct execution fails in S1", nullptr, [](auto& t) { return t.Direct("FAIL EXEC"); }, "HY000", 1},
        {"direct execution fails in S3", "SELECT t", [](auto& t) { return t.Direct("FAIL EXEC"); }, "HY000", 1},
        {"prepared execution fails", "FAIL EXEC", [](auto& t) { return t.m_statement->SQLExecute(); }, "HY000", 2},
        {"unbound parameter", "UPDATE ?", [](auto& t) { return t.m_statement->SQLExecute(); }, "07002", 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row gets a new statement, so neither state nor diagnostics come over from the row
        // before. The old object is gone after the free, and m_statement must not be used until it
        // is set again.
        Dbc().SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
        m_handle = AllocStatement();
        m_statement = &Stmt(m_handle);
        if (row.prepare != nullptr)
        {
            ASSERT_EQ(Prepare(row.prepare), SQL_SUCCESS);
        }
        EXPECT_EQ(row.call(*this), SQL_ERROR);
        EXPECT_EQ(StmtStates(), std::vector<std::string>{row.state});
        EXPECT_EQ(StateNumber(), row.next);
    }
    // After a failed direct execution nothing is left to execute.
    EXPECT_EQ(m_statement->GetQueryManager() != nullptr, true);
    ASSERT_EQ(Direct("FAIL EXEC"), SQL_ERROR);
    EXPECT_EQ(m_statement->GetQueryManager(), nullptr);
}
} // namespace

namespace
{
// Every call of the states after execution, from each way of reaching them: its result, its
// SQLSTATE and the state after it.
TEST_F(StatementExecutionTest, TransitionTableAfterExecution)
{
    // The steps that bring a fresh statement into one state. An ASSERT inside such a lambda
    // returns only from the lambda, not from the test, so the loop checks the state again before
    // it makes the call.
    struct Reach
    {
        const char* name;
        std::function<void(StatementExecutionTest&)> steps;
        int state;
    };
    // The lambdas below hold references to these two, so they have to live as long as both tables.
    SQLULEN rows = 0;
    SQLUSMALLINT status[1] = {};
    const Reach reaches[] = {
        {"S4 direct", [](auto& t) { ASSERT_EQ(t.Direct("UPDATE t"), SQL_SUCCESS); }, 4},
        {"S4 prepared",
         [](auto& t) {
             ASSERT_EQ(t.Prepare("UPDATE t"), SQL_SUCCESS);
             ASSERT_EQ(t.m_statement->SQLExecute(), SQL_SUCCESS);
         },
         4},
        {"S5 direct", [](auto& t) { ASSERT_EQ(t.Direct("SELECT t"), SQL_SUCCESS); }, 5},
        {"S5 prepared",
         [](auto& t) {
             ASSERT_EQ(t.Prepare("SELECT t"), SQL_SUCCESS);
             ASSERT_EQ(t.m_statement->SQLExecute(), SQL_SUCCESS);
         },
         5},
        {"S6",
         [](auto& t) {
             ASSERT_EQ(t.Direct("SELECT t"), SQL_SUCCESS);
             ASSERT_EQ(t.m_statement->SQLFetch(), SQL_SUCCESS);
         },
         6},
        {"S7",
         [&](auto& t) {
             ASSERT_EQ(t.Direct("SELECT t"), SQL_SUCCESS);
             // Only SQLExtendedFetch leads to S7. Its row count and status go to the locals above,
             // whose single status element fits the default rowset size of 1.
             ASSERT_EQ(t.m_statement->SQLExtendedFetch(SQL_FETCH_NEXT, 0, &rows, status), SQL_SUCCESS);
         },
         7},
    };
    using Call = std::function<SQLRETURN(StatementExecutionTest&)>;
    // Return code, SQLSTATE and next state are checked together, because a refused call must also
    // leave the statement where it was.
    struct Expected
    {
        SQLRETURN rc;
        const char* state; // "" for no record
        int next;
    };
    // The position in expected is the index into reaches, so reordering or adding a reach means
    // changing every row. All six entries have to be given: one left out would be filled with a
    // null state, which cannot be turned into the std::string the loop builds from it.
    struct Row
    {
        const char* name;
        Call call;
        Expected expected[6]; // per reach, in the order above
    };
    // Targets for the calls in the table. What is written to them is not compared here; other
    // tests look at the values.
    SQLINTEGER value = 0;
    SQLLEN count = 0;
    SQLSMALLINT small = 0;
    SQLULEN number = 0;
    constexpr SQLRETURN OK = SQL_SUCCESS;
    constexpr SQLRETURN ERR = SQL_ERROR;
    // Direct and prepared columns differ where a prepared query matters: Execute is HY010 in S4
    // direct but runs in S4 prepared, and FreeStmtClose ends in 1 or 2 from S4, in 1 or 3 from S5.
    // The two kinds of fetch do not mix: SQLFetch in S7 and SQLExtendedFetch in S6 are both HY010.
    // With a cursor open, ExecDirect and Prepare are 24000 and change nothing, but from S4 a
    // failing one drops the old query and ends in S1.
    const Row table[] = {
        {"Fetch", [](auto& t) { return t.m_statement->SQLFetch(); },
         {{ERR, "24000", 4}, {ERR, "24000", 4}, {OK, "", 6}, {OK, "", 6}, {OK, "", 6}, {ERR, "HY010", 7}}},
        {"FetchScroll", [](auto& t) { return t.m_statement->SQLFetchScroll(SQL_FETCH_NEXT, 0); },
         {{ERR, "24000", 4}, {ERR, "24000", 4}, {OK, "", 6}, {OK, "", 6}, {OK, "", 6}, {ERR, "HY010", 7}}},
        {"ExtendedFetch", [&](auto& t) { return t.m_statement->SQLExtendedFetch(SQL_FETCH_NEXT, 0, &rows, status); },
         {{ERR, "24000", 4}, {ERR, "24000", 4}, {OK, "", 7}, {OK, "", 7}, {ERR, "HY010", 6}, {OK, "", 7}}},
        {"GetData", [&](auto& t) { return t.m_statement->SQLGetData(1, SQL_C_SLONG, &value, 0, nullptr); },
         {{ERR, "24000", 4}, {ERR, "24000", 4}, {ERR, "24000", 5}, {ERR, "24000", 5}, {OK, "", 6}, {OK, "", 7}}},
        {"RowNumber", [&](auto& t) { return t.m_statement->SQLGetStmtAttrW(SQL_ATTR_ROW_NUMBER, &number, 0, nullptr); },
         {{ERR, "24000", 4}, {ERR, "24000", 4}, {ERR, "24000", 5}, {ERR, "24000", 5}, {OK, "", 6}, {OK, "", 7}}},
        {"SetCursorType", [](auto& t) { return t.m_statement->SQLSetStmtAttrW(SQL_ATTR_CURSOR_TYPE, nullptr, 0); },
         {{ERR, "24000", 4}, {ERR, "24000", 4}, {ERR, "24000", 5}, {ERR, "24000", 5}, {ERR, "24000", 6},
          {ERR, "24000", 7}}},
        {"SetQueryTimeout", [](auto& t) { return t.m_statement->SQLSetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, nullptr, 0); },
         {{OK, "", 4}, {OK, "", 4}, {OK, "", 5}, {OK, "", 5}, {OK, "", 6}, {OK, "", 7}}},
        {"CloseCursor", [](auto& t) { return t.m_statement->SQLCloseCursor(); },
         {{ERR, "24000", 4}, {ERR, "24000", 4}, {OK, "", 1}, {OK, "", 3}, {OK, "", 1}, {OK, "", 1}}},
        {"FreeStmtClose", [](auto& t) { return t.m_statement->SQLFreeStmt(SQL_CLOSE); },
         {{OK, "", 1}, {OK, "", 2}, {OK, "", 1}, {OK, "", 3}, {OK, "", 1}, {OK, "", 1}}},
        {"FreeStmtUnbind", [](auto& t) { return t.m_statement->SQLFreeStmt(SQL_UNBIND); },
         {{OK, "", 4}, {OK, "", 4}, {OK, "", 5}, {OK, "", 5}, {OK, "", 6}, {OK, "", 7}}},
        {"Execute", [](auto& t) { return t.m_statement->SQLExecute(); },
         {{ERR, "HY010", 4}, {OK, "", 4}, {ERR, "HY010", 5}, {ERR, "24000", 5}, {ERR, "HY010", 6},
          {ERR, "HY010", 7}}},
        {"ExecDirect", [](auto& t) { return t.Direct("UPDATE t"); },
         {{OK, "", 4}, {OK, "", 4}, {ERR, "24000", 5}, {ERR, "24000", 5}, {ERR, "24000", 6}, {ERR, "24000", 7}}},
        {"ExecDirectFails", [](auto& t) { return t.Direct("FAIL EXEC"); },
         {{ERR, "HY000", 1}, {ERR, "HY000", 1}, {ERR, "24000", 5}, {ERR, "24000", 5}, {ERR, "24000", 6},
          {ERR, "24000", 7}}},
        {"Prepare", [](auto& t) { return t.Prepare("UPDATE t"); },
         {{OK, "", 2}, {OK, "", 2}, {ERR, "24000", 5}, {ERR, "24000", 5}, {ERR, "24000", 6}, {ERR, "24000", 7}}},
        {"PrepareFails", [](auto& t) { return t.Prepare("FAIL"); },
         {{ERR, "HY000", 1}, {ERR, "HY000", 1}, {ERR, "24000", 5}, {ERR, "24000", 5}, {ERR, "24000", 6},
          {ERR, "24000", 7}}},
        {"SetPos", [](auto& t) { return t.m_statement->SQLSetPos(1, SQL_POSITION, SQL_LOCK_NO_CHANGE); },
         {{ERR, "24000", 4}, {ERR, "24000", 4}, {ERR, "24000", 5}, {ERR, "24000", 5}, {ERR, "HY109", 6},
          {ERR, "HY109", 7}}},
        {"SetPosBeyondTheRowset", [](auto& t) { return t.m_statement->SQLSetPos(2, SQL_POSITION, SQL_LOCK_NO_CHANGE); },
         {{ERR, "24000", 4}, {ERR, "24000", 4}, {ERR, "24000", 5}, {ERR, "24000", 5}, {ERR, "HY107", 6},
          {ERR, "HY107", 7}}},
        {"DescribeCol",
         [&](auto& t) { return t.m_statement->SQLDescribeColW(1, nullptr, 0, nullptr, &small, nullptr, nullptr, nullptr); },
         {{ERR, "24000", 4}, {ERR, "24000", 4}, {OK, "", 5}, {OK, "", 5}, {OK, "", 6}, {OK, "", 7}}},
        {"ColAttributeCount",
         [&](auto& t) { return t.m_statement->SQLColAttributeW(1, SQL_DESC_COUNT, nullptr, 0, nullptr, &count); },
         {{OK, "", 4}, {OK, "", 4}, {OK, "", 5}, {OK, "", 5}, {OK, "", 6}, {OK, "", 7}}},
        {"ColAttributeType",
         [&](auto& t) { return t.m_statement->SQLColAttributeW(1, SQL_DESC_TYPE, nullptr, 0, nullptr, &count); },
         {{ERR, "07005", 4}, {ERR, "07005", 4}, {OK, "", 5}, {OK, "", 5}, {OK, "", 6}, {OK, "", 7}}},
        {"MoreResults", [](auto& t) { return t.m_statement->SQLMoreResults(); },
         {{SQL_NO_DATA, "", 1}, {SQL_NO_DATA, "", 2}, {SQL_NO_DATA, "", 1}, {SQL_NO_DATA, "", 3},
          {SQL_NO_DATA, "", 1}, {SQL_NO_DATA, "", 1}}},
        {"SetCursorName",
         [](auto& t) {
             // A local string, because the call takes a pointer to non-const characters; it lives
             // until the call has returned.
             std::u16string name = u"C1";
             return t.m_statement->SQLSetCursorNameW(reinterpret_cast<SQLWCHAR*>(name.data()), SQL_NTS);
         },
         {{ERR, "24000", 4}, {ERR, "24000", 4}, {ERR, "24000", 5}, {ERR, "24000", 5}, {ERR, "24000", 6},
          {ERR, "24000", 7}}},
        {"ParamData", [](auto& t) { return t.m_statement->SQLParamData(nullptr); },
         {{ERR, "HY010", 4}, {ERR, "HY010", 4}, {ERR, "HY010", 5}, {ERR, "HY010", 5}, {ERR, "HY010", 6},
          {ERR, "HY010", 7}}},
        {"CancelWithNothingRunning", [](auto& t) { return t.m_statement->SQLCancel(); },
         {{OK, "", 4}, {OK, "", 4}, {OK, "", 5}, {OK, "", 5}, {OK, "", 6}, {OK, "", 7}}},
    };
    // Goes by index, since r picks both the way to reach the state and the column of expected that
    // belongs to it.
    for (std::size_t r = 0; r < std::size(reaches); ++r)
    {
        for (const Row& row : table)
        {
            SCOPED_TRACE(std::string(row.name) + " in " + reaches[r].name);
            Dbc().SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
            m_handle = AllocStatement();
            m_statement = &Stmt(m_handle);
            // Repeated for every single call: a call may change the state, so each pair of reach
            // and call needs a statement that has just arrived there.
            reaches[r].steps(*this);
            // Without this check, steps that stopped halfway would show up as a wrong result of
            // the call under test.
            ASSERT_EQ(StateNumber(), reaches[r].state);
            const Expected& expected = row.expected[r];
            EXPECT_EQ(row.call(*this), expected.rc);
            const std::string state = expected.state;
            // The whole list is compared, so an additional record fails the check too, and an
            // expected "" means that the call leaves no record behind.
            EXPECT_EQ(StmtStates(), state.empty() ? std::vector<std::string>{} : std::vector<std::string>{state});
            EXPECT_EQ(StateNumber(), expected.next);
        }
    }
}

// SQLExtendedFetch takes its rowset size from SQL_ROWSET_SIZE and writes the row count whole.
TEST_F(StatementExecutionTest, ExtendedFetchUsesTheOdbc2RowsetSize)
{
    SQLINTEGER ids[2] = {};
    // SQL_ATTR_ROW_ARRAY_SIZE is left at its default here, so the two rows that arrive can only
    // come from this attribute.
    ASSERT_EQ(m_statement->SQLSetStmtAttrW(SQL_ROWSET_SIZE, reinterpret_cast<SQLPOINTER>(2), 0), SQL_SUCCESS);
    ASSERT_EQ(m_statement->SQLBindCol(1, SQL_C_SLONG, ids, sizeof(SQLINTEGER), nullptr), SQL_SUCCESS);
    ASSERT_EQ(Direct("SELECT t"), SQL_SUCCESS);
    FilledBuffer count;
    SQLUSMALLINT statuses[2] = {};
    ASSERT_EQ(m_statement->SQLExtendedFetch(SQL_FETCH_NEXT, 0, static_cast<SQLULEN*>(count.data()), statuses),
              SQL_SUCCESS);
    // All eight bytes of the count were written, so an application's SQLULEN holds no leftover
    // bytes in its upper half.
    EXPECT_EQ(count.WrittenPrefix(), 8u);
    EXPECT_EQ(count.As<SQLULEN>(), 2u);
    EXPECT_EQ(ids[1], 2);
    ASSERT_EQ(m_statement->SQLExtendedFetch(SQL_FETCH_NEXT, 0, static_cast<SQLULEN*>(count.data()), statuses),
              SQL_SUCCESS);
    // Three rows with a rowset of two leave one for this call; the second status marks the place
    // without a row.
    EXPECT_EQ(count.As<SQLULEN>(), 1u);
    EXPECT_EQ(statuses[1], SQL_ROW_NOROW);
    // The count and status pointers are optional, and at the end of the rows null is accepted for
    // both. The state stays S7, as S6 does for SQLFetch.
    EXPECT_EQ(m_statement->SQLExtendedFetch(SQL_FETCH_NEXT, 0, nullptr, nullptr), SQL_NO_DATA);
    EXPECT_EQ(StateNumber(), 7);
}

// The result has three rows and the limit is 2, so the third fetch reports the end although the
// data engine had one more row to give.
TEST_F(StatementExecutionTest, MaxRowsEndsTheResultEarly)
{
    ASSERT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(2), 0), SQL_SUCCESS);
    ASSERT_EQ(Direct("SELECT t"), SQL_SUCCESS);
    EXPECT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
    EXPECT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
    EXPECT_EQ(m_statement->SQLFetch(), SQL_NO_DATA);
}

// A prepared statement that the data engine describes as a result set but that executes to a
// row count stays executable: S4, not a cursor over the count.
TEST_F(StatementExecutionTest, WhatTheExecutionProducedDecidesTheState)
{
    // Has to be set before the prepare, because it is the description at that time which puts the
    // statement into S3 instead of S2.
    ExecutionPlan::Get().describedAsRows.insert("UPDATE t");
    ASSERT_EQ(Prepare("UPDATE t"), SQL_SUCCESS);
    ASSERT_EQ(StateNumber(), 3);
    // The second round is the real check: had the first execution left a cursor open, this
    // SQLExecute would be refused with 24000.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ(m_statement->SQLExecute(), SQL_SUCCESS);
        EXPECT_EQ(StateNumber(), 4);
    }
    SQLLEN count = 0;
    ASSERT_EQ(m_statement->SQLRowCount(&count), SQL_SUCCESS);
    EXPECT_EQ(count, 3);
}
} // namespace

namespace
{
// The end of a transaction closes or keeps cursors and prepared statements as the data source
// says it treats them; with the end flag (the data source ended it during an execution) a
// closed cursor leaves the executed state.
TEST_F(StatementExecutionTest, TransactionEndsCloseOrKeep)
{
    // In reach, the digit is the state to start from and the letter tells how it was reached: d by
    // a direct, p by a prepared execution.
    struct Row
    {
        const char* reach; // "S3", "S4d", "S4p", "S5p", "S6d"
        std::uint16_t behavior;
        bool flag;
        int next;
    };
    // The flag matters where the behavior is SQL_CB_CLOSE: S4p goes to 2 without it and stays in 4
    // with it, S5p goes to 3 without it and to 4 with it. SQL_CB_DELETE drops the prepared query
    // as well, so its rows end in 1, while SQL_CB_PRESERVE leaves the state as it was.
    const Row rows[] = {
        {"S3", SQL_CB_DELETE, false, 1},   {"S3", SQL_CB_CLOSE, false, 3},    {"S4d", SQL_CB_CLOSE, false, 1},
        {"S4p", SQL_CB_CLOSE, false, 2},   {"S4p", SQL_CB_CLOSE, true, 4},    {"S4p", SQL_CB_DELETE, false, 1},
        {"S4p", SQL_CB_PRESERVE, false, 4}, {"S5p", SQL_CB_DELETE, false, 1}, {"S5p", SQL_CB_CLOSE, false, 3},
        {"S5p", SQL_CB_CLOSE, true, 4},    {"S5p", SQL_CB_PRESERVE, false, 5}, {"S6d", SQL_CB_CLOSE, false, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.reach) + " behavior " + std::to_string(row.behavior) + (row.flag ? " flag" : ""));
        OfferTransactions(SQL_TC_ALL, row.behavior);
        Dbc().SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
        m_handle = AllocStatement();
        m_statement = &Stmt(m_handle);
        const std::string reach = row.reach;
        // True for the ways that need a result set. This name hides the table of the same name,
        // which does no harm to the loop, since it has already taken its range.
        const bool rows = reach == "S3" || reach == "S5p" || reach == "S6d";
        if (reach == "S4d" || reach == "S6d")
        {
            ASSERT_EQ(Direct(rows ? "SELECT t" : "UPDATE t"), SQL_SUCCESS);
        }
        else
        {
            ASSERT_EQ(Prepare(rows ? "SELECT t" : "UPDATE t"), SQL_SUCCESS);
            // S3 is reached by the prepare alone; the other prepared ways need the execution on
            // top.
            if (reach != "S3")
            {
                ASSERT_EQ(m_statement->SQLExecute(), SQL_SUCCESS);
            }
        }
        if (reach == "S6d")
        {
            ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
        }
        // The counter runs on over all rows of the table, so only the difference around the call
        // says how many cursors this one closed.
        const int closedBefore = ExecutionPlan::Get().closedCursors.load();
        m_statement->EndTransaction(SQL_COMMIT, row.flag);
        EXPECT_EQ(StateNumber(), row.next);
        // One cursor is closed if the statement had one open and the behavior is not to preserve
        // it. S3 has a described result but was never executed, and S4 has only a row count, so
        // both expect 0.
        EXPECT_EQ(ExecutionPlan::Get().closedCursors.load() - closedBefore,
                  rows && reach != "S3" && row.behavior != SQL_CB_PRESERVE ? 1 : 0);
        // A prepared statement that stayed prepared executes again.
        if (row.next == 2 || row.next == 3)
        {
            EXPECT_EQ(m_statement->SQLExecute(), SQL_SUCCESS);
        }
    }
}

// With nothing running, SQLCancel closes an ODBC 2 application's cursor with 01S05 and leaves an
// ODBC 3 application's open.
TEST_F(StatementExecutionTest, CancelOfAnOdbc2ApplicationClosesTheCursor)
{
    SQLHENV environment = nullptr;
    ASSERT_EQ(Driver::AllocEnvironment(&environment), SQL_SUCCESS);
    Environment& env = *TheDriver().GetEnvironment(environment);
    // ODBC wants the version declared before a connection is allocated on the environment, so this
    // comes ahead of the SQLAllocHandle below.
    ASSERT_EQ(env.SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0), SQL_SUCCESS);
    SQLHANDLE connection = nullptr;
    ASSERT_EQ(env.SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection), SQL_SUCCESS);
    Connection& dbc = *TheDriver().GetConnection(connection);
    std::u16string text = u"DRIVER={Test};HOST=h";
    SQLWCHAR out[256];
    SQLSMALLINT length = 0;
    ASSERT_EQ(dbc.SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, out, 256, &length,
                                    SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS);
    SQLHANDLE handle = nullptr;
    ASSERT_EQ(dbc.SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle), SQL_SUCCESS);
    // Direct(), StmtStates() and StateNumber() all work on m_statement, so pointing it here makes
    // them act on the ODBC 2 statement.
    m_statement = &Stmt(handle);
    ASSERT_EQ(Direct("SELECT t"), SQL_SUCCESS);
    EXPECT_EQ(m_statement->SQLCancel(), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"01S05"});
    EXPECT_EQ(StateNumber(), 1);
    EXPECT_EQ(ExecutionPlan::Get().closedCursors.load(), 1);
    // An update that touches no row succeeds for an ODBC 2 application.
    EXPECT_EQ(Direct("UPDATE none"), SQL_SUCCESS);
    // Points back to the fixture's statement before the disconnect, which frees the statements of
    // that connection and would leave m_statement pointing at nothing.
    m_statement = &Stmt(m_handle);
    EXPECT_EQ(dbc.SQLDisconnect(), SQL_SUCCESS);
    ASSERT_EQ(Driver::ReleaseEnvironment(environment), SQL_SUCCESS);
}
} // namespace

namespace
{
// A transaction end the data source reported during an execution is owed to every statement;
// SQLPrepareW and SQLMoreResults deliver it before they run (outside their own statement's
// lock), so the end drops the old query first and the call then works on the state it left.
TEST_F(StatementExecutionTest, AnOwedTransactionEndIsDeliveredBeforePrepareAndMoreResults)
{
    // With SQL_CB_DELETE a delivered end takes every statement to S1, which makes the delivery
    // visible in the state.
    OfferTransactions(SQL_TC_ALL, SQL_CB_DELETE);
    // In autocommit mode no transaction would stay open for the data source to end.
    ASSERT_EQ(Dbc().SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_SUCCESS);
    // Is never called between the end and the check, so its state shows that the end reaches all
    // statements and not just the one making the call.
    Statement& other = Stmt(AllocStatement());
    std::u16string update = u"UPDATE t";
    for (const bool prepare : {true, false})
    {
        SCOPED_TRACE(prepare ? "SQLPrepareW" : "SQLMoreResults");
        // Brings the second statement to S2 in each round; otherwise it would still be in S1 from
        // the round before and the check at the end would prove nothing.
        ASSERT_EQ(other.SQLPrepareW(reinterpret_cast<SQLWCHAR*>(update.data()), SQL_NTS), SQL_SUCCESS);
        ASSERT_EQ(Prepare("SELECT t"), SQL_SUCCESS); // begins the transaction
        if (!prepare)
        {
            ASSERT_EQ(m_statement->SQLExecute(), SQL_SUCCESS);
        }
        // Plays the data source reporting a commit it made on its own. The statements are not
        // changed by the test itself; the next call on the connection's statement has to bring the
        // end to them.
        DsiDbc().GetTransactionStateListener()->NotifyCommit(false);
        if (prepare)
        {
            EXPECT_EQ(Prepare("UPDATE t"), SQL_SUCCESS);
            // S2 depends on the order: if the end came after the new prepare, SQL_CB_DELETE would
            // drop that query too and leave S1.
            EXPECT_EQ(StateNumber(), 2);
        }
        else
        {
            // The end closed the cursor and dropped the query: nothing more to move to.
            EXPECT_EQ(m_statement->SQLMoreResults(), SQL_NO_DATA);
            EXPECT_EQ(StateNumber(), 1);
        }
        // StateNumber() looks at m_statement only, so the type of this statement's state is
        // compared here directly.
        const auto& state = other.GetState();
        EXPECT_EQ(typeid(state), typeid(StatementState1));
    }
}
} // namespace

namespace
{
// SQLGetData's own argument errors: a C type that names none, SQL_ARD_TYPE for a column the ARD
// does not describe, a negative buffer length.
TEST_F(StatementExecutionTest, GetDataRefusesUnknownTargetTypes)
{
    ASSERT_EQ(Direct("SELECT t"), SQL_SUCCESS);
    ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
    char buffer[8] = {};
    SQLLEN length = 0;
    struct Row
    {
        SQLSMALLINT cType;
        SQLLEN bufferLength;
        const char* state;
    };
    // All three ask for column 2, which has no record in the ARD, and so SQL_ARD_TYPE finds
    // nothing to take a type from. The length of -1 is paired with a character type, for which the
    // buffer length counts.
    const Row rows[] = {{77, 8, "HY003"}, {SQL_ARD_TYPE, 8, "07009"}, {SQL_C_CHAR, -1, "HY090"}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(m_statement->SQLGetData(2, row.cType, buffer, row.bufferLength, &length), SQL_ERROR);
        EXPECT_EQ(StmtStates(), std::vector<std::string>{row.state});
    }
    // A character binding with a negative length is refused before it could be used.
    EXPECT_EQ(m_statement->SQLBindCol(2, SQL_C_CHAR, buffer, -1, &length), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY090"});
    // The refused SQLBindCol must not leave a half-made record, or the next fetch would write
    // through it.
    EXPECT_FALSE(m_statement->GetCurrentARD().HasRecord(2));
    // The column is still there to read.
    ASSERT_EQ(m_statement->SQLGetData(2, SQL_C_CHAR, buffer, sizeof buffer, &length), SQL_SUCCESS);
    // The full text also shows that the refused reads above took no part of the value.
    EXPECT_STREQ(buffer, "alpha");
}
} // namespace

namespace
{
// SQLGetData calls that switch C types, buffer lengths and columns from call to call: each reads
// as a call of its own would, a column read again after another starts over, the same column
// again goes on with its parts or ends with SQL_NO_DATA.
TEST_F(StatementExecutionTest, GetDataSwitchesTypesLengthsAndColumnsFromCallToCall)
{
    ASSERT_EQ(Direct("SELECT t"), SQL_SUCCESS);
    // Differs from the negative lengths that have a meaning, SQL_NULL_DATA and SQL_NO_TOTAL, which
    // the table compares as expected values.
    constexpr SQLLEN kAnyLength = -99; // a fixed-size value's length is not compared
    struct Call
    {
        SQLUSMALLINT column;
        SQLSMALLINT cType;
        SQLLEN bufferLength;
        SQLRETURN rc;
        const char* value; // as text; null: not compared
        SQLLEN length;
    };
    // In the first row column 1 is read to its end as text, so asking for it again as SQL_C_SLONG
    // is SQL_NO_DATA: the type does not restart it. Column 2 does start over, because column 1 was
    // read in between; the 3-byte buffer then gives "al" and the next call the remaining "pha", 3
    // characters. In the third row "c" as SQL_C_WCHAR has length 2, since lengths count bytes.
    const std::vector<std::vector<Call>> rows = {
        {{2, SQL_C_CHAR, 16, SQL_SUCCESS, "alpha", 5},
         {1, SQL_C_CHAR, 16, SQL_SUCCESS, "1", 1},
         {1, SQL_C_SLONG, 4, SQL_NO_DATA, nullptr, 0},
         {2, SQL_C_CHAR, 3, SQL_SUCCESS_WITH_INFO, "al", SQL_NO_TOTAL},
         {2, SQL_C_CHAR, 16, SQL_SUCCESS, "pha", 3}},
        {{1, SQL_C_DOUBLE, 8, SQL_SUCCESS, "2.000000", kAnyLength},
         {2, SQL_C_CHAR, 16, SQL_SUCCESS, nullptr, SQL_NULL_DATA},
         {1, SQL_C_SLONG, 4, SQL_SUCCESS, "2", kAnyLength},
         {1, SQL_C_CHAR, 2, SQL_NO_DATA, nullptr, 0}},
        {{1, SQL_C_SLONG, 0, SQL_SUCCESS, "3", kAnyLength},
         {2, SQL_C_WCHAR, 16, SQL_SUCCESS, "c", 2},
         {2, SQL_C_CHAR, 16, SQL_NO_DATA, nullptr, 0},
         {1, SQL_C_CHAR, 8, SQL_SUCCESS, "3", 1}},
    };
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
        for (std::size_t c = 0; c < rows[r].size(); ++c)
        {
            const Call& call = rows[r][c];
            SCOPED_TRACE(testing::Message() << "row " << r + 1 << " call " << c + 1);
            // Aligned for the largest fixed-size value read into it, a double.
            alignas(8) char buffer[32];
            // Filled with a non-zero byte, so a text the driver did not terminate would carry
            // extra characters into the comparison.
            std::memset(buffer, 0x7F, sizeof buffer);
            // A value that no row of the table expects, so a length that was not written is
            // noticed.
            SQLLEN length = -7;
            EXPECT_EQ(m_statement->SQLGetData(call.column, call.cType, buffer, call.bufferLength, &length),
                      call.rc);
            // Without data there is nothing to compare: neither the buffer nor the length is
            // looked at.
            if (call.rc == SQL_NO_DATA)
            {
                continue;
            }
            if (call.length != kAnyLength)
            {
                EXPECT_EQ(length, call.length);
            }
            if (call.value == nullptr)
            {
                continue;
            }
            std::string text;
            switch (call.cType)
            {
            case SQL_C_CHAR:
                text = buffer;
                break;
            case SQL_C_WCHAR:
                for (const char16_t* unit = reinterpret_cast<const char16_t*>(buffer); *unit != 0; ++unit)
                {
                    // Narrowing each unit is enough, because the texts of the plan are plain
                    // ASCII.
                    text += static_cast<char>(*unit);
                }
                break;
            case SQL_C_SLONG:
            {
                SQLINTEGER number = 0;
                // Copied out instead of read through a cast pointer, because the buffer is an
                // array of char.
                std::memcpy(&number, buffer, sizeof number);
                text = std::to_string(number);
                break;
            }
            // Stands for SQL_C_DOUBLE, the only other type in the table; a new C type needs a case
            // of its own. std::to_string writes six decimals, hence "2.000000" as the expected
            // text.
            default:
            {
                double number = 0;
                std::memcpy(&number, buffer, sizeof number);
                text = std::to_string(number);
                break;
            }
            }
            EXPECT_EQ(text, call.value);
        }
    }
    EXPECT_EQ(m_statement->SQLFetch(), SQL_NO_DATA);
}
} // namespace

namespace
{
// A C type SQLGetData reads by SQL_ARD_TYPE takes the record's precision and scale; by its code,
// before or after that, it has its own defaults (a column's first read makes its converter from
// them, so columns read for the first time show which the target held), and a column read both
// ways in turn converts each time by the digits of that call.
TEST_F(StatementExecutionTest, GetDataByCodeAfterArdTypeHasTheTypesDefaults)
{
    // Integers, so the scale is easy to see: 7 is 700 with scale 2 and 7 with scale 0. The four
    // columns leave some that are read for the first time only after an SQL_ARD_TYPE read.
    Plan()["SELECT n"] = {PlannedResult{
        {SQL_INTEGER, SQL_INTEGER, SQL_INTEGER, SQL_INTEGER},
        {{TableResult::Int(7), TableResult::Int(8), TableResult::Int(9), TableResult::Int(10)},
         {TableResult::Int(17), TableResult::Int(18), TableResult::Int(19), TableResult::Int(20)},
         {TableResult::Int(27), TableResult::Int(28), TableResult::Int(29), TableResult::Int(30)}},
        0}};
    ASSERT_EQ(Direct("SELECT n"), SQL_SUCCESS);
    AppDescriptor& ard = m_statement->GetCurrentARD();
    // Only records 1 and 2 get digits; columns 3 and 4 are read by code alone. The type is set
    // first, because setting SQL_DESC_TYPE puts precision and scale back to the type's defaults.
    for (const SQLSMALLINT record : {1, 2})
    {
        ASSERT_EQ(ard.SQLSetDescFieldW(record, SQL_DESC_TYPE, reinterpret_cast<SQLPOINTER>(SQL_C_NUMERIC), 0),
                  SQL_SUCCESS);
        ASSERT_EQ(ard.SQLSetDescFieldW(record, SQL_DESC_PRECISION, reinterpret_cast<SQLPOINTER>(10), 0),
                  SQL_SUCCESS);
        ASSERT_EQ(ard.SQLSetDescFieldW(record, SQL_DESC_SCALE, reinterpret_cast<SQLPOINTER>(2), 0), SQL_SUCCESS);
    }
    struct Call
    {
        SQLUSMALLINT column;
        SQLSMALLINT cType;
        std::uint64_t value; // the unscaled value
        SQLSCHAR scale;
    };
    // Columns 3 and 4 are each read for the first time right after column 1 was read with 10 and
    // 2, and still expect scale 0. Columns 1 and 2 change over in the last row: column 1, read by
    // the record before, gives 27 by its code, and column 2, read by its code before, gives 2800
    // by the record.
    const std::vector<std::vector<Call>> rows = {
        {{2, SQL_C_NUMERIC, 8, 0}, {1, SQL_ARD_TYPE, 700, 2}, {3, SQL_C_NUMERIC, 9, 0}},
        {{1, SQL_ARD_TYPE, 1700, 2}, {4, SQL_C_NUMERIC, 20, 0}, {2, SQL_C_NUMERIC, 18, 0}},
        {{1, SQL_C_NUMERIC, 27, 0}, {2, SQL_ARD_TYPE, 2800, 2}},
    };
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
        for (const Call& call : rows[r])
        {
            SCOPED_TRACE(testing::Message() << "row " << r + 1 << " column " << call.column);
            SQL_NUMERIC_STRUCT number{};
            SQLLEN length = 0;
            ASSERT_EQ(m_statement->SQLGetData(call.column, call.cType, &number, sizeof number, &length),
                      SQL_SUCCESS);
            std::uint64_t value = 0;
            // The value in SQL_NUMERIC_STRUCT is little-endian, so the loop starts at the highest
            // of the eight bytes it reads: 700 is stored as 188, 2 and comes back as 2 * 256 +
            // 188. Eight of the sixteen bytes are enough for these numbers.
            for (int i = 7; i >= 0; --i)
            {
                value = value << 8 | number.val[i];
            }
            EXPECT_EQ(value, call.value);
            EXPECT_EQ(number.scale, call.scale);
            // In this structure 1 means positive and 0 negative.
            EXPECT_EQ(number.sign, 1);
        }
    }
}
} // namespace

namespace
{
// SQLDescribeParam reads the digits by the parameter's type: the scale of a DECIMAL, the
// precision of a TIMESTAMP, 0 for an INTEGER; the size goes out as a whole SQLULEN.
TEST_F(StatementExecutionTest, DescribeParamReadsDigitsByType)
{
    ASSERT_EQ(Prepare("UPDATE t SET a = ?, b = ?, c = ?"), SQL_SUCCESS);
    char decimal[16] = {};
    TIMESTAMP_STRUCT stamp{};
    SQLINTEGER number = 0;
    // Each parameter is bound with digits that mean something else for its type: a scale of 2
    // here, a fraction of 3 digits for the timestamp below.
    ASSERT_EQ(m_statement->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 10, 2, decimal, 16, nullptr),
              SQL_SUCCESS);
    ASSERT_EQ(m_statement->SQLBindParameter(2, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &stamp,
                                            0, nullptr),
              SQL_SUCCESS);
    // Passes a size of 0 and 5 digits, neither of which an INTEGER uses; the description below
    // gives its fixed size 10 and 0 digits instead.
    ASSERT_EQ(m_statement->SQLBindParameter(3, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 5, &number, 0, nullptr),
              SQL_SUCCESS);
    struct Row
    {
        SQLUSMALLINT parameter;
        SQLSMALLINT type;
        SQLSMALLINT digits;
        SQLULEN size;
    };
    for (const Row& row : {Row{1, SQL_DECIMAL, 2, 10}, Row{2, SQL_TYPE_TIMESTAMP, 3, 23}, Row{3, SQL_INTEGER, 0, 10}})
    {
        SCOPED_TRACE(row.parameter);
        SQLSMALLINT type = 0;
        // Starts at -1, so the 0 expected for the INTEGER must have been written.
        SQLSMALLINT digits = -1;
        FilledBuffer size;
        ASSERT_EQ(m_statement->SQLDescribeParam(row.parameter, &type, static_cast<SQLULEN*>(size.data()), &digits,
                                                nullptr),
                  SQL_SUCCESS);
        EXPECT_EQ(type, row.type);
        EXPECT_EQ(digits, row.digits);
        EXPECT_EQ(size.As<SQLULEN>(), row.size);
        EXPECT_EQ(size.WrittenPrefix(), 8u);
    }
    // The statement has three markers, so 4 is beyond the last one. With all targets null the call
    // can fail only over the number.
    EXPECT_EQ(m_statement->SQLDescribeParam(4, nullptr, nullptr, nullptr, nullptr), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"07009"});
}
} // namespace

namespace
{
// An exact numeric parameter's decimal digits lie within 0 and its column size; outside that it is
// refused with HY104 and nothing is bound.
TEST_F(StatementExecutionTest, ExactNumericParameterDigitsOutsideTheColumnSizeAreRefused)
{
    ASSERT_EQ(Prepare("UPDATE t SET a = ?"), SQL_SUCCESS);
    char decimal[16] = {};
    struct Case
    {
        SQLSMALLINT sqlType;
        SQLULEN columnSize;
        SQLSMALLINT digits;
        SQLRETURN rc;
    };
    // The limits themselves are allowed: 5 digits fit a size of 5, 6 do not. A size of 0 leaves
    // room for a scale of 0 only, so 1 is refused, and -1 is below the range for any size.
    const Case cases[] = {
        {SQL_DECIMAL, 5, 6, SQL_ERROR}, {SQL_NUMERIC, 0, 1, SQL_ERROR}, {SQL_NUMERIC, 10, -1, SQL_ERROR},
        {SQL_DECIMAL, 5, 5, SQL_SUCCESS}, {SQL_NUMERIC, 38, 0, SQL_SUCCESS},
        // Other types take no scale from DecimalDigits.
        {SQL_VARCHAR, 5, 6, SQL_SUCCESS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sqlType << " (" << c.columnSize << ", " << c.digits << ")");
        // Removes the binding a successful case left, which would otherwise be counted below as
        // bound by a refused one.
        ASSERT_EQ(m_statement->SQLFreeStmt(SQL_RESET_PARAMS), SQL_SUCCESS);
        EXPECT_EQ(m_statement->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, c.sqlType, c.columnSize, c.digits,
                                                decimal, 16, nullptr),
                  c.rc);
        if (c.rc == SQL_ERROR)
        {
            EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY104"});
            SQLSMALLINT count = -1;
            // The count of the APD is its highest bound parameter, so 0 means that the refused
            // call left no record.
            ASSERT_EQ(m_statement->GetCurrentAPD().SQLGetDescFieldW(0, SQL_DESC_COUNT, &count, 0, nullptr),
                      SQL_SUCCESS);
            EXPECT_EQ(count, 0) << "nothing is bound";
        }
    }
}

// However an exact numeric parameter is described (SQLBindParameter, a field of the IPD, its whole
// record), a scale outside 0 to the precision and a precision above the largest one the type
// information gives are HY104, and nothing reaches the data engine.
TEST_F(StatementExecutionTest, ExactNumericParameterSizesAreCheckedHoweverTheyAreSet)
{
    // Gives a largest size for DECIMAL only; the cases expect NUMERIC above 38 to be refused all
    // the same.
    ExecutionPlan::Get().typeInfoColumnSizes = {{SQL_DECIMAL, 38}};
    ASSERT_EQ(Prepare("UPDATE t SET a = ?"), SQL_SUCCESS);
    char decimal[16] = "0.5";
    SQLLEN length = SQL_NTS;
    enum class Way
    {
        kBind,      // SQLBindParameter(type, precision, scale)
        kFields,    // a valid DECIMAL(10, 2) binding, then SQL_DESC_PRECISION and SQL_DESC_SCALE of the IPD
        kRecord,    // a valid DECIMAL(10, 2) binding, then SQLSetDescRec of the IPD record
    };
    struct Case
    {
        Way way;
        SQLSMALLINT sqlType;
        SQLSMALLINT precision;
        SQLSMALLINT scale;
        bool accepted;
    };
    // For the two ways through the IPD every case begins with a valid binding, so only the later
    // change can be the reason for the refusal. DECIMAL (10, 12) breaks the scale rule, (99, 2)
    // the precision rule, and (12, 12) is the limit that still passes.
    const Case cases[] = {
        {Way::kBind, SQL_NUMERIC, 99, 0, false},   {Way::kBind, SQL_DECIMAL, 39, 2, false},
        {Way::kBind, SQL_NUMERIC, 38, 38, true},   {Way::kFields, SQL_DECIMAL, 10, 12, false},
        {Way::kFields, SQL_DECIMAL, 99, 2, false}, {Way::kFields, SQL_NUMERIC, 38, 0, true},
        {Way::kRecord, SQL_DECIMAL, 5, 6, false},  {Way::kRecord, SQL_NUMERIC, 40, 1, false},
        {Way::kRecord, SQL_NUMERIC, 12, 12, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.way) << ": " << c.sqlType << " (" << c.precision << ", "
                                        << c.scale << ")");
        ASSERT_EQ(m_statement->SQLFreeStmt(SQL_RESET_PARAMS), SQL_SUCCESS);
        // Taken before each case, because the counter adds up over all of them.
        const int executes = ExecutionPlan::Get().executes.load();
        if (c.way == Way::kBind)
        {
            const SQLRETURN rc = m_statement->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, c.sqlType, c.precision,
                                                               c.scale, decimal, sizeof decimal, &length);
            ASSERT_EQ(rc, c.accepted ? SQL_SUCCESS : SQL_ERROR);
            if (!c.accepted)
            {
                EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY104"});
                // A refused binding leaves no parameter, so executing would fail with 07002 for a
                // different reason than the one tested here.
                continue;
            }
        }
        else
        {
            ASSERT_EQ(m_statement->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, c.sqlType, 10, 2, decimal,
                                                    sizeof decimal, &length),
                      SQL_SUCCESS);
            Descriptor& ipd = m_statement->GetIPD();
            if (c.way == Way::kFields)
            {
                // The descriptor accepts the two fields one at a time, even where they do not fit
                // together, as with a scale of 12 under a precision of 10. The pair is judged at
                // the execution.
                ASSERT_EQ(ipd.SQLSetDescFieldW(1, SQL_DESC_PRECISION, reinterpret_cast<SQLPOINTER>(c.precision), 0),
                          SQL_SUCCESS);
                ASSERT_EQ(ipd.SQLSetDescFieldW(1, SQL_DESC_SCALE, reinterpret_cast<SQLPOINTER>(c.scale), 0),
                          SQL_SUCCESS);
            }
            else
            {
                ASSERT_EQ(ipd.SQLSetDescRec(1, c.sqlType, 0, 0, c.precision, c.scale, decimal, nullptr, nullptr),
                          SQL_SUCCESS);
            }
        }
        // For a binding this runs only if it was accepted. For the two descriptor ways it is the
        // call that has to find the bad sizes.
        EXPECT_EQ(m_statement->SQLExecute(), c.accepted ? SQL_SUCCESS : SQL_ERROR);
        if (!c.accepted)
        {
            EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY104"});
        }
        // An unchanged counter shows that the refusal came before the data engine was asked to
        // execute.
        EXPECT_EQ(ExecutionPlan::Get().executes.load(), executes + (c.accepted ? 1 : 0));
    }
    // The type information is read once for the statement.
    EXPECT_EQ(ExecutionPlan::Get().typeInfoReads.load(), 2) << "DECIMAL and NUMERIC, once";
}

// Bookmarks are not offered: SQL_UB_VARIABLE is refused (HY024), and column 0 of an open cursor
// is no column (07009).
TEST_F(StatementExecutionTest, TheBookmarkColumnIsNoColumn)
{
    // The statement has no cursor yet, so the refusal is about the value and not about the time of
    // the call.
    EXPECT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_USE_BOOKMARKS, reinterpret_cast<SQLPOINTER>(SQL_UB_VARIABLE), 0),
              SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY024"});
    ASSERT_EQ(Direct("SELECT t"), SQL_SUCCESS);
    ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
    char buffer[16] = {};
    SQLLEN length = 0;
    // A row has been fetched, so the error cannot come from the cursor position, which would be
    // 24000.
    EXPECT_EQ(m_statement->SQLGetData(0, SQL_C_BINARY, buffer, sizeof buffer, &length), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"07009"});
}
} // namespace
