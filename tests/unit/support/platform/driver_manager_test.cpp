// The driver manager is found through symbols only unixODBC exports, also when the host loaded it
// with local scope (as a Python extension module does); the installer functions bind at run time.
#include "support/platform/OdbcInstaller.h"
#include "support/platform/PlatformInfo.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace
{
using namespace Orvane::Support;

TEST(DriverManager, UnixOdbcIsRecognisedOnceItIsLoaded)
{
    void* library = dlopen("libodbc.so.2", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_TRUE(PlatformInfo::IsUnixOdbcLoaded());
    const PlatformInfo info;
    EXPECT_EQ(info.GetDriverManagerName(), "unixODBC");
    EXPECT_EQ(info.GetDriverManagerVersion(), "Unknown");
    dlclose(library);
}

TEST(DriverManager, TheInstallerFunctionsAreBound)
{
    const OdbcInstaller& installer = OdbcInstaller::Get();
    ASSERT_TRUE(installer.IsAvailable());
    EXPECT_NE(installer.m_userIniFileName, nullptr);
    EXPECT_NE(installer.m_systemIniFileName, nullptr);
    EXPECT_NE(installer.m_getConfigMode, nullptr);
    EXPECT_TRUE(installer.CanWriteDSNs());
}
} // namespace
