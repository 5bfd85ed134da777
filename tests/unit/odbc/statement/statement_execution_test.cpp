// Executing through the statement handle: direct and prepared executions, the states after them
// (S4 without a result set, S5 to S7 with a cursor), fetching into bound columns and rowsets,
// SQLGetData in parts, closing cursors and moving through several results.
#include "../OdbcTestDriver.h"
#include "ExecutionDouble.h"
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

class StatementExecutionTest : public OrvaneTest::OdbcFixture
{
public:
    void SetUp() override
    {
        OdbcFixture::SetUp();
        ExecutionPlan::Get().Reset();
        Plan()["SELECT t"] = {Rows()};
        Plan()["UPDATE t"] = {PlannedResult{{}, {}, 3}};
        Plan()["UPDATE none"] = {PlannedResult{{}, {}, 0}};
        Plan()["BATCH"] = {Rows(), PlannedResult{{}, {}, 2}, Rows()};
        Script().makeDataEngine = [] { return std::make_unique<OrvaneTest::PlannedDataEngine>(); };
        ASSERT_EQ(Connect(), SQL_SUCCESS);
        m_handle = AllocStatement();
        m_statement = &Stmt(m_handle);
    }
    void TearDown() override
    {
        OdbcFixture::TearDown();
        ExecutionPlan::Get().Reset();
    }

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

    SQLRETURN Direct(const char* text)
    {
        m_text = Support::orvane_wstring(text).GetAsWString();
        return m_statement->SQLExecDirectW(reinterpret_cast<SQLWCHAR*>(m_text.data()), SQL_NTS);
    }
    SQLRETURN Prepare(const char* text)
    {
        m_text = Support::orvane_wstring(text).GetAsWString();
        return m_statement->SQLPrepareW(reinterpret_cast<SQLWCHAR*>(m_text.data()), SQL_NTS);
    }
    std::vector<std::string> StmtStates() { return OrvaneTest::States(m_statement->GetDiagManager()); }
    // The number of the current ODBC state, 1 to 7.
    int StateNumber()
    {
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
        return 0;
    }

    SQLHSTMT m_handle = nullptr;
    Statement* m_statement = nullptr;
    std::u16string m_text;
};

TEST_F(StatementExecutionTest, ADirectQueryFetchesIntoBindingsAndGetDataInParts)
{
    ASSERT_EQ(Direct("SELECT t"), SQL_SUCCESS);
    EXPECT_EQ(StateNumber(), 5);
    EXPECT_EQ(ExecutionPlan::Get().directs.load(), 1);
    SQLSMALLINT columns = 0;
    ASSERT_EQ(m_statement->SQLNumResultCols(&columns), SQL_SUCCESS);
    EXPECT_EQ(columns, 2);
    char text[3] = {};
    SQLLEN length = 0;
    // Before the first fetch there is no row to read.
    EXPECT_EQ(m_statement->SQLGetData(2, SQL_C_CHAR, text, sizeof text, &length), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"24000"});

    SQLINTEGER id = 0;
    SQLLEN idIndicator = 0;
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
        EXPECT_EQ(m_statement->SQLGetData(2, SQL_C_CHAR, text, sizeof text, &length), rc);
        EXPECT_STREQ(text, expected);
    }
    EXPECT_EQ(m_statement->SQLGetData(2, SQL_C_CHAR, text, sizeof text, &length), SQL_NO_DATA);

    ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
    EXPECT_EQ(id, 2);
    ASSERT_EQ(m_statement->SQLGetData(2, SQL_C_CHAR, text, sizeof text, &length), SQL_SUCCESS);
    EXPECT_EQ(length, SQL_NULL_DATA);
    ASSERT_EQ(m_statement->SQLFetchScroll(SQL_FETCH_NEXT, 0), SQL_SUCCESS);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(m_statement->SQLFetch(), SQL_NO_DATA);
    EXPECT_EQ(StateNumber(), 6);

    // A direct execution closes back to S1.
    ASSERT_EQ(m_statement->SQLCloseCursor(), SQL_SUCCESS);
    EXPECT_EQ(StateNumber(), 1);
    EXPECT_EQ(ExecutionPlan::Get().closedCursors.load(), 1);
    EXPECT_EQ(m_statement->SQLFetch(), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY010"});
}

TEST_F(StatementExecutionTest, RowsetsFillColumnWiseArraysWithStatuses)
{
    SQLINTEGER ids[2] = {};
    SQLLEN indicators[2] = {};
    SQLUSMALLINT statuses[2] = {};
    FilledBuffer fetched;
    ASSERT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(2), 0), SQL_SUCCESS);
    ASSERT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_ROW_STATUS_PTR, statuses, 0), SQL_SUCCESS);
    ASSERT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_ROWS_FETCHED_PTR, fetched.data(), 0), SQL_SUCCESS);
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
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(statuses[1], SQL_ROW_NOROW);
    // SQLGetData after a rowset of several rows is refused.
    SQLINTEGER one = 0;
    EXPECT_EQ(m_statement->SQLGetData(1, SQL_C_SLONG, &one, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY109"});
    EXPECT_EQ(m_statement->SQLFetch(), SQL_NO_DATA);
}

TEST_F(StatementExecutionTest, PreparedStatementsExecuteAgain)
{
    ASSERT_EQ(Prepare("UPDATE t"), SQL_SUCCESS);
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
        EXPECT_EQ(m_statement->SQLExecute(), SQL_ERROR);
        EXPECT_EQ(StmtStates(), std::vector<std::string>{"24000"});
        ASSERT_EQ(m_statement->SQLFreeStmt(SQL_CLOSE), SQL_SUCCESS);
        EXPECT_EQ(StateNumber(), 3);
    }
}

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
        ASSERT_EQ(m_statement->SQLFetch(), SQL_SUCCESS);
        const Step steps[] = {{SQL_SUCCESS, 4}, {SQL_SUCCESS, 5}, {SQL_NO_DATA, prepared ? 3 : 1}};
        for (const Step& step : steps)
        {
            EXPECT_EQ(m_statement->SQLMoreResults(), step.rc);
            EXPECT_EQ(StateNumber(), step.state);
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
