/*
 * Both helpers turn text into bytes and pass them to the virtual Write, so a file class implements
 * just the raw one.
 */
#include "support/files/IFile.h"

#include "support/utilities/FormatText.h"

namespace Orvane::Support
{
std::uint64_t IFile::Write(const orvane_wstring& text)
{
    const std::string bytes = text.GetAsAnsiString();
    return Write(bytes.data(), bytes.size());
}

std::uint64_t IFile::WriteFormatted(const char* format, va_list args)
{
    const std::string text = FormatText(format, args);
    return Write(text.data(), text.size());
}
} // namespace Orvane::Support
