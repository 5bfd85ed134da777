/*
 * Checks a locale name by length and characters: en-US passes, en_US fails on the underscore.
 */
#include "dsi/LocaleName.h"

namespace Orvane::DSI
{
bool IsValidLocaleName(std::string_view name) noexcept
{
    if (name.empty() || name.size() > kMaxLocaleNameLength)
    {
        return false;
    }
    for (const char c : name)
    {
        // Explicit ranges keep the test independent of the C locale.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed)
        {
            return false;
        }
    }
    return true;
}
} // namespace Orvane::DSI
