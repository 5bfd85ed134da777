/*
 * Turns two setting texts into usable numbers, where bad input gives a default instead of an
 * error. The size is read from its end: the byte letter comes off, then the unit, and what is left
 * must parse whole as one number.
 */
#include "support/logging/LogFileSettings.h"

#include <charconv>
#include <cmath>

namespace Orvane::Support
{
namespace
{
constexpr std::string_view kWhiteSpace = "\t\n\v\f\r ";

std::string_view DropTrailingSpace(std::string_view text)
{
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

double UnitMultiplier(char unit)
{
    switch (unit)
    {
    case 'K':
    case 'k':
        return 1024.0;
    case 'M':
    case 'm':
        return 1048576.0;
    case 'G':
    case 'g':
        return 1073741824.0;
    default:
        return 0.0;
    }
}
} // namespace

std::uint32_t ParseLogFileCount(std::string_view text)
{
    std::uint32_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The end check refuses text left after the digits: "12x" gives 50, not 12.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || count == 0)
    {
        return kDefaultLogFileCount;
    }
    return count > kMaximumLogFileCount ? kMaximumLogFileCount : count;
}

std::uint32_t ParseLogFileSize(std::string_view text)
{
    if (text.empty())
    {
        return kDefaultLogFileSize;
    }
    text = DropTrailingSpace(text);
    // "10 mb" loses its b, then its m (times 1048576), then the space, and "10" gives 10485760.
    if (!text.empty() && (text.back() == 'b' || text.back() == 'B'))
    {
        text.remove_suffix(1);
    }
    double multiplier = 1.0;
    if (!text.empty() && UnitMultiplier(text.back()) != 0.0)
    {
        multiplier = UnitMultiplier(text.back());
        text.remove_suffix(1);
    }
    text = DropTrailingSpace(text);
    if (text.empty())
    {
        return kDefaultLogFileSize;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Written as a negation so that NaN, which from_chars reads from "nan", also gives the
    // default.
    if (error != std::errc() || end != text.data() + text.size() || !(value >= 0.0))
    {
        return kDefaultLogFileSize;
    }
    constexpr double maximum = 4294967295.0;
    // Comparing before multiplying keeps the cast below in range, as converting a larger double is
    // undefined: "4G" is just over the maximum and gives 4294967295.
    if (value > maximum / multiplier)
    {
        return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(std::trunc(value * multiplier));
}
} // namespace Orvane::Support
