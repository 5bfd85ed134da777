// Writes values of a registry key: the counterpart of RegistryConfigurationReader on the same ini
// files. The root's file is changed in one step under the lock of every writer of the driver
// (RewriteFileLocked): a reader sees the old file or the new one, and two writers never lose each
// other's value.
#pragma once

#include "support/settings/RegistryConfigurationReader.h"

namespace Orvane::Support
{
class RegistryConfigurationWriter
{
public:
    // Sets name=value in the key's section (creating the section, the file and its folder when
    // missing; other lines stay as they are). Returns 0, or the errno value of the failure:
    // EINVAL for a value the file cannot hold (a line end, "#" or ";", which start comments).
    static int SetValue(RegistryRoot root, const orvane_wstring& keyPath, const orvane_wstring& name,
                        const orvane_wstring& value);
};
} // namespace Orvane::Support
