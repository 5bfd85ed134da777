// A catalog call from the export to the rows: the statement opens a cursor over the catalog
// result, which the application fetches like any result set; a call that fails leaves the
// statement allocated with the call's record; the current catalog fills a missing catalog name.
#include "ExportFixture.h"
#include "../statement/CatalogEngineDouble.h"
#include "dsi/DSIConnProperties.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "support/attributes/AttributeData.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace OrvaneTest
{
namespace
{
// Runs catalog functions through the driver's C exports against a scripted data engine, and checks
// both ends: the arguments that reached the engine, and the rows, return codes and SQLSTATEs that
// came back. SetUp installs the script before connecting and gives the connection a current
// catalog. Tests then call on m_stmt, read the engine's last request through Sent() and empty the
// cursor with FetchAll(). An open cursor blocks the next catalog call, so it has to be closed
// between calls on one statement.
SQLCHAR* Ansi(const char* text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}

// Puts the separator before every part except the first, so empty parts stay visible: "%", "", "",
// "NULL" gives "%|||NULL". An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        out += (i == 0 ? "" : "|") + parts[i];
    }
    return out;
}

class CatalogExports : public StatementExportFixture
{
protected:
    void SetUp() override
    {
        StatementExportFixture::SetUp();
        // A new script for each test, so a test may expect last to be empty without resetting it
        // first.
        m_engine = std::make_shared<CatalogEngineScript>();
        // The second row has a NULL text and a negative number, so reading the rows back also
        // covers the null indicator and the sign.
        m_engine->rows = {{std::string("orders"), TableResult::Int(7)}, {std::nullopt, TableResult::Int(-2)}};
        // The lambda holds its own shared_ptr, so each engine it makes records into the script the
        // test reads, whichever connection asked for it.
        OdbcTestScript::Get().makeDataEngine = [engine = m_engine] {
            return std::make_unique<CatalogDataEngine>(engine);
        };
        // A fatal assertion in a helper only leaves the helper; this wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(ConnectWithStatement());
        // The underscore is deliberate: in an ODBC pattern it matches any single character, so the
        // tests can tell an escaped name from a plain one.
        ASSERT_EQ(SQLSetConnectAttr(m_dbc, SQL_ATTR_CURRENT_CATALOG, Ansi("my_db"), SQL_NTS), SQL_SUCCESS);
    }
    // Gives "none" when no request has reached the engine. In the joined text a null argument
    // reads "NULL" and an empty one is blank.
    std::string Sent() { return m_engine->last ? Joined(m_engine->last->arguments) : "none"; }
    void MetadataId(bool on)
    {
        // The attribute is an integer, so its value travels in the pointer itself and the length
        // is 0.
        ASSERT_EQ(SQLSetStmtAttr(m_stmt, SQL_ATTR_METADATA_ID, reinterpret_cast<SQLPOINTER>(on ? SQL_TRUE : SQL_FALSE),
                                 0),
                  SQL_SUCCESS);
    }
    // Every row of the open cursor: the text column (or "NULL") and the integer, then the cursor closed.
    std::vector<std::string> FetchAll()
    {
        std::vector<std::string> rows;
        SQLRETURN rc = SQL_SUCCESS;
        // Any result other than SQL_SUCCESS ends the loop, errors included; the check after it
        // proves that the end was SQL_NO_DATA.
        while ((rc = SQLFetch(m_stmt)) == SQL_SUCCESS)
        {
            // Declared inside the loop so that a row cannot show the text or number of the row
            // before it.
            char text[32] = {};
            SQLLEN length = 0;
            SQLINTEGER number = 0;
            EXPECT_EQ(SQLGetData(m_stmt, 1, SQL_C_CHAR, text, sizeof text, &length), SQL_SUCCESS);
            // A null indicator pointer is acceptable here because the scripted integers are never
            // NULL.
            EXPECT_EQ(SQLGetData(m_stmt, 2, SQL_C_SLONG, &number, 0, nullptr), SQL_SUCCESS);
            rows.push_back((length == SQL_NULL_DATA ? std::string("NULL") : std::string(text)) + ":" +
                           std::to_string(number));
        }
        EXPECT_EQ(rc, SQL_NO_DATA);
        // Without this close the statement would refuse the next catalog call with 24000.
        EXPECT_EQ(SQLCloseCursor(m_stmt), SQL_SUCCESS);
        return rows;
    }

    std::shared_ptr<CatalogEngineScript> m_engine;};

