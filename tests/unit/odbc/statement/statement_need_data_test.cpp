// Data at execution through the statement handle: SQL_NEED_DATA from SQLExecute and
// SQLExecDirectW (S8), SQLParamData handing out the bound pointer (S9), SQLPutData in pieces
// (S10), the last SQLParamData executing (S4 or S5); SQLCancel and failures going back to the
// state before the sequence, also with the cancel coming from another thread; and the calls
// refused while the execution waits for data.
#include "../OdbcTestDriver.h"
#include "PreparedQueryDouble.h"
#include "dsi/DSIException.h"
#include "odbc/query/QueryManager.h"
#include "odbc/statement/StatementStateCursor.h"
#include "odbc/statement/StatementStateExecuted.h"
#include "odbc/statement/StatementStateNeedData.h"
#include "support/typed_data/SqlData.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <typeinfo>

namespace
{
using namespace Orvane;
using namespace Orvane::ODBC;
using Orvane::Support::orvane_wstring;

// What the data engine saw: the bytes pushed per "set:parameter", the executions, the cancels;
// optionally a push or an execution that waits for a cancel.
struct Recorder
{
    // Selects the executor step that stops until a cancel arrives. The executor reads it without
    // the lock, so a test sets it before it starts the worker thread and leaves it alone while
    // that thread runs.
    enum Block
    {
        kNone,
        kPush,
        kExecute
    };
    // Guards the members that two threads touch during a run: the pushed bytes, both counters and
    // the entered flag. The block choice and the failure switch are read without it.
    std::mutex lock;
    std::condition_variable changed;
    // The key is the set number, a colon and the parameter number, so "0:1" is parameter 1 of set
    // 0. Pieces are appended, which means a test that repeats a sequence has to clear the map
    // first.
    std::map<std::string, std::string> pushed;
    int executions = 0;
    // WaitForCancel tests this for being above zero, so a count left from an earlier cancel would
    // let the next blocking step pass straight through. It goes back to 0 before such a step.
    int cancels = 0;
    bool failExecute = false;
    Block block = kNone;
    bool entered = false;

    // Called by the blocking step: tells the test it is inside, then waits for a cancel.
    void WaitForCancel()
    {
        // The wait gives up the mutex while it sleeps, which is what lets CancelExecute take it
        // and raise the count. Because the predicate is checked before sleeping, a cancel that
        // came in first is not lost.
        std::unique_lock<std::mutex> guard(lock);
        entered = true;
        changed.notify_all();
        changed.wait(guard, [&] { return cancels > 0; });
    }
    void WaitUntilEntered()
    {
        // Returns at once if the worker has already set the flag, so it does not matter which
        // thread gets here first. The flag stays set until a test resets it.
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return entered; });
    }
};

