// The directory of the driver module (message files, the ini file and the certificate bundle
// are looked up there) and the relative-path test.
#pragma once

#include "support/text/orvane_wstring.h"

#include <string>

namespace Orvane::Support
{
// The directory, ending in "/", of the module that holds the given address (a symbol of the
// library). Computed once: later calls return the same text whatever they pass. Empty (and
// tried again next time) when the module's path cannot be found.
const orvane_wstring& GetModuleDirectory(const void* moduleHandle);
// The same directory as the bytes of the path ("" when unknown), for names handed on to the
// system unchanged (file paths given to other libraries).
std::string GetModuleDirectoryBytes(const void* moduleHandle);

// True for a null or empty text, a text beginning with "." and any path not rooted at "/".
bool IsRelativePath(const orvane_wstring& path);
bool IsRelativePath(const std::string& path);
} // namespace Orvane::Support
