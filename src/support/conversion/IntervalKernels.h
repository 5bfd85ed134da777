// SQL interval values into interval text (narrow or wide), ODBC numeric records, integers and
// interval records of another kind of the same class. Sources are the interval values of the
// typed data: the fields of the kind in order, the fraction (for kinds with seconds) in units of
// 10^-p, and the sign flag.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/conversion/KernelResults.h"
#include "support/text/EncodingType.h"
#include "support/typed_data/SqlData.h"

#include <cstdint>

namespace Orvane::Support::ConversionKernels
{
using SingleFieldIntervalValue = TDWIntervalValue<1>;
using MinuteIntervalValue = TDWIntervalValue<1>;
using YearMonthIntervalValue = TDWIntervalValue<2>;
using DayHourIntervalValue = TDWIntervalValue<2>;
using DayMinuteIntervalValue = TDWIntervalValue<3>;
using HourMinuteIntervalValue = TDWIntervalValue<2>;
using SecondIntervalValue = TDWIntervalValue<2>;
using MinuteSecondIntervalValue = TDWIntervalValue<3>;
using HourSecondIntervalValue = TDWIntervalValue<4>;
using DaySecondIntervalValue = TDWIntervalValue<5>;

// The text of a value of the kind: the leading field ("-" for a negative value, zero-padded to
// the leading precision by the interval zero-padding flag), every later field in two digits, the
// fraction in exactly p digits after a "." (none when p is 0). It fits whole or, for kinds with
// seconds, is cut inside the fraction (01S07 by sign, the delivered length); any other shortfall
// posts 22003 (info 2) and writes nothing. A null target only measures. A later field of 100 or
// more, or a fraction of more than p digits, has no text: 22015 by sign, nothing written, the
// length left as it came.
void ConvertIntervalToChar(const std::uint32_t* fields, bool negative, SQLINTERVAL kind, char* target,
                           SQLLEN& length, std::int32_t leadingPrecision, std::int16_t secondsPrecision,
                           IWarningListener& listener);
// The same text in a wide encoding; the length counts bytes (the narrow length times the width).
void ConvertIntervalToWChar(const std::uint32_t* fields, bool negative, SQLINTERVAL kind, void* target,
                            SQLLEN& length, std::int32_t leadingPrecision, std::int16_t secondsPrecision,
                            EncodingType encoding, IWarningListener& listener);

#define ORVANE_INTERVAL_TEXT(Name, Value, Kind)                                                                 \
    inline void Convert##Name##IntervalToChar(const Value& source, char* target, SQLLEN& length,                 \
                                              std::int32_t leadingPrecision, IWarningListener& listener)        \
    {                                                                                                           \
        ConvertIntervalToChar(source.Fields, source.IsNegative != 0, Kind, target, length, leadingPrecision, 0,  \
                              listener);                                                                        \
    }                                                                                                           \
    inline void Convert##Name##IntervalToWChar(const Value& source, void* target, SQLLEN& length,                \
                                               std::int32_t leadingPrecision, EncodingType encoding,            \
                                               IWarningListener& listener)                                      \
    {                                                                                                           \
        ConvertIntervalToWChar(source.Fields, source.IsNegative != 0, Kind, target, length, leadingPrecision, 0, \
                               encoding, listener);                                                             \
    }
#define ORVANE_INTERVAL_SECONDS_TEXT(Name, Value, Kind)                                                         \
    inline void Convert##Name##IntervalToChar(const Value& source, char* target, SQLLEN& length,                 \
                                              std::int32_t leadingPrecision, std::int16_t secondsPrecision,     \
                                              IWarningListener& listener)                                       \
    {                                                                                                           \
        ConvertIntervalToChar(source.Fields, source.IsNegative != 0, Kind, target, length, leadingPrecision,     \
                              secondsPrecision, listener);                                                      \
    }                                                                                                           \
    inline void Convert##Name##IntervalToWChar(const Value& source, void* target, SQLLEN& length,                \
                                               std::int32_t leadingPrecision, std::int16_t secondsPrecision,    \
                                               EncodingType encoding, IWarningListener& listener)               \
    {                                                                                                           \
        ConvertIntervalToWChar(source.Fields, source.IsNegative != 0, Kind, target, length, leadingPrecision,    \
                               secondsPrecision, encoding, listener);                                           \
    }
ORVANE_INTERVAL_TEXT(SingleField, SingleFieldIntervalValue, SQL_IS_DAY)
ORVANE_INTERVAL_TEXT(YearMonth, YearMonthIntervalValue, SQL_IS_YEAR_TO_MONTH)
ORVANE_INTERVAL_TEXT(DayHour, DayHourIntervalValue, SQL_IS_DAY_TO_HOUR)
ORVANE_INTERVAL_TEXT(DayMinute, DayMinuteIntervalValue, SQL_IS_DAY_TO_MINUTE)
ORVANE_INTERVAL_TEXT(HourMinute, HourMinuteIntervalValue, SQL_IS_HOUR_TO_MINUTE)
ORVANE_INTERVAL_SECONDS_TEXT(DaySecond, DaySecondIntervalValue, SQL_IS_DAY_TO_SECOND)
ORVANE_INTERVAL_SECONDS_TEXT(HourSecond, HourSecondIntervalValue, SQL_IS_HOUR_TO_SECOND)
ORVANE_INTERVAL_SECONDS_TEXT(MinuteSecond, MinuteSecondIntervalValue, SQL_IS_MINUTE_TO_SECOND)
ORVANE_INTERVAL_SECONDS_TEXT(Second, SecondIntervalValue, SQL_IS_SECOND)
#undef ORVANE_INTERVAL_SECONDS_TEXT
#undef ORVANE_INTERVAL_TEXT

