// The driver library as unixODBC loads it: every symbol resolves at load, and it exports only the
// ODBC functions and the DSN-setup entry points, nothing of the layers inside it.
#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> DefinedExports(const std::string& library)
{
    std::vector<std::string> names;
    const std::string command = "nm -D --defined-only " + library;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
    {
        return names;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr)
    {
        std::istringstream fields(line);
        std::string address, kind, name;
        fields >> address >> kind >> name;
        if (!name.empty())
        {
            names.push_back(name);
        }
    }
    return names;
}

TEST(DriverLibrary, LoadsWithEverySymbolResolvedAndExportsOnlyTheOdbcFunctions)
{
    void* library = ::dlopen(ORVANE_DRIVER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    EXPECT_EQ(::dlsym(library, "_ZN6Orvane7Vazedez12CreateDriverERPKv"), nullptr);
    EXPECT_EQ(::dlclose(library), 0);
    for (const std::string& name : DefinedExports(ORVANE_DRIVER_LIBRARY))
    {
        const bool allowed = name.rfind("SQL", 0) == 0 || name == "ConfigDSN" || name == "ConfigDSNW";
        // The version nodes the linker adds are no functions.
        EXPECT_TRUE(allowed || name.find('@') != std::string::npos || name.rfind("VERS", 0) == 0) << name;
    }
}
} // namespace
