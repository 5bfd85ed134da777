// Character data into ODBC interval records of the thirteen kinds. The text is the bare value
// ("3 04:05:06.7", "-1-6"); a plain number is the target's leading field, and the fields of the
// text are folded into the target's (25 hours become 1 day 1 hour; "12:30" is 12 minutes 30
// seconds for MINUTE TO SECOND and SECOND targets).
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/text/EncodingType.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Support::ConversionKernels
{
// What the interval parsers and the folding report: 0 success; 1 invalid text; 2 more than nine
// fraction digits; 3 and 4 a leading field of more than nine digits in a negative and a positive
// value; 5 and 6 something dropped from a negative and a non-negative value.
enum IntervalParseCode : std::int32_t
{
    kIntervalParsed = 0,
    kIntervalInvalidText = 1,
    kIntervalFractionTooLong = 2,
    kIntervalLeadingTooLongNegative = 3,
    kIntervalLeadingTooLongPositive = 4,
    kIntervalDroppedNegative = 5,
    kIntervalDroppedNonNegative = 6,
};

struct DayTimeIntervalFields
{
    std::uint32_t Day = 0;
    std::uint32_t Hour = 0;
    std::uint32_t Minute = 0;
    std::uint32_t Second = 0;
    std::uint32_t Fraction = 0;
    std::uint8_t FieldCount = 0;
    bool IsNegative = false;
    // The unit of the first field, and the digits the fraction was read with.
    std::uint8_t FirstUnit = 2;
    std::uint8_t FractionDigits = 0;
};

struct YearMonthIntervalFields
{
    std::uint32_t Year = 0;
    std::uint32_t Month = 0;
    bool YearOnly = true;
    bool IsNegative = false;
};

IntervalParseCode ParseYearMonthIntervalText(const char* text, std::size_t length, YearMonthIntervalFields& fields);
// The fraction counts in units of 10^-secondsPrecision when it has fewer digits, else in units of
// its own digits (FractionDigits).
IntervalParseCode ParseDayTimeIntervalText(const char* text, std::size_t length, DayTimeIntervalFields& fields,
                                           std::int16_t secondsPrecision);
// Posts the result of a parse code from 1 to 6 (index 0 posts 22018 like code 1).
void PostIntervalParseResult(std::int32_t index, IWarningListener& listener);
// 10^n, and 10^19 for every n from 19 on.
std::uint64_t PowerOfTen(std::int32_t n);

// The record of the kind (length 28). Malformed text posts 22018, too many fraction digits 22015
// (info 2); a leading field with more digits than the leading precision (or more than nine) posts
// 22015 by sign, also after folding; none of these stores anything. A dropped lower unit posts
// 01S07 by sign, and so do fraction digits beyond the seconds precision that are not zero; the
// record is stored with what fits.
void ConvertCharToInterval(const char* text, std::size_t length, SQLINTERVAL kind, SQL_INTERVAL_STRUCT* target,
                           SQLLEN& producedLength, std::int16_t secondsPrecision, std::uint32_t leadingPrecision,
                           IWarningListener& listener);
// The same for wide text, narrowed to one byte per code unit first (a unit above 255 posts 22018).
void ConvertWCharToInterval(const void* text, std::size_t byteLength, EncodingType encoding, SQLINTERVAL kind,
                            SQL_INTERVAL_STRUCT* target, SQLLEN& producedLength, std::int16_t secondsPrecision,
                            std::uint32_t leadingPrecision, IWarningListener& listener);

#define ORVANE_TEXT_TO_INTERVAL(Name, Kind)                                                                     \
    inline void ConvertCharTo##Name##Interval(const char* text, std::size_t length, SQL_INTERVAL_STRUCT* target, \
                                              SQLLEN& producedLength, std::uint32_t leadingPrecision,           \
                                              IWarningListener& listener)                                       \
    {                                                                                                           \
        ConvertCharToInterval(text, length, Kind, target, producedLength, 0, leadingPrecision, listener);       \
    }                                                                                                           \
    inline void ConvertWCharTo##Name##Interval(const void* text, std::size_t byteLength, EncodingType encoding,  \
                                               SQL_INTERVAL_STRUCT* target, SQLLEN& producedLength,             \
                                               std::int16_t /*secondsPrecision*/, std::uint32_t leadingPrecision, \
                                               IWarningListener& listener)                                      \
    {                                                                                                           \
        ConvertWCharToInterval(text, byteLength, encoding, Kind, target, producedLength, 0, leadingPrecision,    \
                               listener);                                                                       \
    }
#define ORVANE_TEXT_TO_SECONDS_INTERVAL(Name, Kind)                                                             \
    inline void ConvertCharTo##Name##Interval(const char* text, std::size_t length, SQL_INTERVAL_STRUCT* target, \
                                              SQLLEN& producedLength, std::int16_t secondsPrecision,            \
                                              std::uint32_t leadingPrecision, IWarningListener& listener)       \
    {                                                                                                           \
        ConvertCharToInterval(text, length, Kind, target, producedLength, secondsPrecision, leadingPrecision,   \
                              listener);                                                                        \
    }                                                                                                           \
    inline void ConvertWCharTo##Name##Interval(const void* text, std::size_t byteLength, EncodingType encoding,  \
                                               SQL_INTERVAL_STRUCT* target, SQLLEN& producedLength,             \
                                               std::int16_t secondsPrecision, std::uint32_t leadingPrecision,   \
                                               IWarningListener& listener)                                      \
    {                                                                                                           \
        ConvertWCharToInterval(text, byteLength, encoding, Kind, target, producedLength, secondsPrecision,       \
                               leadingPrecision, listener);                                                     \
    }
ORVANE_TEXT_TO_INTERVAL(Year, SQL_IS_YEAR)
ORVANE_TEXT_TO_INTERVAL(Month, SQL_IS_MONTH)
ORVANE_TEXT_TO_INTERVAL(YearMonth, SQL_IS_YEAR_TO_MONTH)
ORVANE_TEXT_TO_INTERVAL(Day, SQL_IS_DAY)
ORVANE_TEXT_TO_INTERVAL(DayHour, SQL_IS_DAY_TO_HOUR)
ORVANE_TEXT_TO_INTERVAL(DayMinute, SQL_IS_DAY_TO_MINUTE)
ORVANE_TEXT_TO_INTERVAL(Hour, SQL_IS_HOUR)
ORVANE_TEXT_TO_INTERVAL(HourMinute, SQL_IS_HOUR_TO_MINUTE)
ORVANE_TEXT_TO_INTERVAL(Minute, SQL_IS_MINUTE)
ORVANE_TEXT_TO_SECONDS_INTERVAL(DaySecond, SQL_IS_DAY_TO_SECOND)
ORVANE_TEXT_TO_SECONDS_INTERVAL(HourSecond, SQL_IS_HOUR_TO_SECOND)
ORVANE_TEXT_TO_SECONDS_INTERVAL(MinuteSecond, SQL_IS_MINUTE_TO_SECOND)
ORVANE_TEXT_TO_SECONDS_INTERVAL(Second, SQL_IS_SECOND)
#undef ORVANE_TEXT_TO_SECONDS_INTERVAL
#undef ORVANE_TEXT_TO_INTERVAL
} // namespace Orvane::Support::ConversionKernels
