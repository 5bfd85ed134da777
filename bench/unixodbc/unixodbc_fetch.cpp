// Fetching the local query server's speed table through unixODBC as an application does: the
// built driver library loaded by the driver manager (a registry of its own in a temporary
// ODBCSYSINI), SQLExecDirect, then SQLFetch into bound columns (BIGINT, INTEGER, DOUBLE,
// VARCHAR, TIMESTAMP) with rowsets of 1000 rows, or SQLGetData of the same columns row by row.
// Its baseline (the same HTTP exchanges with a plain protobuf parse, no ODBC) is the case
// "protobuf_fetch_<N>/baseline" of orvane_bench: this program cannot share a process with it, as
// the driver library and that program both register the same protobuf messages. Each case
// reports the process's peak resident memory while it ran (peak_rss_mib).
#include "../../tests/unit/common/QueryServerProcess.h"
#include "../../tests/unit/common/TempDirectory.h"
#include "../common/PeakRss.h"

#include <sql.h>
#include <sqlext.h>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr SQLULEN kRowset = 1000;
constexpr SQLLEN kNameBytes = 40;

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

// The driver registered in a temporary registry, and one connection per speed-table size.
class Connections
{
public:
    Connections()
    {
        m_registry.Write("odbcinst.ini", "[Vazedez]\nDriver=" + std::string(ORVANE_DRIVER_LIBRARY) + "\n");
        m_registry.Write("odbc.ini", "");
        ::setenv("ODBCSYSINI", m_registry.Path().c_str(), 1);
        ::setenv("ODBCINI", m_registry.File("odbc.ini").c_str(), 1);
        ::setenv("HOME", m_registry.Path().c_str(), 1);
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment);
        SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0);
    }

    SQLHDBC For(std::int64_t rows)
    {
        auto& entry = m_connections[rows];
        if (!entry.server)
        {
            entry.server = std::make_unique<OrvaneTest::QueryServerProcess>(
                std::vector<std::string>{"--dialects", "protobuf", "--speed-rows", std::to_string(rows)});
            SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &entry.connection);
            const std::string text = "DRIVER={Vazedez};Host=127.0.0.1;Port=" + entry.server->PortText();
            Require(SQLDriverConnect(entry.connection, nullptr, Text(text.c_str()), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT),
                    SQL_HANDLE_DBC, entry.connection, "SQLDriverConnect");
        }
        return entry.connection;
    }

private:
    struct Entry
    {
        std::unique_ptr<OrvaneTest::QueryServerProcess> server;
        SQLHDBC connection = nullptr;
    };
    OrvaneTest::TempDirectory m_registry;
    SQLHENV m_environment = nullptr;
    std::map<std::int64_t, Entry> m_connections;
};

Connections& Shared()
{
    static Connections connections;
    return connections;
}

// The speed table's ID, QTY, RATIO, NAME and STAMP columns (1, 2, 4, 5, 7).
struct BoundRowset
{
    std::vector<SQLBIGINT> id = std::vector<SQLBIGINT>(kRowset);
    std::vector<SQLINTEGER> quantity = std::vector<SQLINTEGER>(kRowset);
    std::vector<SQLDOUBLE> ratio = std::vector<SQLDOUBLE>(kRowset);
    std::vector<SQLCHAR> name = std::vector<SQLCHAR>(kRowset * kNameBytes);
    std::vector<SQL_TIMESTAMP_STRUCT> stamp = std::vector<SQL_TIMESTAMP_STRUCT>(kRowset);
    std::vector<SQLLEN> indicators = std::vector<SQLLEN>(5 * kRowset);
    SQLULEN fetched = 0;

