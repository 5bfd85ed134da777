// Statement attributes through SQLSetStmtAttr and SQLGetStmtAttr: the value rules of the kept
// attributes, the attributes kept in descriptor headers at their full width, and the
// application descriptor handles.
#include "../OdbcTestDriver.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/driver/Driver.h"
#include "dsi/DSIStmtProperties.h"
#include "dsi/IStatement.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementAttributes.h"

namespace
{
using namespace Orvane;
using namespace Orvane::ODBC;
using OrvaneTest::FilledBuffer;

// The tests set attributes on a live statement, read them back through the ODBC calls, and compare
// the results with the descriptors and the DSI statement underneath. Integers travel inside the
// pointer argument, as ODBC setters expect, so a small helper converts them. The fixture connects
// and allocates one statement for each test. Diagnostics are compared as whole lists, so an extra
// record fails a check just as a missing one does.
SQLPOINTER Carried(std::uint64_t value)
{
    return reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(value));
}

class StatementAttributesTest : public OrvaneTest::OdbcFixture
{
protected:
    void SetUp() override
    {
        OdbcFixture::SetUp();
        ASSERT_EQ(Connect(), SQL_SUCCESS);
        // Reached only after a successful connect. A fatal failure in SetUp makes GoogleTest skip
        // the test body, so the tests can use the pointer without checking it.
        m_statement = &Stmt(AllocStatement());
    }
    std::vector<std::string> StmtStates() { return OrvaneTest::States(m_statement->GetDiagManager()); }

    Statement* m_statement = nullptr;
};

