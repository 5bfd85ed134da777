// An exact decimal value (NUMERIC, DECIMAL) into an ODBC numeric record, decimal text, BIT, every
// integer width, REAL, DOUBLE and the single-field intervals. Every converter family that meets
// exact numerics calls these, and so do the text kernels that parse a number first.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/text/EncodingType.h"

#include <cstdint>

namespace Orvane::Support
{
class TDWExactNumericType;
struct PlainDecimalText;
} // namespace Orvane::Support

namespace Orvane::Support::ConversionKernels
{
// Rescales to the scale without rounding: too many digits for the precision post 22003 by sign
// and write nothing; dropped non-zero digits post 01S07 by sign. A null target works on a
// scratch record. The caller reports 19 bytes.
void ConvertExactNumericToNumeric(const TDWExactNumericType& value, SQL_NUMERIC_STRUCT* target,
                                  std::int16_t precision, std::int16_t scale, IWarningListener& listener);

// Decimal text, never an exponent. With 'terminate' (application buffers) a NUL follows and
// counts against the capacity. A capacity too small for the whole digits posts 22003 (info 2)
// and leaves everything untouched; cut fraction digits post 01004. The length becomes the whole
// text's length. The leading-zero and zero-without-fraction flags shape the text.
void ConvertExactNumericToChar(const TDWExactNumericType& value, char* target, SQLLEN& length,
                               IWarningListener& listener, bool terminate);
// The same as ConvertExactNumericToChar of the value a plain decimal text reads as
// (PlainDecimalText.h), written from the text's own digits without the value.
void ConvertPlainDecimalToChar(const PlainDecimalText& value, char* target, SQLLEN& length,
                               IWarningListener& listener, bool terminate);
// The same text in a wide encoding, whole or not at all (22003 info 2, the target zero-filled).
void ConvertExactNumericToWChar(const TDWExactNumericType& value, void* target, SQLLEN& length,
                                EncodingType encoding, IWarningListener& listener, bool terminate);

// 0 and 1 exactly; between 0 and 2 the truncated bit with 01S07; below 0 or from 2 on 22003.
void ConvertExactNumericToBit(const TDWExactNumericType& value, std::uint8_t* target, IWarningListener& listener);

// The integer part (toward zero), written whatever happens; returns false after 22003 by sign.
template <typename T>
bool ConvertExactNumericToIntegerNoFraction(const TDWExactNumericType& value, IWarningListener& listener, T* target);
// The same with 01S07 for a dropped fraction; length = the width; a null target works on a
// scratch integer.
template <typename T>
void ConvertExactNumericToInteger(const TDWExactNumericType& value, T* target, SQLLEN& length,
                                  IWarningListener& listener);

// REAL and DOUBLE (length 4 or 8); a value beyond the range posts 22003 by sign.
void ConvertExactNumericToReal(const TDWExactNumericType& value, float* target, SQLLEN& length,
                               IWarningListener& listener);
void ConvertExactNumericToDouble(const TDWExactNumericType& value, double* target, SQLLEN& length,
                                 IWarningListener& listener);

// A single-field interval of the kind: the integer part as the field (22015 by sign when it has
// more digits than the leading precision or more than nine), the fraction dropped with 01S07;
// SECOND keeps the fraction in units of 10^-secondsPrecision. Length 28.
void ConvertExactNumericToInterval(const TDWExactNumericType& value, SQLINTERVAL kind, SQL_INTERVAL_STRUCT* target,
                                   SQLLEN& length, std::int16_t secondsPrecision, std::uint32_t leadingPrecision,
                                   IWarningListener& listener);

#define ORVANE_EXACT_TO_INTEGER(Name, Type)                                                                     \
    inline bool ConvertExactNumericTo##Name##NoFraction(const TDWExactNumericType& value,                         \
                                                        IWarningListener& listener, Type* target)                \
    {                                                                                                           \
        return ConvertExactNumericToIntegerNoFraction<Type>(value, listener, target);                           \
    }                                                                                                           \
    inline void ConvertExactNumericTo##Name(const TDWExactNumericType& value, Type* target, SQLLEN& length,      \
                                            IWarningListener& listener)                                         \
    {                                                                                                           \
        ConvertExactNumericToInteger<Type>(value, target, length, listener);                                    \
    }
ORVANE_EXACT_TO_INTEGER(STinyInt, std::int8_t)
ORVANE_EXACT_TO_INTEGER(SSmallInt, std::int16_t)
ORVANE_EXACT_TO_INTEGER(SInteger, std::int32_t)
ORVANE_EXACT_TO_INTEGER(SBigInt, std::int64_t)
ORVANE_EXACT_TO_INTEGER(UTinyInt, std::uint8_t)
ORVANE_EXACT_TO_INTEGER(USmallInt, std::uint16_t)
ORVANE_EXACT_TO_INTEGER(UInteger, std::uint32_t)
ORVANE_EXACT_TO_INTEGER(UBigInt, std::uint64_t)
#undef ORVANE_EXACT_TO_INTEGER

#define ORVANE_EXACT_TO_INTERVAL(Field, Kind)                                                                   \
    inline void ConvertExactNumericTo##Field##Interval(const TDWExactNumericType& value, SQL_INTERVAL_STRUCT* target, \
                                                       SQLLEN& length, std::int16_t secondsPrecision,           \
                                                       std::uint32_t leadingPrecision, IWarningListener& listener) \
    {                                                                                                           \
        ConvertExactNumericToInterval(value, Kind, target, length, secondsPrecision, leadingPrecision, listener); \
    }
ORVANE_EXACT_TO_INTERVAL(Year, SQL_IS_YEAR)
ORVANE_EXACT_TO_INTERVAL(Month, SQL_IS_MONTH)
ORVANE_EXACT_TO_INTERVAL(Day, SQL_IS_DAY)
ORVANE_EXACT_TO_INTERVAL(Hour, SQL_IS_HOUR)
ORVANE_EXACT_TO_INTERVAL(Minute, SQL_IS_MINUTE)
ORVANE_EXACT_TO_INTERVAL(Second, SQL_IS_SECOND)
#undef ORVANE_EXACT_TO_INTERVAL
} // namespace Orvane::Support::ConversionKernels
