// Application text read into the other SQL types: a rule reads narrow text; wide text is first
// narrowed to one byte per code unit (a character above U+00FF is 22018) and then read by the same
// rule, so wide text converts exactly as narrow text of the same characters.
#pragma once

#include "support/conversion/c_to_sql/CToSqlStep.h"
#include "support/conversion/c_to_sql/IntervalShape.h"
#include "support/text/EncodingType.h"
#include "support/typed_data/SqlCTypeMetadata.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvane::Support::CToSqlSteps
{
// A rule of a fixed-size target: its room is the value's size, also after a failure.
template <typename Value> struct FixedRule
{
    static constexpr std::int32_t kSize = static_cast<std::int32_t>(sizeof(Value));
    std::int32_t Room(std::int64_t) const { return kSize; }
    std::int64_t Failed() const { return kSize; }
};

struct ParseBit : FixedRule<std::uint8_t>
{
    std::int64_t operator()(const char* text, std::size_t length, SqlTarget target, IWarningListener& listener) const;
};

// Hexadecimal text (an optional 0x prefix, trailing blanks dropped): a pair per byte up to the
// column's size (0: no limit), 01004 when pairs remain. A character that is not a hexadecimal
// digit, a blank included, is 22018 and the value is the bytes before it.
struct ParseBinary
{
    std::int64_t Limit = -1;
    ParseBinary(const SqlCTypeMetadata& source, const SqlTypeMetadata& target);
    std::int32_t Room(std::int64_t characters) const;
    std::int64_t Failed() const { return 0; }
    std::int64_t operator()(const char* text, std::size_t length, SqlTarget target, IWarningListener& listener) const;
};

// The number as the text gives it (its own digits and exponent; the column's precision and scale
// are not applied).
struct ParseExact : FixedRule<TDWExactNumericType>
{
    std::int64_t operator()(const char* text, std::size_t length, SqlTarget target, IWarningListener& listener) const;
};

template <typename T> struct ParseInteger : FixedRule<T>
{
    std::int64_t operator()(const char* text, std::size_t length, SqlTarget target, IWarningListener& listener) const;
};

template <typename F> struct ParseFloating : FixedRule<F>
{
    std::int64_t operator()(const char* text, std::size_t length, SqlTarget target, IWarningListener& listener) const;
};

struct ParseGuid : FixedRule<TDWGuid>
{
    std::int64_t operator()(const char* text, std::size_t length, SqlTarget target, IWarningListener& listener) const;
};

struct ParseDate : FixedRule<TDWDate>
{
    std::int64_t operator()(const char* text, std::size_t length, SqlTarget target, IWarningListener& listener) const;
};

// TIME and TIMESTAMP keep the column's fraction digits (P); more non-zero digits post 22008.
struct ParseTime : FixedRule<TDWTime>
{
    std::int16_t Precision = 0;
    ParseTime(const SqlCTypeMetadata& source, const SqlTypeMetadata& target);
    std::int64_t operator()(const char* text, std::size_t length, SqlTarget target, IWarningListener& listener) const;
};

struct ParseTimestamp : FixedRule<TDWTimestamp>
{
    std::int16_t Precision = 0;
    ParseTimestamp(const SqlCTypeMetadata& source, const SqlTypeMetadata& target);
    std::int64_t operator()(const char* text, std::size_t length, SqlTarget target, IWarningListener& listener) const;
};

// A bare interval literal folded into the column's fields in 64 bits: a leading field of more
// digits than the leading precision or a lost unit is 22015 by sign, a field out of its range
// 22018, fraction digits beyond the seconds precision are cut with 22015 by sign.
struct IntervalTextFold
{
    IntervalShape Shape;
    std::int32_t Precision = 0;
    std::int32_t LeadingPrecision = 0;
    IntervalTextFold(IntervalShape shape, const SqlTypeMetadata& target);
    void Fold(const char* text, std::size_t length, std::uint32_t* fields, std::uint8_t& negative,
              IWarningListener& listener) const;
};

template <SQLINTERVAL Kind, typename Value> struct ParseInterval : FixedRule<Value>
{
    IntervalTextFold Reader;
    ParseInterval(const SqlCTypeMetadata&, const SqlTypeMetadata& target) : Reader(ShapeOf(Kind), target) {}
    std::int64_t operator()(const char* text, std::size_t length, SqlTarget target, IWarningListener& listener) const
    {
        auto* value = target.As<Value>();
        Reader.Fold(text, length, value->Fields, value->IsNegative, listener);
        return this->kSize;
    }
};

// Narrows wide text for a rule; null after a failed narrowing (22018 posted).
struct NarrowedText
{
    std::unique_ptr<char[]> Data;
    std::size_t Length = 0;
    bool Narrow(const SourceBytes& source, EncodingType encoding, IWarningListener& listener);
};

template <typename Rule, bool Wide> struct TextToValue
{
    using Source = SourceBytes;
    Rule Read;
    EncodingType Encoding = kEncInvalid;
    std::int32_t Unit = 1;

    TextToValue(const SqlCTypeMetadata& source, const SqlTypeMetadata& target);
    std::int32_t Room(const SourceBytes& source) const { return Read.Room(source.Length / Unit); }
    std::int64_t operator()(const SourceBytes& source, SqlTarget target, IWarningListener& listener) const
    {
        if constexpr (Wide)
        {
            NarrowedText narrow;
            if (!narrow.Narrow(source, Encoding, listener))
            {
                return Read.Failed();
            }
            return Read(narrow.Data.get(), narrow.Length, target, listener);
        }
        else
        {
            return Read(source.Text(), source.Size(), target, listener);
        }
    }
};

std::int32_t CodeUnitOf(bool wide, const SqlCTypeMetadata& source);

template <typename Rule, bool Wide>
TextToValue<Rule, Wide>::TextToValue(const SqlCTypeMetadata& source, const SqlTypeMetadata& target)
    : Read(MakePart<Rule>(source, target)), Encoding(source.GetEncoding()), Unit(CodeUnitOf(Wide, source))
{
}
} // namespace Orvane::Support::CToSqlSteps
