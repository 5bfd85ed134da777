#include "support/utilities/FormatText.h"

#include <cstdio>

namespace Orvane::Support
{
std::string FormatText(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
    {
        return {};
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    va_list formatArgs;
    va_copy(formatArgs, args);
    // The string's own terminator slot takes the NUL vsnprintf writes.
    std::vsnprintf(text.data(), text.size() + 1, format, formatArgs);
    va_end(formatArgs);
    return text;
}
} // namespace Orvane::Support