TEST_F(StatementAttributesTest, ValueRules)
{
    struct Row
    {
        SQLINTEGER attribute;
        std::uint64_t value;
        SQLRETURN rc;
        // Null when the call must leave no diagnostic.
        const char* state;
    };
    // The rows run in order on one statement. Cursor sensitivity appears twice, with a refused
    // value and an accepted one, so the rule is shown to look at the value and not just at the
    // attribute.
    const Row rows[] = {
        {SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK, SQL_ERROR, "HY024"},
        {SQL_ATTR_USE_BOOKMARKS, SQL_UB_ON, SQL_ERROR, "HY024"},
        {SQL_ATTR_CURSOR_SCROLLABLE, SQL_SCROLLABLE, SQL_ERROR, "HY024"},
        {SQL_ATTR_CURSOR_SENSITIVITY, SQL_UNSPECIFIED, SQL_ERROR, "HY024"},
        {SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC, SQL_SUCCESS_WITH_INFO, "01S02"},
        {SQL_ATTR_ROW_NUMBER, 1, SQL_ERROR, "HY092"},
        {SQL_ATTR_IMP_ROW_DESC, 0, SQL_ERROR, "HY017"},
        {SQL_ATTR_IMP_PARAM_DESC, 0, SQL_ERROR, "HY017"},
        {SQL_GET_BOOKMARK, 0, SQL_ERROR, "HY092"},
        {SQL_ATTR_CURSOR_SENSITIVITY, SQL_INSENSITIVE, SQL_SUCCESS, nullptr},
        {SQL_ATTR_METADATA_ID, SQL_TRUE, SQL_SUCCESS, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.attribute);
        EXPECT_EQ(m_statement->SQLSetStmtAttrW(row.attribute, Carried(row.value), 0), row.rc);
        // Success rows follow failing ones and expect an empty list, so this also checks that each
        // call clears the records of the call before it.
        EXPECT_EQ(StmtStates(), row.state == nullptr ? std::vector<std::string>{}
                                                     : std::vector<std::string>{row.state});
    }
    // Starts at a number that is no cursor type, so a getter that wrote nothing would fail the
    // check. The static type asked for above was replaced, and forward-only is what must be read
    // back.
    SQLULEN cursorType = 9;
    ASSERT_EQ(m_statement->SQLGetStmtAttrW(SQL_ATTR_CURSOR_TYPE, &cursorType, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(cursorType, SQL_CURSOR_FORWARD_ONLY);
}

// Sizes are SQLULEN and pointers whole on the way in and out; the descriptors see the same values.
TEST_F(StatementAttributesTest, DescriptorHeaderAttributesAtFullWidth)
{
    SQLUSMALLINT statuses[4];
    SQLULEN fetched = 0;
    SQLLEN offset = 0;
    // This is 8589934595, which cut to 32 bits would be 3, so a narrow step on the way in or out
    // shows up. The parameter set size is one more, so a mix-up of the two sizes shows as well.
    const std::uint64_t big = (std::uint64_t{1} << 33) + 3;
    struct Row
    {
        SQLINTEGER attribute;
        std::uint64_t value;
    };
    // Nothing is executed, so the pointers are just stored and compared, and two attributes can
    // share the address of one variable.
    const Row rows[] = {
        {SQL_ATTR_ROW_STATUS_PTR, reinterpret_cast<std::uintptr_t>(statuses)},
        {SQL_ATTR_ROWS_FETCHED_PTR, reinterpret_cast<std::uintptr_t>(&fetched)},
        {SQL_ATTR_PARAM_BIND_OFFSET_PTR, reinterpret_cast<std::uintptr_t>(&offset)},
        {SQL_ATTR_PARAMS_PROCESSED_PTR, reinterpret_cast<std::uintptr_t>(&fetched)},
        {SQL_ATTR_ROW_ARRAY_SIZE, big},
        {SQL_ATTR_PARAMSET_SIZE, big + 1},
        {SQL_ATTR_ROW_BIND_TYPE, 48},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.attribute);
        ASSERT_EQ(m_statement->SQLSetStmtAttrW(row.attribute, Carried(row.value), 0), SQL_SUCCESS);
        FilledBuffer out;
        SQLINTEGER length = 0;
        ASSERT_EQ(m_statement->SQLGetStmtAttrW(row.attribute, out.data(), 8, &length), SQL_SUCCESS);
        // Compares eight bytes for sizes and pointers alike, which assumes a 64-bit build.
        EXPECT_EQ(out.As<std::uint64_t>(), row.value);
        EXPECT_EQ(length, 8);
    }
    // Row attributes are looked up in the ARD and parameter attributes in the APD, to show that
    // each landed in its own descriptor.
    EXPECT_EQ(m_statement->GetCurrentARD().GetHeader().GetArraySize(), big);
    EXPECT_EQ(m_statement->GetCurrentAPD().GetHeader().GetBindOffsetPtr(), &offset);
    // A size set on the descriptor is the attribute's value.
    ASSERT_EQ(m_statement->GetCurrentARD().SQLSetDescFieldW(0, SQL_DESC_ARRAY_SIZE, Carried(7), 0), SQL_SUCCESS);
    SQLULEN rowArraySize = 0;
    ASSERT_EQ(m_statement->SQLGetStmtAttrW(SQL_ATTR_ROW_ARRAY_SIZE, &rowArraySize, 0, nullptr), SQL_SUCCESS);
    // The 7 written to the descriptor replaces the large size set in the loop, so the statement
    // cannot be answering from a separate copy.
    EXPECT_EQ(rowArraySize, 7u);
}

// A value the DSI statement takes only as a similar one: 01S02, and the earlier value comes back
// when the cursor closes.
TEST_F(StatementAttributesTest, SubstitutedValuesGoBackWhenTheCursorCloses)
{
    // The limit has to be in place before the sets below: 40 fits under 100 and is taken as it is,
    // while 500 is lowered to 100 with a warning.
    m_statement->GetDSIStatement().SetProperty(DSI::kStmtMaxRowsMax, Support::MakeNewUIntNativeAttributeData(100));
    ASSERT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_MAX_ROWS, Carried(40), 0), SQL_SUCCESS);
    EXPECT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_MAX_ROWS, Carried(500), 0), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(StmtStates(), std::vector<std::string>{"01S02"});
    SQLULEN maxRows = 0;
    ASSERT_EQ(m_statement->SQLGetStmtAttrW(SQL_ATTR_MAX_ROWS, &maxRows, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(maxRows, 100u);
    // Calls the revert step directly, without opening and closing a cursor. It must bring back 40,
    // the value before the substitution, and not a default.
    m_statement->GetAttributes().RevertToSavedSettings();
    ASSERT_EQ(m_statement->SQLGetStmtAttrW(SQL_ATTR_MAX_ROWS, &maxRows, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(maxRows, 40u);
}

TEST_F(StatementAttributesTest, ApplicationDescriptorHandles)
{
    SQLHANDLE explicitHandle = nullptr;
    // The descriptor is allocated on the connection, not on the statement, which is what makes it
    // user allocated when the statement takes it.
    ASSERT_EQ(Dbc().SQLAllocHandle(SQL_HANDLE_DESC, m_hdbc, &explicitHandle), SQL_SUCCESS);
    ASSERT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_APP_ROW_DESC, explicitHandle, 0), SQL_SUCCESS);
    FilledBuffer handle;
    ASSERT_EQ(m_statement->SQLGetStmtAttrW(SQL_ATTR_APP_ROW_DESC, handle.data(), 8, nullptr), SQL_SUCCESS);
    EXPECT_EQ(handle.As<SQLHANDLE>(), explicitHandle);
    EXPECT_TRUE(m_statement->GetCurrentARD().IsUserAllocated());
    // Null gives the implicit ARD back; the statement's own implicit handle is accepted.
    ASSERT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_APP_ROW_DESC, nullptr, 0), SQL_SUCCESS);
    EXPECT_FALSE(m_statement->GetCurrentARD().IsUserAllocated());
    // Read after the null set above, when the current ARD is the implicit one again; any earlier
    // and this would be the explicit handle.
    const SQLHANDLE ownArd = ToSqlHandle(m_statement->GetCurrentARD().GetHandle());
    EXPECT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_APP_ROW_DESC, ownArd, 0), SQL_SUCCESS);

    Statement& other = Stmt(AllocStatement());
    const SQLHANDLE otherApd = ToSqlHandle(other.GetCurrentAPD().GetHandle());
    struct Row
    {
        SQLPOINTER handle;
        const char* state;
    };
    // The third handle keeps the low 40 bits of the valid explicit one and adds bits above them. A
    // lookup that cut handles to 32 bits would find that descriptor and accept it, so the refusal
    // shows that the full width is compared.
    const Row rows[] = {
        {otherApd, "HY017"},                                  // another statement's implicit APD
        {ToSqlHandle(m_statement->GetIPD().GetHandle()), "HY024"}, // not an application descriptor
        {Carried(0xDEAD0000000000ULL + reinterpret_cast<std::uintptr_t>(explicitHandle)), "HY024"},
        {Carried(0x7FFF0000), "HY024"},                       // names no descriptor at all
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.state);
        EXPECT_EQ(m_statement->SQLSetStmtAttrW(SQL_ATTR_APP_PARAM_DESC, row.handle, 0), SQL_ERROR);
        EXPECT_EQ(StmtStates(), std::vector<std::string>{row.state});
        // A refused handle must leave the implicit APD in place.
        EXPECT_FALSE(m_statement->GetCurrentAPD().IsUserAllocated());
    }
}
TEST(StatementAttributeNames, EveryAttributeHasItsName)
{
    for (std::int32_t attribute : StatementAttributesInfo::GetAttributeIds())
    {
        // The fallback text marks an id without a name, so an attribute added to the id list but
        // not to the names fails here.
        EXPECT_STRNE(StatementAttributesInfo::GetAttributeName(attribute), "Unknown Attribute") << attribute;
    }
    EXPECT_STREQ(StatementAttributesInfo::GetAttributeName(SQL_ATTR_ROW_ARRAY_SIZE), "SQL_ATTR_ROW_ARRAY_SIZE");
    // The value rules above refuse this attribute with HY092, and it has no name either.
    EXPECT_STREQ(StatementAttributesInfo::GetAttributeName(SQL_GET_BOOKMARK), "Unknown Attribute");
}
} // namespace
