// Every non-character value written as text into the character types: a writer makes the narrow
// text through the formatting kernels, the step sizes the target, copies the text (narrow) or
// widens it into the target's encoding (wide, one code unit per character), and sets both lengths
// to the bytes of the text. A value the writer cannot show (a field beyond its range) posts its
// result and writes nothing; no writer lets an exception out for bad data.
#pragma once

#include "support/conversion/sql_to_sql/SqlToSqlStep.h"
#include "support/exceptions/ErrorException.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWInterval.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace Orvane::Support::SqlToSqlSteps
{
// A writer: Room gives the bytes its text may take with a terminator, Write makes the text and
// returns its length, or -1 when it writes nothing.
template <typename T> struct IntegerWriter
{
    using Source = T;
    static std::size_t Room(const T&) { return 24; }
    std::int32_t Write(const T& value, const Types&, char* text, std::size_t room,
                       IWarningListener& listener) const;
};

struct BitWriter
{
    using Source = std::uint8_t;
    static std::size_t Room(const std::uint8_t&) { return 2; }
    std::int32_t Write(const std::uint8_t& value, const Types&, char* text, std::size_t,
                       IWarningListener&) const;
};

struct ExactWriter
{
    using Source = TDWExactNumericType;
    static std::size_t Room(const TDWExactNumericType& value) { return value.GetTextCapacity() + 2; }
    std::int32_t Write(const TDWExactNumericType& value, const Types&, char* text, std::size_t room,
                       IWarningListener& listener) const;
};

template <typename F> struct FloatingWriter
{
    using Source = F;
    static std::size_t Room(const F&) { return 32; }
    std::int32_t Write(const F& value, const Types&, char* text, std::size_t room,
                       IWarningListener& listener) const;
};

// An invalid date posts 22008.
struct DateWriter
{
    using Source = TDWDate;
    static std::size_t Room(const TDWDate&) { return 12; }
    std::int32_t Write(const TDWDate& value, const Types&, char* text, std::size_t room,
                       IWarningListener& listener) const;
};

// TIME and TIMESTAMP with the source's fraction digits; a field out of its range posts 22008.
struct TimeWriter
{
    using Source = TDWTime;
    static std::size_t Room(const TDWTime&) { return 24; }
    std::int32_t Write(const TDWTime& value, const Types& types, char* text, std::size_t room,
                       IWarningListener& listener) const;
};

struct TimestampWriter
{
    using Source = TDWTimestamp;
    static std::size_t Room(const TDWTimestamp&) { return 36; }
    std::int32_t Write(const TDWTimestamp& value, const Types& types, char* text, std::size_t room,
                       IWarningListener& listener) const;
};

struct GuidWriter
{
    using Source = TDWGuid;
    static std::size_t Room(const TDWGuid&) { return 37; }
    std::int32_t Write(const TDWGuid& value, const Types&, char* text, std::size_t, IWarningListener&) const;
};

// Two upper-case hexadecimal digits per byte.
struct BinaryWriter
{
    using Source = SourceBytes;
    static std::size_t Room(const SourceBytes& value) { return value.Size() * 2 + 1; }
    std::int32_t Write(const SourceBytes& value, const Types&, char* text, std::size_t room,
                       IWarningListener& listener) const;
};

// The bare interval literal at the source's leading and seconds precision. A later field beyond
// its range (hour 23, minute and second 59, month 11) or a fraction of more digits than the
// seconds precision posts 22015 (info 2); a leading field of more digits than the leading
// precision "InvalidLeadingPrecision".
template <std::size_t N, SQLINTERVAL Kind> struct IntervalWriter
{
    static constexpr bool kInterval = true;
    using Source = TDWIntervalValue<N>;
    static std::size_t Room(const Source&) { return 48; }
    std::int32_t Write(const Source& value, const Types& types, char* text, std::size_t room,
                       IWarningListener& listener) const;
};

// Whether text of 'length' characters placed in the target (narrow or wide) has a length that an
// SQL value holds; otherwise 22001 is posted.
bool TextFitsSqlValue(std::size_t length, bool wide, const Types& types, IWarningListener& listener);

// Sizes a character target for text of 'length' characters and places it (narrow or wide); the
// length has passed TextFitsSqlValue. With countTerminator the terminator stored behind the text
// is counted in the data length too (the converted length counts the text alone).
void WriteNarrowTextToSqlData(const char* text, std::int32_t length, bool wide, SqlData& target,
                              const Types& types, IWarningListener& listener, bool countTerminator = false);

// CountsTerminator: the data length takes in the terminator behind the text (the C face of REAL,
// FLOAT and DOUBLE).
template <typename Writer, bool Wide, bool CountsTerminator = false> struct ValueToText
{
    using Source = typename Writer::Source;
    using Target = VarLengthBytes;
    void operator()(const Source& value, SqlData& target, const Types& types,
                    IWarningListener& listener) const;
};

// The scratch a text is made in: on the stack up to 64 bytes, else on the heap.
class TextScratch
{
public:
    explicit TextScratch(std::size_t room);
    char* Data() { return m_heap ? m_heap.get() : m_local; }

private:
    char m_local[64];
    std::unique_ptr<char[]> m_heap;
};

// The result a writer's failure reports: 22008 for dates and times, 22015 (info 2) for
// intervals, 22003 (info 2) otherwise.
template <typename Writer> const ConversionResult& FailureOf()
{
    if constexpr (std::is_same_v<Writer, DateWriter> || std::is_same_v<Writer, TimeWriter> ||
                  std::is_same_v<Writer, TimestampWriter>)
    {
        return ConversionResult::DATETIME_FIELD_OVERFLOW();
    }
    else if constexpr (requires { Writer::kInterval; })
    {
        return ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(kInfoNotTold);
    }
    else
    {
        return ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(kInfoNotTold);
    }
}

template <typename Writer, bool Wide, bool CountsTerminator>
void ValueToText<Writer, Wide, CountsTerminator>::operator()(const Source& value, SqlData& target,
                                                             const Types& types,
                                                             IWarningListener& listener) const
{
    // The room counts a terminator. A text too long for any value is refused before it is made.
    const std::size_t room = Writer::Room(value);
    if (!TextFitsSqlValue(room - 1, Wide, types, listener))
    {
        return;
    }
    TextScratch scratch(room);
    std::int32_t length = -1;
    try
    {
        length = Writer{}.Write(value, types, scratch.Data(), room, listener);
    }
    catch (const ErrorException&)
    {
        listener.PostResult(FailureOf<Writer>());
        return;
    }
    if (length >= 0)
    {
        WriteNarrowTextToSqlData(scratch.Data(), length, Wide, target, types, listener, CountsTerminator);
    }
}
} // namespace Orvane::Support::SqlToSqlSteps
