// The ODBC layer loaded by unixODBC, as an application meets it: a temporary ODBCSYSINI names the
// in-memory test driver library; unixODBC's own library is opened at run time (the test never
// links the driver manager), and isql and pyodbc connect through it.
#include "../common/QueryServerProcess.h"
#include "../common/Sanitized.h"
#include "../common/TempDirectory.h"
#include "../common/ThreadCount.h"

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// The registry of one test process: the driver and a data source that uses it.
class UnixOdbcRegistry
{
public:
    // The variables are process-wide and inherited by the programs that RunCommand starts, so isql
    // and python see the same two ini files as the driver manager opened in this process. They
    // have to be set before the first connect, because the driver manager caches what it reads.
    UnixOdbcRegistry()
    {
        // The section names are what a Driver= entry in odbc.ini or a DRIVER={...} in a connection
        // string refers to.
        m_directory.Write("odbcinst.ini", "[OrvaneTest]\nDriver=" + std::string(ORVANE_TEST_DRIVER_LIBRARY) +
                                              "\n[Vazedez]\nDriver=" + std::string(ORVANE_DRIVER_LIBRARY) + "\n");
        m_directory.Write("odbc.ini", kTestDataSource);
        ::setenv("ODBCSYSINI", m_directory.Path().c_str(), 1);
        ::setenv("ODBCINI", m_directory.File("odbc.ini").c_str(), 1);
        ::setenv("HOME", m_directory.Path().c_str(), 1);
    }

    // The test driver's data source and one more.
    void SetExtraDataSource(const std::string& section)
    {
        // The content is built from the constant on each call, so a section given earlier is not
        // carried over. Programs started afterwards read the new file, while a driver manager
        // already in use in this process may still answer from its cache.
        m_directory.Write("odbc.ini", kTestDataSource + section);
    }

private:
    // The closing newline matters: SetExtraDataSource appends the next section header directly to
    // this text.
    static inline const std::string kTestDataSource = "[OrvaneTestDSN]\nDriver=OrvaneTest\nHOST=localhost\n";
    OrvaneTest::TempDirectory m_directory;
};

UnixOdbcRegistry& Registry()
{
    // Built on the first call and shared by the later tests of the process. Each test calls
    // Registry() before it connects or starts a program, so that it also works when run alone.
    static UnixOdbcRegistry registry;
    return registry;
}

// isql and python are not built with the sanitizers, so they cannot load a sanitized driver.
bool IsSanitized()
{
#if defined(ORVANE_TEST_SANITIZED)
    return true;
#else
    return false;
#endif
}

// Runs a command and gives its exit status and its output.
std::pair<int, std::string> RunCommand(const std::string& command)
{
    std::string output;
    // In a command such as "echo quit | isql", the appended redirection belongs to the last
    // program only, and the shell's status is that program's as well.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
    {
        // No command gives -1, so a caller's comparison with 0 fails here too.
        return {-1, ""};
    }
    std::array<char, 512> chunk{};
    // A read takes at most 511 characters, so a longer line arrives in pieces that are joined
    // again below.
    while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr)
    {
        output += chunk.data();
    }
    // pclose waits for the command and gives a wait status rather than the bare exit code: on
    // Linux an exit with 1 arrives as 256. Compare it with 0 only.
    return {::pclose(pipe), output};
}

// The functions of unixODBC's library that the test calls.
struct DriverManager
{
    void* library = nullptr;
    // decltype takes the signatures from the ODBC headers without using the functions, so nothing
    // here needs libodbc at link time.
    decltype(&::SQLAllocHandle) allocHandle = nullptr;
    decltype(&::SQLSetEnvAttr) setEnvAttr = nullptr;
    decltype(&::SQLConnect) connect = nullptr;
    decltype(&::SQLDisconnect) disconnect = nullptr;
    decltype(&::SQLFreeHandle) freeHandle = nullptr;
    decltype(&::SQLGetDiagRec) getDiagRec = nullptr;

    DriverManager()
    {
        // RTLD_LOCAL keeps the library's symbols out of the global scope; they are reached through
        // dlsym alone. If the load fails, the handle and all the pointers stay null, so check
        // library before calling through them.
        library = ::dlopen("libodbc.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            return;
        }
        allocHandle = reinterpret_cast<decltype(allocHandle)>(::dlsym(library, "SQLAllocHandle"));
        setEnvAttr = reinterpret_cast<decltype(setEnvAttr)>(::dlsym(library, "SQLSetEnvAttr"));
        connect = reinterpret_cast<decltype(connect)>(::dlsym(library, "SQLConnect"));
        disconnect = reinterpret_cast<decltype(disconnect)>(::dlsym(library, "SQLDisconnect"));
        freeHandle = reinterpret_cast<decltype(freeHandle)>(::dlsym(library, "SQLFreeHandle"));
        getDiagRec = reinterpret_cast<decltype(getDiagRec)>(::dlsym(library, "SQLGetDiagRec"));
    }
    // The driver manager stays loaded, as in an application: its caches of the ini files live
    // in its own globals.

