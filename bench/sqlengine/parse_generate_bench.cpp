// Rewriting a SELECT the way the driver does before it prepares it: parse under the connection's
// limits, then write the Vazedez text and take it as UTF-8. The baseline is a production SQL
// front end on comparable statements in the same run: SQLite's sqlite3_prepare_v2 (parse, name
// resolution and code generation) against an in-memory database holding the tables.
//
// sql_bi_*: typical BI queries (joins, GROUP BY, HAVING, CASE measures, an IN subquery) of about
// 0.5, 2 and 5 KB. sql_or_chain_* and sql_in_list_*: one long filter from 1 KB to 1 MB, to show
// time linear in the statement length; the baseline of the OR chain is the equivalent IN list,
// since SQLite refuses expressions nested 1000 deep.
#include "../../tests/unit/common/TestDSIObjects.h"
#include "sqlengine/PSParser.h"
#include "support/text/Platform.h"
#include "vazedez/engine/QNSql92Generator.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace
{
using namespace Orvane;

// A BI query with the given number of CASE measures.
std::string BiQuery(int measures)
{
    std::string sql = "SELECT \"t0\".\"region\" AS \"region\", \"t1\".\"category\" AS \"category\", "
                      "COUNT(DISTINCT \"t0\".\"customer_id\") AS \"customers\"";
    for (int i = 0; i < measures; ++i)
    {
        const std::string n = std::to_string(i);
        sql += ", SUM(CASE WHEN \"t0\".\"status\" = 'state" + n +
               "' AND \"t2\".\"segment\" <> 'internal' THEN " +
               "\"t0\".\"amount\" * (1 - \"t0\".\"discount\") WHEN \"t0\".\"status\" = 'void" + n +
               "' THEN 0 ELSE COALESCE(\"t0\".\"fee\", 0) END) AS \"measure_" + n + "\"";
    }
    sql += " FROM \"orders\" \"t0\" INNER JOIN \"products\" \"t1\" ON (\"t0\".\"product_id\" = \"t1\".\"id\")"
           " LEFT OUTER JOIN \"customers\" \"t2\" ON (\"t0\".\"customer_id\" = \"t2\".\"id\")"
           " WHERE (\"t0\".\"order_date\" >= '2020-01-01') AND (\"t0\".\"order_date\" < '2021-01-01')"
           " AND \"t1\".\"category\" IN ('A', 'B', 'C', 'D')"
           " AND \"t0\".\"customer_id\" IN (SELECT \"id\" FROM \"customers\" WHERE \"segment\" = 'retail')"
           " GROUP BY \"t0\".\"region\", \"t1\".\"category\""
           " HAVING SUM(\"t0\".\"amount\") > 1000 ORDER BY 3 DESC LIMIT 100";
    return sql;
}

constexpr const char* kSchema =
    "CREATE TABLE orders (id INTEGER, region TEXT, customer_id INTEGER, product_id INTEGER, status TEXT,"
    " amount REAL, discount REAL, fee REAL, order_date TEXT, x INTEGER);"
    "CREATE TABLE products (id INTEGER, category TEXT);"
    "CREATE TABLE customers (id INTEGER, segment TEXT);";

// A filter of about the given length: "x = 1 OR x = 2 ..." or "x IN (1, 2, ...)".
std::string LongFilter(std::size_t bytes, bool orChain)
{
    std::string sql = orChain ? "SELECT id FROM orders WHERE x = 0" : "SELECT id FROM orders WHERE x IN (0";
    for (int i = 1; sql.size() < bytes; ++i)
    {
        sql += (orChain ? " OR x = " : ", ") + std::to_string(i);
    }
    return orChain ? sql : sql + ")";
}

// The platform the library starts when it loads: the wide strings convert through its converter.
struct PlatformStarted
{
    PlatformStarted() { Support::Platform::InitializePlatform(); }
    ~PlatformStarted() { Support::Platform::UninitializePlatform(); }
};

void Rewrite(benchmark::State& state, const std::string& sql)
{
    const PlatformStarted platform;
    const OrvaneTest::TestDSITree dsi;
    const DSI::IConnection& connection = *dsi.connection;
    const Support::orvane_wstring text = Support::orvane_wstring::FromUTF8(sql);
    for (auto _ : state)
    {
        auto tree = SQLEngine::PSParser::Parse(&connection, text, false);
        Vazedez::QNSql92Generator generator(tree->GetRoot(), true, true);
        benchmark::DoNotOptimize(generator.GenerateSql(tree->GetRoot()).GetAsUTF8());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sql.size()));
}

struct Database
{
    Database()
    {
        if (sqlite3_open(":memory:", &db) != SQLITE_OK ||
            sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        {
            throw std::runtime_error("cannot create the baseline database");
        }
    }
    ~Database() { sqlite3_close(db); }

    sqlite3* db = nullptr;
};

void Prepare(benchmark::State& state, const std::string& sql)
{
    const Database database;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(database.db, sql.c_str(), -1, &check, nullptr) != SQLITE_OK)
    {
        state.SkipWithError(sqlite3_errmsg(database.db));
        return;
    }
    sqlite3_finalize(check);
    for (auto _ : state)
    {
        sqlite3_stmt* statement = nullptr;
        benchmark::DoNotOptimize(sqlite3_prepare_v2(database.db, sql.c_str(), -1, &statement, nullptr));
        sqlite3_finalize(statement);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sql.size()));
}

void Register(const std::string& family, const std::string& ours, const std::string& baseline)
{
    benchmark::RegisterBenchmark((family + "/ours").c_str(),
                                 [ours](benchmark::State& s) { Rewrite(s, ours); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((family + "/baseline").c_str(),
                                 [baseline](benchmark::State& s) { Prepare(s, baseline); })
        ->Unit(benchmark::kMicrosecond);
}

const bool kRegistered = []
{
    for (const auto& [name, measures] : {std::pair{"sql_bi_0.5KB", 1}, {"sql_bi_2KB", 8}, {"sql_bi_5KB", 24}})
    {
        const std::string sql = BiQuery(measures);
        Register(name, sql, sql);
    }
    for (const auto& [name, bytes] : {std::pair{"1KB", std::size_t{1} << 10},
                                      {"32KB", std::size_t{32} << 10},
                                      {"256KB", std::size_t{256} << 10},
                                      {"1MB", std::size_t{1} << 20}})
    {
        Register(std::string("sql_or_chain_") + name, LongFilter(bytes, true), LongFilter(bytes, false));
        Register(std::string("sql_in_list_") + name, LongFilter(bytes, false), LongFilter(bytes, false));
    }
    return true;
}();
} // namespace