// Its results before the execution describe the prepared statement; after it, what it produced.
class RecordingExecutor : public OrvaneTest::DescribedExecutor
{
public:
    // The two flags say whether the statement is described with a result set before it runs and
    // whether the run produces one. They differ for the "CALL" texts, which are described with
    // rows and end in a row count.
    RecordingExecutor(bool rowsBefore, bool rowsAfter, std::uint16_t parameters, Recorder& recorder)
        : DescribedExecutor(rowsBefore, parameters), m_recorder(recorder), m_before(rowsBefore), m_after(rowsAfter)
    {
    }
    // The switch follows a successful execution and is not undone, so this executor keeps
    // reporting its produced results afterwards. The pointer refers to a member and is valid as
    // long as the executor lives.
    DSI::IResults* GetResults() override { return m_executed ? &m_after : &m_before; }
    // Runs on the cancelling thread while the worker may be asleep in WaitForCancel. Raising the
    // count under the lock and then notifying is what wakes it.
    void CancelExecute() override
    {
        std::lock_guard<std::mutex> guard(m_recorder.lock);
        ++m_recorder.cancels;
        m_recorder.changed.notify_all();
    }
    void PushParamData(std::uint64_t set, DSI::IParameterSource& parameter) override
    {
        // The wait has to come before the lock further down is taken: WaitForCancel locks the same
        // mutex, which is not recursive. After the cancel the push carries on and returns
        // normally, so the HY008 a test expects has to come from the caller noticing the cancel,
        // not from an exception here.
        if (m_recorder.block == Recorder::kPush)
        {
            m_recorder.WaitForCancel();
        }
        Support::SqlData* value = parameter.GetInputSqlData();
        // A null value is recorded as the text NULL so that it differs from an empty one.
        // Otherwise the string is built from the explicit length, so the data needs no terminator
        // and may contain zero bytes.
        std::string bytes = value->IsNull() ? "NULL"
                                            : std::string(static_cast<const char*>(value->GetBuffer()),
                                                          static_cast<std::size_t>(value->GetLength()));
        std::lock_guard<std::mutex> guard(m_recorder.lock);
        // Appending makes the order of the pieces visible: "ab" followed by "cd" leaves "abcd"
        // under "0:1", however many pushes carried them.
        m_recorder.pushed[std::to_string(set) + ":" + std::to_string(parameter.GetParameterNumber())] += bytes;
    }
    void Execute(Support::IDiagnosticSink*, DSI::IInputParamSetIter*, DSI::IOutputParamSetIter*,
                 DSI::IParameterSetStatusSet*) override
    {
        // Both failing ways out leave before the counter and the executed flag are touched, so a
        // cancelled or failed run counts as no execution and GetResults goes on describing the
        // prepared statement.
        if (m_recorder.block == Recorder::kExecute)
        {
            m_recorder.WaitForCancel();
            throw DSI::OperationCanceledException(Support::ODBC_ERROR, orvane_wstring("OperationCanceled"));
        }
        if (m_recorder.failExecute)
        {
            throw DSI::DSIException(orvane_wstring("FuncNotSupported"));
        }
        std::lock_guard<std::mutex> guard(m_recorder.lock);
        ++m_recorder.executions;
        // Set after the run has succeeded; from here GetResults answers with what the execution
        // produced, which decides between S4 and S5.
        m_executed = true;
    }

private:
    Recorder& m_recorder;
    OrvaneTest::DescribedResults m_before;
    OrvaneTest::DescribedResults m_after;
    bool m_executed = false;
};

// Derives the whole behaviour of an executor from the statement text, so a test picks its scenario
// by the SQL it sends. Every executor it makes reports to the one recorder it was given, which
// must outlive them.
class RecordingEngine : public OrvaneTest::DescribingDataEngine
{
public:
    explicit RecordingEngine(Recorder& recorder) : m_recorder(recorder) {}
    std::unique_ptr<DSI::IQueryExecutor> Prepare(const orvane_wstring& sql) override
    {
        const std::string text = sql.GetAsUTF8();
        // Each question mark counts as a parameter, even inside a literal, so test texts must use
        // the character for markers alone. "UPDATE t SET a = ?, b = ?" gives 2.
        const auto parameters = static_cast<std::uint16_t>(std::count(text.begin(), text.end(), '?'));
        // "CALL" texts are described as a result set and run to a row count.
        const bool select = text.rfind("SELECT", 0) == 0;
        // Searching backwards from position 0 can match at the start of the text and nowhere else,
        // which makes it a prefix test. SELECT gives rows before and after, CALL gives rows before
        // and none after, and other texts give none at either time.
        return std::make_unique<RecordingExecutor>(select || text.rfind("CALL", 0) == 0, select, parameters,
                                                   m_recorder);
    }

private:
    Recorder& m_recorder;
};

