// Integers (signed and unsigned, 8 to 64 bits, and BIT for intervals) as decimal text in a narrow
// or wide buffer, as a narrower integer, as an ODBC numeric record or as a single-field interval,
// and the leading field of every interval text.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/text/EncodingType.h"

#include <cstdint>

namespace Orvane::Support::ConversionKernels
{
// Bytes that hold the text of every 64-bit value: a sign, 20 digits and the terminator.
inline constexpr std::size_t kIntegerTextSize = 22;

// The text ("-" for negatives, no leading zeros) and a terminator when both fit in the capacity;
// else 22003 (info 2) and nothing written. Returns true on success; 'written' is the text length,
// after a failure the characters that fitted in the room (the capacity, at most the length).
template <typename T>
bool WriteIntegerDigits(T value, char* buffer, SQLLEN capacity, SQLLEN& written, IWarningListener& listener);

// Narrow text: the length holds the capacity on entry and the text length on return; a null
// target only measures.
template <typename T> void ConvertIntegerToChar(const T* value, char* target, SQLLEN& length, IWarningListener& listener);
// Wide text in the encoding; the length becomes characters times the code-unit width.
template <typename T>
void ConvertIntegerToWChar(const T* value, void* target, SQLLEN& length, EncodingType encoding,
                           IWarningListener& listener);

// A 64-bit value into a narrower target (length 4 or 2): outside its range 22003 by direction
// and nothing stored.
template <typename T>
void ConvertSBigIntToNarrower(const std::int64_t* value, T* target, SQLLEN& length, IWarningListener& listener);

// An unsigned value as an ODBC numeric record of the precision and scale (results of
// ConvertExactNumericToNumeric); the caller reports 19 bytes.
template <typename T>
void ConvertUnsignedToNumeric(const T* value, SQL_NUMERIC_STRUCT* target, std::int16_t precision,
                              std::int16_t scale, IWarningListener& listener);

// An integer as a single-field interval of the kind (SQL_IS_YEAR ... SQL_IS_SECOND). The record is
// cleared, its type and sign set; a magnitude with more digits than the leading precision, or
// above 999,999,999, posts 22015 by sign and stores no field. Length 28.
template <typename T>
void ConvertIntegerToInterval(const T* value, SQLINTERVAL kind, SQL_INTERVAL_STRUCT* target, SQLLEN& length,
                              std::uint32_t leadingPrecision, IWarningListener& listener);

// The leading field of an interval text: the digits of the value right-aligned before a NUL in
// the buffer's last byte, "-" in front when negative, zero-padded to the leading precision when
// the interval zero-padding flag is on. Returns the first character. A buffer too small raises
// "NumToStrConvFailed".
char* FormatIntervalLeadingField(std::uint32_t value, bool negative, std::uint32_t leadingPrecision, char* buffer,
                                 std::int16_t size);

#define ORVANE_INTEGER_KERNELS(Name, Type)                                                                      \
    inline bool Write##Name##Digits(Type value, char* buffer, SQLLEN capacity, SQLLEN& written,                  \
                                    IWarningListener& listener)                                                 \
    {                                                                                                           \
        return WriteIntegerDigits<Type>(value, buffer, capacity, written, listener);                            \
    }                                                                                                           \
    inline void Convert##Name##ToChar(const Type* value, char* target, SQLLEN& length, IWarningListener& listener) \
    {                                                                                                           \
        ConvertIntegerToChar<Type>(value, target, length, listener);                                            \
    }                                                                                                           \
    inline void Convert##Name##ToWChar(const Type* value, void* target, SQLLEN& length, EncodingType encoding,   \
                                       IWarningListener& listener)                                              \
    {                                                                                                           \
        ConvertIntegerToWChar<Type>(value, target, length, encoding, listener);                                 \
    }
ORVANE_INTEGER_KERNELS(STinyInt, std::int8_t)
ORVANE_INTEGER_KERNELS(SSmallInt, std::int16_t)
ORVANE_INTEGER_KERNELS(SInteger, std::int32_t)
ORVANE_INTEGER_KERNELS(SBigInt, std::int64_t)
ORVANE_INTEGER_KERNELS(UTinyInt, std::uint8_t)
ORVANE_INTEGER_KERNELS(USmallInt, std::uint16_t)
ORVANE_INTEGER_KERNELS(UInteger, std::uint32_t)
ORVANE_INTEGER_KERNELS(UBigInt, std::uint64_t)
#undef ORVANE_INTEGER_KERNELS

inline void ConvertSBigIntToSInteger(const std::int64_t* value, std::int32_t* target, SQLLEN& length,
                                     IWarningListener& listener)
{
    ConvertSBigIntToNarrower(value, target, length, listener);
}
inline void ConvertSBigIntToSSmallInt(const std::int64_t* value, std::int16_t* target, SQLLEN& length,
                                      IWarningListener& listener)
{
    ConvertSBigIntToNarrower(value, target, length, listener);
}
inline void ConvertSBigIntToUSmallInt(const std::int64_t* value, std::uint16_t* target, SQLLEN& length,
                                      IWarningListener& listener)
{
    ConvertSBigIntToNarrower(value, target, length, listener);
}

