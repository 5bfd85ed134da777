// Writes the lines of one log file and rotates it by size: name.log, name.1.log, ...,
// name.<count-1>.log. The file opens at the first line; all writes hold the handler's lock.
#pragma once

#include "support/exceptions/ErrorException.h"
#include "support/files/TextFile.h"
#include "support/platform/threading/CriticalSection.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane::Support
{
class FileHandler
{
public:
    // A count of 0 throws InvalidArgumentException; counts above the maximum are capped. A
    // maximum size of 0 never rotates.
    FileHandler(const orvane_wstring& path, std::uint32_t maximumSize, std::uint32_t count);

    // Tries to open the file while no open has succeeded yet; true when lines can be written.
    bool IsUsable();
    // Writes the formatted line and "\r\n", then rotates when the file has reached the maximum.
    // Throws when the file cannot be opened or written.
    void Write(const char* format, va_list args);

    const std::vector<orvane_wstring>& GetRotationNames() const { return m_names; }
    // Why the file could not be opened at the last try, while it is not open; null otherwise.
    std::unique_ptr<ErrorException> GetOpenFailure();

private:
    void Rotate();

    bool m_opened = false;
    std::uint32_t m_maximumSize;
    std::uint32_t m_count;
    CriticalSection m_lock;
    orvane_wstring m_path;
    std::unique_ptr<TextFile> m_file;
    std::unique_ptr<ErrorException> m_openFailure;
    std::vector<orvane_wstring> m_names;
};
} // namespace Orvane::Support
