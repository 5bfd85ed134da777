// Avatica day and millisecond numbers against dates, times and timestamps: known days on both
// sides of 1970, leap years, every era the values can hold, floor arithmetic before the epoch,
// and the numbers no date can hold.
#include "support/exceptions/ErrorException.h"
#include "vazedez/wire/QNAvaticaDates.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Orvane;
using Support::TDWDate;
using Support::TDWTimestamp;

namespace
{
struct DayCase
{
    std::int16_t year;
    std::uint16_t month;
    std::uint16_t day;
    std::int64_t epochDay;
};

constexpr DayCase kDays[] = {
    {1970, 1, 1, 0},      {1969, 12, 31, -1},   {2000, 3, 1, 11017},     {2000, 2, 29, 11016},
    {1900, 3, 1, -25508}, {0, 1, 1, -719528},   {1, 1, 1, -719162},      {1582, 10, 15, -141427},
    {2038, 1, 19, 24855}, {3001, 1, 1, 376565}, {9999, 12, 31, 2932896},
};

TDWTimestamp Timestamp(std::int16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                       std::uint16_t minute, std::uint16_t second, std::uint32_t fraction)
{
    TDWTimestamp value;
    value.Year = year;
    value.Month = month;
    value.Day = day;
    value.Hour = hour;
    value.Minute = minute;
    value.Second = second;
    value.Fraction = fraction;
    return value;
}

void ExpectTimestamp(const TDWTimestamp& actual, const TDWTimestamp& expected, std::int64_t millis)
{
    EXPECT_EQ(actual.Year, expected.Year) << millis;
    EXPECT_EQ(actual.Month, expected.Month) << millis;
    EXPECT_EQ(actual.Day, expected.Day) << millis;
    EXPECT_EQ(actual.Hour, expected.Hour) << millis;
    EXPECT_EQ(actual.Minute, expected.Minute) << millis;
    EXPECT_EQ(actual.Second, expected.Second) << millis;
    EXPECT_EQ(actual.Fraction, expected.Fraction) << millis;
}
} // namespace

TEST(AvaticaDates, KnownDaysConvertBothWays)
{
    for (const DayCase& c : kDays)
    {
        std::int64_t days = 0;
        ASSERT_TRUE(Vazedez::DateToEpochDays(TDWDate{c.year, c.month, c.day}, days)) << c.year;
        EXPECT_EQ(days, c.epochDay) << c.year << "-" << c.month << "-" << c.day;
        TDWDate date;
        ASSERT_TRUE(Vazedez::EpochDaysToDate(c.epochDay, date));
        EXPECT_EQ(date.Year, c.year) << c.epochDay;
        EXPECT_EQ(date.Month, c.month) << c.epochDay;
        EXPECT_EQ(date.Day, c.day) << c.epochDay;
    }
}

TEST(AvaticaDates, EveryDayOfTheRepresentableYearsRoundTripsAndFollowsTheDayBefore)
{
    std::int64_t first = 0;
    std::int64_t last = 0;
    ASSERT_TRUE(Vazedez::DateToEpochDays(TDWDate{32767, 12, 31}, last));
    // Negative years (which DateToEpochDays refuses) follow the same calendar: 400 years before
    // are the days of an era before.
    constexpr std::int64_t kEra = 146097;
    ASSERT_TRUE(Vazedez::DateToEpochDays(TDWDate{32, 1, 1}, first));
    first -= 82 * kEra; // year -32768
    TDWDate previous{-32768, 1, 1};
    // A prime stride visits every month and day of month many times over the whole range.
    for (std::int64_t day = first; day <= last; day += 97)
    {
        TDWDate date;
        ASSERT_TRUE(Vazedez::EpochDaysToDate(day, date)) << day;
        ASSERT_TRUE(date.Month >= 1 && date.Month <= 12 && date.Day >= 1 &&
                    date.Day <= TDWDate::GetDaysInMonth(date.Year, date.Month))
            << day;
        // The same day of the year 400 years on (or the day itself from year 0).
        const int eras = date.Year < 0 ? (399 - date.Year) / 400 : 0;
        TDWDate later = date;
        later.Year = static_cast<std::int16_t>(date.Year + 400 * eras);
        std::int64_t back = 0;
        ASSERT_TRUE(Vazedez::DateToEpochDays(later, back));
        ASSERT_EQ(back - eras * kEra, day);
        ASSERT_GE(date.Year, previous.Year);
        previous = date;
    }
    TDWDate date;
    EXPECT_FALSE(Vazedez::EpochDaysToDate(last + 1, date)) << "beyond year 32767";
    EXPECT_FALSE(Vazedez::EpochDaysToDate(std::numeric_limits<std::int64_t>::max(), date));
    EXPECT_FALSE(Vazedez::EpochDaysToDate(std::numeric_limits<std::int64_t>::min(), date));
    std::int64_t yearZero = 0;
    ASSERT_TRUE(Vazedez::DateToEpochDays(TDWDate{0, 1, 1}, yearZero));
    EXPECT_TRUE(Vazedez::EpochDaysToDate(yearZero - 1, date)) << "year -1 is still a date value";
    EXPECT_EQ(date.Year, -1);
    // The first day of year -32768 and the day before it.
    EXPECT_TRUE(Vazedez::EpochDaysToDate(first, date));
    EXPECT_EQ(date.Year, -32768);
    EXPECT_EQ(date.Month, 1);
    EXPECT_EQ(date.Day, 1);
    EXPECT_FALSE(Vazedez::EpochDaysToDate(first - 1, date)) << "before year -32768";
}

