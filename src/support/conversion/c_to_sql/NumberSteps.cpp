/*
 * Turns the application's SQL_NUMERIC_STRUCT into column values by way of TDWExactNumericType. The
 * bit and interval steps first read the structure with ReadNumericStruct and convert the resulting
 * number only if that succeeds; a failed read is posted using the structure's own sign, as there
 * is no number to ask. The helpers for byte width and digit count decide what a precision can
 * hold.
 */
#include "support/conversion/c_to_sql/NumberSteps.h"

#include "support/conversion/ExactNumericKernels.h"
#include "support/typed_data/SqlCTypeMetadata.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Support::CToSqlSteps
{
// A decimal digit takes about 3.32 bits, and the sum is rounded up to whole bytes. Precision 9
// needs 30 bits and so (30 + 7) / 8 = 4 bytes; precision 38 needs 127 bits, the full 16.
std::size_t MagnitudeBytes(std::int32_t precision)
{
    constexpr std::size_t kAll = 16;
    // Without this test a precision of -1 would give -3 bits and (-3 + 7) / 8 = 0 bytes.
    if (precision < 0 || precision >= 136)
    {
        return kAll;
    }
    const auto bits = precision == 0 ? 1.0 : std::ceil(precision * 3.3219280948873623);
    return std::min(kAll, static_cast<std::size_t>((static_cast<std::int64_t>(bits) + 7) / 8));
}

std::int32_t PrecisionOf(const TDWExactNumericType& value)
{
    const std::int32_t digits = value.IsZero() ? 1 : value.GetMagnitude().GetDigitCount();
    const std::int32_t exponent = value.GetExponent();
    // 12 with exponent 2 is 1200 and counts 2 + 2 = 4 digits; 5 with exponent -3 is 0.005 and
    // counts max(1, 3) = 3.
    return exponent >= 0 ? digits + exponent : std::max(digits, -exponent);
}

bool ReadNumericStruct(const SQL_NUMERIC_STRUCT& source, std::int32_t precision, std::int32_t scale, bool positive,
                       TDWExactNumericType& value)
{
    const std::size_t bytes = MagnitudeBytes(precision);
    // On failure value is left untouched, so the caller must post its error and stop.
    if (HasBytesBeyond(source, bytes))
    {
        return false;
    }
    value.Set(source.val, static_cast<std::int16_t>(bytes), positive, static_cast<std::int16_t>(scale));
    return true;
}

void ConvertExactNumericToSingleFieldInterval(const TDWExactNumericType& value, std::int32_t leadingPrecision,
                                              IWarningListener& listener, TDWIntervalValue<1>& target)
{
    const bool negative = IsNegativeValue(value);
    target.IsNegative = negative ? 1 : 0;
    bool overflow = false;
    const std::int64_t whole = value.GetInt64(overflow);
    // Negated as unsigned, because the lowest std::int64_t has no positive counterpart in that
    // type.
    const std::uint64_t magnitude = whole < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(whole)
                                              : static_cast<std::uint64_t>(whole);
    // PrecisionOf counts fraction digits too, so 12.345 needs a leading precision of 5 although
    // only 12 is stored. On failure the sign is already written, but Fields[0] is not.
    if (overflow || magnitude > kMaxIntervalField || leadingPrecision < PrecisionOf(value))
    {
        PostFieldOverflowBySign(listener, negative);
        return;
    }
    target.Fields[0] = static_cast<std::uint32_t>(magnitude);
    if (value.HasFractionalPart())
    {
        ConversionKernels::PostFractionalTruncation(listener, negative);
    }
}

template <bool CheckPrecision>
NumericToExact<CheckPrecision>::NumericToExact(const SqlCTypeMetadata& source, const SqlTypeMetadata& target)
    : SourcePrecision(source.GetPrecision()), SourceScale(source.GetScale()), TargetPrecision(target.GetPrecision()),
      TargetScale(target.GetScale()), Bytes(MagnitudeBytes(source.GetPrecision()))
{
}

// The constructor is defined in this file, so both variants have to be instantiated here for other
// files to link.
template struct NumericToExact<false>;
template struct NumericToExact<true>;

std::int64_t NumericToBit::operator()(const SQL_NUMERIC_STRUCT& value, SqlTarget target,
                                      IWarningListener& listener) const
{
    TDWExactNumericType number;
    if (!ReadNumericStruct(value, number))
    {
        // A sign of 1 is positive in the ODBC structure; any other value is posted as negative.
        ConversionKernels::PostOutOfRangeBySign(listener, value.sign != 1);
        return kSize;
    }
    ConversionKernels::ConvertExactNumericToBit(number, target.As<std::uint8_t>(), listener);
    return kSize;
}

template <bool Seconds>
std::int64_t NumericToInterval<Seconds>::operator()(const SQL_NUMERIC_STRUCT& value, SqlTarget target,
                                                    IWarningListener& listener) const
{
    TDWExactNumericType number;
    if (!ReadNumericStruct(value, number))
    {
        PostFieldOverflowBySign(listener, value.sign != 1);
        return this->kSize;
    }
    if constexpr (!Seconds)
    {
        ConvertExactNumericToSingleFieldInterval(number, LeadingPrecision, listener,
                                                 *target.template As<TDWIntervalValue<1>>());
    }
    else
    {
        auto* interval = target.template As<TDWIntervalValue<2>>();
        const bool negative = IsNegativeValue(number);
        interval->IsNegative = negative ? 1 : 0;
        TDWExactNumericType magnitude;
        // The structure is read again as positive, so that GetUInt64 can deliver the whole seconds
        // of a negative value too.
        ReadNumericStruct(value, value.precision, value.scale, true, magnitude);
        bool overflow = false;
        // The check below counts whole seconds only, unlike the path for a single field: 12.345
        // passes a leading precision of 2.
        const std::uint64_t whole = magnitude.GetUInt64(overflow);
        // The seconds are held by the column's leading precision.
        if (overflow || whole > kMaxIntervalField || DigitCount(whole) > LeadingPrecision)
        {
            PostFieldOverflowBySign(listener, negative);
            return this->kSize;
        }
        interval->Fields[0] = static_cast<std::uint32_t>(whole);
        interval->Fields[1] = 0;
        if (magnitude.GetScale() > 0)
        {
            bool lost = false;
            // The fraction is stored in units of the column's seconds precision: 12.5 at precision
            // 3 gives the fields 12 and 500.
            interval->Fields[1] = magnitude.GetScaledFraction(SecondsPrecision, lost, overflow);
            if (lost)
            {
                ConversionKernels::PostFractionalTruncation(listener, negative);
            }
        }
    }
    return this->kSize;
}
template struct NumericToInterval<false>;
template struct NumericToInterval<true>;
} // namespace Orvane::Support::CToSqlSteps
