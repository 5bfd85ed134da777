// The few ways a kernel posts its results, so that every kernel gives the info values the same
// meaning: an overflow tells which way the value went, a truncation the sign of the value.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"

#include <algorithm>
#include <cstdint>

namespace Orvane::Support::ConversionKernels
{
// The room of a target buffer: a negative length counts as none.
inline SQLLEN Capacity(SQLLEN length)
{
    return std::max<SQLLEN>(length, 0);
}

// 22003: the value is above (too large) or below (too small) the target's range.
inline void PostOutOfRangeBySign(IWarningListener& listener, bool negative)
{
    listener.PostResult(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(negative ? kOverflowTooSmall : kOverflowTooLarge));
}

// 22003 with info 2: the target cannot hold the whole part of the value, or there is no number.
inline void PostTargetTooShort(IWarningListener& listener)
{
    listener.PostResult(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(kInfoNotTold));
}

// 01S07: digits after the point or lower fields were dropped from a value of this sign.
inline void PostFractionalTruncation(IWarningListener& listener, bool negative)
{
    listener.PostResult(
        ConversionResult::MAKE_FRACTIONAL_TRUNCATION(negative ? kFractionOfNegative : kFractionOfNonNegative));
}

// 22015: an interval's leading field does not fit the leading precision.
inline void PostIntervalFieldOverflow(IWarningListener& listener, bool negative)
{
    listener.PostResult(
        ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(negative ? kOverflowTooSmall : kOverflowTooLarge));
}

// 22015 with the info value the caller tells (kInfoNotTold where the direction is unknown).
inline void PostIntervalFieldOverflowWithInfo(IWarningListener& listener, std::int32_t info)
{
    listener.PostResult(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(info));
}

// 22008: a date or time field is out of its range.
inline void PostDatetimeFieldOverflow(IWarningListener& listener)
{
    listener.PostResult(ConversionResult::DATETIME_FIELD_OVERFLOW());
}

inline void PostInvalidCharacterValue(IWarningListener& listener)
{
    listener.PostResult(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
}

inline void PostStringRightTruncation(IWarningListener& listener)
{
    listener.PostResult(ConversionResult::STRING_RIGHT_TRUNCATION());
}

// How a kernel reports a part of an interval that its target cannot hold: as a fractional
// truncation (a warning; the value is delivered without it, the SQL-to-C rule) or as an interval
// field overflow (an error; the families that must not lose a field).
enum class DroppedPartPolicy : std::uint8_t
{
    FractionalTruncation,
    IntervalFieldOverflow,
};

inline void PostDroppedPart(IWarningListener& listener, bool negative, DroppedPartPolicy policy)
{
    if (policy == DroppedPartPolicy::FractionalTruncation)
    {
        PostFractionalTruncation(listener, negative);
    }
    else
    {
        PostIntervalFieldOverflow(listener, negative);
    }
}
} // namespace Orvane::Support::ConversionKernels
