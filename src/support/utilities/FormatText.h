// printf-style formatting into a std::string, for the writers that take a format and its
// argument list.
#pragma once

#include <cstdarg>
#include <string>

namespace Orvane::Support
{
// The formatted text; empty for a format error. The argument list is copied, not consumed.
std::string FormatText(const char* format, va_list args);
} // namespace Orvane::Support
