// Byte images of fixed-size values and copies of binary data into the binary types, dates, times
// and timestamps among themselves, and GUID into GUID. A binary target takes at most its declared
// length (0: no limit); bytes cut from the end post 01004. Fraction digits beyond a TIME or
// TIMESTAMP target's precision are cut with 01S07.
#pragma once

#include "support/conversion/sql_to_sql/SqlToSqlStep.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Support::SqlToSqlSteps
{
// Sizes a binary target to the bytes (cut to its declared length) and copies them.
void WriteBinary(const void* bytes, std::size_t count, SqlData& target, const Types& types,
                 IWarningListener& listener);

// The little-endian bytes of the value record; TIME packs its fields into ten bytes, and the
// bytes without meaning of an exact numeric or an interval are written as zeros.
template <typename Value> struct ValueImage
{
    using Source = Value;
    using Target = VarLengthBytes;
    void operator()(const Value& value, SqlData& target, const Types& types,
                    IWarningListener& listener) const;
};

struct BytesCopy
{
    using Source = SourceBytes;
    using Target = VarLengthBytes;
    void operator()(const SourceBytes& value, SqlData& target, const Types& types,
                    IWarningListener& listener) const
    {
        WriteBinary(value.Data, value.Size(), target, types, listener);
    }
};

// The date and time of a source, as a timestamp (today's local date for a TIME).
template <typename Value> TDWTimestamp AsTimestamp(const Value& value);

// DATE, TIME or TIMESTAMP into DATE (a non-zero time is dropped with 01S07), TIME or TIMESTAMP
// (the fraction cut to the target's precision).
template <typename From, typename To> struct DateTimeRecord
{
    using Source = From;
    using Target = To;
    void operator()(const From& value, To& target, const Types& types, IWarningListener& listener) const;
};

struct GuidCopy
{
    using Source = TDWGuid;
    using Target = TDWGuid;
    void operator()(const TDWGuid& value, TDWGuid& target, const Types&, IWarningListener&) const
    {
        target = value;
    }
};
} // namespace Orvane::Support::SqlToSqlSteps
