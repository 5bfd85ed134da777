/*
 * Turns binary, BIT and GUID application values into SQL values, as the steps CToSqlConverter
 * runs. For character and binary columns the converter first asks Room, sets the value's length
 * from it and then calls the step, which copies no more than that room. Fixed-size targets skip
 * the first part: an image is copied into a local, checked by IsWellFormedImage and written to the
 * target only when it passes. Errors and truncation travel through the listener. The template
 * bodies live here, so the instantiations at the end decide which value types can be linked.
 */
#include "support/conversion/c_to_sql/BinaryBitGuidSteps.h"

#include "support/conversion/KernelResults.h"
#include "support/text/EncodingUtils.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TDWInterval.h"

#include <algorithm>
#include <cstring>

namespace Orvane::Support::CToSqlSteps
{
namespace
{
// The caller's bytes become the interval's memory, so the sign byte and padding are checked along
// with the fields. A sign byte of 2 or a non-zero padding byte rejects the image; each field may
// be at most 999999999, whatever its position.
template <std::size_t N> bool IsWellFormedInterval(const TDWIntervalValue<N>& value)
{
    if (value.IsNegative > 1 || value.Padding[0] != 0 || value.Padding[1] != 0 || value.Padding[2] != 0)
    {
        return false;
    }
    return std::all_of(value.Fields, value.Fields + N, [](std::uint32_t field) { return field <= kMaxIntervalField; });
}
} // namespace

template <typename Value> bool IsWellFormedImage(const Value& value)
{
    if constexpr (std::is_same_v<Value, std::uint8_t>)
    {
        return true;
    }
    else if constexpr (std::is_same_v<Value, TDWExactNumericType>)
    {
        const LargeInteger& magnitude = value.GetMagnitude();
        const std::uint16_t words = magnitude.GetWordCount();
        // The word count comes from raw bytes, so it must be bounded before it serves as an index.
        // The highest counted word must be non-zero, which leaves one form for each magnitude:
        // zero has a count of 0, and that case skips the lookup at words - 1.
        if (words > LargeInteger::kMaxWords || (words > 0 && magnitude.GetWord(words - 1) == 0))
        {
            return false;
        }
        // Words above the count must be zero too. With a count of 2, the loop starts at word 2 and
        // one leftover bit there rejects the image.
        for (std::size_t i = words; i < LargeInteger::kMaxWords; ++i)
        {
            if (magnitude.GetWord(i) != 0)
            {
                return false;
            }
        }
        // An exponent beyond the value's range would render as text of any length.
        const std::int32_t exponent = value.GetExponent();
        return (value.GetSign() == 1 || value.GetSign() == -1) && !value.IsInvalid() &&
               exponent >= -TDWExactNumericType::kMaxExponent &&
               exponent <= TDWExactNumericType::kMaxExponent;
    }
    else if constexpr (std::is_same_v<Value, TDWDate>)
    {
        return value.IsValid();
    }
    else if constexpr (std::is_same_v<Value, TDWTime>)
    {
        // Seconds run to 61 rather than 59 to admit leap seconds, and the fraction is in
        // nanoseconds, at most 999999999.
        return value.Hour <= 23 && value.Minute <= 59 && value.Second <= 61 && value.Fraction <= kMaxIntervalField;
    }
    else if constexpr (std::is_same_v<Value, TDWTimestamp>)
    {
        return value.IsValid();
    }
    else if constexpr (std::is_same_v<Value, TDWGuid>)
    {
        // The flag is copied out as a byte because the image can put any bit pattern there, and a
        // bool whose byte is neither 0 nor 1 has no defined value to test.
        std::uint8_t flag = 0;
        std::memcpy(&flag, &value.Valid, 1);
        return flag <= 1;
    }
    else if constexpr (requires { value.Fields; })
    {
        return IsWellFormedInterval(value);
    }
    else
    {
        return true; // integers and floating-point numbers: every image is a value
    }
}

BinaryToText::BinaryToText(const SqlCTypeMetadata&, const SqlTypeMetadata& target)
{
    const std::int64_t size = target.GetLengthOrIntervalPrecision();
    if (size != 0)
    {
        // A wide column's size counts code units while Limit counts bytes: a size of 10 with
        // two-byte units gives 20.
        Limit = target.IsWideCharacterType() ? size * EncodingUtils::GetCodeUnitSize(target.GetEncoding()) : size;
    }
}

std::int32_t BinaryToText::Room(const SourceBytes& source) const
{
    // With a Limit of 20, a source of 25 bytes gets room for 20 and one of 12 gets 12. A negative
    // Limit, left when the column's size is 0, takes the whole source.
    return ClampLength(Limit < 0 ? source.Length : std::min(Limit, source.Length));
}

std::int64_t BinaryToText::operator()(const SourceBytes& source, SqlTarget target, IWarningListener& listener) const
{
    const std::int64_t kept = std::min<std::int64_t>(source.Length, target.Room);
    if (source.Length > kept)
    {
        ConversionKernels::PostStringRightTruncation(listener);
    }
    if (kept > 0 && target.Address != nullptr)
    {
        std::memcpy(target.Address, source.Data, static_cast<std::size_t>(kept));
    }
    return kept;
}

std::int64_t BinaryToBinary::operator()(const SourceBytes& source, SqlTarget target, IWarningListener&) const
{
    const std::int64_t kept = std::min<std::int64_t>(source.Length, target.Room);
    // An empty source may come with no target address, so the copy is skipped and the returned 0
    // records an empty value, not NULL.
    if (kept > 0 && target.Address != nullptr)
    {
        std::memcpy(target.Address, source.Data, static_cast<std::size_t>(kept));
    }
    return kept;
}

template <typename Value>
std::int64_t BinaryImage<Value>::operator()(const SourceBytes& source, SqlTarget target,
                                            IWarningListener& listener) const
{
    if (source.Length == this->kSize)
    {
        Value image;
        // The local copy needs no alignment from the source and keeps a rejected image away from
        // the target.
        std::memcpy(static_cast<void*>(&image), source.Data, sizeof(Value));
        if (IsWellFormedImage(image))
        {
            std::memcpy(target.Address, &image, sizeof(Value));
            return this->kSize;
        }
    }
    ConversionKernels::PostTargetTooShort(listener);
    // The size is returned on failure as well; the converter ignores what a fixed-size step
    // returns, so only the listener reports the error.
    return this->kSize;
}

std::int64_t BinaryToTime::operator()(const SourceBytes& source, SqlTarget target, IWarningListener& listener) const
{
    constexpr std::int64_t kPacked = 10;
    if (source.Length == kPacked)
    {
        TDWTime time;
        // The packed fields lie at offsets 0, 2, 4 and 6 with no gap, so each is copied on its own
        // instead of relying on the struct's padding.
        std::memcpy(&time.Hour, source.Data, 2);
        std::memcpy(&time.Minute, source.Data + 2, 2);
        std::memcpy(&time.Second, source.Data + 4, 2);
        std::memcpy(&time.Fraction, source.Data + 6, 4);
        if (IsWellFormedImage(time))
        {
            auto* out = target.As<TDWTime>();
            out->Hour = time.Hour;
            out->Minute = time.Minute;
            out->Second = time.Second;
            out->Fraction = time.Fraction;
            return kSize;
        }
    }
    ConversionKernels::PostTargetTooShort(listener);
    return kSize;
}

template <typename Value>
std::int64_t BitToValue<Value>::operator()(std::uint8_t value, SqlTarget target, IWarningListener&) const
{
    if constexpr (std::is_same_v<Value, TDWExactNumericType>)
    {
        *target.As<Value>() = TDWExactNumericType(std::uint64_t{value}, 0);
    }
    else if constexpr (requires { target.As<Value>()->Fields; })
    {
        target.As<Value>()->Fields[0] = value;
    }
    else
    {
        *target.As<Value>() = static_cast<Value>(value);
    }
    return this->kSize;
}

std::int64_t GuidToGuid::operator()(const SQLGUID& value, SqlTarget target, IWarningListener&) const
{
    auto* guid = target.As<TDWGuid>();
    guid->Data1 = value.Data1;
    guid->Data2 = value.Data2;
    guid->Data3 = value.Data3;
    std::memcpy(guid->Data4, value.Data4, sizeof(guid->Data4));
    guid->Valid = true;
    return kSize;
}

// Every fixed-size SQL value an image or a BIT can become.
#define ORVANE_FIXED_VALUES(X)                                                                                  \
    X(std::uint8_t) X(std::int8_t) X(std::int16_t) X(std::uint16_t) X(std::int32_t) X(std::uint32_t)           \
        X(std::int64_t) X(std::uint64_t) X(float) X(double) X(TDWExactNumericType) X(TDWDate) X(TDWTimestamp)     \
            X(TDWGuid) X(TDWIntervalValue<1>) X(TDWIntervalValue<2>) X(TDWIntervalValue<3>)                     \
                X(TDWIntervalValue<4>) X(TDWIntervalValue<5>)
// BinaryToTime handles TDWTime, which is why the list has no entry for it. A column type with a
// new value type needs an entry here, or its cell fails to link.
#define ORVANE_IMAGE(V) template struct BinaryImage<V>;
ORVANE_FIXED_VALUES(ORVANE_IMAGE)
#undef ORVANE_IMAGE
#define ORVANE_BIT(V) template struct BitToValue<V>;
ORVANE_BIT(std::uint8_t)
ORVANE_BIT(std::int8_t)
ORVANE_BIT(std::int16_t)
ORVANE_BIT(std::uint16_t)
ORVANE_BIT(std::int32_t)
ORVANE_BIT(std::uint32_t)
ORVANE_BIT(std::int64_t)
ORVANE_BIT(std::uint64_t)
ORVANE_BIT(float)
ORVANE_BIT(double)
ORVANE_BIT(TDWExactNumericType)
ORVANE_BIT(TDWIntervalValue<1>)
ORVANE_BIT(TDWIntervalValue<2>)
#undef ORVANE_BIT
#undef ORVANE_FIXED_VALUES
} // namespace Orvane::Support::CToSqlSteps