TEST_F(CatalogExports, ACatalogResultIsFetchedLikeAnyResultSet)
{
    // The rows from SetUp as FetchAll writes them, text and number joined by a colon.
    const std::vector<std::string> rows{"orders:7", "NULL:-2"};
    struct Case
    {
        const char* name;
        std::function<SQLRETURN(SQLHSTMT)> call;
        // The number under which the engine records the requested catalog result. The three
        // SQLTables cases expect 0, 1 and 2, so their arguments alone choose the result.
        int table;
        std::string sent;
    };
    // A null name and an empty one are different requests. In "all schemas" the empty catalog
    // reaches the engine as my_db, while the empty table name stays empty.
    const Case cases[] = {
        {"tables", [](SQLHSTMT s) { return SQLTables(s, Ansi("c"), SQL_NTS, nullptr, 0, Ansi("t%"), SQL_NTS, nullptr, 0); },
         0, "c|NULL|t%|NULL"},
        {"all catalogs", [](SQLHSTMT s) { return SQLTables(s, Ansi("%"), SQL_NTS, Ansi(""), 0, Ansi(""), 0, nullptr, 0); },
         1, "%|||NULL"},
        {"all schemas", [](SQLHSTMT s) { return SQLTables(s, Ansi(""), 0, Ansi("%"), SQL_NTS, Ansi(""), 0, nullptr, 0); },
         2, "my_db|%||NULL"},
        {"columns of every table",
         [](SQLHSTMT s) { return SQLColumns(s, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0); }, 5,
         "my_db|NULL|NULL|NULL"},
        {"type info", [](SQLHSTMT s) { return SQLGetTypeInfo(s, SQL_ALL_TYPES); }, 13, "0"},
    };
    for (const Case& c : cases)
    {
        // Cleared so that the previous case's request cannot satisfy the checks for this one.
        m_engine->last.reset();
        ASSERT_EQ(c.call(m_stmt), SQL_SUCCESS) << c.name;
        ASSERT_TRUE(m_engine->last.has_value()) << c.name;
        EXPECT_EQ(m_engine->last->table, c.table) << c.name;
        EXPECT_EQ(Sent(), c.sent) << c.name;
        SQLSMALLINT columns = 0;
        EXPECT_EQ(SQLNumResultCols(m_stmt, &columns), SQL_SUCCESS) << c.name;
        EXPECT_EQ(columns, 2) << c.name;
        // An open cursor takes no other catalog call.
        EXPECT_EQ(SQLGetTypeInfo(m_stmt, SQL_ALL_TYPES), SQL_ERROR) << c.name;
        // The refused call must not disturb the cursor: FetchAll still gets both rows afterwards.
        EXPECT_EQ(StatementRecords(), std::vector<std::string>{"24000"}) << c.name;
        EXPECT_EQ(FetchAll(), rows) << c.name;
    }
}

