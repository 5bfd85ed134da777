// What the SQL-to-SQL step tests share: a value of a type made from a short text, the target
// value shown as text, and one conversion through the table's converter of the pair.
#pragma once

#include "../IntervalValues.h"
#include "../sql_to_c/SqlToCTestSupport.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWInterval.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace Orvane::Support::Testing
{
// A description's changes for one case: a field left at -1 keeps the standard value.
struct Column
{
    // The marker for "unchanged" is -1 because 0 is a value a case may ask for: a Scale of 0 is
    // written into the metadata, a Scale of -1 is not. Negative scales or lengths therefore cannot
    // be requested through this type.
    std::int32_t Precision = -1;
    std::int32_t Scale = -1;
    std::int64_t Length = -1;
    // The encoding has its own marker for "unchanged", kEncInvalid, so no case can ask for that
    // value itself.
    EncodingType Encoding = kEncInvalid;

    // Changes the metadata in place and only where a field is set, so the rest keeps what
    // MakeSqlMetadata gave it. A default Column changes nothing.
    void ApplyTo(SqlTypeMetadata& metadata) const
    {
        if (Length >= 0)
        {
            metadata.SetLengthOrIntervalPrecision(static_cast<std::uint32_t>(Length));
        }
        if (Precision >= 0)
        {
            // The setters for precision and scale take 16 bits, so a case has to keep both at
            // 32767 or less to have them arrive unchanged.
            metadata.SetPrecision(static_cast<std::int16_t>(Precision));
        }
        if (Scale >= 0)
        {
            metadata.SetScale(static_cast<std::int16_t>(Scale));
        }
        if (Encoding != kEncInvalid)
        {
            metadata.SetEncoding(Encoding);
        }
    }
};

// Bytes as hex digits without a prefix (GoldenText.h has the 0x-prefixed form under the name Hex).
inline std::string HexDigits(const std::uint8_t* bytes, std::size_t count)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
    {
        // The high four bits go first, so the byte 0x0A becomes "0A". Each byte gives two digits,
        // leading zero included, and a count of 0 gives an empty text.
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// Text that does not start with a number, or whose number does not fit T, leaves the initial zero:
// Number<std::int16_t>("40000") gives 0. Reading stops at the first character that does not
// belong, so "12x" gives 12. A leading space or plus sign is not accepted and also gives 0.
template <typename T> T Number(const std::string& text)
{
    T value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Interval fields as "[-]f1 f2 ...", leading field first, the fraction last.
template <std::size_t N> std::string ShowFields(const TDWIntervalValue<N>& value)
{
    // The sign is kept apart from the fields, so it is written once in front: fields 1 and 60 with
    // a non-zero IsNegative show as "-1 60". A negative zero interval shows its sign too.
    std::string text = value.IsNegative != 0 ? "-" : "";
    for (std::size_t i = 0; i < N; ++i)
    {
        text += (i == 0 ? "" : " ") + std::to_string(value.Fields[i]);
    }
    return text;
}

// Sets a value of the metadata's type from text: numbers and dates as they are written, binary
// data as hexadecimal digits, character data as its text in the value's encoding.
inline void SetValue(SqlData& value, const std::string& text)
{
    const TDWType type = value.GetMetadata()->GetTDWType();
    // This pointer is for the fixed-size types. The character and binary branches ask for the
    // buffer again after SetLength, since this one was taken before the length changed.
    void* buffer = value.GetBuffer();
    if (TypeFacts::IsCharacter(type))
    {
        // Each char becomes one code point, so UTF-8 sequences in the text are not joined into
        // characters. Keep the text ASCII; a test that needs other characters calls Encode itself.
        std::u32string wide(text.begin(), text.end());
        const std::string bytes = Encode(wide, value.GetMetadata()->GetEncoding());
        // The length counts bytes, not characters: "42" has length 2 in UTF-8 and 4 in UTF-16. It
        // is set before the copy so that the buffer has been sized when the bytes arrive.
        value.SetLength(static_cast<std::int32_t>(bytes.size()));
        std::memcpy(value.GetBuffer(), bytes.data(), bytes.size());
        return;
    }
    if (TypeFacts::IsBinary(type))
    {
        value.SetLength(static_cast<std::int32_t>(text.size() / 2));
        // Takes two digits per byte, so "0A0B" becomes the bytes 0A and 0B. The bound i + 1 skips
        // a last digit without a partner, in step with the halved length above, and keeps empty
        // text out of the loop.
        for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        {
            // stoi throws for a pair such as "zz", so a mistyped case stops the test instead of
            // storing a zero.
            static_cast<std::uint8_t*>(value.GetBuffer())[i / 2] =
                static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16));
        }
        return;
    }
    switch (type)
    {
    // The text is read as an int and cut to its low byte, so 300 is stored as 44. BIT takes the
    // same path and can hold byte values other than 0 and 1.
    case TDW_SQL_BIT:
    case TDW_SQL_UTINYINT:
        *static_cast<std::uint8_t*>(buffer) = static_cast<std::uint8_t>(Number<int>(text));
        return;
    case TDW_SQL_STINYINT:
        *static_cast<std::int8_t*>(buffer) = static_cast<std::int8_t>(Number<int>(text));
        return;
    case TDW_SQL_SSMALLINT:
        *static_cast<std::int16_t*>(buffer) = Number<std::int16_t>(text);
        return;
    case TDW_SQL_USMALLINT:
        *static_cast<std::uint16_t*>(buffer) = Number<std::uint16_t>(text);
        return;
    case TDW_SQL_SINTEGER:
        *static_cast<std::int32_t*>(buffer) = Number<std::int32_t>(text);
        return;
    case TDW_SQL_UINTEGER:
        *static_cast<std::uint32_t*>(buffer) = Number<std::uint32_t>(text);
        return;
    case TDW_SQL_SBIGINT:
        *static_cast<std::int64_t*>(buffer) = Number<std::int64_t>(text);
        return;
    case TDW_SQL_UBIGINT:
        *static_cast<std::uint64_t*>(buffer) = Number<std::uint64_t>(text);
        return;
    // stof and stod also read "nan" and "inf", which lets a case use them as source values. Unlike
    // Number, they throw when the text is no number.
    case TDW_SQL_REAL:
        *static_cast<float*>(buffer) = std::stof(text);
        return;
    // FLOAT is stored as a double, just like DOUBLE; REAL is the type stored as a float.
    case TDW_SQL_FLOAT:
    case TDW_SQL_DOUBLE:
        *static_cast<double*>(buffer) = std::stod(text);
        return;
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        static_cast<TDWExactNumericType*>(buffer)->SetFromText(text, true);
        return;
    case TDW_SQL_TYPE_DATE:
    {
        auto& date = *static_cast<TDWDate*>(buffer);
        // Parts that sscanf does not reach stay 0, and no range is checked here. A case can thus
        // build a date such as 0-01-01 and see how a converter answers it.
        int y = 0, m = 0, d = 0;
        std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d);
        date = TDWDate{static_cast<std::int16_t>(y), static_cast<std::uint16_t>(m),
                       static_cast<std::uint16_t>(d)};
        return;
    }
    case TDW_SQL_TYPE_TIME:
    {
        auto& time = *static_cast<TDWTime*>(buffer);
        unsigned h = 0, m = 0, s = 0, f = 0;
        // The fraction is read as a whole number, not as decimal places: "10:20:30.5" stores 5,
        // which ShowValue prints as ".000000005". Half a second has to be written as ".500000000".
        std::sscanf(text.c_str(), "%u:%u:%u.%u", &h, &m, &s, &f);
        time.Hour = static_cast<std::uint16_t>(h);
        time.Minute = static_cast<std::uint16_t>(m);
        time.Second = static_cast<std::uint16_t>(s);
        time.Fraction = f;
        return;
    }
    case TDW_SQL_TYPE_TIMESTAMP:
    {
        auto& ts = *static_cast<TDWTimestamp*>(buffer);
        int y = 0;
        unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0, f = 0;
        // Text with the date alone leaves the time fields at 0. The fraction follows the same rule
        // as for TYPE_TIME, a count and not decimal places.
        std::sscanf(text.c_str(), "%d-%u-%u %u:%u:%u.%u", &y, &mo, &d, &h, &mi, &s, &f);
        ts.Year = static_cast<std::int16_t>(y);
        ts.Month = static_cast<std::uint16_t>(mo);
        ts.Day = static_cast<std::uint16_t>(d);
        ts.Hour = static_cast<std::uint16_t>(h);
        ts.Minute = static_cast<std::uint16_t>(mi);
        ts.Second = static_cast<std::uint16_t>(s);
        ts.Fraction = f;
        return;
    }
    case TDW_SQL_GUID:
        static_cast<TDWGuid*>(buffer)->Set(text.c_str(), text.size(), true);
        return;
    default:
        break;
    }
    // Types not handled above are taken as intervals. The lambda is generic because the number of
    // fields differs between the interval types.
    WithIntervalValue(type, buffer, [&](auto& value) { ReadIntervalFields(text, value); });
}

