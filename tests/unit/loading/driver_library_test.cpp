// The driver library as unixODBC loads it: every symbol resolves at load, and it exports only the
// ODBC functions and the DSN-setup entry points, nothing of the layers inside it.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cctype>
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

// The names the version script lists, without the local wildcard.
std::vector<std::string> ListedExports()
{
    std::vector<std::string> names;
    std::ifstream script(ORVANE_EXPORT_LIST);
    std::string line;
    while (std::getline(script, line))
    {
        // A listed name: letters and digits, then ';'.
        const std::size_t first = line.find_first_not_of(' ');
        const std::size_t semicolon = line.find(';');
        if (first == std::string::npos || semicolon == std::string::npos || semicolon <= first)
        {
            continue;
        }
        std::string name = line.substr(first, semicolon - first);
        if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) != 0; }))
        {
            continue;
        }
        names.push_back(name);
    }
    return names;
}

TEST(DriverLibrary, ExportsExactlyWhatTheVersionScriptLists)
{
    std::vector<std::string> listed = ListedExports();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "ConfigDSN"), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "ConfigDSNW"), 1);
    std::vector<std::string> exported;
    for (const std::string& name : DefinedExports(ORVANE_DRIVER_LIBRARY))
    {
        if (name.find('@') == std::string::npos && name.rfind("VERS", 0) != 0)
        {
            exported.push_back(name);
        }
    }
    std::sort(listed.begin(), listed.end());
    std::sort(exported.begin(), exported.end());
    EXPECT_EQ(exported, listed);
}
} // namespace
