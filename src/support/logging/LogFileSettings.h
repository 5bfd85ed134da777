// How the LogFileSize and LogFileCount settings read.
#pragma once

#include <cstdint>
#include <string_view>

namespace Orvane::Support
{
inline constexpr std::uint32_t kDefaultLogFileCount = 50;
// Each rotation renames every file, so a huge count costs on every rotation: it is capped.
inline constexpr std::uint32_t kMaximumLogFileCount = 1000;
inline constexpr std::uint32_t kDefaultLogFileSize = 20u * 1024u * 1024u;

// Empty, 0 or unreadable: 50; above the maximum: the maximum.
std::uint32_t ParseLogFileCount(std::string_view text);
// A decimal number with an optional unit K, M or G and an optional trailing b/B ("10M", "1.5K",
// "10 mb"); 0 means never rotate; empty, negative or unreadable: 20 MiB; too large: 4294967295.
std::uint32_t ParseLogFileSize(std::string_view text);
} // namespace Orvane::Support
