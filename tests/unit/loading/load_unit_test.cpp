// The driver library's load unit: the first calls run on what the load built, a second load
// and unload in one process work the same way, and the unload at process exit unwinds the
// load-time globals without a crash or a leak.
#include "../common/TempDirectory.h"

#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

namespace
{
struct Exports
{
    explicit Exports(void* library)
        : allocHandle(reinterpret_cast<decltype(allocHandle)>(::dlsym(library, "SQLAllocHandle"))),
          setEnvAttr(reinterpret_cast<decltype(setEnvAttr)>(::dlsym(library, "SQLSetEnvAttr"))),
          freeHandle(reinterpret_cast<decltype(freeHandle)>(::dlsym(library, "SQLFreeHandle")))
    {
    }

    SQLRETURN (*allocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
    SQLRETURN (*setEnvAttr)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    SQLRETURN (*freeHandle)(SQLSMALLINT, SQLHANDLE);
};

// The first calls of an application: they run on the tables and the platform the load built.
bool AllocateAndFreeHandles(const Exports& odbc)
{
    SQLHANDLE env = SQL_NULL_HANDLE;
    SQLHANDLE dbc = SQL_NULL_HANDLE;
    if (odbc.allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) != SQL_SUCCESS)
    {
        return false;
    }
    const bool done =
        odbc.setEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0) == SQL_SUCCESS &&
        odbc.allocHandle(SQL_HANDLE_DBC, env, &dbc) == SQL_SUCCESS && odbc.freeHandle(SQL_HANDLE_DBC, dbc) == SQL_SUCCESS;
    return odbc.freeHandle(SQL_HANDLE_ENV, env) == SQL_SUCCESS && done;
}

// Runs in a child, so that the exit also unloads the library and its unwinding is checked.
[[noreturn]] void LoadUseAndUnloadTwiceThenExit()
{
    for (int round = 0; round < 2; ++round)
    {
        void* first = ::dlopen(ORVANE_DRIVER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        void* second = ::dlopen(ORVANE_DRIVER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (first == nullptr || second != first)
        {
            std::_Exit(2);
        }
        if (!AllocateAndFreeHandles(Exports(first)))
        {
            std::_Exit(3);
        }
        if (::dlclose(second) != 0 || ::dlclose(first) != 0)
        {
            std::_Exit(4);
        }
    }
    std::exit(0);
}

TEST(LoadUnit, LoadsTwiceServesItsFirstCallsAndUnloadsCleanly)
{
    OrvaneTest::TempDirectory home;
    OrvaneTest::ScopedEnvironment homeVariable("HOME", home.Path().c_str());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadUseAndUnloadTwiceThenExit(), testing::ExitedWithCode(0), "");
}
} // namespace
