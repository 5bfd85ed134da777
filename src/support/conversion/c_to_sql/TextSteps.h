// Application numbers, bits, GUIDs, dates, times and intervals written as text for the character
// types: a writer makes the narrow text in a scratch buffer, the step copies it or widens it into
// the column's encoding (one code unit per character).
#pragma once

#include "support/conversion/c_to_sql/CToSqlStep.h"
#include "support/conversion/c_to_sql/IntervalShape.h"
#include "support/text/EncodingType.h"

#include <cstdint>

namespace Orvane::Support::CToSqlSteps
{
// Bytes of every text a writer makes (the longest is a NUMERIC with a large negative scale).
inline constexpr std::int32_t kTextScratch = 320;

// A writer: its source, the characters its text may take, and Write, which returns the text's
// length or -1 when it writes nothing.
struct BitText
{
    using Source = std::uint8_t;
    static constexpr std::int32_t kChars = 1;
    std::int32_t Write(std::uint8_t value, char* text, IWarningListener&) const;
};

template <typename T> struct IntegerText
{
    using Source = T;
    static constexpr std::int32_t kChars = std::numeric_limits<T>::digits10 + 1 + (std::is_signed_v<T> ? 1 : 0);
    std::int32_t Write(T value, char* text, IWarningListener& listener) const;
};

// A text longer than 136 characters (a large negative scale) is refused with 22003.
struct NumericText
{
    using Source = SQL_NUMERIC_STRUCT;
    static constexpr std::int32_t kChars = 136;
    std::int32_t Write(const SQL_NUMERIC_STRUCT& value, char* text, IWarningListener& listener) const;
};

template <typename F> struct FloatingText
{
    using Source = F;
    static constexpr std::int32_t kChars = std::is_same_v<F, float> ? 15 : 24;
    std::int32_t Write(F value, char* text, IWarningListener& listener) const;
};

struct GuidText
{
    using Source = SQLGUID;
    static constexpr std::int32_t kChars = 36;
    std::int32_t Write(const SQLGUID& value, char* text, IWarningListener& listener) const;
};

// An invalid date posts 22008 and is written all the same; a field too long for its place
// raises "NumToStrConvFailed".
struct DateText
{
    using Source = SQL_DATE_STRUCT;
    static constexpr std::int32_t kChars = 11;
    std::int32_t Write(const SQL_DATE_STRUCT& value, char* text, IWarningListener& listener) const;
};

// HH:MM:SS, with F zero fraction digits when the driver shows TIME fractions.
struct TimeText
{
    using Source = SQL_TIME_STRUCT;
    std::int32_t FractionDigits = 0;
    std::int32_t kChars = 9;
    TimeText(const SqlCTypeMetadata& source, const SqlTypeMetadata&);
    std::int32_t Write(const SQL_TIME_STRUCT& value, char* text, IWarningListener& listener) const;
};

// An invalid timestamp posts 22008 and writes nothing.
struct TimestampText
{
    using Source = SQL_TIMESTAMP_STRUCT;
    static constexpr std::int32_t kChars = 30;
    std::int32_t Write(const SQL_TIMESTAMP_STRUCT& value, char* text, IWarningListener& listener) const;
};

// The bare interval literal; a field beyond its range posts 22015 (info 2), a leading field of
// more digits than the leading precision 22018 ("InvalidLeadingPrecision"), and nothing is written.
struct IntervalText
{
    using Source = SQL_INTERVAL_STRUCT;
    IntervalShape Shape;
    std::int32_t LeadingPrecision = 0;
    std::int32_t FractionDigits = 0;
    std::int32_t kChars = 0;
    IntervalText(IntervalShape shape, const SqlCTypeMetadata& source);
    std::int32_t Write(const SQL_INTERVAL_STRUCT& value, char* text, IWarningListener& listener) const;
};
template <SQLINTERVAL Kind> struct IntervalTextOf : IntervalText
{
    IntervalTextOf(const SqlCTypeMetadata& source, const SqlTypeMetadata&) : IntervalText(ShapeOf(Kind), source) {}
};

// Copies (narrow) or widens (wide, with room for a terminator code unit that the length does not
// count) the writer's text into the target.
struct TextPlacement
{
    EncodingType Encoding = kEncInvalid;
    std::int32_t Unit = 1;
    bool Wide = false;

    std::int64_t Place(const char* text, std::int32_t length, SqlTarget target, IWarningListener& listener) const;
};

template <typename Writer, bool Wide> struct ValueToText
{
    using Source = typename Writer::Source;
    Writer Text;
    TextPlacement Placement;

    ValueToText(const SqlCTypeMetadata& source, const SqlTypeMetadata& target);
    std::int32_t Room(const Source&) const { return Wide ? (Text.kChars + 1) * Placement.Unit : Text.kChars; }
    std::int64_t operator()(const Source& value, SqlTarget target, IWarningListener& listener) const
    {
        char text[kTextScratch];
        const std::int32_t length = Text.Write(value, text, listener);
        // A refused value carries no bytes.
        if (length < 0)
        {
            return 0;
        }
        return Placement.Place(text, length, target, listener);
    }
};

TextPlacement PlacementFor(bool wide, const SqlTypeMetadata& target);

template <typename Writer, bool Wide>
ValueToText<Writer, Wide>::ValueToText(const SqlCTypeMetadata& source, const SqlTypeMetadata& target)
    : Text(MakePart<Writer>(source, target)), Placement(PlacementFor(Wide, target))
{
}
} // namespace Orvane::Support::CToSqlSteps
