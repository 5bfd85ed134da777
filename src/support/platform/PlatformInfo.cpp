#include "support/platform/PlatformInfo.h"

#include <dlfcn.h>

namespace Orvane::Support
{
namespace
{
// Exported by unixODBC's driver manager and by no other one.
constexpr const char* kUnixOdbcSymbols[] = {"uodbc_open_stats", "ODBCSetTryWaitValue"};

bool HasUnixOdbcSymbol(void* scope)
{
    for (const char* symbol : kUnixOdbcSymbols)
    {
        if (dlsym(scope, symbol) != nullptr)
        {
            return true;
        }
    }
    return false;
}
} // namespace

PlatformInfo::PlatformInfo()
    : m_driverManagerName(IsUnixOdbcLoaded() ? kDefaultDriverManagerName : kUnknownDriverManagerName)
{
}

bool PlatformInfo::IsUnixOdbcLoaded()
{
    if (HasUnixOdbcSymbol(RTLD_DEFAULT))
    {
        return true;
    }
    // A host that loaded the driver manager with local scope (a Python extension module, say)
    // hides its symbols from the default search: ask the loaded library itself.
    for (const char* name : {"libodbc.so.2", "libodbc.so"})
    {
        if (void* library = dlopen(name, RTLD_NOW | RTLD_NOLOAD))
        {
            const bool found = HasUnixOdbcSymbol(library);
            dlclose(library);
            if (found)
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace Orvane::Support