// The four ways into a data-at-execution sequence and where each ends.
struct Origin
{
    const char* name;
    const char16_t* text;
    // True goes through SQLExecDirectW, where no prepared statement remains to fall back on; false
    // prepares first and then calls SQLExecute.
    bool direct;
    int before;   // the state a cancel or a failure returns to
    int executed; // the state after the last SQLParamData
};
// The state before is 1 for direct execution, 3 for a prepared statement described with rows and 2
// for one without; the state after is 5 with rows and 4 with a row count. ExecuteCall therefore
// goes from 3 to 4. Some tests pick rows 2 and 3 by index, so new entries belong at the end.
constexpr Origin kOrigins[] = {
    {"ExecDirectSelect", u"SELECT a FROM t WHERE b = ?", true, 1, 5},
    {"ExecDirectUpdate", u"UPDATE t SET a = ?", true, 1, 4},
    {"ExecuteSelect", u"SELECT a FROM t WHERE b = ?", false, 3, 5},
    {"ExecuteUpdate", u"UPDATE t SET a = ?", false, 2, 4},
    // Described as a result set, executed to a row count: the count decides.
    {"ExecDirectCall", u"CALL p(?)", true, 1, 4},
    {"ExecuteCall", u"CALL p(?)", false, 3, 4},
};

// Makes a pointer that merely carries a number. It must not be dereferenced; it serves as the
// marker SQLParamData hands back and as the value of integer statement attributes, which ODBC
// passes through a pointer argument.
SQLPOINTER Token(std::uintptr_t value)
{
    return reinterpret_cast<SQLPOINTER>(value);
}

// The ODBC signatures take text through non-const pointers, so const is cast away here; the
// literals must not be written to. The cast relies on SQLWCHAR being a 16-bit unit.
SQLWCHAR* Text(const char16_t* text)
{
    return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(text));
}

class StatementNeedDataTest : public OrvaneTest::OdbcFixture
{
protected:
    void SetUp() override
    {
        OdbcFixture::SetUp();
        // The factory passes on the fixture's own recorder, so engines created at any time during
        // the test write to the same place the assertions read.
        Script().makeDataEngine = [this] { return std::make_unique<RecordingEngine>(m_recorder); };
        ASSERT_EQ(Connect(), SQL_SUCCESS);
        m_statement = &Stmt(AllocStatement());
    }

    // Every '?' a character parameter whose data comes at execution, bound to the token of its number.
    SQLRETURN Bind(SQLUSMALLINT count, SQLSMALLINT cType = SQL_C_CHAR, SQLSMALLINT sqlType = SQL_VARCHAR)
    {
        for (SQLUSMALLINT number = 1; number <= count; ++number)
        {
            // The indicator holding SQL_DATA_AT_EXEC is what makes the execution ask for data, and
            // the value pointer is then just an identifier. ODBC reads the indicator at execution,
            // not at binding, so it is a fixture member and not a local.
            const SQLRETURN rc = m_statement->SQLBindParameter(number, SQL_PARAM_INPUT, cType, sqlType, 20, 0,
                                                               Token(number), 0, &m_dataAtExec);
            if (rc != SQL_SUCCESS)
            {
                return rc;
            }
        }
        return SQL_SUCCESS;
    }
    // Starts the sequence; SQL_NEED_DATA expected.
    SQLRETURN Start(const Origin& origin, const char16_t* text = nullptr, SQLUSMALLINT parameters = 1,
                    SQLSMALLINT cType = SQL_C_CHAR, SQLSMALLINT sqlType = SQL_VARCHAR)
    {
        // The override lets a test keep the entry path and expected states of an origin while
        // running another text, such as one with two markers.
        text = text != nullptr ? text : origin.text;
        if (origin.direct)
        {
            // Direct execution needs its parameters bound beforehand, since the call below already
            // starts the sequence.
            Bind(parameters, cType, sqlType);
            return m_statement->SQLExecDirectW(Text(text), SQL_NTS);
        }
        // A failed prepare comes back as SQL_ERROR, so the caller's check for SQL_NEED_DATA fails
        // instead of the test going on with an older query.
        if (m_statement->SQLPrepareW(Text(text), SQL_NTS) != SQL_SUCCESS)
        {
            return SQL_ERROR;
        }
        Bind(parameters, cType, sqlType);
        return m_statement->SQLExecute();
    }
    // From S8 on to S9 (stage 9) or S10 (stage 10, one piece sent).
    void Advance(int stage)
    {
        // The stages build on each other: 8 does nothing, 9 asks for the first parameter, 10 also
        // sends a piece. A failed assertion leaves this helper but not the calling test, which is
        // why callers check the state number afterwards where the stage matters.
        if (stage >= 9)
        {
            SQLPOINTER value = nullptr;
            ASSERT_EQ(m_statement->SQLParamData(&value), SQL_NEED_DATA);
        }
        if (stage >= 10)
        {
            ASSERT_EQ(m_statement->SQLPutData(const_cast<char*>("ab"), 2), SQL_SUCCESS);
        }
    }
    int StateNumber()
    {
        const StatementState& state = m_statement->GetState();
        // Applied to a reference to a polymorphic object, typeid gives the type of the actual
        // state object. The comparison is exact, so a class derived from one of the listed states
        // would not match it.
        const std::type_info& type = typeid(state);
        const std::pair<const std::type_info*, int> known[] = {
            {&typeid(StatementState1), 1}, {&typeid(StatementState2), 2}, {&typeid(StatementState3), 3},
            {&typeid(StatementState4), 4}, {&typeid(StatementState5), 5}, {&typeid(StatementState8), 8},
            {&typeid(StatementState9), 9}, {&typeid(StatementState10), 10},
        };
        for (const auto& [candidate, number] : known)
        {
            if (type == *candidate)
            {
                return number;
            }
        }
        // Zero is no state number used in these tests, so a state missing from the table makes the
        // comparison fail visibly.
        return 0;
    }
    std::vector<std::string> StmtStates() { return OrvaneTest::States(m_statement->GetDiagManager()); }