    void Bind(SQLHSTMT statement)
    {
        Require(SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kRowset), 0),
                SQL_HANDLE_STMT, statement, "SQLSetStmtAttr");
        Require(SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_HANDLE_STMT, statement,
                "SQLSetStmtAttr");
        const struct
        {
            SQLUSMALLINT column;
            SQLSMALLINT type;
            SQLPOINTER buffer;
            SQLLEN size;
        } columns[] = {{1, SQL_C_SBIGINT, id.data(), sizeof(SQLBIGINT)},
                       {2, SQL_C_SLONG, quantity.data(), sizeof(SQLINTEGER)},
                       {4, SQL_C_DOUBLE, ratio.data(), sizeof(SQLDOUBLE)},
                       {5, SQL_C_CHAR, name.data(), kNameBytes},
                       {7, SQL_C_TYPE_TIMESTAMP, stamp.data(), sizeof(SQL_TIMESTAMP_STRUCT)}};
        for (std::size_t i = 0; i < std::size(columns); ++i)
        {
            Require(SQLBindCol(statement, columns[i].column, columns[i].type, columns[i].buffer, columns[i].size,
                               &indicators[i * kRowset]),
                    SQL_HANDLE_STMT, statement, "SQLBindCol");
        }
    }
};

std::int64_t FetchBound(SQLHDBC connection)
{
    SQLHSTMT statement = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
    BoundRowset rowset;
    rowset.Bind(statement);
    Require(SQLExecDirect(statement, Text("SELECT * FROM SPEED"), SQL_NTS), SQL_HANDLE_STMT, statement,
            "SQLExecDirect");
    std::int64_t rows = 0;
    SQLRETURN rc;
    while ((rc = SQLFetch(statement)) != SQL_NO_DATA)
    {
        Require(rc, SQL_HANDLE_STMT, statement, "SQLFetch");
        benchmark::DoNotOptimize(rowset.id[rowset.fetched - 1]);
        rows += static_cast<std::int64_t>(rowset.fetched);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return rows;
}

std::int64_t FetchByGetData(SQLHDBC connection)
{
    SQLHSTMT statement = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
    Require(SQLExecDirect(statement, Text("SELECT * FROM SPEED"), SQL_NTS), SQL_HANDLE_STMT, statement,
            "SQLExecDirect");
    SQLBIGINT id;
    SQLINTEGER quantity;
    SQLDOUBLE ratio;
    SQLCHAR name[kNameBytes];
    SQL_TIMESTAMP_STRUCT stamp;
    SQLLEN indicator;
    std::int64_t rows = 0;
    SQLRETURN rc;
    while ((rc = SQLFetch(statement)) != SQL_NO_DATA)
    {
        Require(rc, SQL_HANDLE_STMT, statement, "SQLFetch");
        SQLGetData(statement, 1, SQL_C_SBIGINT, &id, 0, &indicator);
        SQLGetData(statement, 2, SQL_C_SLONG, &quantity, 0, &indicator);
        SQLGetData(statement, 4, SQL_C_DOUBLE, &ratio, 0, &indicator);
        SQLGetData(statement, 5, SQL_C_CHAR, name, sizeof name, &indicator);
        SQLGetData(statement, 7, SQL_C_TYPE_TIMESTAMP, &stamp, 0, &indicator);
        benchmark::DoNotOptimize(id);
        ++rows;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return rows;
}

template <std::int64_t rows, std::int64_t (*fetch)(SQLHDBC)> void Fetch(benchmark::State& state)
{
    try
    {
        SQLHDBC connection = Shared().For(rows);
        // The first read has the server encode its frames; the timed ones read them from its cache.
        if (fetch(connection) != rows)
        {
            state.SkipWithError("rows missing");
            return;
        }
        OrvaneBench::ResetPeakRss();
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(fetch(connection));
        }
    }
    catch (const std::exception& e)
    {
        state.SkipWithError(e.what());
        return;
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["peak_rss_mib"] = OrvaneBench::PeakRssMib();
}
} // namespace

// "ours" beside orvane_bench's "protobuf_fetch_<N>/baseline": bench/run reports the pairs.
BENCHMARK(Fetch<10000, FetchBound>)->Name("protobuf_fetch_10k/unixodbc_bound")->Unit(benchmark::kMillisecond);
BENCHMARK(Fetch<100000, FetchBound>)->Name("protobuf_fetch_100k/unixodbc_bound")->Unit(benchmark::kMillisecond);
BENCHMARK(Fetch<1000000, FetchBound>)->Name("protobuf_fetch_1M/unixodbc_bound")->Unit(benchmark::kMillisecond);
BENCHMARK(Fetch<1000000, FetchByGetData>)->Name("protobuf_fetch_1M/unixodbc_getdata")->Unit(benchmark::kMillisecond);
