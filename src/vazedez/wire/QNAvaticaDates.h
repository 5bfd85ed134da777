// Avatica's dates are days since 1970-01-01, its times and timestamps milliseconds since
// 1970-01-01 00:00:00, all in UTC. These convert between those numbers and the date, time and
// timestamp values, with plain calendar arithmetic (proleptic Gregorian, year 0 a leap year), so
// every year the values can hold converts, before 1970 and after 3000 alike.
#pragma once

#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstdint>

namespace Orvane::Vazedez
{
// False, and no number, for a negative year or a month outside 1 to 12.
bool DateToEpochDays(const Support::TDWDate& date, std::int64_t& days);
bool TimestampToEpochMillis(const Support::TDWTimestamp& timestamp, std::int64_t& millis);

// The milliseconds since midnight; a time that is no valid time of day raises
// "InvalidDatetimeValue".
bool TimeToEpochMillis(const Support::TDWTime& time, std::int64_t& millis);

// False when the year falls outside what a date value can hold (a day number or millisecond
// number from the server far beyond any calendar use); the output is then unchanged.
bool EpochDaysToDate(std::int64_t days, Support::TDWDate& date);
// The result sets take its time-of-day fields for TIME values.
bool EpochMillisToTimestamp(std::int64_t millis, Support::TDWTimestamp& timestamp);
} // namespace Orvane::Vazedez
