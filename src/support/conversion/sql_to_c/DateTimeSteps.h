// Steps of the DATE, TIME and TIMESTAMP rows: text, binary forms and the ODBC date, time and
// timestamp records.
#pragma once

#include "support/conversion/KernelResults.h"
#include "support/conversion/sql_to_c/NumericSteps.h"
#include "support/conversion/sql_to_c/SqlToCStep.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvane::Support::SqlToCSteps
{
// The fractional-second digits the source type declares, for TIME and TIMESTAMP text and for the
// fraction a TIMESTAMP record keeps.
struct SourcePrecision
{
    SourcePrecision(const SqlTypeMetadata& source, const SqlCTypeMetadata&);
    std::int16_t Precision;
};

struct DateToText : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWDate;
    SQLLEN operator()(const TDWDate& date, CTarget target, IWarningListener& listener) const;
};

struct DateToWideText : TargetEncoding
{
    using TargetEncoding::TargetEncoding;
    using Source = TDWDate;
    SQLLEN operator()(const TDWDate& date, CTarget target, IWarningListener& listener) const;
};

struct DateToDate : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWDate;
    SQLLEN operator()(const TDWDate& date, CTarget target, IWarningListener&) const
    {
        // The value's image is the record's: one copy, not a record built field by field.
        static_assert(sizeof(TDWDate) == sizeof(SQL_DATE_STRUCT) && offsetof(TDWDate, Month) == 2 &&
                      offsetof(TDWDate, Day) == 4);
        std::memcpy(target.Address, &date, sizeof(SQL_DATE_STRUCT));
        return kSizeOf<SQL_DATE_STRUCT>;
    }
};

// The date at midnight.
struct DateToTimestamp : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWDate;
    SQLLEN operator()(const TDWDate& date, CTarget target, IWarningListener&) const
    {
        Store(target.Address, SQL_TIMESTAMP_STRUCT{date.Year, date.Month, date.Day, 0, 0, 0, 0});
        return kSizeOf<SQL_TIMESTAMP_STRUCT>;
    }
};

struct TimeToText : SourcePrecision
{
    using SourcePrecision::SourcePrecision;
    using Source = TDWTime;
    SQLLEN operator()(const TDWTime& time, CTarget target, IWarningListener& listener) const;
};

// The source's precision and the target's encoding, for wide TIME and TIMESTAMP text.
struct SourcePrecisionTargetEncoding : SourcePrecision
{
    SourcePrecisionTargetEncoding(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    EncodingType Encoding;
};

struct TimeToWideText : SourcePrecisionTargetEncoding
{
    using SourcePrecisionTargetEncoding::SourcePrecisionTargetEncoding;
    using Source = TDWTime;
    SQLLEN operator()(const TDWTime& time, CTarget target, IWarningListener& listener) const;
};

// Hour, minute, second and fraction in ten bytes.
struct TimeToBinary : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWTime;
    SQLLEN operator()(const TDWTime& time, CTarget target, IWarningListener& listener) const;
};

// An invalid time of day is 22008 and nothing written; a dropped fraction 01S07.
struct TimeToTime : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWTime;
    SQLLEN operator()(const TDWTime& time, CTarget target, IWarningListener& listener) const;
};

// Today's local date at that time, the fraction cut to the target's precision.
struct TimeToTimestamp
{
    TimeToTimestamp(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    using Source = TDWTime;
    SQLLEN operator()(const TDWTime& time, CTarget target, IWarningListener& listener) const;
    std::int16_t Precision;
};

struct TimestampToText : SourcePrecision
{
    using SourcePrecision::SourcePrecision;
    using Source = TDWTimestamp;
    SQLLEN operator()(const TDWTimestamp& timestamp, CTarget target, IWarningListener& listener) const;
};

struct TimestampToWideText : SourcePrecisionTargetEncoding
{
    using SourcePrecisionTargetEncoding::SourcePrecisionTargetEncoding;
    using Source = TDWTimestamp;
    SQLLEN operator()(const TDWTimestamp& timestamp, CTarget target, IWarningListener& listener) const;
};

// The date; a time of day other than midnight is dropped with 01S07.
struct TimestampToDate : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWTimestamp;
    SQLLEN operator()(const TDWTimestamp& timestamp, CTarget target, IWarningListener& listener) const;
};

