// Date, time and timestamp values among themselves, and application intervals into the exact,
// integer and interval types. Interval fields fold and split in 64 bits by the units of their
// class (day-time or year-month); a lost part or a leading field beyond its precision is 22015.
#pragma once

#include "support/conversion/c_to_sql/CToSqlStep.h"
#include "support/conversion/c_to_sql/IntervalShape.h"
#include "support/typed_data/TDWInterval.h"

#include <cstdint>
#include <cstring>

namespace Orvane::Support::CToSqlSteps
{
struct DateToDate : NoCapture, FixedTarget<TDWDate>
{
    using Source = SQL_DATE_STRUCT;
    using NoCapture::NoCapture;
    std::int64_t operator()(const SQL_DATE_STRUCT& value, SqlTarget target, IWarningListener&) const;
};

struct DateToTimestamp : NoCapture, FixedTarget<TDWTimestamp>
{
    using Source = SQL_DATE_STRUCT;
    using NoCapture::NoCapture;
    std::int64_t operator()(const SQL_DATE_STRUCT& value, SqlTarget target, IWarningListener&) const;
};

// A time out of range is 22008 and not written.
struct TimeToTime : NoCapture, FixedTarget<TDWTime>
{
    using Source = SQL_TIME_STRUCT;
    using NoCapture::NoCapture;
    std::int64_t operator()(const SQL_TIME_STRUCT& value, SqlTarget target, IWarningListener& listener) const;
};

// Today's local date (from the wall clock) at the time.
struct TimeToTimestamp : NoCapture, FixedTarget<TDWTimestamp>
{
    using Source = SQL_TIME_STRUCT;
    using NoCapture::NoCapture;
    std::int64_t operator()(const SQL_TIME_STRUCT& value, SqlTarget target, IWarningListener& listener) const;
};

// Only a valid timestamp at midnight is a date.
struct TimestampToDate : NoCapture, FixedTarget<TDWDate>
{
    using Source = SQL_TIMESTAMP_STRUCT;
    using NoCapture::NoCapture;
    std::int64_t operator()(const SQL_TIMESTAMP_STRUCT& value, SqlTarget target, IWarningListener& listener) const;
};

// A valid timestamp whose fraction has no digit beyond the column's precision; the date dropped.
struct TimestampToTime : FixedTarget<TDWTime>
{
    using Source = SQL_TIMESTAMP_STRUCT;
    FractionDigitsTest Fraction{9};
    TimestampToTime(const SqlCTypeMetadata& source, const SqlTypeMetadata& target);
    std::int64_t operator()(const SQL_TIMESTAMP_STRUCT& value, SqlTarget target, IWarningListener& listener) const;
};

// Copied whole; fraction digits beyond the column's precision post 22008 (the value kept).
struct TimestampToTimestamp : FixedTarget<TDWTimestamp>
{
    using Source = SQL_TIMESTAMP_STRUCT;
    FractionDigitsTest Fraction{9};
    TimestampToTimestamp(const SqlCTypeMetadata& source, const SqlTypeMetadata& target);
    std::int64_t operator()(const SQL_TIMESTAMP_STRUCT& value, SqlTarget target, IWarningListener& listener) const
    {
        static_assert(sizeof(TDWTimestamp) == sizeof(SQL_TIMESTAMP_STRUCT));
        std::memcpy(target.Address, &value, sizeof(TDWTimestamp));
        if (!Fraction.KeepsAll(value.fraction))
        {
            listener.PostResult(ConversionResult::DATETIME_FIELD_OVERFLOW());
        }
        return kSize;
    }
};

// The interval's field at a position as an integer of the target: written cut to the width and
// 22003 by sign when out of range; a negative interval never fits an unsigned target.
template <std::uint8_t Position, typename T> struct IntervalToInteger : NoCapture, FixedTarget<T>
{
    using Source = SQL_INTERVAL_STRUCT;
    using NoCapture::NoCapture;
    std::int64_t operator()(const SQL_INTERVAL_STRUCT& value, SqlTarget target, IWarningListener& listener) const;
};

// A whole-unit field as an exact numeric of scale 0 (a negative zero keeps its sign).
template <std::uint8_t Position> struct IntervalToExact : NoCapture, FixedTarget<TDWExactNumericType>
{
    using Source = SQL_INTERVAL_STRUCT;
    using NoCapture::NoCapture;
    std::int64_t operator()(const SQL_INTERVAL_STRUCT& value, SqlTarget target, IWarningListener& listener) const;
};

// Seconds and fraction (of the source's seconds precision) at the column's scale.
struct SecondToExact : FixedTarget<TDWExactNumericType>
{
    using Source = SQL_INTERVAL_STRUCT;
    std::int32_t SourcePrecision = 0;
    std::int32_t TargetPrecision = 0;
    std::int32_t TargetScale = 0;
    SecondToExact(const SqlCTypeMetadata& source, const SqlTypeMetadata& target);
    std::int64_t operator()(const SQL_INTERVAL_STRUCT& value, SqlTarget target, IWarningListener& listener) const;
};

// One fold for every pair of interval kinds of one class.
struct IntervalFold
{
    IntervalShape From;
    IntervalShape To;
    std::int32_t SourcePrecision = 0;
    std::int32_t TargetPrecision = 0;
    std::int32_t LeadingPrecision = 0;
    IntervalFold(IntervalShape from, IntervalShape to, const SqlCTypeMetadata& source, const SqlTypeMetadata& target);
    void Convert(const SQL_INTERVAL_STRUCT& value, std::uint32_t* fields, std::uint8_t& negative,
                 IWarningListener& listener) const;
};

template <SQLINTERVAL From, SQLINTERVAL To, typename Value> struct IntervalToInterval : FixedTarget<Value>
{
    using Source = SQL_INTERVAL_STRUCT;
    IntervalFold Fold;
    IntervalToInterval(const SqlCTypeMetadata& source, const SqlTypeMetadata& target)
        : Fold(ShapeOf(From), ShapeOf(To), source, target)
    {
    }
    std::int64_t operator()(const SQL_INTERVAL_STRUCT& value, SqlTarget target, IWarningListener& listener) const
    {
        auto* interval = target.template As<Value>();
        *interval = Value{};
        Fold.Convert(value, interval->Fields, interval->IsNegative, listener);
        return this->kSize;
    }
};
} // namespace Orvane::Support::CToSqlSteps
