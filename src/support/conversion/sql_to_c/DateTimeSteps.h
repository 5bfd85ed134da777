// Steps of the DATE, TIME and TIMESTAMP rows: text, binary forms and the ODBC date, time and
// timestamp records.
#pragma once

#include "support/conversion/sql_to_c/NumericSteps.h"
#include "support/conversion/sql_to_c/SqlToCStep.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstdint>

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
        Store(target.Address, SQL_DATE_STRUCT{date.Year, date.Month, date.Day});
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

struct TimeToWideText
{
    TimeToWideText(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    using Source = TDWTime;
    SQLLEN operator()(const TDWTime& time, CTarget target, IWarningListener& listener) const;
    std::int16_t Precision;
    EncodingType Encoding;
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

struct TimestampToWideText
{
    TimestampToWideText(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    using Source = TDWTimestamp;
    SQLLEN operator()(const TDWTimestamp& timestamp, CTarget target, IWarningListener& listener) const;
    std::int16_t Precision;
    EncodingType Encoding;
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

// The record, its fraction cut to the source's precision (01S07 when digits go).
struct TimestampToTimestamp : SourcePrecision
{
    using SourcePrecision::SourcePrecision;
    using Source = TDWTimestamp;
    SQLLEN operator()(const TDWTimestamp& timestamp, CTarget target, IWarningListener& listener) const;
};
} // namespace Orvane::Support::SqlToCSteps
