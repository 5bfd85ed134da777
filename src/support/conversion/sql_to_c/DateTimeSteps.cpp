/*
 * Converts DATE, TIME and TIMESTAMP values to text, binary or ODBC records. Constructors capture
 * the precision or encoding, and each call then hands the value to a kernel with a length that
 * starts at the target's capacity and is returned as the indicator. The two steps that cut a
 * timestamp down to a date or a time need no kernel: they store the record themselves, post any
 * loss and return a fixed size.
 */
#include "support/conversion/sql_to_c/DateTimeSteps.h"

#include "support/conversion/DateTimeKernels.h"
#include "support/conversion/KernelResults.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlTypeMetadata.h"

#include <algorithm>
#include <limits>

namespace Orvane::Support::SqlToCSteps
{
using namespace ConversionKernels;

SourcePrecision::SourcePrecision(const SqlTypeMetadata& source, const SqlCTypeMetadata&)
    : Precision(source.GetPrecision())
{
}

FractionBeyondPrecision::FractionBeyondPrecision(const SqlTypeMetadata& source, const SqlCTypeMetadata&)
    : FractionBeyondPrecision(source.GetPrecision())
{
}

// Prepares the two factors that let the call operator find a remainder by multiplying. For
// precision 7 the loop runs twice and Unit is 100, so a fraction of 123456789 leaves 89 beyond the
// seventh digit.
FractionBeyondPrecision::FractionBeyondPrecision(std::int16_t precision) : Unit(1), Reciprocal(0)
{
    // A negative precision counts as 0, giving the largest Unit, 1000000000, which still fits 32
    // bits. From 9 on the loop does not run.
    for (std::int16_t digits = precision < 0 ? 0 : precision; digits < 9; ++digits)
    {
        Unit *= 10;
    }
    // With Unit 1 nothing lies beyond the precision; Reciprocal stays 0, which makes every
    // product, and so every remainder, 0.
    if (Unit != 1)
    {
        // Adding 1 rounds 2^64 / Unit up, since no power of ten from 10 on divides 2^64. Rounded
        // down, exact multiples of Unit would give a wrong remainder.
        Reciprocal = std::numeric_limits<std::uint64_t>::max() / Unit + 1;
    }
}

SQLLEN DateToText::operator()(const TDWDate& date, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertDateToChar(date, target.As<char>(), length, listener);
    return length;
}

SQLLEN DateToWideText::operator()(const TDWDate& date, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertDateToWChar(date, target.Address, length, Encoding, listener);
    return length;
}

SQLLEN TimeToText::operator()(const TDWTime& time, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertTimeToChar(time, Precision, target.As<char>(), length, listener);
    return length;
}

// Mixes both sides: the digits to print come from the source, the encoding to write from the
// target.
SourcePrecisionTargetEncoding::SourcePrecisionTargetEncoding(const SqlTypeMetadata& source,
                                                             const SqlCTypeMetadata& target)
    : SourcePrecision(source, target), Encoding(target.GetEncoding())
{
}

SQLLEN TimeToWideText::operator()(const TDWTime& time, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertTimeToWChar(time, Precision, target.Address, length, Encoding, listener);
    return length;
}

SQLLEN TimeToBinary::operator()(const TDWTime& time, CTarget target, IWarningListener& listener) const
{
    constexpr SQLLEN kTimeBytes = 10;
    // Without a buffer the call only answers how many bytes are needed, and the kernel is not run.
    if (target.Address == nullptr)
    {
        return kTimeBytes;
    }
    SQLLEN length = Capacity(target.Capacity);
    ConvertTimeToBinary(time, target.Address, length, listener);
    return length;
}

SQLLEN TimeToTime::operator()(const TDWTime& time, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertTimeToTimeStruct(time, target.As<SQL_TIME_STRUCT>(), length, listener);
    return length;
}

// Takes the target's precision, unlike the steps built on SourcePrecision.
TimeToTimestamp::TimeToTimestamp(const SqlTypeMetadata&, const SqlCTypeMetadata& target)
    : Precision(target.GetPrecision())
{
}

SQLLEN TimeToTimestamp::operator()(const TDWTime& time, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertTimeToTimestamp(time, target.As<SQL_TIMESTAMP_STRUCT>(), length, Precision, listener);
    return length;
}

SQLLEN TimestampToText::operator()(const TDWTimestamp& timestamp, CTarget target, IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertTimestampToChar(timestamp, Precision, target.As<char>(), length, listener);
    return length;
}

SQLLEN TimestampToWideText::operator()(const TDWTimestamp& timestamp, CTarget target,
                                       IWarningListener& listener) const
{
    SQLLEN length = target.Capacity;
    ConvertTimestampToWChar(timestamp, Precision, target.Address, length, Encoding, listener);
    return length;
}

SQLLEN TimestampToDate::operator()(const TDWTimestamp& timestamp, CTarget target, IWarningListener& listener) const
{
    Store(target.Address, SQL_DATE_STRUCT{timestamp.Year, timestamp.Month, timestamp.Day});
    // The date is already stored, so this only adds a warning, and only one however many fields
    // are non-zero.
    if (timestamp.Hour != 0 || timestamp.Minute != 0 || timestamp.Second != 0 || timestamp.Fraction != 0)
    {
        PostFractionalTruncation(listener, false);
    }
    return kSizeOf<SQL_DATE_STRUCT>;
}

SQLLEN TimestampToTime::operator()(const TDWTimestamp& timestamp, CTarget target, IWarningListener& listener) const
{
    // The fraction is cut, not rounded: 23:59:59.9 gives 23:59:59 and a warning.
    Store(target.Address, SQL_TIME_STRUCT{timestamp.Hour, timestamp.Minute, timestamp.Second});
    if (timestamp.Fraction != 0)
    {
        PostFractionalTruncation(listener, false);
    }
    return kSizeOf<SQL_TIME_STRUCT>;
}

} // namespace Orvane::Support::SqlToCSteps
