// The statement states before execution (S1 allocated, S2 prepared without a result set, S3
// prepared with one) against the statement calls, prepare and describe, binding, SQLFreeStmt,
// cursor names and SQLCancel with nothing running.
#include "../OdbcTestDriver.h"
#include "PreparedQueryDouble.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/statement/StatementState.h"
#include "odbc/statement/StatementStateCursor.h"
#include "odbc/statement/StatementStateExecuted.h"

#include <functional>
#include <typeinfo>

namespace
{
using namespace Orvane;
using namespace Orvane::ODBC;
using OrvaneTest::FilledBuffer;
using Orvane::Support::orvane_wstring;
using Orvane::Support::Variant;

// Fixture for statements that have not been executed yet. SetUp connects through a scripted data
// engine and allocates one statement, which the tests then drive through its ODBC entry points.
// After a call they check the return code, the SQLSTATEs from StmtStates() and, where it matters,
// the state object from StateNumber(). m_handle and m_statement name the same statement, so a test
// that frees the handle has to replace both.
class StatementStatesTest : public OrvaneTest::OdbcFixture
{
protected:
    // The base SetUp runs first, and the engine factory is installed before Connect() so that it
    // is in place before anything is prepared. A failed ASSERT here leaves m_statement null, and
    // GoogleTest then skips the test body.
    void SetUp() override
    {
        OdbcFixture::SetUp();
        Script().makeDataEngine = [] { return std::make_unique<OrvaneTest::DescribingDataEngine>(); };
        ASSERT_EQ(Connect(), SQL_SUCCESS);
        m_handle = AllocStatement();
        m_statement = &Stmt(m_handle);
    }
    // SQLPrepareW takes a non-const SQLWCHAR pointer, so the literal is cast twice. SQL_NTS makes
    // the terminating zero mark the end of the text. Since a literal is read-only storage, this
    // works only as long as the callee does not write to it.
    SQLRETURN Prepare(const char16_t* text)
    {
        return m_statement->SQLPrepareW(reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(text)), SQL_NTS);
    }
    // Returns the SQLSTATEs the statement currently holds. An empty vector means the last call
    // left no diagnostic, so a test can check for silence as well as for an error.
    std::vector<std::string> StmtStates() { return OrvaneTest::States(m_statement->GetDiagManager()); }
    // The number of the current state, 1 to 5.
    int StateNumber()
    {
        // typeid on a reference to a polymorphic object yields its dynamic type, and the
        // comparison is exact: a class derived from one of the five would not match. A state that
        // matches none of them gives 0, which no expectation in the tables uses.
        const StatementState& state = m_statement->GetState();
        if (typeid(state) == typeid(StatementState1))
        {
            return 1;
        }
        if (typeid(state) == typeid(StatementState2))
        {
            return 2;
        }
        if (typeid(state) == typeid(StatementState4))
        {
            return 4;
        }
        if (typeid(state) == typeid(StatementState5))
        {
            return 5;
        }
        return typeid(state) == typeid(StatementState3) ? 3 : 0;
    }

    SQLHSTMT m_handle = nullptr;
    Statement* m_statement = nullptr;
};

