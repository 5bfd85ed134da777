#include "support/files/IFile.h"

#include <cstdio>
#include <memory>

namespace Orvane::Support
{
std::uint64_t IFile::Write(const orvane_wstring& text)
{
    const std::string bytes = text.GetAsAnsiString();
    return Write(bytes.data(), bytes.size());
}

std::uint64_t IFile::WriteFormatted(const char* format, va_list args)
{
    constexpr std::size_t STACK_SIZE = 256;
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
    {
        return 0;
    }
    char stackBuffer[STACK_SIZE];
    std::unique_ptr<char[]> heapBuffer;
    char* buffer = stackBuffer;
    if (static_cast<std::size_t>(length) >= STACK_SIZE)
    {
        heapBuffer = std::make_unique<char[]>(static_cast<std::size_t>(length) + 1);
        buffer = heapBuffer.get();
    }
    va_list formatArgs;
    va_copy(formatArgs, args);
    std::vsnprintf(buffer, static_cast<std::size_t>(length) + 1, format, formatArgs);
    va_end(formatArgs);
    return Write(buffer, static_cast<std::uint64_t>(length));
}
} // namespace Orvane::Support
