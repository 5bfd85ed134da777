// The cost of the entry frame: an attribute read through the export (trace and log levels
// tested, the handle found by value, the event hook, the exception guard) against the same read
// through the connection's handle method, which the export wraps.
#include "dsi/SharedSingletonManager.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "vazedez/engine/QNDriver.h"

#include <benchmark/benchmark.h>

namespace
{
// One environment and one connection, allocated through the exports with the Vazedez driver.
struct Handles
{
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;

    Handles()
    {
        Orvane::DSI::SharedSingletonManager::SetDriverFactory(&Orvane::Vazedez::CreateDriver);
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    }
    // Freed before the process's other globals go: the last environment takes the driver along.
    ~Handles()
    {
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

Handles& TheHandles()
{
    static Handles handles;
    return handles;
}

void ConnectAttr_Ours(benchmark::State& state)
{
    const SQLHDBC dbc = TheHandles().dbc;
    SQLUINTEGER value = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(SQLGetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(ConnectAttr_Ours)->Name("odbc_entry_frame/ours");

void ConnectAttr_Baseline(benchmark::State& state)
{
    // The handles first: the environment brings the driver into being (this case may run first).
    const SQLHDBC dbc = TheHandles().dbc;
    Orvane::ODBC::Connection& connection = *Orvane::ODBC::Driver::Current().GetConnection(dbc);
    SQLUINTEGER value = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(connection.SQLGetConnectAttr(SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(ConnectAttr_Baseline)->Name("odbc_entry_frame/baseline");
} // namespace
