// The few path and directory operations that log rotation and the file classes need.
#pragma once

#include "support/text/orvane_wstring.h"

namespace Orvane::Support::FileSystemUtils
{
// Creates the last directory of the path when it is missing (parents are not created);
// throws "CannotOpenFile" with the path and the system error text when that fails.
void CreateFileDirectory(const orvane_wstring& filePath);
// 0 on success.
int RemoveFile(const orvane_wstring& path);
int RenameFile(const orvane_wstring& oldPath, const orvane_wstring& newPath);
// At the last '/' or '\': the directory keeps the separator; no separator gives a null directory.
void SplitPath(const orvane_wstring& path, orvane_wstring& directory, orvane_wstring& fileName);
// At the last '.', when it stands at position 2 or later: the extension keeps the dot.
void SplitFileExtension(const orvane_wstring& path, orvane_wstring& base, orvane_wstring& extension);
} // namespace Orvane::Support::FileSystemUtils
