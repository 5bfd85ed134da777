/*
 * Splits paths as text and makes, removes or renames files through the C library, with names
 * passed as UTF-8. Only CreateFileDirectory throws; RemoveFile and RenameFile hand back the
 * library's result.
 */
#include "support/files/FileSystemUtils.h"

#include "support/exceptions/ProductException.h"
#include "support/files/SystemErrorText.h"
#include "support/trace/TraceMacros.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace Orvane::Support::FileSystemUtils
{
void CreateFileDirectory(const orvane_wstring& filePath)
{
    orvane_wstring directory;
    orvane_wstring fileName;
    SplitPath(filePath, directory, fileName);
    // A bare file name lies in the current directory, so there is nothing to create.
    if (directory.IsEmpty())
    {
        return;
    }
    const std::string path = directory.GetAsUTF8();
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    {
        return;
    }
    // EEXIST counts as success, since another process may create the directory between the stat
    // and this call. Mode 0700 gives access to the owner alone.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    {
        const MessageParameters msgParams{filePath, GetLastErrorMessage()};
        ORVANE_THROW(ProductException("CannotOpenFile", msgParams));
    }
}

int RemoveFile(const orvane_wstring& path)
{
    return std::remove(path.GetAsUTF8().c_str());
}

int RenameFile(const orvane_wstring& oldPath, const orvane_wstring& newPath)
{
    // On POSIX an existing file at the new path is replaced.
    return std::rename(oldPath.GetAsUTF8().c_str(), newPath.GetAsUTF8().c_str());
}

void SplitPath(const orvane_wstring& path, orvane_wstring& directory, orvane_wstring& fileName)
{
    const std::u16string text = path.GetAsWString();
    const std::size_t separator = text.find_last_of(u"/\\");
    if (separator == std::u16string::npos)
    {
        directory = orvane_wstring();
        fileName = path;
        return;
    }
    // "/a/b.log" has its last separator at 2 and gives "/a/" and "b.log"; a path ending in a
    // separator gives an empty file name.
    directory = orvane_wstring(text.substr(0, separator + 1));
    fileName = orvane_wstring(text.substr(separator + 1));
}

void SplitFileExtension(const orvane_wstring& path, orvane_wstring& base, orvane_wstring& extension)
{
    const std::u16string text = path.GetAsWString();
    const std::size_t dot = text.rfind(u'.');
    // "a.log" has its dot at 1 and stays whole with no extension, while "ab.log" gives "ab" and
    // ".log".
    if (dot == std::u16string::npos || dot < 2)
    {
        base = path;
        extension = orvane_wstring();
        return;
    }
    base = orvane_wstring(text.substr(0, dot));
    extension = orvane_wstring(text.substr(dot));
}
} // namespace Orvane::Support::FileSystemUtils
