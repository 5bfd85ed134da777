// Connection attributes: the three homes of a value, the widths they come back at, statement
// attributes set on the connection, the reset, the read-only and write-only ones, and the rules
// the states add (autocommit, current catalog, asynchronous functions).
#include "../OdbcTestDriver.h"
#include "odbc/connection/ConnectionAttributes.h"

#include <gtest/gtest.h>

namespace
{
using namespace OrvaneTest;
using namespace Orvane::ODBC;

// ODBC passes integer attribute values in the pointer argument itself, so the number is cast to a
// pointer and not stored behind one.
SQLPOINTER Value(std::uintptr_t value)
{
    return reinterpret_cast<SQLPOINTER>(value);
}

class ConnectionAttributesTest : public OdbcFixture
{
protected:
    // Passes SQL_IS_UINTEGER whatever the attribute, even for the pointer-wide
    // SQL_ATTR_QUIET_MODE, so the width of a value has to follow from the attribute. Text values
    // such as the catalog can't go through here; they call SQLSetConnectAttr directly with
    // SQL_NTS.
    SQLRETURN Set(SQLINTEGER attribute, std::uintptr_t value)
    {
        return Dbc().SQLSetConnectAttr(attribute, Value(value), SQL_IS_UINTEGER);
    }
};

TEST_F(ConnectionAttributesTest, PointerWidthValuesComeBackWithAllEightBytes)
{
    // Has bits set above the low 32, so a value cut to four bytes would come back as 0x12345678
    // and fail the comparison.
    const std::uintptr_t window = 0x00007FFF12345678;
    ASSERT_EQ(Set(SQL_ATTR_QUIET_MODE, window), SQL_SUCCESS); // stored only: there is no dialog
    struct Case
    {
        SQLINTEGER attribute;
        // Bytes the driver must both write into the buffer and report as the length.
        std::size_t width;
        std::uint64_t value;
    };
    const Case cases[] = {
        {SQL_ATTR_QUIET_MODE, 8, window},
        {SQL_ATTR_ASYNC_ENABLE, 8, SQL_ASYNC_ENABLE_OFF},
        {SQL_ATTR_METADATA_ID, 4, SQL_FALSE},
        {SQL_ATTR_AUTOCOMMIT, 4, SQL_AUTOCOMMIT_ON},
        {SQL_ATTR_PACKET_SIZE, 4, 0x1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        // Created anew for each case, so that the bytes counted by WrittenPrefix come from this
        // call alone. A four-byte attribute written with eight bytes would fail here even if its
        // value were right.
        FilledBuffer value;
        SQLINTEGER length = 0;
        ASSERT_EQ(Dbc().SQLGetConnectAttr(c.attribute, value.data(), 0, &length), SQL_SUCCESS);
        EXPECT_EQ(value.WrittenPrefix(), c.width);
        EXPECT_EQ(length, static_cast<SQLINTEGER>(c.width));
        // Zeroed because only c.width bytes are copied over it. For the packet size four bytes are
        // copied and the upper four stay 0, which gives 0x1000 on a little-endian machine.
        std::uint64_t written = 0;
        std::memcpy(&written, value.bytes.data(), c.width);
        EXPECT_EQ(written, c.value);
    }
}

// The timeouts live in the DSI connection, where its Connect reads them: a login timeout set
// before connecting and a connection timeout set afterwards both reach it and read back.
TEST_F(ConnectionAttributesTest, TimeoutsReachTheDsiConnectionBeforeAndAfterConnecting)
{
    using namespace Orvane::DSI;
    ASSERT_EQ(Set(SQL_ATTR_LOGIN_TIMEOUT, 17), SQL_SUCCESS);
    ASSERT_EQ(Set(SQL_ATTR_CONNECTION_TIMEOUT, 5), SQL_SUCCESS);
    // Read from the DSI property and not through SQLGetConnectAttr, and before Connect, which
    // shows that the value is there by the time connecting needs it.
    EXPECT_EQ(Dbc().GetDSIConnection().GetProperty(kConnLoginTimeout)->GetUInt32Value(), 17u);
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    // Replaces the 5 set before connecting, so the 9 found below can only come from this later
    // call.
    ASSERT_EQ(Set(SQL_ATTR_CONNECTION_TIMEOUT, 9), SQL_SUCCESS);
    EXPECT_EQ(Dbc().GetDSIConnection().GetProperty(kConnConnectionTimeout)->GetUInt32Value(), 9u);
    for (const auto& [attribute, expected] : {std::pair{SQL_ATTR_LOGIN_TIMEOUT, 17u}, {SQL_ATTR_CONNECTION_TIMEOUT, 9u}})
    {
        SQLUINTEGER value = 0;
        EXPECT_EQ(Dbc().SQLGetConnectAttr(attribute, &value, 0, nullptr), SQL_SUCCESS);
        EXPECT_EQ(value, expected) << attribute;
    }
}

TEST_F(ConnectionAttributesTest, ResetSetsTheKeptAttributesBackAndCannotBeRead)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    // Both attributes are moved off their defaults first; otherwise the zeros read after the reset
    // would prove nothing.
    ASSERT_EQ(Set(SQL_ATTR_METADATA_ID, SQL_TRUE), SQL_SUCCESS);
    ASSERT_EQ(Set(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    ASSERT_EQ(Set(SQL_ATTR_RESET_CONNECTION, SQL_RESET_CONNECTION_YES), SQL_SUCCESS);
    for (const SQLINTEGER attribute : {SQL_ATTR_METADATA_ID, SQL_ATTR_ASYNC_ENABLE, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE})
    {
        // Starts at 7 so that a call that writes nothing fails. The mask below compares only the
        // low 32 bits, because SQL_ATTR_METADATA_ID fills just four bytes of this eight-byte
        // variable.
        SQLULEN value = 7;
        ASSERT_EQ(Dbc().SQLGetConnectAttr(attribute, &value, 0, nullptr), SQL_SUCCESS);
        EXPECT_EQ(value & 0xFFFFFFFF, 0u) << attribute;
    }
    SQLUINTEGER value = 0;
    EXPECT_EQ(Dbc().SQLGetConnectAttr(SQL_ATTR_RESET_CONNECTION, &value, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY092"});
    // SQL_RESET_CONNECTION_YES is the value accepted above; 2 is refused as a bad value (HY024),
    // whereas reading the attribute fails as a bad attribute (HY092).
    EXPECT_EQ(Set(SQL_ATTR_RESET_CONNECTION, 2), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY024"});
    // An allocated statement is enough to have the same reset refused, so this step has to come
    // after the reset that succeeds.
    AllocStatement();
    EXPECT_EQ(Set(SQL_ATTR_RESET_CONNECTION, SQL_RESET_CONNECTION_YES), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY000"});
}

TEST_F(ConnectionAttributesTest, WriteOnlyReadOnlyAndUnknownAttributes)
{
    EXPECT_EQ(Dbc().SQLSetConnectAttr(SQL_ATTR_ANSI_APP, Value(SQL_AA_TRUE), SQL_IS_INTEGER), SQL_SUCCESS);
    SQLINTEGER value = 0;
    EXPECT_EQ(Dbc().SQLGetConnectAttr(SQL_ATTR_ANSI_APP, &value, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY092"});
    // SQL_ATTR_ROW_NUMBER is a statement attribute, yet setting it on the connection gives the
    // same state and message as the connection's own read-only ones.
    for (const SQLINTEGER readOnly : {SQL_ATTR_CONNECTION_DEAD, SQL_ATTR_AUTO_IPD, SQL_ATTR_ROW_NUMBER})
    {
        EXPECT_EQ(Set(readOnly, 1), SQL_ERROR) << readOnly;
        // Exactly one record is expected on each pass, so a failing call must not leave its record
        // behind for the next one.
        EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY092"});
        EXPECT_EQ(Message(Dbc().GetDiagManager(), 1), "[Test] CannotSetReadOnlyAttr");
    }
    EXPECT_EQ(Set(4711, 1), SQL_ERROR);
    EXPECT_EQ(Message(Dbc().GetDiagManager(), 1), "[Test] InvalidAttrIdent (4711)");
    EXPECT_NE(OdbcTestDriver::Log().AllText().find("Invalid attribute: 4711"), std::string::npos);
    // A kept attribute without a value, in C2, answers no data without a record.
    EXPECT_EQ(Dbc().SQLGetConnectAttr(SQL_ATTR_TRACE, &value, 0, nullptr), SQL_ERROR);
}

TEST_F(ConnectionAttributesTest, StatementAttributesSetOnTheConnectionReachEveryStatement)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    // One statement exists before the attributes are set and the other is allocated afterwards:
    // the values must be handed to existing statements and also kept for later ones.
    const SQLHSTMT first = AllocStatement();
    ASSERT_EQ(Set(SQL_ATTR_NOSCAN, SQL_NOSCAN_ON), SQL_SUCCESS);
    ASSERT_EQ(Set(SQL_ATTR_QUERY_TIMEOUT, 30), SQL_SUCCESS);
    const SQLHSTMT second = AllocStatement();
    for (const SQLHSTMT statement : {first, second})
    {
        SQLULEN noscan = 0;
        SQLULEN timeout = 0;
        ASSERT_EQ(Stmt(statement).SQLGetStmtAttrW(SQL_ATTR_NOSCAN, &noscan, 0, nullptr), SQL_SUCCESS);
        ASSERT_EQ(Stmt(statement).SQLGetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, &timeout, 0, nullptr), SQL_SUCCESS);
        EXPECT_EQ(noscan, SQL_NOSCAN_ON);
        EXPECT_EQ(timeout, 30u);
    }
    // A scrollable cursor is not offered: a warning and nothing changes.
    EXPECT_EQ(Set(SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"01S02"});
    // Starts at 9, which is no cursor type, so SQL_CURSOR_FORWARD_ONLY (0) must really have been
    // written.
    SQLULEN cursorType = 9;
    ASSERT_EQ(Stmt(first).SQLGetStmtAttrW(SQL_ATTR_CURSOR_TYPE, &cursorType, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(cursorType, SQL_CURSOR_FORWARD_ONLY);
    // Unlike the cursor type, which is replaced with a warning, this value is refused outright.
    EXPECT_EQ(Set(SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY024"});
    // Asynchronous execution set on the connection reaches the statements' flags.
    ASSERT_EQ(Set(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    EXPECT_TRUE(Stmt(first).IsAsyncEnabled());
    EXPECT_TRUE(Stmt(AllocStatement()).IsAsyncEnabled());
}

TEST_F(ConnectionAttributesTest, AutocommitOffWithoutTransactions)
{
    // Before connecting: refused, but remembered for a data source that turns out to have them.
    EXPECT_EQ(Set(SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"HYC00"});
    // Confirms the reason for the refusal: at this point the DSI connection reports no transaction
    // support.
    EXPECT_EQ(Dbc().GetDSIConnection().GetProperty(Orvane::DSI::kConnTxnCapable)->GetUInt16Value(), SQL_TC_NONE);

    // The first connection now connects to a data source with transactions.
    Dbc().GetDSIConnection().SetProperty(Orvane::DSI::kConnTxnCapable, Orvane::Support::MakeNewUInt16AttributeData(SQL_TC_ALL));
    // Nothing sets autocommit again after the refused call, so the OFF read below is the
    // remembered value, and connecting must also have passed it to the transaction manager.
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    SQLUINTEGER autocommit = 9;
    ASSERT_EQ(Dbc().SQLGetConnectAttr(SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(autocommit, SQL_AUTOCOMMIT_OFF);
    EXPECT_FALSE(Dbc().GetTransactionManager().IsAutoCommit());
}

TEST_F(ConnectionAttributesTest, AutocommitOffOnAReadOnlySourceWithoutTransactionsIsIgnored)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS); // the DSI defaults: read-only "Y", no transactions
    // Once connected to such a source, the same request that fails before connecting succeeds, but
    // the transaction manager stays in autocommit.
    EXPECT_EQ(Set(SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF), SQL_SUCCESS);
    EXPECT_TRUE(Dbc().GetTransactionManager().IsAutoCommit());
}

TEST_F(ConnectionAttributesTest, TheStatesGuardCatalogAndAsynchronousFunctions)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    const SQLHSTMT statement = AllocStatement();
    // Opens the cursor by flag alone, with no query executed; an open cursor on one statement is
    // enough to block the catalog change with 24000.
    Stmt(statement).SetCursorOpen(true);
    char16_t catalog[] = u"other";
    EXPECT_EQ(Dbc().SQLSetConnectAttr(SQL_ATTR_CURRENT_CATALOG, catalog, SQL_NTS), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"24000"});
    Stmt(statement).SetCursorOpen(false);
    EXPECT_EQ(Dbc().SQLSetConnectAttr(SQL_ATTR_CURRENT_CATALOG, catalog, SQL_NTS), SQL_SUCCESS);

    EXPECT_EQ(Set(SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, SQL_ASYNC_DBC_ENABLE_ON), SQL_SUCCESS);
    EXPECT_TRUE(Dbc().IsAsyncEnabled());
    // An application of ODBC 3 may not ask for it.
    SQLHENV henv = nullptr;
    ASSERT_EQ(Driver::AllocEnvironment(&henv), SQL_SUCCESS);
    Environment& env = *TheDriver().GetEnvironment(henv);
    // Set before the connection is allocated, as ODBC requires. The separate environment leaves
    // the version used by the fixture's own connection untouched.
    ASSERT_EQ(env.SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, Value(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    SQLHANDLE hdbc = nullptr;
    ASSERT_EQ(env.SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc), SQL_SUCCESS);
    Connection& old = *TheDriver().GetConnection(hdbc);
    EXPECT_EQ(old.SQLSetConnectAttr(SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, Value(1), 0), SQL_ERROR);
    EXPECT_EQ(States(old.GetDiagManager()), std::vector<std::string>{"HY092"});
    // The environment is released with its connection still allocated, and this must succeed. It
    // comes last because env and old refer to objects that belong to it.
    EXPECT_EQ(Driver::ReleaseEnvironment(henv), SQL_SUCCESS);
}
} // namespace
