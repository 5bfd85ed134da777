// The driver library as unixODBC loads it: every symbol resolves at load, and it exports only the
// ODBC functions and the DSN-setup entry points, nothing of the layers inside it; unixODBC's
// installer lists the driver's DSN fields through it.
#include "../common/ShellQuoted.h"
#include "../common/TempDirectory.h"
#include "../common/VersionScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <odbcinstext.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> DefinedExports(const std::string& library)
{
    std::vector<std::string> names;
    const std::string command = "nm -D --defined-only " + OrvaneTest::ShellQuoted(library);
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
        const bool allowed = name.rfind("SQL", 0) == 0 || name == "ConfigDSN" || name == "ConfigDSNW" ||
                             name == "ODBCINSTGetProperties";
        // The version nodes the linker adds are no functions.
        EXPECT_TRUE(allowed || name.find('@') != std::string::npos || name.rfind("VERS", 0) == 0) << name;
    }
}

// The names the version script lists, without the local wildcard.
std::vector<std::string> ListedExports()
{
    return OrvaneTest::VersionScriptNames(ORVANE_EXPORT_LIST);
}

TEST(DriverLibrary, ExportsExactlyWhatTheVersionScriptLists)
{
    std::vector<std::string> listed = ListedExports();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "ConfigDSN"), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "ConfigDSNW"), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "ODBCINSTGetProperties"), 1);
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

// What unixODBC's setup tools show for a new DSN of the driver: the installer loads the library the
// odbcinst.ini Setup line names and asks it for its fields.
TEST(DriverLibrary, TheInstallerListsTheDsnFieldsWithTheirDefaults)
{
    OrvaneTest::TempDirectory directory;
    directory.Write("odbcinst.ini",
                    "[Vazedez]\nDriver=" ORVANE_DRIVER_LIBRARY "\nSetup=" ORVANE_DRIVER_LIBRARY "\n");
    directory.Write("odbc.ini", "");
    std::filesystem::create_directories(directory.Path() / "registry");
    // The driver's registry key changes a default, as it does for a DSN the setup adds.
    directory.Write("registry/machine.ini", "[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\nPort=9443\n");
    const OrvaneTest::ScopedEnvironment system("ODBCSYSINI", directory.Path().c_str());
    const OrvaneTest::ScopedEnvironment user("ODBCINI", directory.File("odbc.ini").c_str());
    const OrvaneTest::ScopedEnvironment registry("ORVANE_REGISTRY_DIR", directory.File("registry").c_str());
    void* installer = ::dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(installer, nullptr) << ::dlerror();
    const auto construct = reinterpret_cast<decltype(&ODBCINSTConstructProperties)>(
        ::dlsym(installer, "ODBCINSTConstructProperties"));
    const auto destruct = reinterpret_cast<decltype(&ODBCINSTDestructProperties)>(
        ::dlsym(installer, "ODBCINSTDestructProperties"));
    ASSERT_TRUE(construct != nullptr && destruct != nullptr);

    HODBCINSTPROPERTY first = nullptr;
    char driver[] = "Vazedez";
    ASSERT_EQ(construct(driver, &first), ODBCINST_SUCCESS);
    struct Field
    {
        std::string value;
        int prompt;
        std::vector<std::string> choices;
    };
    std::vector<std::string> names;
    std::map<std::string, Field> fields;
    for (HODBCINSTPROPERTY property = first; property != nullptr; property = property->pNext)
    {
        Field field{property->szValue, property->nPromptType, {}};
        for (char** choice = property->aPromptData; choice != nullptr && *choice != nullptr; ++choice)
        {
            field.choices.emplace_back(*choice);
        }
        names.emplace_back(property->szName);
        fields[property->szName] = field;
    }
    EXPECT_EQ(destruct(&first), ODBCINST_SUCCESS);
    ::dlclose(installer);

    const std::vector<std::string> switches{"0", "1"};
    const std::pair<const char*, Field> expected[] = {
        {"Host", {"localhost", ODBCINST_PROMPTTYPE_TEXTEDIT, {}}},
        {"Port", {"9443", ODBCINST_PROMPTTYPE_TEXTEDIT, {}}},
        {"AuthMech", {"0", ODBCINST_PROMPTTYPE_LISTBOX, {"0", "1", "2", "3"}}},
        {"UID", {"", ODBCINST_PROMPTTYPE_TEXTEDIT, {}}},
        {"RowsFetchPerBlock", {"10000", ODBCINST_PROMPTTYPE_TEXTEDIT, {}}},
        {"EnableDoubleBuffer", {"1", ODBCINST_PROMPTTYPE_LISTBOX, switches}},
        {"HTTPPath", {"", ODBCINST_PROMPTTYPE_TEXTEDIT, {}}},
        {"SSL", {"0", ODBCINST_PROMPTTYPE_LISTBOX, switches}},
        {"AllowSelfSignedServerCert", {"0", ODBCINST_PROMPTTYPE_LISTBOX, switches}},
    };
    for (const auto& [name, field] : expected)
    {
        ASSERT_EQ(fields.count(name), 1u) << name;
        EXPECT_EQ(fields[name].value, field.value) << name;
        EXPECT_EQ(fields[name].prompt, field.prompt) << name;
        EXPECT_EQ(fields[name].choices, field.choices) << name;
    }
    EXPECT_EQ(fields["TrustedCerts"].prompt, ODBCINST_PROMPTTYPE_FILENAME);
    const std::string certificates = fields["TrustedCerts"].value;
    EXPECT_TRUE(certificates.size() > 12 &&
                certificates.compare(certificates.size() - 12, 12, "/cacerts.pem") == 0)
        << certificates;
    EXPECT_EQ(
        std::find(names.begin(), names.end(), "UID") - std::find(names.begin(), names.end(), "AuthMech"), 1);
    // Such a tool writes what it shows: a clear password would land in odbc.ini.
    EXPECT_EQ(fields.count("PWD") + fields.count("EncryptedPWD"), 0u);
    EXPECT_EQ(names.size(), fields.size()) << "each field once";
}
} // namespace
