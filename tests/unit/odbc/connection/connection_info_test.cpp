// SQLGetInfo, SQLGetFunctions and SQLNativeSql through a connection: who answers, at what width,
// the cut of a text, and the data source name of each successful connect.
#include "../OdbcTestDriver.h"

#include <gtest/gtest.h>

namespace
{
using namespace OrvaneTest;
using namespace Orvane::ODBC;

// Reads values back through the connection's information calls and checks the bytes written, the
// reported length and the diagnostics. InfoText serves the tests that want a text whole, while the
// others call SQLGetInfoW themselves to control the buffer. Most tests stay unconnected, as
// SQLGetInfo answers in that state too.
class ConnectionInfoTest : public OdbcFixture
{
protected:
    std::u16string InfoText(SQLUSMALLINT type)
    {
        // SQLGetInfoW takes its buffer length in bytes, hence sizeof: 512 for 256 characters. The
        // zeroed array keeps the returned text terminated even if the call writes nothing.
        char16_t text[256] = {};
        SQLSMALLINT length = 0;
        EXPECT_EQ(Dbc().SQLGetInfoW(type, text, sizeof text, &length), SQL_SUCCESS) << type;
        return text;
    }
};

TEST_F(ConnectionInfoTest, EachValueIsWrittenAtItsOwnWidth)
{
    struct Case
    {
        SQLUSMALLINT type;
        // Bytes the call may write for this type, 2 or 4; one byte more would overrun an
        // application's variable.
        std::size_t width;
        std::uint64_t value;
    };
    const Case cases[] = {
        // Driver property 12 is 1 by default: any column, any order, bound columns; no block
        // cursors, since SQLGetData after a multi-row rowset is HY109.
        {SQL_GETDATA_EXTENSIONS, 4, SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND},
        {SQL_SCROLL_OPTIONS, 4, SQL_SO_FORWARD_ONLY},
        {SQL_ODBC_API_CONFORMANCE, 2, 2},
        {SQL_TXN_CAPABLE, 2, SQL_TC_NONE},
        {SQL_ASYNC_MODE, 4, SQL_AM_STATEMENT},
        {SQL_MAX_DRIVER_CONNECTIONS, 2, 0},
        {SQL_CURSOR_SENSITIVITY, 4, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Filled beforehand, so the bytes the call touched can be told from those it left alone.
        FilledBuffer value;
        SQLSMALLINT length = 0;
        // The buffer length of 8 is larger than any width in the table, so a width taken from the
        // buffer instead of the type would show up.
        ASSERT_EQ(Dbc().SQLGetInfoW(c.type, value.data(), 8, &length), SQL_SUCCESS);
        EXPECT_EQ(value.WrittenPrefix(), c.width);
        EXPECT_EQ(length, static_cast<SQLSMALLINT>(c.width));
        std::uint64_t written = 0;
        // Copies just the written bytes into a zeroed 64-bit value, which yields the number itself
        // where the low byte comes first.
        std::memcpy(&written, value.bytes.data(), c.width);
        EXPECT_EQ(written, c.value);
    }
    EXPECT_EQ(InfoText(SQL_NEED_LONG_DATA_LEN), u"N");
    EXPECT_EQ(InfoText(SQL_DRIVER_ODBC_VER), u"03.80");
    // Answered in every state, with or without a value pointer.
    SQLSMALLINT length = 0;
    // Asking for the length alone is a success, not a truncation.
    EXPECT_EQ(Dbc().SQLGetInfoW(SQL_ASYNC_NOTIFICATION, nullptr, 0, &length), SQL_SUCCESS);
    EXPECT_EQ(length, 4);
}

TEST_F(ConnectionInfoTest, TypesNobodyAnswersFailWithTheirNumber)
{
    // SQL_DATA_SOURCE_NAME is among them because nothing has connected yet; after a connect
    // through a DSN it is answered.
    const SQLUSMALLINT types[] = {SQL_ODBC_VER, SQL_DRIVER_HDBC, SQL_DM_VER, SQL_DATA_SOURCE_NAME, 9999};
    for (const SQLUSMALLINT type : types)
    {
        SCOPED_TRACE(type);
        SQLWCHAR text[16];
        EXPECT_EQ(Dbc().SQLGetInfoW(type, text, sizeof text, nullptr), SQL_ERROR);
        EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY096"});
        EXPECT_EQ(Message(Dbc().GetDiagManager(), 1), "[Test] GetInfoPropNotFound (" + std::to_string(type) + ")");
    }
}

TEST_F(ConnectionInfoTest, ACutTextReportsItsFullLengthAndTruncation)
{
    // The marks show that the terminator was really written, and not just there from the start.
    char16_t text[2] = {u'#', u'#'};
    SQLSMALLINT length = 0;
    // Four bytes hold two characters: the first digit and the terminator. The length still reports
    // all five characters, 10 bytes, so the application can size a second call.
    EXPECT_EQ(Dbc().SQLGetInfoW(SQL_DRIVER_ODBC_VER, text, 4, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(text[0], u'0');
    EXPECT_EQ(text[1], u'\0');
    EXPECT_EQ(length, 10); // "03.80" in bytes
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"01004"});
    // A negative buffer length for a text is refused.
    EXPECT_EQ(Dbc().SQLGetInfoW(SQL_DRIVER_ODBC_VER, text, -1, &length), SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY090"});
}

TEST_F(ConnectionInfoTest, TheDataSourceNameIsTheOneOfTheLastSuccessfulConnect)
{
    OdbcTestProcess::Get().WriteOdbcIni("[First]\nDriver=Test\n\n[Second]\nDriver=Test\n");
    ASSERT_EQ(DriverConnect("DSN=First"), SQL_SUCCESS);
    EXPECT_EQ(InfoText(SQL_DATA_SOURCE_NAME), u"First");
    // Needed between the two connects, since connecting while connected is refused with 08002.
    ASSERT_EQ(Dbc().SQLDisconnect(), SQL_SUCCESS);
    ASSERT_EQ(DriverConnect("DSN=Second"), SQL_SUCCESS);
    EXPECT_EQ(InfoText(SQL_DATA_SOURCE_NAME), u"Second");
    // The database name is the current catalog.
    char16_t catalog[] = u"sales";
    // Set after connecting, so the name must be read from the current setting and not from the
    // connection string.
    ASSERT_EQ(Dbc().SQLSetConnectAttr(SQL_ATTR_CURRENT_CATALOG, catalog, SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(InfoText(SQL_DATABASE_NAME), u"sales");
}

TEST_F(ConnectionInfoTest, FunctionsAndNativeSqlOnceConnected)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    std::vector<SQLUSMALLINT> bitmap(SQL_API_ODBC3_ALL_FUNCTIONS_SIZE);
    ASSERT_EQ(Dbc().SQLGetFunctions(SQL_API_ODBC3_ALL_FUNCTIONS, bitmap.data()), SQL_SUCCESS);
    EXPECT_TRUE(SQL_FUNC_EXISTS(bitmap.data(), SQL_API_SQLCANCELHANDLE));
    // Starts at a value that is neither SQL_TRUE nor SQL_FALSE, so the check below fails if the
    // call writes nothing.
    SQLUSMALLINT supported = 9;
    ASSERT_EQ(Dbc().SQLGetFunctions(SQL_API_SQLTRANSACT, &supported), SQL_SUCCESS);
    EXPECT_EQ(supported, SQL_FALSE); // the application declared ODBC 3.80

    std::u16string sql = u"SELECT 1";
    char16_t out[8];
    SQLINTEGER length = 0;
    // Lengths here count characters, unlike the bytes of SQLGetInfoW. The text has 8 characters
    // and needs 9 with its terminator, so 7 are kept and the full 8 reported.
    EXPECT_EQ(Dbc().SQLNativeSqlW(reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS, reinterpret_cast<SQLWCHAR*>(out),
                                  8, &length),
              SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(std::u16string(out), u"SELECT ");
    EXPECT_EQ(length, 8);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"01004"});
    // SQL_NTS is the one negative length with a meaning; -7 is refused.
    EXPECT_EQ(Dbc().SQLNativeSqlW(reinterpret_cast<SQLWCHAR*>(sql.data()), -7, reinterpret_cast<SQLWCHAR*>(out), 8,
                                  &length),
              SQL_ERROR);
    EXPECT_EQ(DbcStates(), std::vector<std::string>{"HY090"});
}
} // namespace
