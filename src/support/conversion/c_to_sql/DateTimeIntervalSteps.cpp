/*
 * Converts the application's date, time, timestamp and interval structures into column values.
 * Steps that depend on a precision or scale capture it when they are built; the call operator then
 * handles one value and returns the fixed kSize even when it has posted an error. The listener,
 * not the return value, therefore tells whether a conversion went well. Interval steps first load
 * the structure into an ApplicationInterval, which keeps fields by position and the sign apart,
 * and IntervalFold::Convert moves those fields between interval kinds.
 */
#include "support/conversion/c_to_sql/DateTimeIntervalSteps.h"

#include "support/conversion/KernelResults.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace Orvane::Support::CToSqlSteps
{
namespace
{
bool TimeInRange(const SQL_TIME_STRUCT& value)
{
    // Seconds run to 61 because ODBC leaves room for leap seconds, while an hour of 24 is refused.
    // The fields are unsigned, so they need no lower bound.
    return value.hour <= 23 && value.minute <= 59 && value.second <= 61;
}

bool IsValidTimestamp(const SQL_TIMESTAMP_STRUCT& value)
{
    TDWTimestamp timestamp;
    // The bytes are copied across so that TDWTimestamp's own check can judge them. This needs both
    // types to share one layout; TimestampToTimestamp relies on the same and asserts the equal
    // size.
    std::memcpy(static_cast<void*>(&timestamp), &value, sizeof(timestamp));
    return timestamp.IsValid();
}
} // namespace

std::int64_t DateToDate::operator()(const SQL_DATE_STRUCT& value, SqlTarget target, IWarningListener&) const
{
    *target.As<TDWDate>() = TDWDate{value.year, value.month, value.day};
    return kSize;
}

std::int64_t DateToTimestamp::operator()(const SQL_DATE_STRUCT& value, SqlTarget target, IWarningListener&) const
{
    auto* timestamp = target.As<TDWTimestamp>();
    *timestamp = TDWTimestamp(0, 0, 0, 0);
    // The constructor above takes only a time of day, here midnight, so the date is filled in
    // field by field.
    timestamp->Year = value.year;
    timestamp->Month = value.month;
    timestamp->Day = value.day;
    return kSize;
}

std::int64_t TimeToTime::operator()(const SQL_TIME_STRUCT& value, SqlTarget target, IWarningListener& listener) const
{
    if (!TimeInRange(value))
    {
        ConversionKernels::PostDatetimeFieldOverflow(listener);
        return kSize;
    }
    *target.As<TDWTime>() = TDWTime(value.hour, value.minute, value.second, 0);
    return kSize;
}

std::int64_t TimeToTimestamp::operator()(const SQL_TIME_STRUCT& value, SqlTarget target,
                                         IWarningListener& listener) const
{
    if (!TimeInRange(value))
    {
        ConversionKernels::PostDatetimeFieldOverflow(listener);
        return kSize;
    }
    // The date is read again for each value, so values converted before and after midnight get
    // different dates.
    const TDWDate today = TDWDate::Today();
    auto* timestamp = target.As<TDWTimestamp>();
    *timestamp = TDWTimestamp(value.hour, value.minute, value.second, 0);
    timestamp->Year = today.Year;
    timestamp->Month = today.Month;
    timestamp->Day = today.Day;
    return kSize;
}

std::int64_t TimestampToDate::operator()(const SQL_TIMESTAMP_STRUCT& value, SqlTarget target,
                                         IWarningListener& listener) const
{
    // The fraction counts as well: a single billionth of a second past midnight makes the value an
    // error instead of being dropped.
    const bool midnight = value.hour == 0 && value.minute == 0 && value.second == 0 && value.fraction == 0;
    if (!IsValidTimestamp(value) || !midnight)
    {
        ConversionKernels::PostDatetimeFieldOverflow(listener);
        return kSize;
    }
    *target.As<TDWDate>() = TDWDate{value.year, value.month, value.day};
    return kSize;
}

TimestampToTime::TimestampToTime(const SqlCTypeMetadata&, const SqlTypeMetadata& target)
    : Fraction(target.GetPrecision())
{
}

std::int64_t TimestampToTime::operator()(const SQL_TIMESTAMP_STRUCT& value, SqlTarget target,
                                         IWarningListener& listener) const
{
    // Digits beyond the precision prevent the write here, whereas TimestampToTimestamp writes
    // first and then posts. With a precision of 3, a fraction of 123000000 passes and 123400000
    // does not.
    if (!IsValidTimestamp(value) || !Fraction.KeepsAll(value.fraction))
    {
        ConversionKernels::PostDatetimeFieldOverflow(listener);
        return kSize;
    }
    *target.As<TDWTime>() = TDWTime(value.hour, value.minute, value.second, value.fraction);
    return kSize;
}

TimestampToTimestamp::TimestampToTimestamp(const SqlCTypeMetadata&, const SqlTypeMetadata& target)
    : Fraction(target.GetPrecision())
{
}

template <std::uint8_t Position, typename T>
std::int64_t IntervalToInteger<Position, T>::operator()(const SQL_INTERVAL_STRUCT& value, SqlTarget target,
                                                        IWarningListener& listener) const
{
    const ApplicationInterval interval = ApplicationInterval::Of(value);
    const std::uint64_t field = interval.Fields[Position];
    // Negating in unsigned arithmetic wraps without undefined behaviour: 5 becomes 2^64 - 5, whose
    // low bits read as -5 in a signed T. The result is stored before the range check, so 300 into
    // std::uint8_t leaves 300 - 256 = 44 in the target and posts an error.
    const std::uint64_t bits = interval.Negative ? std::uint64_t{0} - field : field;
    *target.template As<T>() = static_cast<T>(bits);
    bool fits = false;
    if (!interval.Negative)
    {
        fits = field <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    }
    else if constexpr (std::is_signed_v<T>)
    {
        // A signed type reaches one further below zero than above it: -128 fits std::int8_t
        // because 128 <= 127 + 1. For an unsigned T this branch is not compiled and fits stays
        // false, even for a negative zero.
        fits = field <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1;
    }
    if (!fits)
    {
        ConversionKernels::PostOutOfRangeBySign(listener, interval.Negative);
    }
    return this->kSize;
}

template <std::uint8_t Position>
std::int64_t IntervalToExact<Position>::operator()(const SQL_INTERVAL_STRUCT& value, SqlTarget target,
                                                   IWarningListener&) const
{
    const ApplicationInterval interval = ApplicationInterval::Of(value);
    // Set takes the magnitude as raw bytes and the sign as a separate flag, true for positive, so
    // the field is never negated.
    std::uint8_t bytes[4];
    std::memcpy(bytes, &interval.Fields[Position], sizeof(bytes));
    target.As<TDWExactNumericType>()->Set(bytes, sizeof(bytes), !interval.Negative, 0);
    return kSize;
}

// The call operators are defined in this source file, so each position and integer type that other
// files use must be instantiated here, or the program will not link.
#define ORVANE_INTERVAL_INTEGERS(P)                                                                             \
    template struct IntervalToExact<P>;                                                                         \
    template struct IntervalToInteger<P, std::int8_t>;                                                          \
    template struct IntervalToInteger<P, std::uint8_t>;                                                         \
    template struct IntervalToInteger<P, std::int16_t>;                                                         \
    template struct IntervalToInteger<P, std::uint16_t>;                                                        \
    template struct IntervalToInteger<P, std::int32_t>;                                                         \
    template struct IntervalToInteger<P, std::uint32_t>;                                                        \
    template struct IntervalToInteger<P, std::int64_t>;                                                         \
    template struct IntervalToInteger<P, std::uint64_t>;
ORVANE_INTERVAL_INTEGERS(0)
ORVANE_INTERVAL_INTEGERS(1)
ORVANE_INTERVAL_INTEGERS(2)
ORVANE_INTERVAL_INTEGERS(3)
#undef ORVANE_INTERVAL_INTEGERS

SecondToExact::SecondToExact(const SqlCTypeMetadata& source, const SqlTypeMetadata& target)
    : SourcePrecision(ClampDigits(source.GetPrecision())), TargetPrecision(target.GetPrecision()),
      TargetScale(target.GetScale())
{
}

std::int64_t SecondToExact::operator()(const SQL_INTERVAL_STRUCT& value, SqlTarget target,
                                       IWarningListener& listener) const
{
    const ApplicationInterval interval = ApplicationInterval::Of(value);
    const std::uint64_t seconds = interval.Fields[3];
    const std::uint64_t fraction = interval.Fields[4];
    if (seconds > kMaxIntervalField || fraction > kMaxIntervalField)
    {
        ConversionKernels::PostIntervalFieldOverflowWithInfo(listener, kInfoNotTold);
        return kSize;
    }
    // A scale above the precision leaves no bound on the whole seconds.
    if (TargetPrecision >= TargetScale && DigitCount(seconds) > TargetPrecision - TargetScale)
    {
        // A column of precision 5 and scale 2 leaves 5 - 2 = 3 digits for whole seconds: 999
        // passes, and 1000 ends here with the target unwritten.
        ConversionKernels::PostOutOfRangeBySign(listener, interval.Negative);
        return kSize;
    }
    // This posts but does not return. A fraction of 123456 has six digits, so a scale of 3 posts
    // here, and the value is still rescaled and written unless that overflows.
    if (DigitCount(fraction) > TargetScale)
    {
        ConversionKernels::PostTargetTooShort(listener);
    }
    // s + f / 10^p exactly, then carried at the column's scale by the checked setter.
    const std::uint64_t unscaled = seconds * kPowersOfTen[SourcePrecision] + fraction;
    std::uint8_t bytes[8];
    std::memcpy(bytes, &unscaled, sizeof(bytes));
    TDWExactNumericType number;
    // For 12 seconds and a fraction of 500000 at source precision 6, the bytes hold 12 * 1000000 +
    // 500000 = 12500000, and scale 6 makes that 12.5.
    number.Set(bytes, sizeof(bytes), !interval.Negative, static_cast<std::int16_t>(SourcePrecision));
    bool overflow = false;
    // Rescaling happens on the local number, so an overflow leaves the target as it was.
    const bool lost = number.TrySetScale(TargetScale, overflow);
    if (overflow)
    {
        ConversionKernels::PostOutOfRangeBySign(listener, interval.Negative);
        return kSize;
    }
    if (lost)
    {
        ConversionKernels::PostFractionalTruncation(listener, interval.Negative);
    }
    *target.As<TDWExactNumericType>() = number;
    return kSize;
}

// The leading precision is capped at 9 while still unsigned, so a very large length cannot turn
// negative in the cast.
IntervalFold::IntervalFold(IntervalShape from, IntervalShape to, const SqlCTypeMetadata& source,
                           const SqlTypeMetadata& target)
    : From(from), To(to), SourcePrecision(ClampDigits(source.GetPrecision())),
      TargetPrecision(ClampDigits(target.GetPrecision())), LeadingPrecision(ClampDigits(static_cast<std::int32_t>(
                                                               std::min<std::uint32_t>(target.GetLengthOrIntervalPrecision(), 9))))
{
}

// Works in 64 bits on positions 0 to 3. The source's leading part is first folded or split into
// the target's leading unit, then the finer fields are copied, and then the result is stored in
// fields, whose index 0 is the target's first position. Losses are gathered and posted once, after
// the fields are written. Both kinds must be of one class, because the unit ratios are chosen by
// From alone.
void IntervalFold::Convert(const SQL_INTERVAL_STRUCT& value, std::uint32_t* fields, std::uint8_t& negative,
                           IWarningListener& listener) const
{
    const ApplicationInterval source = ApplicationInterval::Of(value);
    negative = source.Negative ? 1 : 0;
    const bool yearMonth = From.YearMonth;
    std::uint64_t folded[4] = {};
    bool lost = false;
    std::uint8_t next = 0;
    // True when the source starts at the same unit as the target or a coarser one, so that its
    // leading fields can only add up; otherwise one fine count must be divided.
    if (From.First <= To.First)
    {
        // The source's fields down to the target's leading unit fold into that unit.
        std::uint64_t total = 0;
        for (std::uint8_t position = From.First; position <= std::min(From.Last, To.First); ++position)
        {
            // Each round turns the total into the next finer unit and adds that field. 1 day, 2
            // hours and 30 minutes into MINUTE run 1, then 1 * 24 + 2 = 26, then 26 * 60 + 30 =
            // 1590.
            total = total * (position == From.First ? 1 : UnitRatio(yearMonth, position - 1)) + source.Fields[position];
        }
        for (std::uint8_t position = std::min(From.Last, To.First); position < To.First; ++position)
        {
            // Runs only when the source ends above the target's leading unit: 2 days into SECOND
            // go through 48 hours and 2880 minutes to 172800.
            total *= UnitRatio(yearMonth, position);
        }
        folded[To.First] = total;
        next = static_cast<std::uint8_t>(To.First + 1);
    }
    else
    {
        // The source's leading field splits over the target's units down to its own.
        std::uint64_t rest = source.Fields[From.First];
        for (std::uint8_t position = From.First; position > To.First; --position)
        {
            // The finest unit comes first, since each division leaves a count of the next coarser
            // one. 1510 minutes into DAY TO MINUTE give 10 minutes and 25 hours, then 1 hour and 1
            // day.
            folded[position] = rest % UnitRatio(yearMonth, position - 1);
            rest /= UnitRatio(yearMonth, position - 1);
        }
        folded[To.First] = rest;
        for (std::uint8_t position = static_cast<std::uint8_t>(To.Last + 1); position <= From.First; ++position)
        {
            // Remainders in units finer than the target's last have no field to go to: 90 minutes
            // into HOUR store 1 and leave 30 here, which sets lost.
            lost = lost || folded[position] != 0;
        }
        next = static_cast<std::uint8_t>(From.First + 1);
    }
    for (std::uint8_t position = next; position <= From.Last; ++position)
    {
        // From DAY TO SECOND into DAY TO HOUR, the hours are copied, and minutes or seconds count
        // as lost only when they are not zero.
        if (position <= To.Last)
        {
            folded[position] = source.Fields[position];
        }
        else
        {
            lost = lost || source.Fields[position] != 0;
        }
    }
    for (std::uint8_t position = To.First; position <= To.Last; ++position)
    {
        // A folded total can exceed 32 bits, so it is capped instead of wrapping around. The digit
        // check at the end reads folded, not the capped copy.
        fields[position - To.First] = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(folded[position], std::numeric_limits<std::uint32_t>::max()));
    }
    // A source without seconds skips this block, so a target's fraction keeps what
    // IntervalToInterval put there with Value{}.
    if (From.HasSeconds())
    {
        const std::uint64_t fraction = source.Fields[4];
        if (!To.HasSeconds())
        {
            lost = lost || fraction != 0;
        }
        else
        {
            // The fraction counts in units of the target's seconds precision.
            std::uint64_t rescaled = fraction;
            // From precision 3 to 6, a fraction of 250 becomes 250 * 1000 = 250000. From 6 to 3,
            // 250400 becomes 250, and the remainder of 400 sets lost.
            if (TargetPrecision >= SourcePrecision)
            {
                rescaled *= kPowersOfTen[TargetPrecision - SourcePrecision];
            }
            else
            {
                lost = lost || fraction % kPowersOfTen[SourcePrecision - TargetPrecision] != 0;
                rescaled /= kPowersOfTen[SourcePrecision - TargetPrecision];
            }
            if (rescaled > kMaxIntervalField)
            {
                lost = true;
            }
            // The fraction follows the last unit field: for MINUTE TO SECOND that is index 3 - 2 +
            // 1 = 2.
            fields[To.Last - To.First + 1] = static_cast<std::uint32_t>(std::min(rescaled, kMaxIntervalField));
        }
    }
    if (lost)
    {
        ConversionKernels::PostIntervalFieldOverflowWithInfo(listener, kInfoNotTold);
    }
    // Digits are counted, so 100 days are too many for a leading precision of 2. This can post in
    // addition to the loss above, and the fields stay written.
    if (DigitCount(folded[To.First]) > LeadingPrecision)
    {
        ConversionKernels::PostIntervalFieldOverflow(listener, source.Negative);
    }
}
} // namespace Orvane::Support::CToSqlSteps