    Recorder m_recorder;
    Statement* m_statement = nullptr;
    SQLLEN m_dataAtExec = SQL_DATA_AT_EXEC;
};

TEST_F(StatementNeedDataTest, PiecesGoInAndTheLastParamDataExecutes)
{
    for (const Origin& origin : kOrigins)
    {
        SCOPED_TRACE(origin.name);
        // The recorder lives for the whole test, so without this reset the second origin would
        // find "abcdabcd" and two executions.
        m_recorder.pushed.clear();
        m_recorder.executions = 0;
        ASSERT_EQ(Start(origin), SQL_NEED_DATA);
        EXPECT_EQ(StateNumber(), 8);
        SQLPOINTER value = nullptr;
        ASSERT_EQ(m_statement->SQLParamData(&value), SQL_NEED_DATA);
        EXPECT_EQ(value, Token(1));
        EXPECT_EQ(StateNumber(), 9);
        ASSERT_EQ(m_statement->SQLPutData(const_cast<char*>("ab"), 2), SQL_SUCCESS);
        EXPECT_EQ(StateNumber(), 10);
        // With SQL_NTS the length comes from the terminator, so this piece counts 2 bytes like the
        // first one, and both ways of giving a length are covered in one value.
        ASSERT_EQ(m_statement->SQLPutData(const_cast<char*>("cd"), SQL_NTS), SQL_SUCCESS);
        EXPECT_EQ(StateNumber(), 10);
        // Sending pieces must not run the statement; the execution belongs to the SQLParamData
        // call that finds no further parameter.
        EXPECT_EQ(m_recorder.executions, 0);
        ASSERT_EQ(m_statement->SQLParamData(&value), SQL_SUCCESS) << testing::PrintToString(StmtStates());
        EXPECT_EQ(StateNumber(), origin.executed);
        EXPECT_EQ(m_recorder.executions, 1);
        EXPECT_EQ(m_recorder.pushed["0:1"], "abcd");
        // The counts of the execution are those of a first execution.
        EXPECT_EQ(m_statement->GetDiagManager().GetRowCount(), origin.executed == 4 ? 3 : -1);
        // The next origin reuses this statement handle, and an open cursor from a S5 origin would
        // stand in the way of preparing or executing again.
        ASSERT_EQ(m_statement->SQLFreeStmt(SQL_CLOSE), SQL_SUCCESS);
        if (!origin.direct)
        {
            // The prepared statement executes again.
            EXPECT_EQ(m_statement->SQLExecute(), SQL_NEED_DATA);
            // Leaves S8 again, because the next origin could neither prepare nor bind while the
            // statement still waits for data.
            ASSERT_EQ(m_statement->SQLCancel(), SQL_SUCCESS);
        }
    }
}