// Every call of the table against each state: its result, its SQLSTATE and the state after it.
TEST_F(StatementStatesTest, TransitionTable)
{
    using Call = std::function<SQLRETURN(Statement&)>;
    // One call with its expectations; index 0 of each array belongs to S1, index 1 to S2 and index
    // 2 to S3. The state entries must not be null, because the loop builds a std::string from
    // them.
    struct Row
    {
        const char* name;
        Call call;
        // Per state S1, S2, S3: result, SQLSTATE ("" for none), state after.
        SQLRETURN rc[3];
        const char* state[3];
        int next[3];
    };
    // Output targets for the lambdas, which capture them by reference. Their values are not
    // checked here; they only give the calls somewhere valid to write.
    SQLSMALLINT small = 0;
    SQLLEN count = 0;
    SQLULEN size = 0;
    SQLINTEGER number = 0;
    // Writable arrays rather than literals, because SQLPrepareW takes a non-const pointer.
    char16_t select[] = u"SELECT a";
    char16_t update[] = u"UPDATE t";
    char16_t fail[] = u"FAIL";
    auto text = [](char16_t* value) { return reinterpret_cast<SQLWCHAR*>(value); };
    // For example, DescribeCol fails in S1 with HY010 because nothing is prepared, in S2 with
    // 07005 because an update has no columns, and succeeds in S3. Only Execute and the Prepare
    // rows change the state: Execute leads from S2 to S4 and from S3 to S5, while a failed prepare
    // ends in S1 wherever it started.
    const Row rows[] = {
        {"Fetch", [](Statement& s) { return s.SQLFetch(); },
         {SQL_ERROR, SQL_ERROR, SQL_ERROR}, {"HY010", "HY010", "HY010"}, {1, 2, 3}},
        {"GetData", [](Statement& s) { return s.SQLGetData(1, SQL_C_CHAR, nullptr, 0, nullptr); },
         {SQL_ERROR, SQL_ERROR, SQL_ERROR}, {"HY010", "HY010", "HY010"}, {1, 2, 3}},
        {"NumResultCols", [&](Statement& s) { return s.SQLNumResultCols(&small); },
         {SQL_ERROR, SQL_SUCCESS, SQL_SUCCESS}, {"HY010", "", ""}, {1, 2, 3}},
        {"RowCount", [&](Statement& s) { return s.SQLRowCount(&count); },
         {SQL_ERROR, SQL_SUCCESS, SQL_SUCCESS}, {"HY010", "", ""}, {1, 2, 3}},
        {"DescribeCol", [&](Statement& s) { return s.SQLDescribeColW(1, nullptr, 0, nullptr, &small, &size, nullptr, nullptr); },
         {SQL_ERROR, SQL_ERROR, SQL_SUCCESS}, {"HY010", "07005", ""}, {1, 2, 3}},
        {"ColAttributeCount", [&](Statement& s) { return s.SQLColAttributeW(1, SQL_DESC_COUNT, nullptr, 0, nullptr, &count); },
         {SQL_ERROR, SQL_SUCCESS, SQL_SUCCESS}, {"HY010", "", ""}, {1, 2, 3}},
        {"ColAttributeType", [&](Statement& s) { return s.SQLColAttributeW(1, SQL_DESC_TYPE, nullptr, 0, nullptr, &count); },
         {SQL_ERROR, SQL_ERROR, SQL_SUCCESS}, {"HY010", "07005", ""}, {1, 2, 3}},
        {"NumParams", [&](Statement& s) { return s.SQLNumParams(&small); },
         {SQL_ERROR, SQL_SUCCESS, SQL_SUCCESS}, {"HY010", "", ""}, {1, 2, 3}},
        {"DescribeParam", [&](Statement& s) { return s.SQLDescribeParam(1, &small, &size, nullptr, nullptr); },
         {SQL_ERROR, SQL_ERROR, SQL_ERROR}, {"HY010", "07009", "07009"}, {1, 2, 3}},
        {"MoreResults", [](Statement& s) { return s.SQLMoreResults(); },
         {SQL_NO_DATA, SQL_NO_DATA, SQL_NO_DATA}, {"", "", ""}, {1, 2, 3}},
        {"CloseCursor", [](Statement& s) { return s.SQLCloseCursor(); },
         {SQL_ERROR, SQL_ERROR, SQL_ERROR}, {"24000", "24000", "24000"}, {1, 2, 3}},
        {"RowNumber", [&](Statement& s) { return s.SQLGetStmtAttrW(SQL_ATTR_ROW_NUMBER, &number, 0, nullptr); },
         {SQL_ERROR, SQL_ERROR, SQL_ERROR}, {"24000", "24000", "24000"}, {1, 2, 3}},
        {"SetCursorType", [](Statement& s) { return s.SQLSetStmtAttrW(SQL_ATTR_CURSOR_TYPE, nullptr, 0); },
         {SQL_SUCCESS, SQL_ERROR, SQL_ERROR}, {"", "HY011", "HY011"}, {1, 2, 3}},
        {"ParamData", [](Statement& s) { return s.SQLParamData(nullptr); },
         {SQL_ERROR, SQL_ERROR, SQL_ERROR}, {"HY010", "HY010", "HY010"}, {1, 2, 3}},
        {"PutData", [](Statement& s) { return s.SQLPutData(nullptr, 0); },
         {SQL_ERROR, SQL_ERROR, SQL_ERROR}, {"HY010", "HY010", "HY010"}, {1, 2, 3}},
        {"FreeStmtClose", [](Statement& s) { return s.SQLFreeStmt(SQL_CLOSE); },
         {SQL_SUCCESS, SQL_SUCCESS, SQL_SUCCESS}, {"", "", ""}, {1, 2, 3}},
        {"FreeStmtBadOption", [](Statement& s) { return s.SQLFreeStmt(4); },
         {SQL_ERROR, SQL_ERROR, SQL_ERROR}, {"HY092", "HY092", "HY092"}, {1, 2, 3}},
        {"Execute", [](Statement& s) { return s.SQLExecute(); },
         {SQL_ERROR, SQL_SUCCESS, SQL_SUCCESS}, {"HY010", "", ""}, {1, 4, 5}},
        {"PrepareFails", [&](Statement& s) { return s.SQLPrepareW(text(fail), SQL_NTS); },
         {SQL_ERROR, SQL_ERROR, SQL_ERROR}, {"HY000", "HY000", "HY000"}, {1, 1, 1}},
        {"PrepareSelect", [&](Statement& s) { return s.SQLPrepareW(text(select), SQL_NTS); },
         {SQL_SUCCESS, SQL_SUCCESS, SQL_SUCCESS}, {"", "", ""}, {3, 3, 3}},
        {"PrepareUpdate", [&](Statement& s) { return s.SQLPrepareW(text(update), SQL_NTS); },
         {SQL_SUCCESS, SQL_SUCCESS, SQL_SUCCESS}, {"", "", ""}, {2, 2, 2}},
    };
    // The text that brings a new statement into the starting state. Null means no prepare at all,
    // which leaves it in S1.
    const char16_t* reach[3] = {nullptr, u"UPDATE t", u"SELECT a"};
    for (int from = 0; from < 3; ++from)
    {
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(row.name) + " in S" + std::to_string(from + 1));
            // The previous row may have left the statement executed (S4 or S5), so its cursor is
            // closed before the handle is freed. Each row then gets a new statement, so that no
            // attribute, prepared query or diagnostic carries over from the row before.
            ASSERT_EQ(m_statement->SQLFreeStmt(SQL_CLOSE), SQL_SUCCESS);
            Dbc().SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
            m_handle = AllocStatement();
            // The old pointer refers to a freed statement from the SQLFreeHandle call on, so it is
            // replaced before anything uses it again.
            m_statement = &Stmt(m_handle);
            if (reach[from] != nullptr)
            {
                ASSERT_EQ(Prepare(reach[from]), SQL_SUCCESS);
            }
            // Checks the starting point first. Without this, a prepare that ended in the wrong
            // state would show up as a wrong result of the call under test.
            ASSERT_EQ(StateNumber(), from + 1);
            EXPECT_EQ(row.call(*m_statement), row.rc[from]);
            const std::string state = row.state[from];
            // An empty string in the table stands for an empty list of diagnostics, not for a list
            // holding one empty SQLSTATE.
            EXPECT_EQ(StmtStates(), state.empty() ? std::vector<std::string>{} : std::vector<std::string>{state});
            EXPECT_EQ(StateNumber(), row.next[from]);
        }
    }
}

