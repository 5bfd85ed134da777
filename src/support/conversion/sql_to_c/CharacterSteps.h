// Steps of the character rows (CHAR ... WLONGVARCHAR) into every C type but SQL_C_CHAR and
// SQL_C_WCHAR (the character converters): the bytes into SQL_C_BINARY, and text parsed. A narrow step hands the text to the
// text kernel of the target; a wide step (Wide = true) hands it to the wide kernel, which narrows
// it to one byte per code unit first.
#pragma once

#include "support/conversion/TextToDateTimeKernels.h"
#include "support/conversion/TextToIntervalKernels.h"
#include "support/conversion/TextToNumberKernels.h"
#include "support/conversion/sql_to_c/SqlToCStep.h"
#include "support/text/EncodingType.h"

#include <cstdint>

namespace Orvane::Support::SqlToCSteps
{
// The encoding of the source text, for the wide steps.
struct SourceEncoding
{
    SourceEncoding(const SqlTypeMetadata& source, const SqlCTypeMetadata&);
    EncodingType Encoding = kEncInvalid;
};

// The bytes unchanged into SQL_C_BINARY; the indicator is the source length.
struct BytesToBinary : NoCapture
{
    using NoCapture::NoCapture;
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
};

template <bool Wide> struct TextToBit : SourceEncoding
{
    using SourceEncoding::SourceEncoding;
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
};

// An ODBC numeric record of the target's precision and scale; indicator 19.
template <bool Wide> struct TextToNumeric : SourceEncoding
{
    TextToNumeric(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
    std::int16_t Precision;
    std::int16_t Scale;
};

template <typename T, bool Wide> struct TextToInteger : SourceEncoding
{
    using SourceEncoding::SourceEncoding;
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
};

// SQL_C_FLOAT (IsDouble false) and SQL_C_DOUBLE; the indicator is the target's length.
template <bool IsDouble, bool Wide> struct TextToFloating : SourceEncoding
{
    using SourceEncoding::SourceEncoding;
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
};

template <bool Wide> struct TextToDate : SourceEncoding
{
    using SourceEncoding::SourceEncoding;
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
};

// SQL_C_TYPE_TIME holds no fraction: a non-zero one in the text is dropped with 01S07.
template <bool Wide> struct TextToTime : SourceEncoding
{
    using SourceEncoding::SourceEncoding;
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
};

// The fraction is kept to the target's precision.
template <bool Wide> struct TextToTimestamp : SourceEncoding
{
    TextToTimestamp(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
    std::int16_t Precision;
};

// An interval of the kind, with the target's leading precision and, for kinds with seconds, its
// seconds precision.
template <SQLINTERVAL Kind, bool Wide> struct TextToInterval : SourceEncoding
{
    TextToInterval(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
    std::uint32_t LeadingPrecision;
    std::int16_t SecondsPrecision;
};

template <bool Wide> struct TextToGuid : SourceEncoding
{
    using SourceEncoding::SourceEncoding;
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
};
} // namespace Orvane::Support::SqlToCSteps
