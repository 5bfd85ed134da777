// The value of a TIME: hour, minute, second (up to 61 for leap seconds) and nanoseconds.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
struct TDWTime
{
    TDWTime() = default;
    // Raises "InvalidDatetimeValue" for a field out of range.
    TDWTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second, std::uint32_t fraction);

    static bool IsValid(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                        std::uint32_t fraction);

    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
    // Explicit padding, always zero, so that a binary image of the value leaks nothing.
    std::uint16_t Padding = 0;
    std::uint32_t Fraction = 0;
};
static_assert(sizeof(TDWTime) == 12);
} // namespace Orvane::Support