TEST_F(CatalogExports, AFailedCallLeavesTheStatementAllocatedWithItsRecord)
{
    struct Case
    {
        const char* name;
        const char* prepared; // the statement's state before the call: none, S2 or S3
        bool metadataId;
        std::function<SQLRETURN(SQLHSTMT)> call;
        std::string state;
    };
    const Case cases[] = {
        {"columns, null table, metadata id", nullptr, true,
         [](SQLHSTMT s) { return SQLColumns(s, Ansi("c"), SQL_NTS, Ansi("s"), SQL_NTS, nullptr, 0, Ansi("x"), SQL_NTS); },
         "HY009"},
        {"primary keys, null table, from S3", "SELECT a", false,
         [](SQLHSTMT s) { return SQLPrimaryKeys(s, nullptr, 0, nullptr, 0, nullptr, 0); }, "HY009"},
        {"table name too long, from S2", "UPDATE t", false,
         [](SQLHSTMT s) {
             // 200 characters exceed the limit of 128 set before the loop. The string is a local
             // of the lambda and lives until the call returns.
             const std::string name(200, 't');
             return SQLTables(s, nullptr, 0, nullptr, 0, Ansi(name.c_str()), SQL_NTS, nullptr, 0);
         },
         "HY090"},
    };
    // Sets the limit directly on the DSI connection, as a 16-bit value, so the length check has a
    // known bound.
    ODBC::Driver::Current().GetConnection(m_dbc)->GetDSIConnection().SetProperty(DSI::kConnMaxTableNameLen, Support::MakeNewUInt16AttributeData(128));
    for (const Case& c : cases)
    {
        if (c.prepared != nullptr)
        {
            ASSERT_EQ(SQLPrepare(m_stmt, Ansi(c.prepared), SQL_NTS), SQL_SUCCESS) << c.name;
        }
        MetadataId(c.metadataId);
        // Cleared before the call, so an empty last afterwards proves that the arguments were
        // refused before the engine was asked.
        m_engine->last.reset();
        EXPECT_EQ(c.call(m_stmt), SQL_ERROR) << c.name;
        EXPECT_EQ(StatementRecords(), std::vector<std::string>{c.state}) << c.name;
        EXPECT_FALSE(m_engine->last.has_value()) << c.name;
        // Back in the allocated state: nothing to execute or fetch.
        EXPECT_EQ(SQLExecute(m_stmt), SQL_ERROR) << c.name;
        // A statement still prepared would execute here; the sequence error shows that the failed
        // catalog call discarded the prepared text.
        EXPECT_EQ(StatementRecords(), std::vector<std::string>{"HY010"}) << c.name;
        // The call after the loop relies on the metadata id being off.
        MetadataId(false);
    }
    // With the metadata id off, a null table name asks for every table.
    EXPECT_EQ(SQLColumns(m_stmt, Ansi("c"), SQL_NTS, Ansi("s"), SQL_NTS, nullptr, 0, Ansi("x"), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(Sent(), "c|s|NULL|x");
}

TEST_F(CatalogExports, AStatementWaitingForDataTakesNoCatalogCall)
{
    // This indicator makes SQLExecute stop and ask for the value. The driver reads it at
    // execution, so it must outlive the binding call.
    SQLLEN atExecution = SQL_DATA_AT_EXEC;
    // Only the address matters: it is the token SQLParamData hands back.
    SQLINTEGER value = 0;
    ASSERT_EQ(SQLPrepare(m_stmt, Ansi("UPDATE t SET a = ?"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &value, 0, &atExecution),
              SQL_SUCCESS);
    ASSERT_EQ(SQLExecute(m_stmt), SQL_NEED_DATA);
    EXPECT_EQ(SQLTables(m_stmt, Ansi("%"), SQL_NTS, Ansi(""), 0, Ansi(""), 0, nullptr, 0), SQL_ERROR);
    EXPECT_EQ(StatementRecords(), std::vector<std::string>{"HY010"});
    // Needs no reset, since this is the test's first catalog call.
    EXPECT_FALSE(m_engine->last.has_value());
    // The sequence goes on: the data and the execution.
    SQLPOINTER token = nullptr;
    EXPECT_EQ(SQLParamData(m_stmt, &token), SQL_NEED_DATA);
    // Getting the bound address shows that the refused call did not end the data sequence.
    EXPECT_EQ(token, &value);
}

TEST_F(CatalogExports, TheCurrentCatalogIsAPatternOnlyForTablesOfOdbc3)
{
    EXPECT_EQ(SQLTables(m_stmt, nullptr, 0, nullptr, 0, Ansi("t"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
    // The literal is my\_db. The catalog is a pattern here, and an unescaped underscore would also
    // match a name such as myxdb.
    EXPECT_EQ(Sent(), "my\\_db|NULL|t|NULL");
    EXPECT_EQ(SQLCloseCursor(m_stmt), SQL_SUCCESS);
    EXPECT_EQ(SQLColumns(m_stmt, nullptr, 0, nullptr, 0, Ansi("t"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
    // The catalog argument of SQLColumns is no pattern, so an added backslash would become part of
    // the name.
    EXPECT_EQ(Sent(), "my_db|NULL|t|NULL");
    EXPECT_EQ(SQLCloseCursor(m_stmt), SQL_SUCCESS);

    // An ODBC 2 application's SQLTables takes the current catalog as it is.
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    // The version belongs to the environment, hence the second set of handles; it must be set
    // before a connection is allocated.
    ASSERT_EQ(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, Ansi("DRIVER={Test};HOST=h"), SQL_NTS, nullptr, 0,
                                               nullptr, SQL_DRIVER_NOPROMPT)));
    // The current catalog is kept per connection, so the new one needs its own.
    ASSERT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_CURRENT_CATALOG, Ansi("my_db"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_SUCCESS);
    EXPECT_EQ(SQLTables(stmt, nullptr, 0, nullptr, 0, Ansi("t"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
    // The second connection's engine comes from the same factory, so its request shows up in
    // m_engine too.
    EXPECT_EQ(Sent(), "my_db|NULL|t|NULL");
    // Handles are released from the inside out: statement, connection, then environment.
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, stmt), SQL_SUCCESS);
    EXPECT_EQ(SQLDisconnect(dbc), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, dbc), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, env), SQL_SUCCESS);
}

TEST_F(CatalogExports, AnExecutedStatementTakesACatalogCall)
{
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(m_stmt, Ansi("UPDATE t"), SQL_NTS)));
    EXPECT_EQ(SQLTables(m_stmt, Ansi("%"), SQL_NTS, Ansi(""), 0, Ansi(""), 0, nullptr, 0), SQL_SUCCESS);
    EXPECT_EQ(m_engine->last->table, 1);
    EXPECT_EQ(FetchAll().size(), 2u);
    // A failure from there leaves the statement allocated too.
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(m_stmt, Ansi("UPDATE t"), SQL_NTS)));
    EXPECT_EQ(SQLPrimaryKeys(m_stmt, nullptr, 0, nullptr, 0, nullptr, 0), SQL_ERROR);
    EXPECT_EQ(StatementRecords(), std::vector<std::string>{"HY009"});
    // The row count of the UPDATE is gone as well: the statement is back to allocated, not to
    // executed.
    EXPECT_EQ(SQLRowCount(m_stmt, nullptr), SQL_ERROR);
    EXPECT_EQ(StatementRecords(), std::vector<std::string>{"HY010"});
}
} // namespace
} // namespace OrvaneTest
