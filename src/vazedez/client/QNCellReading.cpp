/*
 * Checks a cell's value against what its column takes and turns it into the bytes of the column's
 * SQL value. A table built at compile time says which kinds each wire representation accepts;
 * RequireKind looks a value up there and throws when it does not fit. ReadFixedValue calls it
 * before each conversion and writes the buffer only after the checks have passed, so an error
 * leaves the buffer untouched. Text is not converted here: PaddingOf only says how many blanks it
 * needs.
 */
#include "vazedez/client/QNCellReading.h"

#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/wire/QNAvaticaDates.h"
#include "vazedez/wire/QNWrongKindError.h"

#include <array>
#include <cstring>
#include <string>
#include <type_traits>

namespace Orvane::Vazedez
{
using Support::NumberConverter;
using Support::orvane_wstring;

namespace
{
// The message counts columns from 1, so column 0 is reported as 1. For dates and times the value
// shown is the raw number that came.
[[noreturn]] void ThrowOutOfRange(std::uint16_t column, std::int64_t value, Support::DiagState state)
{
    ORVANE_THROW(MakeVazedezError(
        "QNResultValueOutOfRange",
        {orvane_wstring(std::to_string(value)), NumberConverter::ConvertUInt16ToWString(column + 1)}, state));
}

// Characters of UTF-8 text (its bytes that start a character).
std::uint64_t CountCharacters(std::string_view text)
{
    std::uint64_t count = 0;
    for (const char c : text)
    {
        // Bytes of the form 10xxxxxx continue a character and are not counted. "é" is C3 A9: C3
        // masks to C0 and counts, A9 masks to 80 and does not, which gives 1.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// The values are built aside and copied in whole, so a buffer needs no object of its own.
template <typename Value> void Put(void* buffer, const Value& value)
{
    // Copying an object byte by byte is only defined for trivially copyable types, so any other
    // fails to compile.
    static_assert(std::is_trivially_copyable_v<Value>);
    std::memcpy(buffer, &value, sizeof value);
}

// The kinds of value a column of the wire representation takes, by its representation.
constexpr QNWireRepSet KindsOfWire(QNWireRep rep)
{
    using R = QNWireRep;
    switch (rep)
    {
    case R::kDecimal:
        return RepSet({R::kDecimal, R::kText, R::kDouble, R::kInteger});
    case R::kDate:
    case R::kTime:
    case R::kTimestamp:
        // Dates and times also come as their numbers.
        return RepSet({rep, R::kInteger});
    case R::kText:
    case R::kBytes:
    case R::kBoolean:
    case R::kDouble:
    case R::kInteger:
        return RepSet({rep});
    default:
        // The empty set: a column of such a representation refuses every kind.
        return 0;
    }
}

// KindsOfWire of every representation, worked out when compiling: RequireKind runs for every cell.
constexpr auto kKindsTaken = []
{
    // Covers the numbers 0 to kAsSent. A representation numbered above kAsSent would fall outside,
    // and KindsTakenBy would give it the empty set.
    std::array<QNWireRepSet, static_cast<std::size_t>(QNWireRep::kAsSent) + 1> taken{};
    for (std::size_t i = 0; i < taken.size(); ++i)
    {
        taken[i] = KindsOfWire(static_cast<QNWireRep>(i));
    }
    return taken;
}();
} // namespace

void ThrowWrongKind(const QNColumnReader& reader, std::uint16_t column, std::uint64_t row, std::int32_t rep)
{
    ORVANE_THROW(WrongKindError(reader.sqlType, orvane_wstring(RepNameOf(rep)), column, reader.name, row));
}

QNWireRepSet KindsTakenBy(QNWireRep rep)
{
    const auto wire = static_cast<std::size_t>(rep);
    return wire < kKindsTaken.size() ? kKindsTaken[wire] : 0;
}

QNWireRep RequireKind(const QNColumnReader& reader, std::uint16_t column, std::uint64_t row, std::int32_t rep)
{
    const QNWireRep kind = KindOfRep(rep);
    // A representation without a known kind is refused before the column's set is asked.
    if (kind == QNWireRep::kNone || !Holds(KindsTakenBy(reader.wire->rep), kind))
    {
        ThrowWrongKind(reader, column, row, rep);
    }
    return kind;
}

std::uint64_t PaddingOf(const QNColumnReader& reader, std::string_view text)
{
    if (!reader.wire->padded)
    {
        return 0;
    }
    // A value as long as the column or longer (the server's own) goes out as it came.
    const std::uint64_t characters = CountCharacters(text);
    // The comparison also keeps the unsigned subtraction from wrapping: 3 characters in a column
    // of 5 give 2 blanks, 7 characters give 0.
    return characters < reader.columnSize ? reader.columnSize - characters : 0;
}

void ReadFixedValue(const QNColumnReader& reader, std::uint16_t column, std::uint64_t row,
                    const QNCellView& value, void* buffer)
{
    using namespace Support;
    const QNWireType& wire = *reader.wire;
    switch (wire.rep)
    {
    case QNWireRep::kDecimal:
    {
        const QNWireRep kind = RequireKind(reader, column, row, value.rep);
        TDWExactNumericType decimal;
        // The text is preferred because it carries the digits as sent; the number is used only
        // when no text came.
        if (!value.text.empty())
        {
            decimal.SetFromText(value.text.data(), value.text.size(), true);
        }
        else
        {
            // An integer is written out as an integer, since a double cannot hold every 64-bit
            // value: 9007199254740993 would lose its last digit.
            decimal.SetFromText(kind == QNWireRep::kInteger
                                    ? NumberConverter::ConvertInt64ToString(value.Integer())
                                    : NumberConverter::ConvertDoubleToString(value.Real()),
                                true);
        }
        Put(buffer, decimal);
        return;
    }
    case QNWireRep::kInteger:
        RequireKind(reader, column, row, value.rep);
        // The kind says only that it is an integer, not that it fits the column's width. In a
        // one-byte column 300 is refused here instead of being cut to 44.
        if (!wire.FitsInteger(value.Integer()))
        {
            ThrowOutOfRange(column, value.Integer(), DIAG_NUMERIC_VAL_OUT_OF_RANGE);
        }
        WriteWireInteger(wire, value.Integer(), buffer);
        return;
    case QNWireRep::kBoolean:
        RequireKind(reader, column, row, value.rep);
        Put(buffer, static_cast<std::uint8_t>(value.bits != 0 ? 1 : 0));
        return;
    case QNWireRep::kDouble:
        RequireKind(reader, column, row, value.rep);
        Put(buffer, value.Real());
        return;
    case QNWireRep::kDate:
    {
        RequireKind(reader, column, row, value.rep);
        TDWDate date;
        if (!EpochDaysToDate(value.Integer(), date))
        {
            ThrowOutOfRange(column, value.Integer(), DIAG_DATETIME_FIELD_OVERFLOW);
        }
        Put(buffer, date);
        return;
    }
    case QNWireRep::kTime:
    case QNWireRep::kTimestamp:
    {
        RequireKind(reader, column, row, value.rep);
        TDWTimestamp stamp;
        if (!EpochMillisToTimestamp(value.Integer(), stamp))
        {
            ThrowOutOfRange(column, value.Integer(), DIAG_DATETIME_FIELD_OVERFLOW);
        }
        if (wire.rep == QNWireRep::kTime)
        {
            // The value is converted as a full timestamp and only its time of day is kept.
            Put(buffer, TDWTime(stamp.Hour, stamp.Minute, stamp.Second, stamp.Fraction));
        }
        else
        {
            Put(buffer, stamp);
        }
        return;
    }
    default:
        // Text and bytes end here too, having no fixed size, so callers must send those columns
        // another way.
        ORVANE_THROW(
            MakeVazedezError("QNUnknownType", {orvane_wstring("SQL"),
                                               NumberConverter::ConvertInt16ToWString(reader.sqlType)}));
    }
}
} // namespace Orvane::Vazedez