// The target value as text, in the forms SetValue reads; wide text shows its low bytes.
inline std::string ShowValue(SqlData& value)
{
    const TDWType type = value.GetMetadata()->GetTDWType();
    const auto* bytes = static_cast<const std::uint8_t*>(value.GetBuffer());
    if (TypeFacts::IsNarrowCharacter(type))
    {
        // Built from pointer and length, so zero bytes inside the data are kept. The frame tests
        // rely on this to see a terminator that is counted in the length.
        return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(value.GetLength()));
    }
    if (TypeFacts::IsWideCharacter(type) || TypeFacts::IsBinary(type))
    {
        // Wide text appears as the hex digits of all its bytes: "42" in UTF-16LE shows as
        // "34003200". Expected values for wide targets are written that way, although SetValue
        // takes the plain characters.
        return HexDigits(bytes, static_cast<std::size_t>(value.GetLength()));
    }
    // The buffer starts as zeros because to_chars writes no terminator. Passing text + 63 as the
    // end keeps the last zero in place.
    char text[64] = {};
    switch (type)
    {
    case TDW_SQL_BIT:
    case TDW_SQL_UTINYINT:
        return std::to_string(*bytes);
    case TDW_SQL_STINYINT:
        return std::to_string(*reinterpret_cast<const std::int8_t*>(bytes));
    case TDW_SQL_SSMALLINT:
        return std::to_string(*reinterpret_cast<const std::int16_t*>(bytes));
    case TDW_SQL_USMALLINT:
        return std::to_string(*reinterpret_cast<const std::uint16_t*>(bytes));
    case TDW_SQL_SINTEGER:
        return std::to_string(*reinterpret_cast<const std::int32_t*>(bytes));
    case TDW_SQL_UINTEGER:
        return std::to_string(*reinterpret_cast<const std::uint32_t*>(bytes));
    case TDW_SQL_SBIGINT:
        return std::to_string(*reinterpret_cast<const std::int64_t*>(bytes));
    case TDW_SQL_UBIGINT:
        return std::to_string(*reinterpret_cast<const std::uint64_t*>(bytes));
    case TDW_SQL_REAL:
        // Without a format, to_chars gives the shortest text that reads back as the same value.
        // The float overload matters here: 0.1f shows as "0.1", while its value widened to double
        // would show many more digits.
        std::to_chars(text, text + 63, *reinterpret_cast<const float*>(bytes));
        return text;
    case TDW_SQL_FLOAT:
    case TDW_SQL_DOUBLE:
        std::to_chars(text, text + 63, *reinterpret_cast<const double*>(bytes));
        return text;
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
    {
        // A zero of negative sign prints as 0 but is -0 as a double: it shows its sign.
        const auto& number = *reinterpret_cast<const TDWExactNumericType*>(bytes);
        return (number.IsZero() && number.GetSign() < 0 ? "-" : "") + number.ToString(true);
    }
    case TDW_SQL_TYPE_DATE:
    {
        const auto& d = *reinterpret_cast<const TDWDate*>(bytes);
        // The year is not padded, so year 5 shows as "5-02-03", while month and day have at least
        // two digits.
        std::snprintf(text, sizeof(text), "%d-%02u-%02u", d.Year, d.Month, d.Day);
        return text;
    }
    case TDW_SQL_TYPE_TIME:
    {
        const auto& t = *reinterpret_cast<const TDWTime*>(bytes);
        // The fraction is padded to nine digits, so an expected time without a fraction still ends
        // in ".000000000".
        std::snprintf(text, sizeof(text), "%02u:%02u:%02u.%09u", t.Hour, t.Minute, t.Second, t.Fraction);
        return text;
    }
    case TDW_SQL_TYPE_TIMESTAMP:
    {
        const auto& t = *reinterpret_cast<const TDWTimestamp*>(bytes);
        std::snprintf(text, sizeof(text), "%d-%02u-%02u %02u:%02u:%02u.%09u", t.Year, t.Month, t.Day, t.Hour,
                      t.Minute, t.Second, t.Fraction);
        return text;
    }
    case TDW_SQL_GUID:
        reinterpret_cast<const TDWGuid*>(bytes)->ToCharBuffer(text, true);
        return text;
    default:
        break;
    }
    return WithIntervalValue(type, bytes, [](const auto& value) { return ShowFields(value); });
}

