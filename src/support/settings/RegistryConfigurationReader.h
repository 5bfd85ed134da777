// Reads a key of the registry into a configuration map. The registry is a pair of ini files, one
// for the current user ($HOME/.orvane/registry.ini) and one for the machine
// (/etc/orvane/registry.ini), both moved into $ORVANE_REGISTRY_DIR (user.ini, machine.ini) when
// that is set; a key path is a section name, its values are name=value lines. A value written
// "dword:<decimal>" or "qword:<decimal>" is a 32- or 64-bit number, any other value a string.
#pragma once

#include "support/settings/ConfigurationReader.h"

namespace Orvane::Support
{
enum class RegistryRoot
{
    CurrentUser,
    LocalMachine,
};

// The file that holds a root's keys.
orvane_wstring GetRegistryFilePath(RegistryRoot root);

class RegistryConfigurationReader : public ConfigurationReader
{
public:
    // Root "HKEY_LOCAL_MACHINE" reads the machine only, an empty root the current user and then
    // the machine, any other root the current user only. A key that does not open leaves the map
    // unchanged. Values named "" or D, DR, ..., DRIVER are skipped.
    void LoadConfigurationFromKey(ConfigurationMap& map, const std::string& rootName,
                                  const orvane_wstring& keyPath, const orvane_wstring* subKey);
    // The key itself, with no sub-key.
    void LoadConfiguration(ConfigurationMap& map, const std::string& rootName, const orvane_wstring& keyPath);
};
} // namespace Orvane::Support
