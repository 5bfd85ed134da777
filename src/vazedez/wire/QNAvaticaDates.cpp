#include "vazedez/wire/QNAvaticaDates.h"

#include <limits>

namespace Orvane::Vazedez
{
namespace
{
constexpr std::int64_t kDaysBeforeMonth[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};
constexpr std::int64_t kDaysFromYearZeroToEpoch = 719528;
constexpr std::int64_t kMillisPerDay = 86400000;

bool IsLeapYear(std::int64_t year)
{
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// Floor division and its non-negative remainder, for negative numerators too.
struct FloorDivision
{
    std::int64_t quotient;
    std::int64_t remainder;
};

constexpr FloorDivision DivideFloor(std::int64_t numerator, std::int64_t denominator)
{
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    if (remainder < 0)
    {
        --quotient;
        remainder += denominator;
    }
    return {quotient, remainder};
}

bool DaysOfCivil(std::int64_t year, std::uint16_t month, std::uint16_t day, std::int64_t& days)
{
    if (year < 0 || month < 1 || month > 12)
    {
        return false;
    }
    const int leap = IsLeapYear(year) ? 1 : 0;
    days = kDaysBeforeMonth[leap][month] + 365 * year + year / 4 - year / 100 + year / 400 - leap + day -
           kDaysFromYearZeroToEpoch;
    return true;
}

// The days from year -32800 (a multiple of 400 years before year 0) to 1970-01-01: day numbers
// from there on are counted in 32 bits.
constexpr std::int64_t kDaysFromShiftedYearZero = 719468 + 146097 * 82;
constexpr std::int64_t kShiftedYears = 400 * 82;

// The civil date of a day number (days since 1970-01-01) of at least -kDaysFromShiftedYearZero
// and below 2^30 - kDaysFromShiftedYearZero, in 32-bit arithmetic of centuries, years of
// a century and days of a year that starts on 1 March (Neri and Schneider's Euclidean affine
// functions: each division is a multiplication by a constant).
void CivilOfDays(std::int64_t days, std::int64_t& year, std::uint16_t& month, std::uint16_t& day)
{
    const auto n = static_cast<std::uint32_t>(days + kDaysFromShiftedYearZero);
    const std::uint32_t centuryDays = 4 * n + 3;
    const std::uint32_t century = centuryDays / 146097;
    const std::uint32_t dayOfCentury = centuryDays % 146097 / 4;
    const std::uint64_t yearParts = std::uint64_t{2939745} * (4 * dayOfCentury + 3);
    const auto yearOfCentury = static_cast<std::uint32_t>(yearParts >> 32);
    const std::uint32_t dayOfYear = static_cast<std::uint32_t>(yearParts) / 2939745 / 4;
    const std::uint32_t monthParts = 2141 * dayOfYear + 197913;
    const std::uint32_t shiftedMonth = monthParts >> 16;
    const bool january = dayOfYear >= 306; // January or February, of the next civil year
    year = static_cast<std::int64_t>(100 * century + yearOfCentury) - kShiftedYears + (january ? 1 : 0);
    month = static_cast<std::uint16_t>(january ? shiftedMonth - 12 : shiftedMonth);
    day = static_cast<std::uint16_t>((monthParts & 0xFFFF) / 2141 + 1);
}

bool FitsYear(std::int64_t year)
{
    return year >= std::numeric_limits<std::int16_t>::min() &&
           year <= std::numeric_limits<std::int16_t>::max();
}
} // namespace

bool DateToEpochDays(const Support::TDWDate& date, std::int64_t& days)
{
    return DaysOfCivil(date.Year, date.Month, date.Day, days);
}

bool TimestampToEpochMillis(const Support::TDWTimestamp& timestamp, std::int64_t& millis)
{
    std::int64_t days = 0;
    if (!DaysOfCivil(timestamp.Year, timestamp.Month, timestamp.Day, days))
    {
        return false;
    }
    // The fraction is cut to whole milliseconds, not rounded.
    millis = ((days * 24 + timestamp.Hour) * 3600 + timestamp.Minute * 60 + timestamp.Second) * 1000 +
             timestamp.Fraction / 1000000;
    return true;
}

bool TimeToEpochMillis(const Support::TDWTime& time, std::int64_t& millis)
{
    return TimestampToEpochMillis(Support::TDWTimestamp(time.Hour, time.Minute, time.Second, time.Fraction),
                                  millis);
}

bool EpochDaysToDate(std::int64_t days, Support::TDWDate& date)
{
    // Beyond the years a date holds either way (before year -32800, after year 2.9 million).
    if (days < -kDaysFromShiftedYearZero || days >= (std::int64_t{1} << 30) - kDaysFromShiftedYearZero)
    {
        return false;
    }
    std::int64_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    CivilOfDays(days, year, month, day);
    if (!FitsYear(year))
    {
        return false;
    }
    date = Support::TDWDate{static_cast<std::int16_t>(year), month, day};
    return true;
}

bool EpochMillisToTimestamp(std::int64_t millis, Support::TDWTimestamp& timestamp)
{
    const FloorDivision dayAndMillis = DivideFloor(millis, kMillisPerDay);
    Support::TDWDate date;
    if (!EpochDaysToDate(dayAndMillis.quotient, date))
    {
        return false;
    }
    // Below 86,400,000: the time of day in 32 bits.
    const auto millisOfDay = static_cast<std::uint32_t>(dayAndMillis.remainder);
    const std::uint32_t secondsOfDay = millisOfDay / 1000;
    timestamp.Year = date.Year;
    timestamp.Month = date.Month;
    timestamp.Day = date.Day;
    timestamp.Hour = static_cast<std::uint16_t>(secondsOfDay / 3600);
    timestamp.Minute = static_cast<std::uint16_t>(secondsOfDay % 3600 / 60);
    timestamp.Second = static_cast<std::uint16_t>(secondsOfDay % 60);
    timestamp.Fraction = static_cast<std::uint32_t>(millisOfDay % 1000) * 1000000u;
    return true;
}
} // namespace Orvane::Vazedez
