// The value of a DATE: years -9999 to 9999 without 0 (negative years are before the common era).
#pragma once

#include <cstdint>

namespace Orvane::Support
{
struct TDWDate
{
    std::int16_t Year = 1900;
    std::uint16_t Month = 1;
    std::uint16_t Day = 1;

    // Days of the month, February 29 in leap years; month 0 gives 0.
    static std::uint16_t GetDaysInMonth(std::int16_t year, std::uint16_t month);
    static bool IsLeapYear(std::int16_t year);
    static bool IsValid(std::int16_t year, std::uint16_t month, std::uint16_t day)
    {
        // Every month has a 28th: only later days ask the calendar.
        return year != 0 && year >= -9999 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
               (day <= 28 || day <= GetDaysInMonth(year, month));
    }
    bool IsValid() const { return IsValid(Year, Month, Day); }
    // The local date of today.
    static TDWDate Today();
};
static_assert(sizeof(TDWDate) == 6);
} // namespace Orvane::Support