TEST_F(StatementNeedDataTest, EachParameterIsAskedForInTurn)
{
    const Origin& origin = kOrigins[3];
    // Row 3 is the prepared update, here with two markers. Its bindings carry the tokens 1 and 2,
    // so the returned pointer tells which parameter is being asked for.
    ASSERT_EQ(Start(origin, u"UPDATE t SET a = ?, b = ?", 2), SQL_NEED_DATA);
    SQLPOINTER value = nullptr;
    ASSERT_EQ(m_statement->SQLParamData(&value), SQL_NEED_DATA);
    EXPECT_EQ(value, Token(1));
    ASSERT_EQ(m_statement->SQLPutData(const_cast<char*>("x"), 1), SQL_SUCCESS);
    // This call ends parameter 1 and asks for parameter 2. The state falls back from S10 to S9,
    // since nothing has been sent for the new parameter yet.
    ASSERT_EQ(m_statement->SQLParamData(&value), SQL_NEED_DATA);
    EXPECT_EQ(value, Token(2));
    EXPECT_EQ(StateNumber(), 9);
    // A parameter is sent before SQLParamData moves on.
    EXPECT_EQ(m_statement->SQLParamData(&value), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY010"});
    EXPECT_EQ(StateNumber(), 9);
    ASSERT_EQ(m_statement->SQLPutData(const_cast<char*>("y"), 1), SQL_SUCCESS);
    // No parameter is left to hand out, so a null output pointer is enough for the call that
    // executes.
    ASSERT_EQ(m_statement->SQLParamData(nullptr), SQL_SUCCESS);
    EXPECT_EQ(StateNumber(), 4);
    EXPECT_EQ(m_recorder.pushed["0:1"], "x");
    EXPECT_EQ(m_recorder.pushed["0:2"], "y");
}

TEST_F(StatementNeedDataTest, CancelReturnsToTheStateBeforeTheSequence)
{
    for (const Origin& origin : kOrigins)
    {
        // One statement handle goes through each origin at all three stages, so anything a cancel
        // left behind would show up in the following round.
        for (int stage : {8, 9, 10})
        {
            SCOPED_TRACE(std::string(origin.name) + " S" + std::to_string(stage));
            ASSERT_EQ(Start(origin), SQL_NEED_DATA);
            Advance(stage);
            ASSERT_EQ(StateNumber(), stage);
            EXPECT_EQ(m_statement->SQLCancel(), SQL_SUCCESS);
            EXPECT_EQ(StateNumber(), origin.before);
            // With the sequence gone there is nothing to continue, so the call is a sequence error
            // and not a late execution.
            EXPECT_EQ(m_statement->SQLParamData(nullptr), SQL_ERROR);
            EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY010"});
            if (origin.direct)
            {
                // Direct execution made the query for this one call, so the cancel drops it and S1
                // holds no query manager.
                EXPECT_EQ(m_statement->GetQueryManager(), nullptr);
                continue;
            }
            // The prepared query stays: it executes again without a new prepare.
            EXPECT_EQ(m_statement->SQLExecute(), SQL_NEED_DATA);
            EXPECT_EQ(m_statement->SQLCancel(), SQL_SUCCESS);
        }
    }
    // None of the cancelled sequences reached the executor's Execute, so the count stays at zero
    // over all origins and stages.
    EXPECT_EQ(m_recorder.executions, 0);
}

TEST_F(StatementNeedDataTest, FailuresGoBackToTheStateBeforeTheSequenceWithTheirRecord)
{
    struct Case
    {
        const char* name;
        SQLSMALLINT cType;
        SQLSMALLINT sqlType;
        // Starts in S9 and returns the result of the call that should fail. Calls leading up to it
        // are not checked here, but an unexpected failure among them would show in the state or
        // the diagnostic record.
        std::function<SQLRETURN(Statement&, Recorder&)> fail;
        const char* sqlState;
    };
    // Static storage lets the lambdas below use it without capturing. It also keeps the data in
    // place for the duration of the calls.
    static SQLINTEGER number = 7;
    const Case cases[] = {
        {"bad length in S9", SQL_C_CHAR, SQL_VARCHAR,
         [](Statement& s, Recorder&) { return s.SQLPutData(const_cast<char*>("ab"), -7); }, "HY090"},
        {"bad length in S10", SQL_C_CHAR, SQL_VARCHAR,
         [](Statement& s, Recorder&) {
             // A good piece first moves the statement to S10, so the same bad length is tried from
             // the other state that accepts data. The value -7 is neither a byte count nor one of
             // the special lengths ODBC defines for SQLPutData.
             s.SQLPutData(const_cast<char*>("ab"), 2);
             return s.SQLPutData(const_cast<char*>("ab"), -7);
         },
         "HY090"},
        {"second piece of an integer", SQL_C_SLONG, SQL_INTEGER,
         [](Statement& s, Recorder&) {
             // An integer has a fixed size, so the length 0 is ignored and the first call delivers
             // the whole value. A second piece then has nothing to add to, which is HY019.
             s.SQLPutData(&number, 0);
             return s.SQLPutData(&number, 0);
         },
         "HY019"},
        {"execution fails", SQL_C_CHAR, SQL_VARCHAR,
         [](Statement& s, Recorder& r) {
             s.SQLPutData(const_cast<char*>("ab"), 2);
             // Switched on just before the last SQLParamData, so the executor throws from Execute
             // after the data has gone in. The general error HY000 shows that the failure came
             // from there.
             r.failExecute = true;
             return s.SQLParamData(nullptr);
         },
         "HY000"},
    };
    for (const Origin& origin : kOrigins)
    {
        for (const Case& test : cases)
        {
            SCOPED_TRACE(std::string(origin.name) + ": " + test.name);
            // The last case leaves the switch on, and the next origin would otherwise start with
            // an executor set to fail.
            m_recorder.failExecute = false;
            ASSERT_EQ(Start(origin, nullptr, 1, test.cType, test.sqlType), SQL_NEED_DATA);
            ASSERT_EQ(m_statement->SQLParamData(nullptr), SQL_NEED_DATA);
            EXPECT_EQ(test.fail(*m_statement, m_recorder), SQL_ERROR);
            // Comparing the whole list also checks that no record from an earlier call remains
            // beside the expected one.
            EXPECT_EQ(StmtStates(), std::vector<std::string>{test.sqlState});
            EXPECT_EQ(StateNumber(), origin.before);
            EXPECT_EQ(m_statement->SQLParamData(nullptr), SQL_ERROR);
            EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY010"});
        }
    }
}

TEST_F(StatementNeedDataTest, OtherCallsAreRefusedAndKeepTheState)
{
    using Call = std::function<SQLRETURN(Statement&)>;
    SQLSMALLINT small = 0;
    SQLLEN count = 0;
    SQLULEN size = 0;
    SQLINTEGER number = 0;
    SQLWCHAR name[32] = {};
    char16_t text[] = u"SELECT 1";
    SQLUINTEGER timeout = 5;
    // One refused call, the state it must report and the stages in which it is refused. The three
    // flags exist for SQLPutData and SQLParamData, which are legal in some of the stages.
    struct Row
    {
        const char* name;
        Call call;
        const char* sqlState;
        bool inS8;
        bool inS9;
        bool inS10;
    };
    // SQLPutData is refused in S8 because no parameter has been asked for yet, and SQLParamData in
    // S9 because the current one has no data. Setting the cursor type reports HY011, the code for
    // an attribute that cannot be set now, unlike the HY010 of the other rows.
    const Row rows[] = {
        {"BindCol", [&](Statement& s) { return s.SQLBindCol(1, SQL_C_SLONG, &number, 0, &count); }, "HY010", true, true, true},
        {"BindParameter", [&](Statement& s) { return s.SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &number, 0, nullptr); }, "HY010", true, true, true},
        {"CloseCursor", [](Statement& s) { return s.SQLCloseCursor(); }, "HY010", true, true, true},
        {"ColAttribute", [&](Statement& s) { return s.SQLColAttributeW(1, SQL_DESC_COUNT, nullptr, 0, nullptr, &count); }, "HY010", true, true, true},
        {"DescribeCol", [&](Statement& s) { return s.SQLDescribeColW(1, nullptr, 0, nullptr, &small, &size, nullptr, nullptr); }, "HY010", true, true, true},
        {"DescribeParam", [&](Statement& s) { return s.SQLDescribeParam(1, &small, &size, nullptr, nullptr); }, "HY010", true, true, true},
        {"ExecDirect", [&](Statement& s) { return s.SQLExecDirectW(Text(text), SQL_NTS); }, "HY010", true, true, true},
        {"Execute", [](Statement& s) { return s.SQLExecute(); }, "HY010", true, true, true},
        {"ExtendedFetch", [&](Statement& s) { return s.SQLExtendedFetch(SQL_FETCH_NEXT, 0, &size, nullptr); }, "HY010", true, true, true},
        {"Fetch", [](Statement& s) { return s.SQLFetch(); }, "HY010", true, true, true},
        {"FetchScroll", [](Statement& s) { return s.SQLFetchScroll(SQL_FETCH_NEXT, 0); }, "HY010", true, true, true},
        {"FreeStmtClose", [](Statement& s) { return s.SQLFreeStmt(SQL_CLOSE); }, "HY010", true, true, true},
        {"FreeStmtUnbind", [](Statement& s) { return s.SQLFreeStmt(SQL_UNBIND); }, "HY010", true, true, true},
        {"GetData", [&](Statement& s) { return s.SQLGetData(1, SQL_C_SLONG, &number, 0, &count); }, "HY010", true, true, true},
        {"GetStmtAttr", [&](Statement& s) { return s.SQLGetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, &size, 0, nullptr); }, "HY010", true, true, true},
        {"MoreResults", [](Statement& s) { return s.SQLMoreResults(); }, "HY010", true, true, true},
        {"NumParams", [&](Statement& s) { return s.SQLNumParams(&small); }, "HY010", true, true, true},
        {"NumResultCols", [&](Statement& s) { return s.SQLNumResultCols(&small); }, "HY010", true, true, true},
        {"Prepare", [&](Statement& s) { return s.SQLPrepareW(Text(text), SQL_NTS); }, "HY010", true, true, true},
        {"RowCount", [&](Statement& s) { return s.SQLRowCount(&count); }, "HY010", true, true, true},
        {"SetCursorName", [&](Statement& s) { return s.SQLSetCursorNameW(Text(u"c1"), SQL_NTS); }, "HY010", true, true, true},
        {"SetPos", [](Statement& s) { return s.SQLSetPos(1, SQL_POSITION, SQL_LOCK_NO_CHANGE); }, "HY010", true, true, true},
        {"SetQueryTimeout", [&](Statement& s) { return s.SQLSetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, Token(timeout), 0); }, "HY010", true, true, true},
        {"SetCursorType", [](Statement& s) { return s.SQLSetStmtAttrW(SQL_ATTR_CURSOR_TYPE, Token(SQL_CURSOR_FORWARD_ONLY), 0); }, "HY011", true, true, true},
        {"Tables", [](Statement& s) { return s.ExecuteCatalogFunction(0, std::vector<Support::Variant>(4)); }, "HY010", true, true, true},
        {"PutDataInS8", [](Statement& s) { return s.SQLPutData(const_cast<char*>("ab"), 2); }, "HY010", true, false, false},
        {"ParamDataInS9", [](Statement& s) { return s.SQLParamData(nullptr); }, "HY010", false, true, false},
    };
    for (int stage : {8, 9, 10})
    {
        // Row 2 is the prepared select, so the cancel at the end of each round must lead back to
        // S3.
        ASSERT_EQ(Start(kOrigins[2]), SQL_NEED_DATA);
        Advance(stage);
        for (const Row& row : rows)
        {
            // Picks the flag of the current stage; a row that is legal there would advance the
            // sequence and spoil the stage for the rows after it.
            if (!(stage == 8 ? row.inS8 : stage == 9 ? row.inS9 : row.inS10))
            {
                continue;
            }
            SCOPED_TRACE(std::string(row.name) + " in S" + std::to_string(stage));
            EXPECT_EQ(row.call(*m_statement), SQL_ERROR);
            EXPECT_EQ(StmtStates(), std::vector<std::string>{row.sqlState});
            // All rows of a stage share one sequence, so checking after each call names the one
            // that moved the state instead of a later victim.
            EXPECT_EQ(StateNumber(), stage);
        }
        // Naming the cursor is still answered; a commit leaves the sequence where it is.
        SQLSMALLINT length = 0;
        EXPECT_EQ(m_statement->SQLGetCursorNameW(name, 32, &length), SQL_SUCCESS);
        m_statement->EndTransaction(SQL_COMMIT, false);
        EXPECT_EQ(StateNumber(), stage);
        ASSERT_EQ(m_statement->SQLCancel(), SQL_SUCCESS);
        ASSERT_EQ(StateNumber(), 3);
    }
}

