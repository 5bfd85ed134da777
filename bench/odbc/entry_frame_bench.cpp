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
// One environment and one connection, allocated through the exports with the Vazedez driver,
// whichever case runs first; ok says both were made.
struct Handles
{
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    bool ok = false;

    Handles()
    {
        Orvane::DSI::SharedSingletonManager::SetDriverFactory(&Orvane::Vazedez::CreateDriver);
        ok = SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)) &&
             SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION,
                                         reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0)) &&
             SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
    }
    // Freed before the process's other globals go: the last environment takes the driver along.
    ~Handles()
    {
        if (dbc != nullptr)
        {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        }
        if (env != nullptr)
        {
            SQLFreeHandle(SQL_HANDLE_ENV, env);
        }
    }
};

Handles& TheHandles()
{
    static Handles handles;
    return handles;
}

// The connection of the handles, none when they could not be made; a case without one reports
// the error instead of reading through a null handle.
SQLHDBC Connection(benchmark::State& state)
{
    const Handles& handles = TheHandles();
    if (!handles.ok)
    {
        state.SkipWithError("no environment and connection");
        return nullptr;
    }
    return handles.dbc;
}

void ConnectAttr_Ours(benchmark::State& state)
{
    const SQLHDBC dbc = Connection(state);
    if (dbc == nullptr)
    {
        return;
    }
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
    const SQLHDBC dbc = Connection(state);
    Orvane::ODBC::Driver* driver = dbc != nullptr ? Orvane::ODBC::Driver::GetExistingDriver() : nullptr;
    Orvane::ODBC::Connection* connection = driver != nullptr ? driver->GetConnection(dbc) : nullptr;
    if (connection == nullptr)
    {
        if (dbc != nullptr)
        {
            state.SkipWithError("the connection handle has no connection");
        }
        return;
    }
    SQLUINTEGER value = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(connection->SQLGetConnectAttr(SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(ConnectAttr_Baseline)->Name("odbc_entry_frame/baseline");
} // namespace
