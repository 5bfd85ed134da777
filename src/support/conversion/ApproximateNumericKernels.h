// DOUBLE and REAL values into decimal text (narrow and wide), BIT, every integer width and the
// single-field intervals. Each operation exists for double and, named with Real, for float;
// the text has at most 15 (float: 7) significant digits.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/text/EncodingType.h"

#include <cstdint>

namespace Orvane::Support::ConversionKernels
{
// The double as a float: rounded to the nearest float, or the infinity of its sign from where
// rounding passes the largest float (a plain cast is undefined there); a value beyond the
// largest float posts 22003 by sign. NaN stays NaN.
float ConvertDoubleToReal(double value, IWarningListener& listener);

// Text: NaN, INFINITY and -INFINITY for the special values. A capacity that cannot hold the
// whole digits (and the exponent of exponent-form text) with the terminator posts 22003 (info 2)
// and writes nothing; otherwise cut fraction digits post 01S07 by sign. The narrow length is the
// whole text's length; after a cut the wide length is the delivered one.
template <typename F> void ConvertFloatingToChar(const F* source, char* target, SQLLEN& length, IWarningListener& listener);
template <typename F>
void ConvertFloatingToWChar(const F* source, void* target, SQLLEN& length, EncodingType encoding,
                            IWarningListener& listener);

// 0 and 1 exactly; between 0 and 2 the truncated bit with 01S07; NaN, below 0 or from 2 on 22003.
template <typename F> void ConvertFloatingToBit(std::uint8_t* target, IWarningListener& listener, F value);

// The value truncated toward zero when that fits the type (127.9 gives 127 with 01S07); else
// 22003 by direction and nothing written; NaN 22003 (info 2); unsigned types refuse every
// negative value.
template <typename T, typename F> void ConvertFloatingToInteger(T* target, IWarningListener& listener, F value);

// A single-field interval of the kind, read from the value's decimal text (15 or 7 digits) by
// the exact-numeric kernel; NaN posts 22003 (info 2), an infinity 22015. Length 28.
template <typename F>
void ConvertFloatingToInterval(const F* source, SQLINTERVAL kind, SQL_INTERVAL_STRUCT* target, SQLLEN& length,
                               std::uint32_t leadingPrecision, std::int16_t secondsPrecision,
                               IWarningListener& listener);

#define ORVANE_FLOATING_KERNELS(Name, Type)                                                                     \
    inline void Convert##Name##ToChar(const Type* source, char* target, SQLLEN& length, IWarningListener& listener) \
    {                                                                                                           \
        ConvertFloatingToChar(source, target, length, listener);                                               \
    }                                                                                                           \
    inline void Convert##Name##ToWChar(const Type* source, void* target, SQLLEN& length, EncodingType encoding,  \
                                       IWarningListener& listener)                                              \
    {                                                                                                           \
        ConvertFloatingToWChar(source, target, length, encoding, listener);                                    \
    }                                                                                                           \
    inline void Convert##Name##ToBit(std::uint8_t* target, IWarningListener& listener, Type value)              \
    {                                                                                                           \
        ConvertFloatingToBit(target, listener, value);                                                         \
    }
#define ORVANE_FLOATING_TO_INTEGER(Name, Target, Type, TargetType)                                              \
    inline void Convert##Name##To##Target(TargetType* target, IWarningListener& listener, Type value)           \
    {                                                                                                           \
        ConvertFloatingToInteger<TargetType, Type>(target, listener, value);                                    \
    }
#define ORVANE_FLOATING_TO_INTERVAL(Name, Type, Field, Kind)                                                    \
    inline void Convert##Name##To##Field##Interval(const Type* source, SQL_INTERVAL_STRUCT* target, SQLLEN& length, \
                                                   std::uint32_t leadingPrecision, std::int16_t secondsPrecision, \
                                                   IWarningListener& listener)                                  \
    {                                                                                                           \
        ConvertFloatingToInterval(source, Kind, target, length, leadingPrecision, secondsPrecision, listener);   \
    }
#define ORVANE_FLOATING_FAMILY(Name, Type)                                                                      \
    ORVANE_FLOATING_KERNELS(Name, Type)                                                                         \
    ORVANE_FLOATING_TO_INTEGER(Name, STinyInt, Type, std::int8_t)                                               \
    ORVANE_FLOATING_TO_INTEGER(Name, SSmallInt, Type, std::int16_t)                                             \
    ORVANE_FLOATING_TO_INTEGER(Name, SInteger, Type, std::int32_t)                                              \
    ORVANE_FLOATING_TO_INTEGER(Name, SBigInt, Type, std::int64_t)                                               \
    ORVANE_FLOATING_TO_INTEGER(Name, UTinyInt, Type, std::uint8_t)                                              \
    ORVANE_FLOATING_TO_INTEGER(Name, USmallInt, Type, std::uint16_t)                                            \
    ORVANE_FLOATING_TO_INTEGER(Name, UInteger, Type, std::uint32_t)                                             \
    ORVANE_FLOATING_TO_INTEGER(Name, UBigInt, Type, std::uint64_t)                                              \
    ORVANE_FLOATING_TO_INTERVAL(Name, Type, Year, SQL_IS_YEAR)                                                  \
    ORVANE_FLOATING_TO_INTERVAL(Name, Type, Month, SQL_IS_MONTH)                                                \
    ORVANE_FLOATING_TO_INTERVAL(Name, Type, Day, SQL_IS_DAY)                                                    \
    ORVANE_FLOATING_TO_INTERVAL(Name, Type, Hour, SQL_IS_HOUR)                                                  \
    ORVANE_FLOATING_TO_INTERVAL(Name, Type, Minute, SQL_IS_MINUTE)                                              \
    ORVANE_FLOATING_TO_INTERVAL(Name, Type, Second, SQL_IS_SECOND)
ORVANE_FLOATING_FAMILY(Double, double)
ORVANE_FLOATING_FAMILY(Real, float)
#undef ORVANE_FLOATING_FAMILY
#undef ORVANE_FLOATING_TO_INTERVAL
#undef ORVANE_FLOATING_TO_INTEGER
#undef ORVANE_FLOATING_KERNELS
} // namespace Orvane::Support::ConversionKernels
