// The ODBC interval record as the kernels fill it: which field a single-field kind uses, and the
// leading-field test every interval target applies.
#pragma once

#include "support/OdbcTypes.h"
#include "support/numbers/NumberConverter.h"

#include <cstdint>
#include <cstring>

namespace Orvane::Support::ConversionKernels
{
// The largest leading field an interval record holds: nine digits.
inline constexpr std::uint64_t kMaxLeadingField = 999'999'999;

// A cleared record of the kind with its sign.
inline void StartInterval(SQL_INTERVAL_STRUCT& record, SQLINTERVAL kind, bool negative)
{
    std::memset(&record, 0, sizeof(record));
    record.interval_type = kind;
    record.interval_sign = negative ? SQL_TRUE : SQL_FALSE;
}

// Whether the leading field fits: no more digits than the leading precision (0 has one digit)
// and at most nine digits.
inline bool LeadingFieldFits(std::uint64_t magnitude, std::uint32_t leadingPrecision)
{
    return magnitude <= kMaxLeadingField &&
           static_cast<std::uint32_t>(NumberConverter::GetUInt64DigitCount(magnitude)) <= leadingPrecision;
}

// The field of a single-field kind: year and day first, month and hour second, minute third,
// second fourth.
inline void SetSingleField(SQL_INTERVAL_STRUCT& record, SQLINTERVAL kind, std::uint32_t value)
{
    switch (kind)
    {
    case SQL_IS_YEAR:
        record.intval.year_month.year = value;
        break;
    case SQL_IS_MONTH:
        record.intval.year_month.month = value;
        break;
    case SQL_IS_DAY:
        record.intval.day_second.day = value;
        break;
    case SQL_IS_HOUR:
        record.intval.day_second.hour = value;
        break;
    case SQL_IS_MINUTE:
        record.intval.day_second.minute = value;
        break;
    default:
        record.intval.day_second.second = value;
        break;
    }
}

// The magnitude of a value of any integer type, the most negative one included.
template <typename T> constexpr std::uint64_t Magnitude(T value)
{
    if constexpr (std::is_signed_v<T>)
    {
        return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    }
    else
    {
        return static_cast<std::uint64_t>(value);
    }
}
} // namespace Orvane::Support::ConversionKernels
