// Fetching the local query server's speed table through unixODBC as an application does: the
// built driver library loaded by the driver manager (a registry of its own in a temporary
// ODBCSYSINI), SQLExecDirect, then SQLFetch into bound columns (every column, each into the C
// type an application picks for its SQL type) with rowsets of 1000 rows, or SQLGetData of the
// same columns row by row, in the protobuf and the JSON 1.5 dialect. Their baselines (the same
// HTTP exchanges with a plain parse of each answer, no ODBC) are the cases
// "<dialect>_fetch_<size>/baseline" (and "arena_baseline") of orvane_bench: this program cannot
// share a process with them, as the driver library and that program both register the same
// protobuf messages. The same two loops also fetch from a driver that does no work per call
// (bench/floor/floor_driver.c, the family "floor_fetch"): what the driver manager alone costs per
// SQLFetch and per SQLGetData. The sizes and what each case reports: bench/common/FetchSizes.h.
#include "../../tests/unit/common/QueryServerProcess.h"
#include "../../tests/unit/common/TempDirectory.h"
#include "../common/FetchSizes.h"

#include <sql.h>
#include <sqlext.h>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr SQLULEN kRowset = 1000;

// How an application reads each of the speed table's eight column types (repeated across a wide
// table): the C type and the bytes of one value.
struct ColumnBinding
{
    SQLSMALLINT type;
    SQLLEN size;
};
constexpr ColumnBinding kBindings[] = {
    {SQL_C_SBIGINT, sizeof(SQLBIGINT)},     {SQL_C_SLONG, sizeof(SQLINTEGER)}, {SQL_C_CHAR, 24},
    {SQL_C_DOUBLE, sizeof(SQLDOUBLE)},      {SQL_C_CHAR, 40},                  {SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)},
    {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)}, {SQL_C_BIT, 1},
};

const ColumnBinding& BindingOf(int column)
{
    return kBindings[column % std::size(kBindings)];
}

SQLCHAR* Text(const char* text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}

void Require(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* call)
{
    if (SQL_SUCCEEDED(rc))
    {
        return;
    }
    SQLCHAR state[6] = "";
    SQLCHAR message[1024] = "";
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
    throw std::runtime_error(std::string(call) + ": " + reinterpret_cast<char*>(state) + " " +
                             reinterpret_cast<char*>(message));
}

// The driver registered in a temporary registry, and one connection per server (dialect and size).
class Connections
{
public:
    Connections()
    {
        m_registry.Write("odbcinst.ini", "[Vazedez]\nDriver=" + std::string(ORVANE_DRIVER_LIBRARY) +
                                             "\n[Floor]\nDriver=" + std::string(ORVANE_FLOOR_DRIVER_LIBRARY) +
                                             "\n");
        m_registry.Write("odbc.ini", "");
        ::setenv("ODBCSYSINI", m_registry.Path().c_str(), 1);
        ::setenv("ODBCINI", m_registry.File("odbc.ini").c_str(), 1);
        ::setenv("HOME", m_registry.Path().c_str(), 1);
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment);
        SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0);
    }

    SQLHDBC For(const std::string& dialect, const OrvaneBench::FetchSize& size)
    {
        const std::vector<std::string> options = OrvaneBench::SpeedServerOptions(dialect, size);
        auto& entry = m_connections[options];
        if (!entry.server)
        {
            entry.server = std::make_unique<OrvaneTest::QueryServerProcess>(options);
            SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &entry.connection);
            const std::string text = "DRIVER={Vazedez};Host=127.0.0.1;Port=" + entry.server->PortText();
            Require(SQLDriverConnect(entry.connection, nullptr, Text(text.c_str()), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT),
                    SQL_HANDLE_DBC, entry.connection, "SQLDriverConnect");
        }
        return entry.connection;
    }

    // A connection to the driver that does no work per call, answering size's rows and columns.
    SQLHDBC ForFloor(const OrvaneBench::FetchSize& size)
    {
        SQLHDBC& connection = m_floorConnections[{size.rows, size.columns}];
        if (connection == nullptr)
        {
            SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &connection);
            const std::string text = "DRIVER={Floor};Rows=" + std::to_string(size.rows) +
                                     ";Columns=" + std::to_string(size.columns);
            Require(SQLDriverConnect(connection, nullptr, Text(text.c_str()), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT),
                    SQL_HANDLE_DBC, connection, "SQLDriverConnect");
        }
        return connection;
    }

private:
    struct Entry
    {
        std::unique_ptr<OrvaneTest::QueryServerProcess> server;
        SQLHDBC connection = nullptr;
    };
    OrvaneTest::TempDirectory m_registry;
    SQLHENV m_environment = nullptr;
    std::map<std::vector<std::string>, Entry> m_connections;
    std::map<std::pair<std::int64_t, int>, SQLHDBC> m_floorConnections;
};

Connections& Shared()
{
    static Connections connections;
    return connections;
}