// A single-field value as a numeric record of the precision and scale, as an integer of the
// same value (results of ConvertExactNumericToNumeric). Length 19.
void ConvertSingleFieldIntervalToNumeric(const SingleFieldIntervalValue& source, SQL_NUMERIC_STRUCT* target,
                                         SQLLEN& length, std::int16_t precision, std::int16_t scale,
                                         IWarningListener& listener);
// INTERVAL SECOND (fraction of p digits) as a numeric record of the precision and scale; whole
// seconds with more digits than precision minus scale post 22003 by sign and leave record and
// length untouched; dropped fraction digits post 01S07 by sign. Length 19.
void ConvertSecondIntervalToNumeric(const SecondIntervalValue& source, SQL_NUMERIC_STRUCT* target, SQLLEN& length,
                                    std::int16_t secondsPrecision, std::int16_t precision, std::int16_t scale,
                                    IWarningListener& listener);

// INTERVAL SECOND as an unsigned 32- or 64-bit integer: a capacity below the width posts 22003
// (info 2); a negative interval posts 22003 (info 1) and writes nothing; a dropped fraction 01S07.
void ConvertSecondIntervalToULong(const SecondIntervalValue& source, std::uint32_t* target, SQLLEN capacity,
                                  IWarningListener& listener);
void ConvertSecondIntervalToUBigInt(const SecondIntervalValue& source, std::uint64_t* target, SQLLEN capacity,
                                    IWarningListener& listener);

// One interval field (magnitude and sign) as an integer of the type: a capacity below its width
// posts 22003 (info 2); a value outside its range 22003 by direction (every negative value for
// an unsigned type) and nothing written. Returns true when the value was written.
template <typename T>
bool ConvertIntervalFieldToInteger(std::uint32_t magnitude, bool negative, T* target, SQLLEN capacity,
                                   IWarningListener& listener);

#define ORVANE_INTERVAL_FIELD_TO(Name, Type)                                                                    \
    inline bool ConvertIntervalFieldTo##Name(std::uint32_t magnitude, bool negative, Type* target, SQLLEN capacity, \
                                             IWarningListener& listener)                                        \
    {                                                                                                           \
        return ConvertIntervalFieldToInteger<Type>(magnitude, negative, target, capacity, listener);            \
    }
ORVANE_INTERVAL_FIELD_TO(STinyInt, std::int8_t)
ORVANE_INTERVAL_FIELD_TO(SSmallInt, std::int16_t)
ORVANE_INTERVAL_FIELD_TO(SInteger, std::int32_t)
ORVANE_INTERVAL_FIELD_TO(SBigInt, std::int64_t)
ORVANE_INTERVAL_FIELD_TO(UTinyInt, std::uint8_t)
ORVANE_INTERVAL_FIELD_TO(USmallInt, std::uint16_t)
ORVANE_INTERVAL_FIELD_TO(UInteger, std::uint32_t)
ORVANE_INTERVAL_FIELD_TO(UBigInt, std::uint64_t)
#undef ORVANE_INTERVAL_FIELD_TO

// A value of one kind as a record of another kind of the same class: the fields are folded into a
// 64-bit total and split into the target's fields (1 day = 24 hours = 1440 minutes = 86400
// seconds; 1 year = 12 months; the fraction passes unchanged to a target with seconds). A leading
// field with more digits than the leading precision, or more than nine, posts 22015 by sign (the
// record is filled but not to be used); a non-zero part the target cannot hold is reported by the
// policy (01S07 by sign, or 22015 by sign) and the rest delivered.
void ConvertIntervalToInterval(const std::uint32_t* fields, bool negative, SQLINTERVAL sourceKind,
                               SQLINTERVAL targetKind, SQL_INTERVAL_STRUCT& target, std::uint32_t leadingPrecision,
                               IWarningListener& listener,
                               DroppedPartPolicy policy = DroppedPartPolicy::FractionalTruncation);

// ConvertHourSecondIntervalToDayInterval and the other pairs: the kernel of one source and target
// kind.
#define ORVANE_INTERVAL_TO_INTERVAL(Source, SourceKind, Target, TargetKind)                                     \
    inline void Convert##Source##IntervalTo##Target##Interval(                                                  \
        const Source##IntervalValue& source, SQL_INTERVAL_STRUCT& target, std::uint32_t leadingPrecision,       \
        IWarningListener& listener, DroppedPartPolicy policy = DroppedPartPolicy::FractionalTruncation)         \
    {                                                                                                           \
        ConvertIntervalToInterval(source.Fields, source.IsNegative != 0, SourceKind, TargetKind, target,         \
                                  leadingPrecision, listener, policy);                                          \
    }
#include "support/conversion/IntervalToIntervalPairs.inc"
#undef ORVANE_INTERVAL_TO_INTERVAL
} // namespace Orvane::Support::ConversionKernels
