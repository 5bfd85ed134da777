/*
 * Writes values as bytes into binary targets and converts dates, times and timestamps into one
 * another. Binary output passes through WriteBinary, which applies the length limit, after
 * ValueImage has prepared the bytes. Date and time conversions share one route: AsTimestamp widens
 * the source to a timestamp, then DateTimeRecord takes out what the target can hold. Lost bytes or
 * digits are posted to the listener as warnings while the shortened value is still stored. The
 * templates are defined here, so other units can link only to the instantiations at the end.
 */
#include "support/conversion/sql_to_sql/BinaryDateTimeSteps.h"

#include "support/conversion/KernelResults.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWInterval.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

namespace Orvane::Support::SqlToSqlSteps
{
namespace
{
// Indexed by the digits to keep: entry p is 10 to the power 9 - p, so 3 digits give 1,000,000 and
// 9 digits give 1.
constexpr std::uint32_t kFractionDivisors[10] = {1'000'000'000, 100'000'000, 10'000'000, 1'000'000, 100'000,
                                                 10'000,        1'000,       100,        10,        1};

// The nanoseconds a target of the precision keeps; 01S07 when non-zero digits go.
std::uint32_t CutFraction(std::uint32_t fraction, const SqlTypeMetadata& target, IWarningListener& listener)
{
    // The clamp keeps the index inside the table whatever precision the metadata reports. With
    // precision 3, a fraction of 123456789 leaves a rest of 456789 and 123000000 is returned.
    const std::uint32_t rest =
        fraction % kFractionDivisors[std::clamp<std::int16_t>(target.GetPrecision(), 0, 9)];
    if (rest != 0)
    {
        ConversionKernels::PostFractionalTruncation(listener, false);
    }
    // Digits are cut, not rounded, so the result cannot carry into the seconds.
    return fraction - rest;
}

// Advances the caller's pointer past the bytes written and checks no bounds, so the caller's array
// must have room for every field.
template <typename Value> void Append(std::uint8_t*& out, const Value& value)
{
    std::memcpy(out, &value, sizeof(Value));
    out += sizeof(Value);
}
} // namespace

void WriteBinary(const void* bytes, std::size_t count, SqlData& target, const Types& types,
                 IWarningListener& listener)
{
    const std::uint32_t declared = types.Target.GetLengthOrIntervalPrecision();
    const std::size_t kept = declared == 0 ? count : std::min<std::size_t>(count, declared);
    // SetLength takes a signed 32-bit count, so the length is capped even when no length is
    // declared.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(kept, INT32_MAX));
    target.SetLength(length);
    // An empty value may come with a null address, which memcpy must not be given even for zero
    // bytes.
    if (length > 0)
    {
        std::memcpy(target.GetBuffer(), bytes, static_cast<std::size_t>(length));
    }
    target.SetConvertedLength(length);
    // Compared with the original count, so either limit triggers the warning: 18 bytes into a
    // declared length of 10 store 10 and post it.
    if (static_cast<std::size_t>(length) < count)
    {
        ConversionKernels::PostStringRightTruncation(listener);
    }
}

template <typename Value>
void ValueImage<Value>::operator()(const Value& value, SqlData& target, const Types& types,
                                   IWarningListener& listener) const
{
    if constexpr (std::is_same_v<Value, TDWTime>)
    {
        // Three 2-byte fields and a 4-byte fraction make ten bytes. Copying the whole record could
        // add alignment padding.
        std::array<std::uint8_t, 10> image{};
        std::uint8_t* out = image.data();
        Append(out, value.Hour);
        Append(out, value.Minute);
        Append(out, value.Second);
        Append(out, value.Fraction);
        WriteBinary(image.data(), image.size(), target, types, listener);
    }
    else
    {
        // A copy, because the clean-up below must not alter the caller's value.
        Value image = value;
        if constexpr (std::is_same_v<Value, TDWExactNumericType>)
        {
            // Rebuilt field by field, so that its bytes without meaning are zero.
            image = TDWExactNumericType(value, false);
        }
        else if constexpr (requires { image.Padding; })
        {
            std::memset(image.Padding, 0, sizeof(image.Padding));
        }
        WriteBinary(&image, sizeof(Value), target, types, listener);
    }
}

// The time fields are not set here. They must be zero by default, or DATE into DATE would report a
// time that was never there.
template <> TDWTimestamp AsTimestamp(const TDWDate& value)
{
    TDWTimestamp timestamp;
    timestamp.Year = value.Year;
    timestamp.Month = value.Month;
    timestamp.Day = value.Day;
    return timestamp;
}

// Calls the DATE specialization, which therefore has to be declared above it. Today's date is
// asked for per value, so values converted around midnight may get different dates.
template <> TDWTimestamp AsTimestamp(const TDWTime& value)
{
    TDWTimestamp timestamp = AsTimestamp(TDWDate::Today());
    timestamp.Hour = value.Hour;
    timestamp.Minute = value.Minute;
    timestamp.Second = value.Second;
    timestamp.Fraction = value.Fraction;
    return timestamp;
}

template <> TDWTimestamp AsTimestamp(const TDWTimestamp& value)
{
    return value;
}

template <typename From, typename To>
void DateTimeRecord<From, To>::operator()(const From& value, To& target, const Types& types,
                                          IWarningListener& listener) const
{
    const TDWTimestamp timestamp = AsTimestamp(value);
    if constexpr (std::is_same_v<To, TDWDate>)
    {
        target = TDWDate{timestamp.Year, timestamp.Month, timestamp.Day};
        // A fraction alone is enough: 00:00:00.5 posts the warning too.
        if (timestamp.Hour != 0 || timestamp.Minute != 0 || timestamp.Second != 0 || timestamp.Fraction != 0)
        {
            ConversionKernels::PostFractionalTruncation(listener, false);
        }
    }
    else if constexpr (std::is_same_v<To, TDWTime>)
    {
        // The date part of a timestamp is dropped here without a warning; only cut fraction digits
        // post one.
        target = TDWTime{};
        target.Hour = timestamp.Hour;
        target.Minute = timestamp.Minute;
        target.Second = timestamp.Second;
        target.Fraction = CutFraction(timestamp.Fraction, types.Target, listener);
    }
    else
    {
        target = timestamp;
        target.Fraction = CutFraction(timestamp.Fraction, types.Target, listener);
    }
}

template struct ValueImage<std::uint8_t>;
template struct ValueImage<std::int8_t>;
template struct ValueImage<std::int16_t>;
template struct ValueImage<std::uint16_t>;
template struct ValueImage<std::int32_t>;
template struct ValueImage<std::uint32_t>;
template struct ValueImage<std::int64_t>;
template struct ValueImage<std::uint64_t>;
template struct ValueImage<float>;
template struct ValueImage<double>;
template struct ValueImage<TDWExactNumericType>;
template struct ValueImage<TDWDate>;
template struct ValueImage<TDWTime>;
template struct ValueImage<TDWTimestamp>;
template struct ValueImage<TDWIntervalValue<1>>;
template struct ValueImage<TDWIntervalValue<2>>;
template struct ValueImage<TDWIntervalValue<3>>;
template struct ValueImage<TDWIntervalValue<4>>;
// Five fields fit DAY TO SECOND: day, hour, minute, second and fraction.
template struct ValueImage<TDWIntervalValue<5>>;

// DATE into TIME and TIME into DATE are not instantiated, so naming either pair elsewhere fails to
// link.
template struct DateTimeRecord<TDWDate, TDWDate>;
template struct DateTimeRecord<TDWDate, TDWTimestamp>;
template struct DateTimeRecord<TDWTime, TDWTime>;
template struct DateTimeRecord<TDWTime, TDWTimestamp>;
template struct DateTimeRecord<TDWTimestamp, TDWDate>;
template struct DateTimeRecord<TDWTimestamp, TDWTime>;
template struct DateTimeRecord<TDWTimestamp, TDWTimestamp>;
} // namespace Orvane::Support::SqlToSqlSteps
