// The names that trace lines give error numbers: the C library's names 1 to 34, then the socket
// error names in their 10000 + n numbering, 108 entries in all.
#pragma once

#include <array>
#include <cstddef>

namespace Orvane::Support
{
inline constexpr std::size_t kTraceErrnoNameCount = 108;
extern const std::array<const char*, kTraceErrnoNameCount> kTraceErrnoNames;

// The table index of a Linux socket error number above 34, or 0 when it has no entry.
std::size_t TraceErrnoIndexOfLinuxError(int errorNumber) noexcept;
} // namespace Orvane::Support
