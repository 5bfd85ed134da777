// Character data into integers of every width, BIT, the ODBC numeric record and the two
// floating-point types. Blanks around the number are trimmed; INFINITY, -INFINITY and NaN (any
// case, prefixes of three or more letters for the infinities) are the special words.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/text/EncodingType.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Support
{
class TDWExactNumericType;
}

namespace Orvane::Support::ConversionKernels
{
// The exact value of the text; the words post 22003 (info 0, 1, 2), text that is no number
// 22018 (22003 info 2 when it has more digits than an exact numeric holds). 'mantissaDigits'
// counts the digits before an exponent. Returns true when parsed.
bool ParseCharToExactNumeric(const char* text, std::size_t length, TDWExactNumericType& value,
                             std::int16_t& mantissaDigits, IWarningListener& listener);

// An ODBC numeric record of the precision and scale (results of ConvertExactNumericToNumeric);
// a null target still posts them.
void ConvertCharToNumeric(const char* text, std::size_t length, SQL_NUMERIC_STRUCT* target, std::int16_t precision,
                          std::int16_t scale, IWarningListener& listener);

// "0" and "1", or a number read as the exact-numeric BIT kernel reads it; empty text or a word
// posts 22003 (info 2).
void ConvertCharToBit(const char* text, std::size_t length, std::uint8_t* target, IWarningListener& listener);

// A double (isDouble) or a float: the words give the IEEE special values, a number beyond the
// type's range 22003 by its sign (the largest float itself is accepted), subnormal results are
// kept. A null target still posts the results.
void ConvertCharToDouble(const char* text, std::size_t length, void* target, SQLLEN targetLength,
                         IWarningListener& listener, bool isDouble);

// An integer of the type: the fraction is dropped toward zero with 01S07 by sign (strict:
// 22001); a number outside the type posts 22003 by sign with the getter's value stored.
template <typename T>
void ConvertCharToInteger(const char* text, std::size_t length, bool strict, T* target, IWarningListener& listener);

#define ORVANE_TEXT_TO_INTEGER(Name, Type)                                                                      \
    inline void ConvertCharTo##Name(const char* text, std::size_t length, bool strict, Type* target,             \
                                    IWarningListener& listener)                                                 \
    {                                                                                                           \
        ConvertCharToInteger<Type>(text, length, strict, target, listener);                                     \
    }
ORVANE_TEXT_TO_INTEGER(STinyInt, std::int8_t)
ORVANE_TEXT_TO_INTEGER(SSmallInt, std::int16_t)
ORVANE_TEXT_TO_INTEGER(SInteger, std::int32_t)
ORVANE_TEXT_TO_INTEGER(SBigInt, std::int64_t)
ORVANE_TEXT_TO_INTEGER(UTinyInt, std::uint8_t)
ORVANE_TEXT_TO_INTEGER(USmallInt, std::uint16_t)
ORVANE_TEXT_TO_INTEGER(UInteger, std::uint32_t)
ORVANE_TEXT_TO_INTEGER(UBigInt, std::uint64_t)
#undef ORVANE_TEXT_TO_INTEGER

// Wide text, narrowed to one byte per code unit first (a code unit above 255 posts 22018), never
// strict. The integer kernels set the produced length to the width after the narrowing, and work
// on a scratch value when the target is null.
template <typename T>
void ConvertWCharToInteger(const void* text, std::size_t byteLength, T* target, SQLLEN& producedLength,
                           EncodingType encoding, IWarningListener& listener);
void ConvertWCharToNumeric(const void* text, std::size_t byteLength, EncodingType encoding, SQL_NUMERIC_STRUCT* target,
                           std::int16_t precision, std::int16_t scale, IWarningListener& listener);
void ConvertWCharToBit(const void* text, std::size_t byteLength, std::uint8_t* target, EncodingType encoding,
                       IWarningListener& listener);
void ConvertWCharToDouble(const void* text, std::size_t byteLength, void* target, SQLLEN targetLength,
                          EncodingType encoding, IWarningListener& listener, bool isDouble);

#define ORVANE_WIDE_TO_INTEGER(Name, Type)                                                                      \
    inline void ConvertWCharTo##Name(const void* text, std::size_t byteLength, Type* target, SQLLEN& producedLength, \
                                     EncodingType encoding, IWarningListener& listener)                         \
    {                                                                                                           \
        ConvertWCharToInteger<Type>(text, byteLength, target, producedLength, encoding, listener);              \
    }
ORVANE_WIDE_TO_INTEGER(STinyInt, std::int8_t)
ORVANE_WIDE_TO_INTEGER(SSmallInt, std::int16_t)
ORVANE_WIDE_TO_INTEGER(SInteger, std::int32_t)
ORVANE_WIDE_TO_INTEGER(SBigInt, std::int64_t)
ORVANE_WIDE_TO_INTEGER(UTinyInt, std::uint8_t)
ORVANE_WIDE_TO_INTEGER(USmallInt, std::uint16_t)
ORVANE_WIDE_TO_INTEGER(UInteger, std::uint32_t)
ORVANE_WIDE_TO_INTEGER(UBigInt, std::uint64_t)
#undef ORVANE_WIDE_TO_INTEGER
} // namespace Orvane::Support::ConversionKernels
