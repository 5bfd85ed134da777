// A program with protobuf messages of its own beside the driver: another package's library whose
// schema file is named common.proto too (neighbour/), opened with dlopen, and the driver, which
// unixODBC loads when the program connects.
//     protobuf_neighbour LIBRARY CONNECTION-STRING ORDER
//   before  the library opened and its messages used first ("neighbour 1"), then the driver
//           connects ("connected") and runs SELECT 42 ("row 42"), then the messages are used again
//   after   the driver connects and runs the query first, then the library is opened and its
//           messages used, then the query runs again on the same connection
// Every diagnostic is printed as "diag <call> <SQLSTATE> <message>". The exit status is 0 when
// every step succeeded, 1 otherwise, 2 on bad use.
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>
#include <string>

namespace
{
void PrintDiagnostics(const char* call, SQLSMALLINT type, SQLHANDLE handle)
{
    SQLCHAR state[6] = {};
    SQLCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1;
         SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &length) == SQL_SUCCESS; ++i)
    {
        std::printf("diag %s %s %s\n", call, reinterpret_cast<const char*>(state),
                    reinterpret_cast<const char*>(text));
    }
}

bool Succeeded(SQLRETURN rc, const char* call, SQLSMALLINT type, SQLHANDLE handle)
{
    PrintDiagnostics(call, type, handle);
    return SQL_SUCCEEDED(rc);
}

// Opens the library and round-trips its messages ("neighbour <1 or 0>").
bool UseNeighbour(const char* library)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        std::printf("dlopen failed: %s\n", dlerror());
        return false;
    }
    auto* roundTrip = reinterpret_cast<int (*)()>(dlsym(handle, "neighbour_round_trip"));
    const int outcome = roundTrip != nullptr ? roundTrip() : 0;
    std::printf("neighbour %d\n", outcome);
    std::fflush(stdout);
    return outcome == 1;
}

// Runs SELECT 42 and prints its one value ("row <value>").
bool Query(SQLHDBC connection)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement), "SQLAllocHandle", SQL_HANDLE_DBC,
                   connection))
    {
        return false;
    }
    char value[64] = {};
    SQLLEN indicator = 0;
    const bool ok =
        Succeeded(
            SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT 42")), SQL_NTS),
            "SQLExecDirect", SQL_HANDLE_STMT, statement) &&
        Succeeded(SQLFetch(statement), "SQLFetch", SQL_HANDLE_STMT, statement) &&
        Succeeded(SQLGetData(statement, 1, SQL_C_CHAR, value, sizeof value, &indicator), "SQLGetData",
                  SQL_HANDLE_STMT, statement);
    if (ok)
    {
        std::printf("row %s\n", value);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    std::fflush(stdout);
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[3], "before") != 0 && std::strcmp(argv[3], "after") != 0))
    {
        std::fprintf(stderr, "usage: %s LIBRARY CONNECTION-STRING before|after\n", argv[0]);
        return 2;
    }
    const char* library = argv[1];
    const bool neighbourFirst = std::strcmp(argv[3], "before") == 0;
    if (neighbourFirst && !UseNeighbour(library))
    {
        return 1;
    }
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    std::string text = argv[2];
    bool ok = Succeeded(SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                         SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
                        "SQLDriverConnect", SQL_HANDLE_DBC, connection);
    if (ok)
    {
        std::printf("connected\n");
        std::fflush(stdout);
        ok = Query(connection) && UseNeighbour(library) && (neighbourFirst || Query(connection));
        ok = Succeeded(SQLDisconnect(connection), "SQLDisconnect", SQL_HANDLE_DBC, connection) && ok;
    }
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return ok ? 0 : 1;
}