// Before any execution the prepared result describes its columns; sizes and numeric attributes
// go out at the width of SQLULEN and SQLLEN.
TEST_F(StatementStatesTest, DescribePreparedResult)
{
    ASSERT_EQ(Prepare(u"SELECT id, price, ratio, name"), SQL_SUCCESS);
    SQLSMALLINT columns = 0;
    ASSERT_EQ(m_statement->SQLNumResultCols(&columns), SQL_SUCCESS);
    EXPECT_EQ(columns, 4);
    SQLWCHAR name[8] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT type = 0;
    FilledBuffer size;
    // Both start at -1, a value the checks below do not accept, so an output that is never written
    // fails the test.
    SQLSMALLINT digits = -1;
    SQLSMALLINT nullable = -1;
    // The buffer length is given in characters here: eight hold "name" and its terminator. The
    // returned length of 4 leaves the terminator out.
    ASSERT_EQ(m_statement->SQLDescribeColW(4, name, 8, &nameLength, &type,
                                           static_cast<SQLULEN*>(size.data()), &digits, &nullable),
              SQL_SUCCESS);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"name");
    EXPECT_EQ(nameLength, 4);
    EXPECT_EQ(type, SQL_WVARCHAR);
    EXPECT_EQ(size.As<SQLULEN>(), 20u);
    EXPECT_EQ(nullable, SQL_NULLABLE);
    // Each output the caller does not want may be null. Only the decimal digits are asked for, and
    // for the DECIMAL column they are its scale.
    ASSERT_EQ(m_statement->SQLDescribeColW(2, nullptr, 0, nullptr, nullptr, nullptr, &digits, nullptr), SQL_SUCCESS);
    EXPECT_EQ(digits, 2);
    // An approximate number's size is its binary precision.
    SQLULEN ratioSize = 0;
    // A double has 53 significant bits, so the size is counted in bits and not in decimal digits.
    ASSERT_EQ(m_statement->SQLDescribeColW(3, nullptr, 0, nullptr, nullptr, &ratioSize, nullptr, nullptr), SQL_SUCCESS);
    EXPECT_EQ(ratioSize, 53u);
    // The two numbers just outside the valid range 1 to 4. Column 0 is refused as well, not
    // treated as a bookmark column.
    for (SQLUSMALLINT bad : {SQLUSMALLINT{0}, SQLUSMALLINT{5}})
    {
        EXPECT_EQ(m_statement->SQLDescribeColW(bad, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr), SQL_ERROR);
        EXPECT_EQ(StmtStates(), std::vector<std::string>{"07009"});
    }

    struct Row
    {
        SQLUSMALLINT column, field;
        SQLLEN expected;
    };
    const Row rows[] = {
        {4, SQL_DESC_OCTET_LENGTH, 40},  // twenty UTF-16 code units
        {4, SQL_DESC_LENGTH, 20},
        {2, SQL_DESC_PRECISION, 10},
        {1, SQL_DESC_TYPE, SQL_INTEGER},
        {1, SQL_DESC_NULLABLE, SQL_NULLABLE},
    };
    // Every row reads a numeric field, so no character buffer is passed. The value arrives through
    // the last argument, and the length output is still written, as 4 in each row.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.field);
        FilledBuffer out;
        SQLSMALLINT length = 0;
        ASSERT_EQ(m_statement->SQLColAttributeW(row.column, row.field, nullptr, 0, &length,
                                                static_cast<SQLLEN*>(out.data())),
                  SQL_SUCCESS);
        EXPECT_EQ(out.As<SQLLEN>(), row.expected);
        EXPECT_EQ(length, 4);
    }
    // OCTET_LENGTH of a DECIMAL column is its display size, LENGTH of a DOUBLE its precision.
    SQLLEN displaySize = 0;
    SQLLEN octets = 0;
    // The two answers are compared with each other, not with a fixed number, so the test holds the
    // rule that they agree without fixing the display size itself.
    ASSERT_EQ(m_statement->SQLColAttributeW(2, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &displaySize), SQL_SUCCESS);
    ASSERT_EQ(m_statement->SQLColAttributeW(2, SQL_DESC_OCTET_LENGTH, nullptr, 0, nullptr, &octets), SQL_SUCCESS);
    EXPECT_EQ(octets, displaySize);
    SQLLEN doubleLength = 0;
    SQLLEN doublePrecision = 0;
    ASSERT_EQ(m_statement->SQLColAttributeW(3, SQL_DESC_LENGTH, nullptr, 0, nullptr, &doubleLength), SQL_SUCCESS);
    ASSERT_EQ(m_statement->SQLColAttributeW(3, SQL_DESC_PRECISION, nullptr, 0, nullptr, &doublePrecision),
              SQL_SUCCESS);
    EXPECT_EQ(doubleLength, doublePrecision);
    char label[16] = {};
    SQLSMALLINT labelLength = 0;
    // Unlike SQLDescribeColW, this call counts its buffer and the returned length in bytes.
    // Sixteen bytes hold eight UTF-16 code units, and "id" gives 2 * 2 = 4 without the terminator.
    ASSERT_EQ(m_statement->SQLColAttributeW(1, SQL_DESC_LABEL, label, sizeof label, &labelLength, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(labelLength, 4); // "id" in UTF-16 bytes
    const std::pair<SQLUSMALLINT, const char*> refused[] = {
        {SQL_DESC_ALLOC_TYPE, "HY091"}, {SQL_DESC_DATETIME_INTERVAL_CODE, "HY091"},
        {SQL_DESC_ROWS_PROCESSED_PTR, "HY091"}, {SQL_DESC_DATA_PTR, "HY091"}};
    // Column 1 exists, so the refusal comes from the field identifier: HY091 and not 07009.
    for (const auto& [field, state] : refused)
    {
        EXPECT_EQ(m_statement->SQLColAttributeW(1, field, nullptr, 0, nullptr, &octets), SQL_ERROR);
        EXPECT_EQ(StmtStates(), std::vector<std::string>{state});
    }
}

// A prepare that fails after an earlier one drops the earlier query: the statement is allocated
// again and has nothing to execute.
TEST_F(StatementStatesTest, FailedPrepareDropsThePreparedQuery)
{
    // The first prepare has to succeed, otherwise there would be no earlier query for the second
    // one to drop.
    ASSERT_EQ(Prepare(u"SELECT a"), SQL_SUCCESS);
    EXPECT_EQ(Prepare(u"FAIL"), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY000"});
    EXPECT_EQ(StateNumber(), 1);
    // The state number alone would not show that the query is gone; the null query manager does.
    // SQLExecute then reports HY010 instead of running "SELECT a".
    EXPECT_EQ(m_statement->GetQueryManager(), nullptr);
    EXPECT_EQ(m_statement->SQLExecute(), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"HY010"});
}

// With automatic population switched on, preparing a text with two markers fills the
// implementation parameter descriptor without any SQLBindParameter call.
TEST_F(StatementStatesTest, AutoPopulatedParameters)
{
    // The attribute is an integer passed in the pointer argument itself, not an address. It is set
    // before the prepare, because the prepare is the step that fills the descriptor.
    ASSERT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_ENABLE_AUTO_IPD, reinterpret_cast<SQLPOINTER>(SQL_TRUE), 0),
              SQL_SUCCESS);
    ASSERT_EQ(Prepare(u"UPDATE t SET a = ? WHERE b = ?"), SQL_SUCCESS);
    SQLSMALLINT parameters = 0;
    ASSERT_EQ(m_statement->SQLNumParams(&parameters), SQL_SUCCESS);
    EXPECT_EQ(parameters, 2);
    // The descriptor holds the same two records that SQLNumParams reports, although nothing was
    // bound.
    EXPECT_EQ(m_statement->GetIPD().GetHeader().GetCount(), 2);
    SQLSMALLINT type = 0;
    FilledBuffer size;
    ASSERT_EQ(m_statement->SQLDescribeParam(2, &type, static_cast<SQLULEN*>(size.data()), nullptr, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(type, SQL_INTEGER);
    // The size output may touch at most eight bytes, the width of a 64-bit SQLULEN, so nothing
    // behind the caller's variable is overwritten.
    EXPECT_EQ(size.WrittenPrefix() <= 8u, true);
    // The text has two markers, so parameter 3 lies just past the end.
    EXPECT_EQ(m_statement->SQLDescribeParam(3, &type, nullptr, nullptr, nullptr), SQL_ERROR);
}

// Follows bindings into the descriptors: columns go to the application row descriptor, parameters
// to the application and implementation parameter descriptors. The order matters, because the same
// column number can be acceptable before a prepare and refused after it.
TEST_F(StatementStatesTest, Binding)
{
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    struct Row
    {
        SQLUSMALLINT column;
        SQLSMALLINT cType;
        const char* state;
    };
    // Each row has one fault only: column 0 with a valid C type, then a valid column with C type
    // 77. Both give HYC00.
    for (const Row& row : {Row{0, SQL_C_SLONG, "HYC00"}, Row{1, 77, "HYC00"}})
    {
        EXPECT_EQ(m_statement->SQLBindCol(row.column, row.cType, &value, 4, &indicator), SQL_ERROR);
        EXPECT_EQ(StmtStates(), std::vector<std::string>{row.state});
    }
    // Allocated: any column; after preparing a four-column query, column 5 has no place.
    ASSERT_EQ(m_statement->SQLBindCol(9, SQL_C_SLONG, &value, 4, &indicator), SQL_SUCCESS);
    // A null data pointer together with a null indicator removes the binding. Column 9 was the
    // only record, so the header count falls back to 0 and does not stay at 9.
    ASSERT_EQ(m_statement->SQLBindCol(9, SQL_C_SLONG, nullptr, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(m_statement->GetCurrentARD().GetHeader().GetCount(), 0);
    ASSERT_EQ(Prepare(u"SELECT a"), SQL_SUCCESS);
    EXPECT_EQ(m_statement->SQLBindCol(5, SQL_C_SLONG, &value, 4, &indicator), SQL_ERROR);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"07009"});
    // The refused call must not leave a half-made record behind.
    EXPECT_FALSE(m_statement->GetCurrentARD().HasRecord(5));
    ASSERT_EQ(m_statement->SQLBindCol(2, SQL_C_SLONG, &value, 4, &indicator), SQL_SUCCESS);
    // The descriptor keeps the caller's own addresses, not copies of the values. The bound
    // variables therefore have to outlive the binding.
    EXPECT_EQ(m_statement->GetCurrentARD().GetPointerField(2, SQL_DESC_DATA_PTR), &value);
    EXPECT_EQ(m_statement->GetCurrentARD().GetPointerField(2, SQL_DESC_INDICATOR_PTR), &indicator);

    ImplParamDescriptor& ipd = m_statement->GetIPD();
    // SQL_INTEGER says nothing about the sign. The unsigned flag of the implementation record is
    // taken from the C type, here SQL_C_ULONG.
    ASSERT_EQ(m_statement->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_ULONG, SQL_INTEGER, 0, 0, &value, 4, &indicator),
              SQL_SUCCESS);
    EXPECT_EQ(ipd.GetIntegerField(1, SQL_DESC_UNSIGNED), SQL_TRUE);
    char decimal[16];
    // For a DECIMAL the column size becomes the precision (10) and the decimal digits become the
    // scale (2).
    ASSERT_EQ(m_statement->SQLBindParameter(2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 10, 2, decimal, 16, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(ipd.GetIntegerField(2, SQL_DESC_PRECISION), 10);
    EXPECT_EQ(ipd.GetIntegerField(2, SQL_DESC_SCALE), 2);
    TIMESTAMP_STRUCT stamp{};
    // A timestamp is treated differently from a DECIMAL: its precision is the number of fractional
    // digits, 3, and not the column size. The 23 is the length of the text form, 19 characters to
    // the seconds plus a point and three digits.
    ASSERT_EQ(m_statement->SQLBindParameter(3, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &stamp,
                                            0, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(ipd.GetIntegerField(3, SQL_DESC_PRECISION), 3);
    const std::pair<std::pair<SQLSMALLINT, SQLSMALLINT>, const char*> refused[] = {
        {{77, SQL_INTEGER}, "HY003"}, {{SQL_C_CHAR, 200}, "HY004"}};
    // One type of each pair is valid, so the SQLSTATE tells which one was refused: HY003 for the C
    // type, HY004 for the SQL type. Both use parameter 4, which must still have no record
    // afterwards.
    for (const auto& [types, state] : refused)
    {
        EXPECT_EQ(m_statement->SQLBindParameter(4, SQL_PARAM_INPUT, types.first, types.second, 0, 0, &value, 4,
                                                nullptr),
                  SQL_ERROR);
        EXPECT_EQ(StmtStates(), std::vector<std::string>{state});
    }
    EXPECT_FALSE(m_statement->GetCurrentAPD().HasRecord(4));

    // SQL_UNBIND clears the column bindings and SQL_RESET_PARAMS the parameter bindings. Each
    // shows as a header count of 0 in its own application descriptor.
    ASSERT_EQ(m_statement->SQLFreeStmt(SQL_UNBIND), SQL_SUCCESS);
    EXPECT_EQ(m_statement->GetCurrentARD().GetHeader().GetCount(), 0);
    ASSERT_EQ(m_statement->SQLFreeStmt(SQL_RESET_PARAMS), SQL_SUCCESS);
    EXPECT_EQ(m_statement->GetCurrentAPD().GetHeader().GetCount(), 0);
}

TEST_F(StatementStatesTest, CursorNames)
{
    SQLWCHAR name[32] = {};
    SQLSMALLINT length = 0;
    ASSERT_EQ(m_statement->SQLGetCursorNameW(name, 32, &length), SQL_SUCCESS);
    // A statement has a name before one is set: "SQL_CUR" followed by the numeric value of its
    // handle. The text is plain ASCII, so its size in bytes equals the length in characters that
    // the call returns.
    const std::string generated = "SQL_CUR" + std::to_string(ToHandleValue(m_handle));
    EXPECT_EQ(orvane_wstring(reinterpret_cast<const char16_t*>(name)).GetAsUTF8(), generated);
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(generated.size()));
    // A cut name warns and reports the whole length.
    ASSERT_EQ(m_statement->SQLGetCursorNameW(name, 4, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"01004"});

    // A second statement on the same connection supplies a name that is already taken.
    Statement& other = Stmt(AllocStatement());
    std::u16string otherName = other.GetCursorName().GetAsWString();
    struct Row
    {
        std::u16string name;
        SQLRETURN rc;
        const char* state;
    };
    // Names starting with "SQL_CUR" or "SQLCUR" are reserved and give 34000. The other statement's
    // generated name has that prefix too but gives 3C000, so the duplicate is reported ahead of
    // the prefix. The accepted names mark the limits of the rule: the prefix is case-sensitive,
    // counts only at the start and must be complete, so "SQL_CU" passes.
    const Row rows[] = {
        {u"SQL_CURSOR1", SQL_ERROR, "34000"}, {u"SQLCUR9", SQL_ERROR, "34000"}, {otherName, SQL_ERROR, "3C000"},
        {u"sql_cur1", SQL_SUCCESS, nullptr},  {u"MySQL_CUR", SQL_SUCCESS, nullptr}, {u"SQL_CU", SQL_SUCCESS, nullptr},
    };
    for (const Row& row : rows)
    {
        // The rows are const and the call takes a non-const pointer, so it gets a copy.
        std::u16string text = row.name;
        EXPECT_EQ(m_statement->SQLSetCursorNameW(reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS), row.rc);
        EXPECT_EQ(StmtStates(), row.state == nullptr ? std::vector<std::string>{} : std::vector<std::string>{row.state});
    }
    // Setting a name replaces the earlier one, so the last accepted row remains.
    EXPECT_EQ(m_statement->GetCursorName().GetAsWString(), u"SQL_CU");
}

// SQLRowCount writes the whole SQLLEN.
TEST_F(StatementStatesTest, RowCountOfAPreparedUpdate)
{
    ASSERT_EQ(Prepare(u"UPDATE t"), SQL_SUCCESS);
    FilledBuffer count;
    // The count is available in S2, before the update has been executed.
    ASSERT_EQ(m_statement->SQLRowCount(static_cast<SQLLEN*>(count.data())), SQL_SUCCESS);
    EXPECT_EQ(count.As<SQLLEN>(), 3);
}

// The shortcut check maps a function id and its arguments to the id to run. It is called without a
// statement, so no fixture or connection is needed. Id 0 turns into 1, 2 or 3 when "%" stands
// alone in the catalog, schema or table type argument; otherwise the id comes back unchanged.
TEST(CatalogShortcuts, SpecialFormsOfSQLTables)
{
    // Builds the arguments in the order catalog, schema, table, table type. A null entry becomes a
    // default-constructed string and "" an empty one, a difference the null catalog row depends
    // on.
    auto args = [](std::initializer_list<const char*> values) {
        std::vector<Variant> list;
        for (const char* value : values)
        {
            list.emplace_back(value == nullptr ? orvane_wstring() : orvane_wstring(value));
        }
        return list;
    };
    struct Row
    {
        std::int32_t id;
        std::vector<Variant> arguments;
        bool metadataId;
        std::int32_t expected;
    };
    // In the first row the catalog is "%", schema and table are empty and the null table type does
    // not matter, so 0 becomes 1. With "x" as the schema the same call is an ordinary search and
    // stays 0. Id 5 shows that the same arguments leave another function alone.
    const Row rows[] = {
        {0, args({"%", "", "", nullptr}), false, 1},
        {0, args({"", "%", "", nullptr}), false, 2},
        {0, args({"", "", "", "%"}), false, 3},
        {0, args({nullptr, "%", "", nullptr}), false, 0}, // a null catalog is not empty
        {0, args({"%", "", "", nullptr}), true, 0},       // identifiers: no shortcut
        {0, args({"%", "x", "", nullptr}), false, 0},
        {5, args({"%", "", "", nullptr}), false, 5},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(StatementState::CheckCatalogFunctionShortcuts(row.id, row.arguments, row.metadataId), row.expected);
    }
}

TEST_F(StatementStatesTest, CancelWithNothingRunning)
{
    SQLSMALLINT columns = 0;
    // Fails on purpose, as nothing is prepared. It leaves a diagnostic on the statement, so the
    // empty list after SQLCancel shows that the cancel removed it.
    EXPECT_EQ(m_statement->SQLNumResultCols(&columns), SQL_ERROR);
    EXPECT_EQ(m_statement->SQLCancel(), SQL_SUCCESS);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{});
    // With nothing running there is no cancel to clear, so the scripted counter stays at 0.
    EXPECT_EQ(Script().clearCancels.load(), 0);
    // The next call runs normally.
    EXPECT_EQ(Prepare(u"SELECT a"), SQL_SUCCESS);
    EXPECT_EQ(m_statement->SQLNumResultCols(&columns), SQL_SUCCESS);
    // The text names one column, yet four are reported: the engine double describes the same
    // four-column result here as for the longer select list used earlier.
    EXPECT_EQ(columns, 4);
}
} // namespace
