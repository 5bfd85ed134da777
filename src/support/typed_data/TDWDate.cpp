#include "support/typed_data/TDWDate.h"

#include "support/platform/Clock.h"

#include <ctime>

namespace Orvane::Support
{
namespace
{
constexpr std::uint16_t kDaysInMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

bool TDWDate::IsLeapYear(std::int16_t year)
{
    // Remainders of the signed year: -4 and -400 are leap years, -100 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::uint16_t TDWDate::GetDaysInMonth(std::int16_t year, std::uint16_t month)
{
    if (month > 12)
    {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : kDaysInMonth[month];
}

TDWDate TDWDate::Today()
{
    // The wall clock, which tests can set.
    const std::tm local = ToLocalTime(ReadWallClock().seconds);
    return TDWDate{static_cast<std::int16_t>(local.tm_year + 1900),
                   static_cast<std::uint16_t>(local.tm_mon + 1), static_cast<std::uint16_t>(local.tm_mday)};
}
} // namespace Orvane::Support