TEST(AvaticaDates, NegativeYearsAndMonthsOutsideTheYearAreRefused)
{
    const TDWDate refused[] = {{-1, 12, 31}, {1970, 0, 1}, {1970, 13, 1}};
    for (const TDWDate& date : refused)
    {
        std::int64_t days = 77;
        EXPECT_FALSE(Vazedez::DateToEpochDays(date, days)) << date.Year << "-" << date.Month;
        EXPECT_EQ(days, 77);
        std::int64_t millis = 77;
        EXPECT_FALSE(
            Vazedez::TimestampToEpochMillis(Timestamp(date.Year, date.Month, date.Day, 0, 0, 0, 0), millis));
        EXPECT_EQ(millis, 77);
    }
}

TEST(AvaticaDates, MillisecondsToTimestampsFloorBeforeTheEpoch)
{
    const struct
    {
        std::int64_t millis;
        TDWTimestamp expected;
    } cases[] = {
        {0, Timestamp(1970, 1, 1, 0, 0, 0, 0)},
        {-1, Timestamp(1969, 12, 31, 23, 59, 59, 999000000)},
        {-1000, Timestamp(1969, 12, 31, 23, 59, 59, 0)},
        {-1001, Timestamp(1969, 12, 31, 23, 59, 58, 999000000)},
        {86400000, Timestamp(1970, 1, 2, 0, 0, 0, 0)},
        {32503680000123, Timestamp(3000, 1, 1, 0, 0, 0, 123000000)},
        {74201209689123, Timestamp(4321, 5, 6, 7, 8, 9, 123000000)},
        {-62167219200000, Timestamp(0, 1, 1, 0, 0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        TDWTimestamp actual;
        ASSERT_TRUE(Vazedez::EpochMillisToTimestamp(c.millis, actual)) << c.millis;
        ExpectTimestamp(actual, c.expected, c.millis);
        std::int64_t back = 0;
        ASSERT_TRUE(Vazedez::TimestampToEpochMillis(actual, back));
        EXPECT_EQ(back, c.millis);
    }
    TDWTimestamp untouched = Timestamp(1999, 9, 9, 9, 9, 9, 9);
    EXPECT_FALSE(Vazedez::EpochMillisToTimestamp(std::numeric_limits<std::int64_t>::max(), untouched));
    EXPECT_FALSE(Vazedez::EpochMillisToTimestamp(std::numeric_limits<std::int64_t>::min(), untouched));
    ExpectTimestamp(untouched, Timestamp(1999, 9, 9, 9, 9, 9, 9), 0);
}

TEST(AvaticaDates, TimesAreMillisecondsSinceMidnightWithTheFractionCut)
{
    const struct
    {
        Support::TDWTime time;
        std::int64_t millis;
    } cases[] = {
        {Support::TDWTime(12, 0, 0, 0), 43200000},
        {Support::TDWTime(23, 59, 59, 0), 86399000},
        {Support::TDWTime(0, 0, 1, 999999999), 1999},
    };
    for (const auto& c : cases)
    {
        std::int64_t millis = 0;
        ASSERT_TRUE(Vazedez::TimeToEpochMillis(c.time, millis));
        EXPECT_EQ(millis, c.millis);
    }
    std::int64_t millis = 0;
    ASSERT_TRUE(Vazedez::TimestampToEpochMillis(Timestamp(1970, 1, 1, 0, 0, 1, 999999), millis));
    EXPECT_EQ(millis, 1000) << "1970-01-01 00:00:01.000999 is 1000 ms";

    Support::TDWTime invalid;
    invalid.Hour = 24;
    EXPECT_THROW(Vazedez::TimeToEpochMillis(invalid, millis), Support::ErrorException);
}