#define ORVANE_UNSIGNED_TO_NUMERIC(Name, Type)                                                                  \
    inline void Convert##Name##ToNumeric(const Type* value, SQL_NUMERIC_STRUCT* target, std::int16_t precision,  \
                                         std::int16_t scale, IWarningListener& listener)                        \
    {                                                                                                           \
        ConvertUnsignedToNumeric<Type>(value, target, precision, scale, listener);                              \
    }
ORVANE_UNSIGNED_TO_NUMERIC(UTinyInt, std::uint8_t)
ORVANE_UNSIGNED_TO_NUMERIC(USmallInt, std::uint16_t)
ORVANE_UNSIGNED_TO_NUMERIC(UInteger, std::uint32_t)
ORVANE_UNSIGNED_TO_NUMERIC(UBigInt, std::uint64_t)
#undef ORVANE_UNSIGNED_TO_NUMERIC

// ConvertSBigIntToDayInterval and its siblings: one kernel per source type and interval field.
#define ORVANE_INTEGER_TO_INTERVAL(Name, Type, Field, Kind)                                                     \
    inline void Convert##Name##To##Field##Interval(const Type* value, SQL_INTERVAL_STRUCT* target, SQLLEN& length, \
                                                   std::uint32_t leadingPrecision, IWarningListener& listener)  \
    {                                                                                                           \
        ConvertIntegerToInterval<Type>(value, Kind, target, length, leadingPrecision, listener);                \
    }
#define ORVANE_INTEGER_TO_INTERVALS(Name, Type)                                                                 \
    ORVANE_INTEGER_TO_INTERVAL(Name, Type, Year, SQL_IS_YEAR)                                                   \
    ORVANE_INTEGER_TO_INTERVAL(Name, Type, Month, SQL_IS_MONTH)                                                 \
    ORVANE_INTEGER_TO_INTERVAL(Name, Type, Day, SQL_IS_DAY)                                                     \
    ORVANE_INTEGER_TO_INTERVAL(Name, Type, Hour, SQL_IS_HOUR)                                                   \
    ORVANE_INTEGER_TO_INTERVAL(Name, Type, Minute, SQL_IS_MINUTE)                                               \
    ORVANE_INTEGER_TO_INTERVAL(Name, Type, Second, SQL_IS_SECOND)
ORVANE_INTEGER_TO_INTERVALS(STinyInt, std::int8_t)
ORVANE_INTEGER_TO_INTERVALS(SSmallInt, std::int16_t)
ORVANE_INTEGER_TO_INTERVALS(SInteger, std::int32_t)
ORVANE_INTEGER_TO_INTERVALS(SBigInt, std::int64_t)
ORVANE_INTEGER_TO_INTERVALS(UTinyInt, std::uint8_t)
ORVANE_INTEGER_TO_INTERVALS(USmallInt, std::uint16_t)
ORVANE_INTEGER_TO_INTERVALS(UInteger, std::uint32_t)
ORVANE_INTEGER_TO_INTERVALS(UBigInt, std::uint64_t)
#undef ORVANE_INTEGER_TO_INTERVALS
#undef ORVANE_INTEGER_TO_INTERVAL

// BIT (0 or 1) as a single-field interval; the seconds precision is not used.
void ConvertBitToInterval(const std::uint8_t* value, SQLINTERVAL kind, SQL_INTERVAL_STRUCT* target, SQLLEN& length,
                          std::uint32_t leadingPrecision, IWarningListener& listener);
#define ORVANE_BIT_TO_INTERVAL(Field, Kind)                                                                     \
    inline void ConvertBitTo##Field##Interval(const std::uint8_t* value, SQL_INTERVAL_STRUCT* target, SQLLEN& length, \
                                              std::uint32_t leadingPrecision, std::int16_t /*secondsPrecision*/, \
                                              IWarningListener& listener)                                       \
    {                                                                                                           \
        ConvertBitToInterval(value, Kind, target, length, leadingPrecision, listener);                          \
    }
ORVANE_BIT_TO_INTERVAL(Year, SQL_IS_YEAR)
ORVANE_BIT_TO_INTERVAL(Month, SQL_IS_MONTH)
ORVANE_BIT_TO_INTERVAL(Day, SQL_IS_DAY)
ORVANE_BIT_TO_INTERVAL(Hour, SQL_IS_HOUR)
ORVANE_BIT_TO_INTERVAL(Minute, SQL_IS_MINUTE)
ORVANE_BIT_TO_INTERVAL(Second, SQL_IS_SECOND)
#undef ORVANE_BIT_TO_INTERVAL
} // namespace Orvane::Support::ConversionKernels
