// Steps of the binary rows (hexadecimal text), of BIT (text, numbers of every C type, single-field
// intervals) and of GUID (text, binary image, the ODBC record). Wide text goes out in the
// driver-manager encoding of the moment the converter is made.
#pragma once

#include "support/conversion/sql_to_c/NumericSteps.h"
#include "support/conversion/sql_to_c/SqlToCStep.h"
#include "support/text/EncodingType.h"
#include "support/typed_data/TDWGuid.h"

#include <cstdint>

namespace Orvane::Support::SqlToCSteps
{
// The driver-manager encoding, taken when the converter is made.
struct DriverManagerEncoding
{
    DriverManagerEncoding(const SqlTypeMetadata&, const SqlCTypeMetadata&);
    EncodingType Encoding;
};

// Two upper-case hexadecimal digits per byte; a short buffer gets the whole bytes that fit with
// the terminator and 01004. The indicator is the length of the whole text.
struct BinaryToText : NoCapture
{
    using NoCapture::NoCapture;
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
};

struct BinaryToWideText : DriverManagerEncoding
{
    using DriverManagerEncoding::DriverManagerEncoding;
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
};

// "1" or "0" and a terminator, which need two bytes; else 22003 (info 2). The indicator is 1.
struct BitToText : NoCapture
{
    using NoCapture::NoCapture;
    using Source = std::uint8_t;
    SQLLEN operator()(std::uint8_t bit, CTarget target, IWarningListener& listener) const;
};

struct BitToWideText : DriverManagerEncoding
{
    using DriverManagerEncoding::DriverManagerEncoding;
    using Source = std::uint8_t;
    SQLLEN operator()(std::uint8_t bit, CTarget target, IWarningListener& listener) const;
};

// The bit as a value of T (an integer, a float, a double, or one byte into SQL_C_BINARY) when the
// buffer holds a T; else 22003 (info 2). The indicator is the size of T either way.
template <typename T> struct BitToNumber : NoCapture
{
    using NoCapture::NoCapture;
    using Source = std::uint8_t;
    SQLLEN operator()(std::uint8_t bit, CTarget target, IWarningListener& listener) const;
};

// The bit as a numeric record of the target's precision and scale; indicator 19.
struct BitToNumeric : NumericTarget
{
    using NumericTarget::NumericTarget;
    using Source = std::uint8_t;
    SQLLEN operator()(std::uint8_t bit, CTarget target, IWarningListener& listener) const;
};

template <SQLINTERVAL Kind> struct BitToInterval
{
    BitToInterval(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);
    using Source = std::uint8_t;
    SQLLEN operator()(const std::uint8_t& bit, CTarget target, IWarningListener& listener) const;
    std::uint32_t LeadingPrecision;
};

// The 36 characters 8-4-4-4-12 and a terminator, which need 37 bytes; else nothing written,
// 22003 (info 2), and the indicator is the buffer length.
struct GuidToText : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWGuid;
    SQLLEN operator()(const TDWGuid& guid, CTarget target, IWarningListener& listener) const;
};

struct GuidToWideText : DriverManagerEncoding
{
    using DriverManagerEncoding::DriverManagerEncoding;
    using Source = TDWGuid;
    SQLLEN operator()(const TDWGuid& guid, CTarget target, IWarningListener& listener) const;
};

// The 16-byte ODBC record.
struct GuidToGuid : NoCapture
{
    using NoCapture::NoCapture;
    using Source = TDWGuid;
    SQLLEN operator()(const TDWGuid& guid, CTarget target, IWarningListener& listener) const;
};
} // namespace Orvane::Support::SqlToCSteps