// The time of day; a fraction is dropped with 01S07.
struct TimestampToTime : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWTimestamp;
    SQLLEN operator()(const TDWTimestamp& timestamp, CTarget target, IWarningListener& listener) const;
};

// The nanoseconds of a fraction beyond the first 'precision' digits (none from 9 on).
constexpr std::uint32_t NanosecondsBeyond(std::uint32_t fraction, std::int16_t precision)
{
    // Constant divisors: a division by a run-time power of ten would cost more than the copy.
    switch (precision)
    {
    case 0:
        return fraction % 1'000'000'000u;
    case 1:
        return fraction % 100'000'000u;
    case 2:
        return fraction % 10'000'000u;
    case 3:
        return fraction % 1'000'000u;
    case 4:
        return fraction % 100'000u;
    case 5:
        return fraction % 10'000u;
    case 6:
        return fraction % 1'000u;
    case 7:
        return fraction % 100u;
    case 8:
        return fraction % 10u;
    default:
        return precision < 0 ? fraction % 1'000'000'000u : 0;
    }
}

// The nanoseconds of a fraction beyond the source's precision, found without a branch or a
// division: the step runs for every fetched value, and the precision is known only when the
// converter is made (a remainder by a precomputed reciprocal, exact for every 32-bit fraction).
struct FractionBeyondPrecision
{
    FractionBeyondPrecision(const SqlTypeMetadata& source, const SqlCTypeMetadata&);
    explicit FractionBeyondPrecision(std::int16_t precision);

    std::uint32_t operator()(std::uint32_t fraction) const
    {
        __extension__ typedef unsigned __int128 Wide;
        const std::uint64_t low = Reciprocal * fraction;
        return static_cast<std::uint32_t>((static_cast<Wide>(low) * Unit) >> 64);
    }

    // 10^(9 - precision) nanoseconds (1 from 9 digits on), and 2^64 / Unit rounded up (0 for 1).
    std::uint32_t Unit;
    std::uint64_t Reciprocal;
};

// The record, its fraction cut to the source's precision (01S07 when digits go).
struct TimestampToTimestamp
{
    TimestampToTimestamp(const SqlTypeMetadata& source, const SqlCTypeMetadata& target) : Beyond(source, target) {}
    using Source = TDWTimestamp;
    SQLLEN operator()(const TDWTimestamp& timestamp, CTarget target, IWarningListener& listener) const
    {
        // The value's image is the record's: one copy, then the fraction when digits go.
        static_assert(sizeof(TDWTimestamp) == sizeof(SQL_TIMESTAMP_STRUCT) &&
                      offsetof(TDWTimestamp, Second) == offsetof(SQL_TIMESTAMP_STRUCT, second) &&
                      offsetof(TDWTimestamp, Fraction) == offsetof(SQL_TIMESTAMP_STRUCT, fraction));
        std::memcpy(target.Address, &timestamp, sizeof(SQL_TIMESTAMP_STRUCT));
        const std::uint32_t rest = Beyond(timestamp.Fraction);
        if (rest != 0)
        {
            ConversionKernels::PostFractionalTruncation(listener, false);
            Store(target.As<unsigned char>() + offsetof(SQL_TIMESTAMP_STRUCT, fraction), timestamp.Fraction - rest);
        }
        return kSizeOf<SQL_TIMESTAMP_STRUCT>;
    }

    FractionBeyondPrecision Beyond;
};
} // namespace Orvane::Support::SqlToCSteps
