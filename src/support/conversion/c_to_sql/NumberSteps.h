// Floating-point, NUMERIC and integer application values into BIT, the exact, integer and
// approximate types and the single-field intervals. One template per rule over the source and
// target types; a value out of a target's range posts 22003 by direction and is not written.
#pragma once

#include "support/conversion/ApproximateNumericKernels.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/c_to_sql/CToSqlStep.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWInterval.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace Orvane::Support::CToSqlSteps
{
// 22003 for a value that has no place in any target (NaN).
inline void PostNotANumber(IWarningListener& listener)
{
    ConversionKernels::PostTargetTooShort(listener);
}

inline void PostFieldOverflowBySign(IWarningListener& listener, bool negative)
{
    ConversionKernels::PostIntervalFieldOverflow(listener, negative);
}

// The leading precision of an interval column (at most 9) and its seconds precision.
inline std::int32_t LeadingPrecisionOf(const SqlTypeMetadata& target)
{
    return ClampDigits(static_cast<std::int32_t>(std::min<std::uint32_t>(target.GetLengthOrIntervalPrecision(), 9)));
}
inline std::int32_t SecondsPrecisionOf(const SqlTypeMetadata& target)
{
    return ClampDigits(target.GetPrecision());
}

// Digits of an exact numeric as precision counts them: the magnitude's digits and the exponent.
std::int32_t PrecisionOf(const TDWExactNumericType& value);
inline bool IsNegativeValue(const TDWExactNumericType& value)
{
    return value.GetSign() < 0 && !value.IsZero();
}

// The application NUMERIC record read with a precision and scale: the magnitude bytes the
// precision can need (all 16 for a negative or huge one). False when a byte beyond them is not
// zero: the value then has more digits than its precision.
// The magnitude bytes a precision of decimal digits can need, and whether a record has a
// non-zero byte past them.
std::size_t MagnitudeBytes(std::int32_t precision);
inline bool HasBytesBeyond(const SQL_NUMERIC_STRUCT& source, std::size_t bytes)
{
    for (std::size_t i = bytes; i < sizeof(source.val); ++i)
    {
        if (source.val[i] != 0)
        {
            return true;
        }
    }
    return false;
}
bool ReadNumericStruct(const SQL_NUMERIC_STRUCT& source, std::int32_t precision, std::int32_t scale,
                       bool positive, TDWExactNumericType& value);
inline bool ReadNumericStruct(const SQL_NUMERIC_STRUCT& source, TDWExactNumericType& value)
{
    return ReadNumericStruct(source, source.precision, source.scale, source.sign == 1, value);
}

// A single-field interval of an exact numeric: the sign at once, the integer part when it fits
// the leading precision (fraction digits count there too), 01S07 for a dropped fraction; else
// 22015 by sign.
void ConvertExactNumericToSingleFieldInterval(const TDWExactNumericType& value, std::int32_t leadingPrecision,
                                              IWarningListener& listener, TDWIntervalValue<1>& target);

template <typename T> T IntegerOf(const TDWExactNumericType& value, bool& overflow)
{
    if constexpr (std::is_same_v<T, std::int8_t>) return value.GetInt8(overflow);
    else if constexpr (std::is_same_v<T, std::int16_t>) return value.GetInt16(overflow);
    else if constexpr (std::is_same_v<T, std::int32_t>) return value.GetInt32(overflow);
    else if constexpr (std::is_same_v<T, std::int64_t>) return value.GetInt64(overflow);
    else if constexpr (std::is_same_v<T, std::uint8_t>) return value.GetUInt8(overflow);
    else if constexpr (std::is_same_v<T, std::uint16_t>) return value.GetUInt16(overflow);
    else if constexpr (std::is_same_v<T, std::uint32_t>) return value.GetUInt32(overflow);
    else return value.GetUInt64(overflow);
}

// --- Floating-point sources ---------------------------------------------------------------

template <typename F> struct FloatingToBit : NoCapture, FixedTarget<std::uint8_t>
{
    using Source = F;
    using NoCapture::NoCapture;
    std::int64_t operator()(F value, SqlTarget target, IWarningListener& listener) const
    {
        if (std::isnan(value))
        {
            PostNotANumber(listener);
        }
        else if (value >= 2)
        {
            ConversionKernels::PostOutOfRangeBySign(listener, false);
        }
        else if (value < 0)
        {
            ConversionKernels::PostOutOfRangeBySign(listener, true);
        }
        else
        {
            *target.As<std::uint8_t>() = value < 1 ? 0 : 1;
            if (value != 0 && value != 1)
            {
                ConversionKernels::PostFractionalTruncation(listener, false);
            }
        }
        return kSize;
    }
};

// Compared as a double with the target's bounds (2^63 and 2^64 for the 64-bit targets), the
// fraction dropped toward zero without a result.
template <typename F, typename T> struct FloatingToInteger : NoCapture, FixedTarget<T>
{
    using Source = F;
    using NoCapture::NoCapture;
    std::int64_t operator()(F value, SqlTarget target, IWarningListener& listener) const
    {
        const double v = value;
        constexpr double kLowest = static_cast<double>(std::numeric_limits<T>::min());
        // The first value above the range: exact as a double for every width.
        constexpr double kBeyond = sizeof(T) == 8 ? (std::is_signed_v<T> ? 9223372036854775808.0 : 18446744073709551616.0)
                                                  : static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
        if (std::isnan(v))
        {
            PostNotANumber(listener);
        }
        else if (v >= kBeyond || (sizeof(T) < 8 && v > static_cast<double>(std::numeric_limits<T>::max())))
        {
            ConversionKernels::PostOutOfRangeBySign(listener, false);
        }
        else if (v < kLowest)
        {
            ConversionKernels::PostOutOfRangeBySign(listener, true);
        }
        else
        {
            *target.template As<T>() = static_cast<T>(v);
        }
        return this->kSize;
    }
};

template <typename F, typename T> struct FloatingToFloating : NoCapture, FixedTarget<T>
{
    using Source = F;
    using NoCapture::NoCapture;
    std::int64_t operator()(F value, SqlTarget target, IWarningListener& listener) const
    {
        if constexpr (std::is_same_v<F, double> && std::is_same_v<T, float>)
        {
            *target.template As<float>() = ConversionKernels::ConvertDoubleToReal(value, listener);
        }
        else
        {
            *target.template As<T>() = static_cast<T>(value);
        }
        return this->kSize;
    }
};

// The value's decimal form (17 or 9 significant digits) at the column's scale; more digits than
// its precision post 22003, dropped digits 01S07, both by sign.
template <typename F> struct FloatingToExact : FixedTarget<TDWExactNumericType>
{
    using Source = F;
    std::int32_t Scale = 0;
    std::int32_t Precision = 0;
    FloatingToExact(const SqlCTypeMetadata&, const SqlTypeMetadata& target)
        : Scale(target.GetScale()), Precision(target.GetPrecision())
    {
    }
    std::int64_t operator()(F value, SqlTarget target, IWarningListener& listener) const
    {
        if (std::isnan(value))
        {
            PostNotANumber(listener);
            return kSize;
        }
        if (std::isinf(value))
        {
            ConversionKernels::PostOutOfRangeBySign(listener, value < 0);
            return kSize;
        }
        TDWExactNumericType number;
        if constexpr (std::is_same_v<F, float>)
        {
            number.SetFromFloat(value);
        }
        else
        {
            number.SetFromDouble(value);
        }
        bool overflow = false;
        const bool lost = number.TrySetScale(Scale, overflow);
        if (overflow)
        {
            ConversionKernels::PostOutOfRangeBySign(listener, std::signbit(value));
            return kSize;
        }
        *target.As<TDWExactNumericType>() = number;
        const bool negative = IsNegativeValue(number);
        if (Precision < PrecisionOf(number))
        {
            ConversionKernels::PostOutOfRangeBySign(listener, negative);
        }
        else if (lost)
        {
            ConversionKernels::PostFractionalTruncation(listener, negative);
        }
        return kSize;
    }
};

// A single-field interval, or INTERVAL SECOND with its fraction at the seconds precision; the
// sign is written at once, a whole part beyond the leading precision posts 22015 by sign.
template <typename F, bool Seconds> struct FloatingToInterval : FixedTarget<TDWIntervalValue<Seconds ? 2 : 1>>
{
    using Source = F;
    using Value = TDWIntervalValue<Seconds ? 2 : 1>;
    std::int32_t LeadingPrecision = 0;
    std::int32_t SecondsPrecision = 0;
    FloatingToInterval(const SqlCTypeMetadata&, const SqlTypeMetadata& target)
        : LeadingPrecision(LeadingPrecisionOf(target)), SecondsPrecision(SecondsPrecisionOf(target))
    {
    }
    std::int64_t operator()(F value, SqlTarget target, IWarningListener& listener) const
    {
        if (std::isnan(value))
        {
            PostNotANumber(listener);
            return this->kSize;
        }
        auto* interval = target.template As<Value>();
        const bool negative = value < 0;
        interval->IsNegative = negative ? 1 : 0;
        const F magnitude = negative ? -value : value;
        if (static_cast<double>(magnitude) > static_cast<double>(kMaxIntervalField))
        {
            PostFieldOverflowBySign(listener, negative);
            return this->kSize;
        }
        const auto whole = static_cast<std::uint32_t>(magnitude);
        if (DigitCount(whole) > LeadingPrecision)
        {
            PostFieldOverflowBySign(listener, negative);
            return this->kSize;
        }
        interval->Fields[0] = whole;
        const F fraction = magnitude - static_cast<F>(whole);
        if constexpr (Seconds)
        {
            interval->Fields[1] =
                static_cast<std::uint32_t>(fraction * static_cast<F>(kPowersOfTen[SecondsPrecision]));
        }
        else if (fraction != 0)
        {
            ConversionKernels::PostFractionalTruncation(listener, negative);
        }
        return this->kSize;
    }
};

// --- The NUMERIC source -------------------------------------------------------------------

// NUMERIC and DECIMAL read the record with the descriptor's precision and scale and carry it at
// the column's scale; a dropped digit or a lost magnitude is 22003. NUMERIC also holds the
// column's precision when it is below the descriptor's.
template <bool CheckPrecision> struct NumericToExact : FixedTarget<TDWExactNumericType>
{
    using Source = SQL_NUMERIC_STRUCT;
    std::int32_t SourcePrecision = 0;
    std::int32_t SourceScale = 0;
    std::int32_t TargetPrecision = 0;
    std::int32_t TargetScale = 0;
    // The magnitude bytes the descriptor's precision reads.
    std::size_t Bytes = 16;
    NumericToExact(const SqlCTypeMetadata& source, const SqlTypeMetadata& target);
    std::int64_t operator()(const SQL_NUMERIC_STRUCT& value, SqlTarget target, IWarningListener& listener) const
    {
        if (HasBytesBeyond(value, Bytes))
        {
            ConversionKernels::PostOutOfRangeBySign(listener, value.sign != 1);
            return kSize;
        }
        auto& number = *target.As<TDWExactNumericType>();
        number.Set(value.val, static_cast<std::int16_t>(Bytes), value.sign == 1, static_cast<std::int16_t>(SourceScale));
        if (SourceScale != TargetScale)
        {
            bool overflow = false;
            const bool lost = number.TrySetScale(TargetScale, overflow);
            if (overflow || lost)
            {
                ConversionKernels::PostOutOfRangeBySign(listener, IsNegativeValue(number));
                return kSize;
            }
        }
        if (CheckPrecision && TargetPrecision < SourcePrecision && PrecisionOf(number) > TargetPrecision)
        {
            ConversionKernels::PostOutOfRangeBySign(listener, value.sign != 1);
        }
        return kSize;
    }
};

struct NumericToBit : NoCapture, FixedTarget<std::uint8_t>
{
    using Source = SQL_NUMERIC_STRUCT;
    using NoCapture::NoCapture;
    std::int64_t operator()(const SQL_NUMERIC_STRUCT& value, SqlTarget target, IWarningListener& listener) const;
};

template <typename T> struct NumericToNumber : NoCapture, FixedTarget<T>
{
    using Source = SQL_NUMERIC_STRUCT;
    using NoCapture::NoCapture;
    std::int64_t operator()(const SQL_NUMERIC_STRUCT& value, SqlTarget target, IWarningListener& listener) const
    {
        TDWExactNumericType number;
        if (!ReadNumericStruct(value, number))
        {
            ConversionKernels::PostOutOfRangeBySign(listener, value.sign != 1);
            return this->kSize;
        }
        bool overflow = false;
        T result{};
        if constexpr (std::is_same_v<T, double>)
        {
            result = number.GetDouble(overflow);
        }
        else if constexpr (std::is_same_v<T, float>)
        {
            result = number.GetFloat(overflow);
        }
        else
        {
            result = IntegerOf<T>(number, overflow);
        }
        *target.template As<T>() = overflow && std::is_floating_point_v<T> ? T{} : result;
        if (overflow)
        {
            ConversionKernels::PostOutOfRangeBySign(listener, IsNegativeValue(number) || (std::is_unsigned_v<T> && number.GetSign() < 0));
        }
        return this->kSize;
    }
};

template <bool Seconds> struct NumericToInterval : FixedTarget<TDWIntervalValue<Seconds ? 2 : 1>>
{
    using Source = SQL_NUMERIC_STRUCT;
    std::int32_t LeadingPrecision = 0;
    std::int32_t SecondsPrecision = 0;
    NumericToInterval(const SqlCTypeMetadata&, const SqlTypeMetadata& target)
        : LeadingPrecision(LeadingPrecisionOf(target)), SecondsPrecision(SecondsPrecisionOf(target))
    {
    }
    std::int64_t operator()(const SQL_NUMERIC_STRUCT& value, SqlTarget target, IWarningListener& listener) const;
};

// --- Integer sources ----------------------------------------------------------------------

template <typename S> struct IntegerToBit : NoCapture, FixedTarget<std::uint8_t>
{
    using Source = S;
    using NoCapture::NoCapture;
    std::int64_t operator()(S value, SqlTarget target, IWarningListener& listener) const
    {
        if (value == 0 || value == 1)
        {
            *target.As<std::uint8_t>() = static_cast<std::uint8_t>(value);
        }
        else
        {
            ConversionKernels::PostOutOfRangeBySign(listener, value < 0);
        }
        return kSize;
    }
};

// In range of the target: stored (sign- or zero-extended); else 22003 by direction and nothing
// written. A negative value never enters an unsigned target.
template <typename S, typename T> struct IntegerToInteger : NoCapture, FixedTarget<T>
{
    using Source = S;
    using NoCapture::NoCapture;
    std::int64_t operator()(S value, SqlTarget target, IWarningListener& listener) const
    {
        if (std::in_range<T>(value))
        {
            *target.template As<T>() = static_cast<T>(value);
        }
        else
        {
            ConversionKernels::PostOutOfRangeBySign(listener, value < 0);
        }
        return this->kSize;
    }
};

// Round to nearest in one rounding: a 64-bit value rounded to a double first could land on a tie
// that REAL then rounds the wrong way.
template <typename S, typename T> struct IntegerToFloating : NoCapture, FixedTarget<T>
{
    using Source = S;
    using NoCapture::NoCapture;
    std::int64_t operator()(S value, SqlTarget target, IWarningListener&) const
    {
        *target.template As<T>() = static_cast<T>(value);
        return this->kSize;
    }
};

template <typename S> struct IntegerToExact : NoCapture, FixedTarget<TDWExactNumericType>
{
    using Source = S;
    using NoCapture::NoCapture;
    std::int64_t operator()(S value, SqlTarget target, IWarningListener&) const
    {
        if constexpr (std::is_signed_v<S>)
        {
            *target.As<TDWExactNumericType>() = TDWExactNumericType(static_cast<std::int64_t>(value));
        }
        else
        {
            *target.As<TDWExactNumericType>() = TDWExactNumericType(static_cast<std::uint64_t>(value), 0);
        }
        return kSize;
    }
};

// The magnitude must have no more digits than the column's leading precision (SECOND too);
// single-field targets take the sign at once, SECOND writes nothing on a failure.
template <typename S, bool Seconds> struct IntegerToInterval : FixedTarget<TDWIntervalValue<Seconds ? 2 : 1>>
{
    using Source = S;
    using Value = TDWIntervalValue<Seconds ? 2 : 1>;
    std::int32_t LeadingPrecision = 0;
    IntegerToInterval(const SqlCTypeMetadata&, const SqlTypeMetadata& target)
        : LeadingPrecision(LeadingPrecisionOf(target))
    {
    }
    std::int64_t operator()(S value, SqlTarget target, IWarningListener& listener) const
    {
        auto* interval = target.template As<Value>();
        const bool negative = value < 0;
        const std::uint64_t magnitude =
            negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        if constexpr (!Seconds)
        {
            interval->IsNegative = negative ? 1 : 0;
        }
        if (magnitude > kMaxIntervalField || DigitCount(magnitude) > LeadingPrecision)
        {
            PostFieldOverflowBySign(listener, negative);
            return this->kSize;
        }
        interval->IsNegative = negative ? 1 : 0;
        interval->Fields[0] = static_cast<std::uint32_t>(magnitude);
        return this->kSize;
    }
};
} // namespace Orvane::Support::CToSqlSteps