// One case of a family: the source (type name, its description's changes, its value as text),
// the target (type name, changes) and what the target and the result are after the conversion.
struct SqlToSqlCase
{
    std::string Source;
    std::string Value;
    std::string Target;
    // Compared with the text from ShowValue, so a wide or binary target is given in hex digits and
    // a time with its nine-digit fraction.
    std::string Expected;
    std::string Result;
    // The target's changes come before the source's, so a brace-initialised case that changes only
    // the target can leave out the last member.
    Column TargetColumn{};
    Column SourceColumn{};
};

// GoogleTest uses this operator to print a case when it fails. The Column changes are not shown,
// so two cases that differ only in those print alike.
inline std::ostream& operator<<(std::ostream& out, const SqlToSqlCase& c)
{
    return out << c.Source << " '" << c.Value << "' -> " << c.Target;
}

struct SqlToSqlOutcome
{
    std::string Value;
    std::string Result;
};

// The using-declaration makes the table accessible to the tests, which index it directly to find
// the converter of a pair.
class ConverterTable : public SqlConverterFactory
{
public:
    using SqlConverterFactory::SqlToSqlTable;
};

// Converts the case's source value into a new target of its type; a target value the conversion
// does not write shows its state before ("1900-01-01", 0 ...).
inline SqlToSqlOutcome RunCase(const SqlToSqlCase& c)
{
    auto sourceMetadata = MakeSqlMetadata(SqlIndexNamed(c.Source));
    auto targetMetadata = MakeSqlMetadata(SqlIndexNamed(c.Target));
    // The changes must be in before MakeValue and the creator run, because values and converter
    // are made from these descriptions.
    c.SourceColumn.ApplyTo(*sourceMetadata);
    c.TargetColumn.ApplyTo(*targetMetadata);
    auto source = MakeValue(*sourceMetadata);
    auto target = MakeValue(*targetMetadata);
    SetValue(*source, c.Value);
    ConverterTable table;
    // The table is flat, with the source type choosing the row and the target type the column:
    // source 2 and target 3 would be entry 2 * kTDWTypeCount + 3. Swapping them would select the
    // converter of the opposite direction.
    const auto creator =
        table.SqlToSqlTable()[static_cast<std::size_t>(sourceMetadata->GetTDWType()) * kTDWTypeCount +
                              targetMetadata->GetTDWType()];
    // An empty entry means that the pair has no converter. It is reported in Value, so a case can
    // state "no converter" as its expected value.
    if (creator == nullptr)
    {
        return {"no converter", ""};
    }
    std::unique_ptr<ISqlToSqlConverter> converter;
    creator(converter, *sourceMetadata, *targetMetadata);
    auto result = converter->Convert(*source, *target);
    std::string described = DescribeResult(result.get());
    // The one result whose SQLSTATE another shares.
    if (result != nullptr && result->GetMessageKey().GetAsUTF8() == "InvalidLeadingPrecision")
    {
        described += " InvalidLeadingPrecision";
    }
    // The target is shown after a refusal as well, so each case also pins what an error leaves in
    // it.
    return {ShowValue(*target), described};
}
} // namespace Orvane::Support::Testing
