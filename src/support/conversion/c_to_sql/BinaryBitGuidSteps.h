// Binary application data into every SQL type, BIT values into the numbers and GUID values into
// GUID. Binary data into a fixed-size type is the stored image of the value itself, accepted only
// when it has the value's size and is a well-formed value.
#pragma once

#include "support/conversion/c_to_sql/CToSqlStep.h"

#include <cstdint>

namespace Orvane::Support::CToSqlSteps
{
// The bytes into a character column, cut with 01004 past the column's size (0: no limit).
struct BinaryToText
{
    using Source = SourceBytes;
    std::int64_t Limit = -1;
    BinaryToText(const SqlCTypeMetadata& source, const SqlTypeMetadata& target);
    std::int32_t Room(const SourceBytes& source) const;
    std::int64_t operator()(const SourceBytes& source, SqlTarget target, IWarningListener& listener) const;
};

// The bytes into a binary column, whole: the value has room for exactly the source.
struct BinaryToBinary : NoCapture
{
    using Source = SourceBytes;
    using NoCapture::NoCapture;
    std::int32_t Room(const SourceBytes& source) const { return ClampLength(source.Length); }
    std::int64_t operator()(const SourceBytes& source, SqlTarget target, IWarningListener& listener) const;
};

// Whether the image of a value is one the value can hold.
template <typename Value> bool IsWellFormedImage(const Value& value);

// An image of exactly the value's size that is well formed, else 22003 (info 2) with the value
// left as it was.
template <typename Value> struct BinaryImage : NoCapture, FixedTarget<Value>
{
    using Source = SourceBytes;
    using NoCapture::NoCapture;
    std::int64_t operator()(const SourceBytes& source, SqlTarget target, IWarningListener& listener) const;
};

// A packed 10-byte time: hour, minute, second (16 bits each) and the fraction (32 bits).
struct BinaryToTime : NoCapture, FixedTarget<TDWTime>
{
    using Source = SourceBytes;
    using NoCapture::NoCapture;
    std::int64_t operator()(const SourceBytes& source, SqlTarget target, IWarningListener& listener) const;
};

// The BIT byte unchanged (0 to 255, no result) as a number of the target's type; into an
// interval only its leading field is written.
template <typename Value> struct BitToValue : NoCapture, FixedTarget<Value>
{
    using Source = std::uint8_t;
    using NoCapture::NoCapture;
    std::int64_t operator()(std::uint8_t value, SqlTarget target, IWarningListener&) const;
};

struct GuidToGuid : NoCapture, FixedTarget<TDWGuid>
{
    using Source = SQLGUID;
    using NoCapture::NoCapture;
    std::int64_t operator()(const SQLGUID& value, SqlTarget target, IWarningListener&) const;
};
} // namespace Orvane::Support::CToSqlSteps