    std::string FirstRecord(SQLSMALLINT type, SQLHANDLE handle) const
    {
        // Five SQLSTATE characters and a terminator. Both buffers start zeroed, so they are valid
        // strings even if the call writes nothing.
        SQLCHAR state[6] = {};
        SQLCHAR text[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        getDiagRec(type, handle, 1, state, &native, text, sizeof text, &length);
        return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(text);
    }
};

TEST(UnixOdbc, TheDriverIsLoadedAndUnloadedAHundredTimes)
{
    Registry();
    DriverManager dm;
    ASSERT_NE(dm.library, nullptr) << ::dlerror();
    for (int round = 0; round < 100; ++round)
    {
        SCOPED_TRACE(round);
        SQLHENV env = nullptr;
        SQLHDBC dbc = nullptr;
        ASSERT_EQ(dm.allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
        // ODBC wants the version set before a connection is allocated from the environment. The
        // number itself travels in the pointer argument.
        ASSERT_EQ(dm.setEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                  SQL_SUCCESS);
        ASSERT_EQ(dm.allocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
        const SQLRETURN connected =
            dm.connect(dbc, reinterpret_cast<SQLCHAR*>(const_cast<char*>("OrvaneTestDSN")), SQL_NTS, nullptr, 0,
                       nullptr, 0);
        // SQL_SUCCESS_WITH_INFO passes as well. A failed connect ends the test, since the
        // disconnect below needs an open connection.
        ASSERT_TRUE(SQL_SUCCEEDED(connected)) << dm.FirstRecord(SQL_HANDLE_DBC, dbc);
        EXPECT_EQ(dm.disconnect(dbc), SQL_SUCCESS) << dm.FirstRecord(SQL_HANDLE_DBC, dbc);
        // Handles go in reverse order of allocation, and the connection must be closed before it
        // is freed.
        EXPECT_EQ(dm.freeHandle(SQL_HANDLE_DBC, dbc), SQL_SUCCESS);
        EXPECT_EQ(dm.freeHandle(SQL_HANDLE_ENV, env), SQL_SUCCESS);
    }
    // Every worker of the driver was joined with its last environment.
    EXPECT_EQ(OrvaneTest::OrvaneThreadCount(), 0);
}

TEST(UnixOdbc, AnApplicationThatEndsWithoutFreeingItsHandlesEndsCleanly)
{
    // The child runs this test alone in a new process, with a registry of its own: its exit
    // removes only that one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Registry();
    // std::exit runs static destructors and exit handlers while the connection is still open, and
    // a crash there ends the child by a signal instead of code 0. Code 3 tells a failed connect
    // apart from that.
    EXPECT_EXIT(
        {
            DriverManager dm;
            SQLHENV env = nullptr;
            SQLHDBC dbc = nullptr;
            dm.allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
            dm.setEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            dm.allocHandle(SQL_HANDLE_DBC, env, &dbc);
            const SQLRETURN connected = dm.connect(
                dbc, reinterpret_cast<SQLCHAR*>(const_cast<char*>("OrvaneTestDSN")), SQL_NTS, nullptr, 0, nullptr, 0);
            std::exit(SQL_SUCCEEDED(connected) ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST(UnixOdbc, IsqlConnectsThroughTheDriverManager)
{
    if (IsSanitized())
    {
        GTEST_SKIP() << "isql cannot load a sanitized library";
    }
    Registry();
    // The piped "quit" ends isql's prompt, so the command cannot wait for input.
    const auto [status, output] = RunCommand("echo quit | isql -v OrvaneTestDSN");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Connected!"), std::string::npos) << output;
}

TEST(UnixOdbc, PyodbcConnectsThroughTheDriverManager)
{
    if (IsSanitized())
    {
        GTEST_SKIP() << "python cannot load a sanitized library";
    }
    Registry();
    // Without autocommit=True pyodbc would switch the connection to manual commit, and the test
    // driver library's script sets up no transaction support.
    const auto [status, output] = RunCommand("/usr/bin/python3 -c \"import pyodbc; c = pyodbc.connect('DSN=OrvaneTestDSN', "
                                      "autocommit=True); print('connected'); c.close()\"");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("connected"), std::string::npos) << output;
}

TEST(UnixOdbc, PyodbcReadsInformationInBothForms)
{
    if (IsSanitized())
    {
        GTEST_SKIP() << "python cannot load a sanitized library";
    }
    Registry();
    // pyodbc asks for text answers in the wide form and numbers at their own width.
    const auto [status, output] = RunCommand(
        "/usr/bin/python3 -c \"import pyodbc; c = pyodbc.connect('DSN=OrvaneTestDSN', autocommit=True); "
        "print('dbms=' + c.getinfo(pyodbc.SQL_DBMS_NAME)); print('catalogs=' + str(c.getinfo(pyodbc.SQL_CATALOG_NAME))); print('columnlen=' + str(c.getinfo(pyodbc.SQL_MAX_COLUMN_NAME_LEN))); "
        "print('escape=' + c.getinfo(pyodbc.SQL_SEARCH_PATTERN_ESCAPE)); c.close()\"");
    // An exception in any getinfo call makes python exit with an error, which is how the column
    // name length is covered: it is printed, but its value is not compared.
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("dbms=TEXT"), std::string::npos) << output;
    EXPECT_NE(output.find("catalogs=True"), std::string::npos) << output;
    // The C++ literal stands for a single backslash after "escape=".
    EXPECT_NE(output.find("escape=\\"), std::string::npos) << output;
}

TEST(UnixOdbc, IsqlAndIusqlRunAQueryAndPrintItsColumnNamesAndRows)
{
    if (IsSanitized())
    {
        GTEST_SKIP() << "isql cannot load a sanitized library";
    }
    Registry();
    // iusql is the Unicode variant of isql, so the same query also runs through the wide
    // functions.
    for (const char* program : {"isql", "iusql"})
    {
        // The shell's printf turns \n into the newline that submits the query, and the end of
        // input then ends the program. The text must equal the "SELECT t" key that the driver
        // library plans a result for.
        const auto [status, output] = RunCommand("printf 'SELECT t\\n' | " + std::string(program) + " -v OrvaneTestDSN");
        EXPECT_EQ(status, 0) << program << output;
        for (const char* expected : {"ID", "NAME", "alpha", "2 rows fetched"})
        {
            EXPECT_NE(output.find(expected), std::string::npos) << program << ": " << expected << "\n" << output;
        }
    }
}

TEST(UnixOdbc, PyodbcExecutesAndReadsTablesAndColumns)
{
    if (IsSanitized())
    {
        GTEST_SKIP() << "python cannot load a sanitized library";
    }
    Registry();
    const auto [status, output] = RunCommand(
        "/usr/bin/python3 -c \"import pyodbc; c = pyodbc.connect('DSN=OrvaneTestDSN', autocommit=True); "
        "cur = c.cursor(); print('rows=' + repr([tuple(r) for r in cur.execute('SELECT t').fetchall()])); "
        "print('names=' + ','.join(d[0] for d in cur.description)); "
        "print('tables=' + ','.join(r.table_name + ':' + r.table_type for r in cur.tables())); "
        "print('columns=' + ','.join(r.column_name for r in cur.columns(table='orders'))); c.close()\"");
    EXPECT_EQ(status, 0) << output;
    // These values come from LibraryDataEngine: the second row's missing name becomes None, and
    // the columns call alone adds "amount". The engine ignores the filters, so table='orders' does
    // not select anything.
    for (const char* expected :
         {"rows=[(1, 'alpha'), (2, None)]", "names=ID,NAME", "tables=orders:TABLE", "columns=amount"})
    {
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
    }
}

TEST(UnixOdbc, IsqlAndPyodbcReachTheLocalQueryServerThroughTheVazedezDriver)
{
    if (IsSanitized())
    {
        GTEST_SKIP() << "isql and python cannot load a sanitized library";
    }
    // The server has to exist before the data source is written, which needs its port, and it
    // stays alive until both programs have finished.
    OrvaneTest::QueryServerProcess server;
    Registry().SetExtraDataSource("[VazedezDSN]\nDriver=Vazedez\nHost=127.0.0.1\nPort=" + server.PortText() + "\n");
    const auto [isqlStatus, isqlOutput] = RunCommand("echo quit | isql -v VazedezDSN");
    EXPECT_EQ(isqlStatus, 0) << isqlOutput;
    EXPECT_NE(isqlOutput.find("Connected!"), std::string::npos) << isqlOutput;
    // This connection names the driver and the port itself, so it depends on odbcinst.ini but not
    // on the VazedezDSN section that isql used.
    const auto [status, output] =
        RunCommand("/usr/bin/python3 -c \"import pyodbc; c = pyodbc.connect('DRIVER={Vazedez};Host=127.0.0.1;Port=" +
                   server.PortText() + "', autocommit=True); print('connected'); c.close()\"");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("connected"), std::string::npos) << output;
}
} // namespace
