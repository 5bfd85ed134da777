/*
 * Loads the values of one registry key, kept as a section of an ini file, into the caller's map.
 * The root name picks one or two files to try in order. The first file that has the section
 * supplies every value, and its names are filtered and its texts turned into numbers or strings on
 * the way. The path lookup is shared with the writer, so both work on the same files.
 */
#include "support/settings/RegistryConfigurationReader.h"

#include "support/settings/IniFileConfigurationReader.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace Orvane::Support
{
namespace
{
// The test runs backwards: the name must be a prefix of DRIVER. So "dri" is skipped, while
// "DRIVERS" is longer than the word and is kept.
bool IsSkippedName(const orvane_wstring& name)
{
    const std::string upper = ToUpperCase(name).GetAsUTF8();
    return upper.empty() || std::string_view("DRIVER").starts_with(upper);
}

// A string value as wide text, or a number written "dword:" / "qword:" as its decimal text.
Variant TypedValue(const Variant& raw)
{
    const std::string text = raw.GetStringValue();
    for (const auto& [prefix, type] : {std::pair{std::string_view("dword:"), kVariantUint32},
                                       std::pair{std::string_view("qword:"), kVariantUint64}})
    {
        if (text.starts_with(prefix))
        {
            std::uint64_t value = 0;
            const char* begin = text.data() + prefix.size();
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(begin, end, value);
            const bool fits = type == kVariantUint64 || value <= 0xFFFFFFFFu;
            // The digits must run to the end and fit the type. "dword:42" gives the number 42, but
            // "dword:42x" and "dword:4294967296" fall through and stay strings, prefix included.
            if (error == std::errc() && stop == end && fits)
            {
                return Variant::FromUnsigned(value, type);
            }
        }
    }
    return Variant(raw.GetWStringValue());
}
} // namespace

orvane_wstring GetRegistryFilePath(RegistryRoot root)
{
    const bool user = root == RegistryRoot::CurrentUser;
    if (const char* directory = std::getenv("ORVANE_REGISTRY_DIR");
        directory != nullptr && *directory != '\0')
    {
        return orvane_wstring(std::string(directory) + (user ? "/user.ini" : "/machine.ini"));
    }
    if (!user)
    {
        return orvane_wstring("/etc/orvane/registry.ini");
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
    {
        // An empty path means the user has no registry: the reader goes on to the next root and
        // the writer returns ENOENT.
        return orvane_wstring();
    }
    return orvane_wstring(std::string(home) + "/.orvane/registry.ini");
}

void RegistryConfigurationReader::LoadConfigurationFromKey(ConfigurationMap& map, const std::string& rootName,
                                                           const orvane_wstring& keyPath,
                                                           const orvane_wstring* subKey)
{
    orvane_wstring key = keyPath;
    if (subKey != nullptr)
    {
        key += orvane_wstring("\\") + *subKey;
    }
    std::vector<RegistryRoot> roots;
    if (rootName == "HKEY_LOCAL_MACHINE")
    {
        roots = {RegistryRoot::LocalMachine};
    }
    else if (rootName.empty())
    {
        roots = {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine};
    }
    else
    {
        roots = {RegistryRoot::CurrentUser};
    }
    for (RegistryRoot root : roots)
    {
        const orvane_wstring path = GetRegistryFilePath(root);
        if (path.IsEmpty())
        {
            continue;
        }
        // A fresh map for each root keeps anything read from a root that fails out of the caller's
        // map.
        ConfigurationMap values;
        bool keyFound = false;
        if (!IniFileConfigurationReader::LoadSection(values, path, &key, true, keyFound) || !keyFound)
        {
            continue;
        }
        // The first root whose key opens decides alone; the two are never merged.
        for (const auto& [name, value] : values)
        {
            if (IsSkippedName(name))
            {
                continue;
            }
            // An entry the caller's map already holds under this name is replaced.
            map.insert_or_assign(GetKeepNameCase() ? name : ToUpperCase(name), TypedValue(value));
        }
        // A key that is found ends the search even when it is empty or all its names were skipped.
        return;
    }
}

void RegistryConfigurationReader::LoadConfiguration(ConfigurationMap& map, const std::string& rootName,
                                                    const orvane_wstring& keyPath)
{
    LoadConfigurationFromKey(map, rootName, keyPath, nullptr);
}
} // namespace Orvane::Support
