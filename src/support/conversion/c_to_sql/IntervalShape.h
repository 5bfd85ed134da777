// Where an interval kind keeps its fields: positions 0 to 3 of the ODBC interval union (day or
// year, hour or month, minute, second; the fraction after them) from its leading field to its
// last, and whether it is a year-month kind.
#pragma once

#include "support/OdbcTypes.h"

#include <cstdint>
#include <cstring>

namespace Orvane::Support::CToSqlSteps
{
struct IntervalShape
{
    std::uint8_t First = 0;
    std::uint8_t Last = 0;
    bool YearMonth = false;

    constexpr bool HasSeconds() const { return !YearMonth && Last == 3; }
    constexpr std::uint8_t FieldCount() const { return static_cast<std::uint8_t>(Last - First + 1 + (HasSeconds() ? 1 : 0)); }
};

constexpr IntervalShape ShapeOf(SQLINTERVAL kind)
{
    switch (kind)
    {
    case SQL_IS_YEAR: return {0, 0, true};
    case SQL_IS_MONTH: return {1, 1, true};
    case SQL_IS_YEAR_TO_MONTH: return {0, 1, true};
    case SQL_IS_DAY: return {0, 0, false};
    case SQL_IS_HOUR: return {1, 1, false};
    case SQL_IS_MINUTE: return {2, 2, false};
    case SQL_IS_SECOND: return {3, 3, false};
    case SQL_IS_DAY_TO_HOUR: return {0, 1, false};
    case SQL_IS_DAY_TO_MINUTE: return {0, 2, false};
    case SQL_IS_DAY_TO_SECOND: return {0, 3, false};
    case SQL_IS_HOUR_TO_MINUTE: return {1, 2, false};
    case SQL_IS_HOUR_TO_SECOND: return {1, 3, false};
    default: return {2, 3, false}; // SQL_IS_MINUTE_TO_SECOND
    }
}

// The largest value of a field below the leading one: months 11, hours 23, minutes and seconds 59.
constexpr std::uint32_t FieldLimit(const IntervalShape& shape, std::uint8_t position)
{
    return position == 1 ? (shape.YearMonth ? 11u : 23u) : 59u;
}

// How many of the next finer unit one unit of a position holds.
constexpr std::uint64_t UnitRatio(bool yearMonth, std::uint8_t position)
{
    return yearMonth ? 12u : (position == 0 ? 24u : 60u);
}

// The application interval: its five 32-bit fields by position (the fraction at 4) and its sign
// (interval_sign 1 is negative, any other value positive; interval_type is not read).
struct ApplicationInterval
{
    std::uint32_t Fields[5] = {};
    bool Negative = false;

    static ApplicationInterval Of(const SQL_INTERVAL_STRUCT& value)
    {
        ApplicationInterval interval;
        std::memcpy(interval.Fields, &value.intval, sizeof(interval.Fields));
        interval.Negative = value.interval_sign == 1;
        return interval;
    }
};
} // namespace Orvane::Support::CToSqlSteps