// A cancel from another thread: with nothing running it ends the sequence at once; while a
// piece or the execution runs, that call ends with HY008 and the sequence with it.
TEST_F(StatementNeedDataTest, CancelFromAnotherThread)
{
    const Origin& origin = kOrigins[3];
    ASSERT_EQ(Start(origin, nullptr, 1, SQL_C_SLONG, SQL_INTEGER), SQL_NEED_DATA);
    Advance(9);
    SQLRETURN cancelled = SQL_ERROR;
    // Joining at once means the cancel has finished before its result and the state are read, so
    // neither needs a lock.
    std::thread([&] { cancelled = m_statement->SQLCancel(); }).join();
    EXPECT_EQ(cancelled, SQL_SUCCESS);
    EXPECT_EQ(StateNumber(), origin.before);

    struct Running
    {
        const char* name;
        Recorder::Block block;
        std::function<SQLRETURN(Statement&)> call;
    };
    // Static for the lambdas without captures, and alive for the worker thread that reads it.
    static SQLINTEGER value = 7;
    const Running running[] = {
        {"SQLPutData", Recorder::kPush, [](Statement& s) { return s.SQLPutData(&value, 0); }},
        {"SQLParamData", Recorder::kExecute, [](Statement& s) {
             // The push does not block in this case, since the recorder waits in Execute. The
             // worker therefore gets through the piece and stops inside SQLParamData.
             s.SQLPutData(&value, 0);
             return s.SQLParamData(nullptr);
         }},
    };
    for (const Running& test : running)
    {
        SCOPED_TRACE(test.name);
        // Clears what the previous round left: a set flag would release WaitUntilEntered too
        // early, and an old cancel count would let the blocking step run through.
        m_recorder.block = Recorder::kNone;
        m_recorder.entered = false;
        m_recorder.cancels = 0;
        // The earlier cancel kept both the prepared query and the bindings, so the sequence can
        // start again without preparing or binding.
        ASSERT_EQ(m_statement->SQLExecute(), SQL_NEED_DATA);
        ASSERT_EQ(m_statement->SQLParamData(nullptr), SQL_NEED_DATA);
        m_recorder.block = test.block;
        SQLRETURN rc = SQL_SUCCESS;
        std::thread worker([&] { rc = test.call(*m_statement); });
        // Without this wait the cancel could arrive before the worker's call had begun. It would
        // then end the idle sequence, and the call would be refused as out of order instead of
        // ending with HY008.
        m_recorder.WaitUntilEntered();
        EXPECT_TRUE(m_statement->IsCancelable());
        EXPECT_EQ(m_statement->SQLCancel(), SQL_SUCCESS);
        // The return code, the diagnostics and the state are written by the worker's call, so they
        // are read after the join. The join itself depends on the cancel having woken the blocked
        // step.
        worker.join();
        EXPECT_EQ(rc, SQL_ERROR);
        EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY008"});
        EXPECT_EQ(StateNumber(), origin.before);
    }
}
} // namespace