// Every column bound column-wise, a rowset of kRowset rows.
struct BoundRowset
{
    std::vector<std::vector<char>> values;
    std::vector<std::vector<SQLLEN>> indicators;
    SQLULEN fetched = 0;

    void Bind(SQLHSTMT statement, int columns)
    {
        Require(SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kRowset), 0),
                SQL_HANDLE_STMT, statement, "SQLSetStmtAttr");
        Require(SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_HANDLE_STMT, statement,
                "SQLSetStmtAttr");
        values.resize(static_cast<std::size_t>(columns));
        indicators.resize(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i)
        {
            const ColumnBinding& binding = BindingOf(i);
            values[i].resize(kRowset * static_cast<std::size_t>(binding.size));
            indicators[i].resize(kRowset);
            Require(SQLBindCol(statement, static_cast<SQLUSMALLINT>(i + 1), binding.type, values[i].data(),
                               binding.size, indicators[i].data()),
                    SQL_HANDLE_STMT, statement, "SQLBindCol");
        }
    }
};

std::int64_t FetchBound(SQLHDBC connection, int columns)
{
    SQLHSTMT statement = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
    BoundRowset rowset;
    rowset.Bind(statement, columns);
    Require(SQLExecDirect(statement, Text("SELECT * FROM SPEED"), SQL_NTS), SQL_HANDLE_STMT, statement,
            "SQLExecDirect");
    std::int64_t rows = 0;
    SQLRETURN rc;
    while ((rc = SQLFetch(statement)) != SQL_NO_DATA)
    {
        Require(rc, SQL_HANDLE_STMT, statement, "SQLFetch");
        benchmark::DoNotOptimize(rowset.values[0][0]);
        rows += static_cast<std::int64_t>(rowset.fetched);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return rows;
}

std::int64_t FetchByGetData(SQLHDBC connection, int columns)
{
    SQLHSTMT statement = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
    Require(SQLExecDirect(statement, Text("SELECT * FROM SPEED"), SQL_NTS), SQL_HANDLE_STMT, statement,
            "SQLExecDirect");
    char value[64];
    SQLLEN indicator;
    std::int64_t rows = 0;
    SQLRETURN rc;
    while ((rc = SQLFetch(statement)) != SQL_NO_DATA)
    {
        Require(rc, SQL_HANDLE_STMT, statement, "SQLFetch");
        for (int i = 0; i < columns; ++i)
        {
            const ColumnBinding& binding = BindingOf(i);
            SQLGetData(statement, static_cast<SQLUSMALLINT>(i + 1), binding.type, value, binding.size, &indicator);
        }
        benchmark::DoNotOptimize(value);
        ++rows;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return rows;
}

// Times fetch over the connection that connect gives (made on the case's first run).
template <std::int64_t (*fetch)(SQLHDBC, int), typename Connect>
bool TimeFetch(benchmark::State& state, const OrvaneBench::FetchSize& size, Connect&& connect)
{
    try
    {
        SQLHDBC connection = connect();
        return OrvaneBench::TimeReads(state, size, [&] { return fetch(connection, size.columns); });
    }
    catch (const std::exception& e)
    {
        state.SkipWithError(e.what());
        return false;
    }
}

template <std::int64_t (*fetch)(SQLHDBC, int)>
bool Fetch(benchmark::State& state, const std::string& dialect, const OrvaneBench::FetchSize& size)
{
    return TimeFetch<fetch>(state, size, [&] { return Shared().For(dialect, size); });
}

// The same loops over the driver that does no work per call: what the driver manager alone costs.
template <std::int64_t (*fetch)(SQLHDBC, int)>
bool FetchFloor(benchmark::State& state, const OrvaneBench::FetchSize& size)
{
    return TimeFetch<fetch>(state, size, [&] { return Shared().ForFloor(size); });
}

// "unixodbc_bound" and "unixodbc_getdata" beside orvane_bench's baselines, and the family
// "floor_fetch" ("bound" and "getdata" of the driver that does no work): bench/run reports them.
[[maybe_unused]] const bool kRegistered = []
{
    for (const char* dialect : {"protobuf", "json15"})
    {
        const std::string family = std::string(dialect) == "protobuf" ? "protobuf_fetch" : "json_fetch";
        OrvaneBench::RegisterFetchSide(family, "unixodbc_bound",
                                       [dialect](benchmark::State& state, const OrvaneBench::FetchSize& size)
                                       { return Fetch<&FetchBound>(state, dialect, size); });
        OrvaneBench::RegisterFetchSide(family, "unixodbc_getdata",
                                       [dialect](benchmark::State& state, const OrvaneBench::FetchSize& size)
                                       { return Fetch<&FetchByGetData>(state, dialect, size); });
    }
    OrvaneBench::RegisterFetchSide("floor_fetch", "bound", &FetchFloor<&FetchBound>);
    OrvaneBench::RegisterFetchSide("floor_fetch", "getdata", &FetchFloor<&FetchByGetData>);
    return true;
}();
} // namespace
