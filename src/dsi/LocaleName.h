// Locale names as they reach file paths (message files per locale): letters, digits and '-' only,
// so a setting such as "../../x" can never name another folder.
#pragma once

#include <cstddef>
#include <string_view>

namespace Orvane::DSI
{
inline constexpr const char* kDefaultLocale = "en-US";
inline constexpr std::size_t kMaxLocaleNameLength = 35;

// 1 to kMaxLocaleNameLength ASCII letters, digits and '-'.
bool IsValidLocaleName(std::string_view name) noexcept;
} // namespace Orvane::DSI
