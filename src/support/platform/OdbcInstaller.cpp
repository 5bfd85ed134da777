#include "support/platform/OdbcInstaller.h"

#include <dlfcn.h>

namespace Orvane::Support
{
namespace
{
template <typename T>
void Bind(void* library, const char* name, T& function)
{
    function = reinterpret_cast<T>(dlsym(library, name));
}
} // namespace

const OdbcInstaller& OdbcInstaller::Get()
{
    static const OdbcInstaller installer;
    return installer;
}

OdbcInstaller::OdbcInstaller()
{
    // Kept loaded for the life of the process: the driver manager has it loaded anyway.
    void* library = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        library = dlopen("libodbcinst.so", RTLD_NOW | RTLD_LOCAL);
    }
    if (library == nullptr)
    {
        return;
    }
    Bind(library, "SQLGetPrivateProfileStringW", m_getPrivateProfileStringW);
    Bind(library, "SQLWritePrivateProfileStringW", m_writePrivateProfileStringW);
    Bind(library, "SQLWriteDSNToIniW", m_writeDSNToIniW);
    Bind(library, "SQLRemoveDSNFromIniW", m_removeDSNFromIniW);
    Bind(library, "SQLValidDSNW", m_validDSNW);
    Bind(library, "SQLGetConfigMode", m_getConfigMode);
    Bind(library, "SQLPostInstallerErrorW", m_postInstallerErrorW);
}
} // namespace Orvane::Support
