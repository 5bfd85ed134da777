// Reads one section of an ini file into a configuration map.
#pragma once

#include "support/settings/ConfigurationReader.h"

namespace Orvane::Support
{
class IniFileConfigurationReader : public ConfigurationReader
{
public:
    // An address inside the driver module: a relative file name is read from its directory.
    void SetModuleHandle(const void* moduleHandle) { m_moduleHandle = moduleHandle; }

    // False when the name is empty or the file cannot be opened; otherwise the map holds the
    // section's pairs (none when the file lacks the section, or every pair when section is
    // null). A malformed line throws ProductException "IniParseError" (file name, line number).
    bool LoadConfiguration(ConfigurationMap& map, const orvane_wstring& fileName,
                           const orvane_wstring* section);

    // The same on a path already resolved; sectionFound tells whether the section is there.
    static bool LoadSection(ConfigurationMap& map, const orvane_wstring& path, const orvane_wstring* section,
                            bool keepNameCase, bool& sectionFound);

private:
    const void* m_moduleHandle = nullptr;
};
} // namespace Orvane::Support
