// The golden rows of the C-to-SQL converters (golden/*.txt), one conversion per line:
//
//   C type | value | SQL type -> stored | length | result
//
// C type    without SQL_C_ (TINYINT, SHORT and LONG keep their own indices), its metadata in
//           brackets: p= precision, s= scale, lp= length or leading precision, enc= encoding
// value     NULL; 'text' (\xHH a byte, \uHHHH a character; narrow text is Latin-1, wide text
//           UTF-16LE unless enc= says otherwise); 0xHEX for binary; numbers (nan, inf, -inf);
//           p,s,sign,magnitude for a numeric record; YYYY-MM-DD, hh:mm:ss and both joined by a
//           blank (with .fffffffff) for a timestamp; "+" or "-" (interval_sign 1) and the five
//           fields of an interval record; GUID text
// SQL type  without TDW_SQL_, with size= (the column size or leading precision), p=, s=, enc=
// stored    the value afterwards: untouched; 'text' or u'text' for the narrow and wide types;
//           0xHEX for binary (the bytes the length covers); numbers; exact numerics as text;
//           dates and times (TODAY for the current date); intervals as "-" or "+" and fields
// length    the value's length
// result    ok, or the result returned (22003/2, 01S07/1, 01004, 22015/0 ...)
//
// Every value starts from a pattern of 0xA5 bytes, so that a row shows what a conversion left.
#include "../GoldenText.h"

#include "support/exceptions/ErrorException.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace Orvane::Support::Testing
{
namespace
{
struct GoldenRow
{
    std::string where;
    std::string cType, value, sqlType, stored, length, result;
};

std::vector<GoldenRow> ReadRows(const std::filesystem::path& path)
{
    std::vector<GoldenRow> rows;
    for (const auto& [where, f] : ReadGoldenLines(path, 5, 2, "C type | value | SQL type -> stored | length | result"))
    {
        rows.push_back({where, f[0], f[1], f[2], f[3], f[4], f[5]});
    }
    return rows;
}

// The application's bytes of a row's value.
std::string SourceBytes(const std::string& text, TDWType c, EncodingType encoding)
{
    const auto bytes = [](const auto& value)
    { return std::string(reinterpret_cast<const char*>(&value), sizeof(value)); };
    if (c == TDW_C_CHAR || c == TDW_C_WCHAR || c == TDW_C_BINARY || c == TDW_C_DEFAULT)
    {
        return text.starts_with("0x") ? Unhex(text) : EncodeQuoted(text, encoding);
    }
    switch (c)
    {
    case TDW_C_BIT:
    case TDW_C_UTINYINT:
        return bytes(Number<std::uint8_t>(text));
    case TDW_C_STINYINT:
    case TDW_C_TINYINT:
        return bytes(Number<std::int8_t>(text));
    case TDW_C_SSHORT:
    case TDW_C_SHORT:
        return bytes(Number<std::int16_t>(text));
    case TDW_C_USHORT:
        return bytes(Number<std::uint16_t>(text));
    case TDW_C_SLONG:
    case TDW_C_LONG:
        return bytes(Number<std::int32_t>(text));
    case TDW_C_ULONG:
        return bytes(Number<std::uint32_t>(text));
    case TDW_C_SBIGINT:
        return bytes(Number<std::int64_t>(text));
    case TDW_C_UBIGINT:
        return bytes(Number<std::uint64_t>(text));
    case TDW_C_FLOAT:
        return bytes(Number<float>(text));
    case TDW_C_DOUBLE:
        return bytes(Number<double>(text));
    case TDW_C_NUMERIC:
    {
        // p,s,sign,magnitude (decimal, up to 128 bits)
        std::stringstream parts(text);
        std::string p, s, sign, magnitude;
        std::getline(parts, p, ',');
        std::getline(parts, s, ',');
        std::getline(parts, sign, ',');
        std::getline(parts, magnitude, ',');
        SQL_NUMERIC_STRUCT numeric{};
        numeric.precision = static_cast<SQLCHAR>(Number<int>(p));
        numeric.scale = static_cast<SQLSCHAR>(Number<int>(s));
        numeric.sign = static_cast<SQLCHAR>(Number<int>(sign));
        for (const char digit : magnitude)
        {
            unsigned carry = static_cast<unsigned>(digit - '0');
            for (auto& byte : numeric.val)
            {
                const unsigned current = byte * 10u + carry;
                byte = static_cast<SQLCHAR>(current & 0xFF);
                carry = current >> 8;
            }
        }
        return bytes(numeric);
    }
    case TDW_C_TYPE_DATE:
    {
        SQL_DATE_STRUCT date{};
        ReadDate(text, date.year, date.month, date.day);
        return bytes(date);
    }
    case TDW_C_TYPE_TIME:
    {
        SQL_TIME_STRUCT time{};
        std::uint32_t fraction = 0;
        ReadClock(text, time.hour, time.minute, time.second, fraction);
        return bytes(time);
    }
    case TDW_C_TYPE_TIMESTAMP:
    {
        SQL_TIMESTAMP_STRUCT ts{};
        ReadDate(text.substr(0, text.find(' ')), ts.year, ts.month, ts.day);
        std::uint32_t fraction = 0;
        ReadClock(text.substr(text.find(' ') + 1), ts.hour, ts.minute, ts.second, fraction);
        ts.fraction = fraction;
        return bytes(ts);
    }
    case TDW_C_GUID:
    {
        TDWGuid guid;
        guid.Set(text.data(), text.size(), true);
        SQLGUID record = guid.ToSqlGuid();
        return bytes(record);
    }
    default:
        break;
    }
    // An interval record: the sign ("+", "-" or a number) and five fields; the type is nonsense,
    // since no converter reads it.
    SQL_INTERVAL_STRUCT interval{};
    interval.interval_type = static_cast<SQLINTERVAL>(99);
    std::stringstream fields(text);
    std::string sign;
    fields >> sign;
    interval.interval_sign = static_cast<SQLSMALLINT>(sign == "-" ? 1 : sign == "+" ? 0 : Number<int>(sign));
    std::uint32_t values[5] = {};
    for (auto& value : values)
    {
        std::string field;
        if (fields >> field)
        {
            value = Number<std::uint32_t>(field);
        }
    }
    std::memcpy(&interval.intval, values, sizeof(values));
    return bytes(interval);
}

// The stored value as the row writes it.
std::string Render(TDWType s, const unsigned char* bytes, std::size_t length, EncodingType encoding)
{
    const std::size_t size = TypeFacts::ValueSize(s) > 0 ? static_cast<std::size_t>(TypeFacts::ValueSize(s)) : length;
    if (size > 0 && std::all_of(bytes, bytes + size, [](unsigned char b) { return b == kUntouched; }))
    {
        return "untouched";
    }
    if (TypeFacts::IsBinary(s))
    {
        return Hex(bytes, length);
    }
    if (TypeFacts::IsNarrowCharacter(s))
    {
        return "'" + Escaped(std::u32string(bytes, bytes + length)) + "'";
    }
    if (TypeFacts::IsWideCharacter(s))
    {
        const std::size_t width = encoding == kEncUtf32Le ? 4 : 2;
        std::u32string text;
        for (std::size_t i = 0; i + width <= length; i += width)
        {
            text += static_cast<char32_t>(width == 4 ? Read<std::uint32_t>(bytes + i) : Read<std::uint16_t>(bytes + i));
        }
        return "u'" + Escaped(text) + "'";
    }
    switch (s)
    {
    case TDW_SQL_BIT:
    case TDW_SQL_UTINYINT:
        return std::to_string(Read<std::uint8_t>(bytes));
    case TDW_SQL_STINYINT:
        return std::to_string(Read<std::int8_t>(bytes));
    case TDW_SQL_SSMALLINT:
        return std::to_string(Read<std::int16_t>(bytes));
    case TDW_SQL_USMALLINT:
        return std::to_string(Read<std::uint16_t>(bytes));
    case TDW_SQL_SINTEGER:
        return std::to_string(Read<std::int32_t>(bytes));
    case TDW_SQL_UINTEGER:
        return std::to_string(Read<std::uint32_t>(bytes));
    case TDW_SQL_SBIGINT:
        return std::to_string(Read<std::int64_t>(bytes));
    case TDW_SQL_UBIGINT:
        return std::to_string(Read<std::uint64_t>(bytes));
    case TDW_SQL_REAL:
        return Floating(Read<float>(bytes));
    case TDW_SQL_FLOAT:
    case TDW_SQL_DOUBLE:
        return Floating(Read<double>(bytes));
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
    {
        const auto number = Read<TDWExactNumericType>(bytes);
        if (number.GetMagnitude().GetWordCount() > LargeInteger::kMaxWords)
        {
            return "unusable";
        }
        return (number.GetSign() < 0 ? "-" : "") + TDWExactNumericType(number, true).ToString(true).substr(
                                                     number.GetSign() < 0 && !number.IsZero() ? 1 : 0);
    }
    case TDW_SQL_TYPE_DATE:
    {
        const auto date = Read<TDWDate>(bytes);
        return DateText(date.Year, date.Month, date.Day);
    }
    case TDW_SQL_TYPE_TIME:
    {
        const auto time = Read<TDWTime>(bytes);
        return Two(time.Hour) + ":" + Two(time.Minute) + ":" + Two(time.Second) + "." + std::to_string(time.Fraction);
    }
    case TDW_SQL_TYPE_TIMESTAMP:
    {
        const auto ts = Read<TDWTimestamp>(bytes);
        return DateText(ts.Year, ts.Month, ts.Day) + " " + Two(ts.Hour) + ":" + Two(ts.Minute) + ":" +
               Two(ts.Second) + "." + std::to_string(ts.Fraction);
    }
    case TDW_SQL_GUID:
    {
        const auto guid = Read<TDWGuid>(bytes);
        char text[37];
        guid.ToCharBuffer(text, true);
        return std::string(text) + (guid.Valid ? "" : " unset");
    }
    default:
        break;
    }
    // Interval values: the sign and the fields, ~ for a field left as it was.
    const std::size_t fields = (size - 4) / 4;
    std::string text = bytes[4 * fields] == 1 ? "-" : bytes[4 * fields] == 0 ? "+" : "~";
    for (std::size_t field = 0; field < fields; ++field)
    {
        const unsigned char* at = bytes + 4 * field;
        text += " " + FieldText(at);
    }
    return text;
}

struct GoldenOutcome
{
    std::string stored;
    std::string length;
    std::string result;
    bool operator==(const GoldenOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const GoldenOutcome& o)
{
    return out << o.stored << " | " << o.length << " | " << o.result;
}

GoldenOutcome ConvertRow(const GoldenRow& row, SqlConverterFactory& factory)
{
    std::map<std::string, std::string> cSettings;
    std::map<std::string, std::string> sqlSettings;
    const TDWType c = CIndexNamed(SplitSettings(row.cType, cSettings));
    const TDWType s = SqlIndexNamed(SplitSettings(row.sqlType, sqlSettings));

    auto metadata = MakeSqlMetadata(s);
    for (const auto& [key, value] : sqlSettings)
    {
        if (key == "size")
            metadata->SetLengthOrIntervalPrecision(Number<std::uint32_t>(value));
        else if (key == "p")
            metadata->SetPrecision(Number<std::int16_t>(value));
        else if (key == "s")
            metadata->SetScale(Number<std::int16_t>(value));
        else if (key == "enc")
            metadata->SetEncoding(EncodingNamed(value));
        else
            throw std::invalid_argument("SQL setting " + key);
    }
    auto value = MakeValue(*metadata);

    SqlCData source(TypeFacts::OdbcCode(c));
    SqlCTypeMetadata& cMetadata = source.GetMetadata();
    cMetadata.SetTDWType(c);
    if (c == TDW_C_CHAR)
    {
        cMetadata.SetEncoding(kEncIso8859_1);
    }
    else if (c == TDW_C_WCHAR)
    {
        cMetadata.SetEncoding(kEncUtf16Le);
    }
    ApplyCSettings(cSettings, cMetadata);
    std::string bytes;
    if (row.value == "NULL")
    {
        source.SetNull(true);
    }
    else
    {
        bytes = SourceBytes(row.value, c, cMetadata.GetEncoding());
    }
    source.SetBaseAddress(bytes.data());
    source.SetLengthOrIndicator(static_cast<SQLLEN>(bytes.size()));

    auto converter = factory.CreateNewCToSqlConverter(source, *value);
    // The value's first bytes as a pattern, so that the row shows what the conversion wrote.
    const std::int32_t fixed = TypeFacts::ValueSize(s);
    if (fixed > 0)
    {
        std::memset(value->GetBuffer(), kUntouched, static_cast<std::size_t>(fixed));
    }
    const auto result = converter->Convert(source, *value);
    if (value->IsNull())
    {
        return {"NULL", std::to_string(value->GetLength()), DescribeResult(result.get())};
    }
    const std::int32_t length = value->GetLength();
    return {Render(s, static_cast<const unsigned char*>(value->GetBuffer()), static_cast<std::size_t>(length),
                   metadata->GetEncoding()),
            std::to_string(length), DescribeResult(result.get())};
}

std::filesystem::path GoldenFolder()
{
    // __FILE__ is relative to the build folder, not to where the test runs.
    return std::filesystem::path(ORVANE_TESTS_DIR) / "unit" / "support" / "conversion" / "c_to_sql" / "golden";
}

class CToSqlGoldenTest : public SqlToCTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(CToSqlGoldenTest, RowsConvertAsWritten)
{
    SqlConverterFactory factory;
    const std::vector<GoldenRow> rows = ReadRows(GoldenFolder() / GetParam());
    EXPECT_FALSE(rows.empty());
    for (const GoldenRow& row : rows)
    {
        SCOPED_TRACE(row.where);
        const GoldenOutcome expected{row.stored, row.length, row.result};
        GoldenOutcome actual;
        try
        {
            actual = ConvertRow(row, factory);
        }
        catch (const ErrorException& e)
        {
            actual = {"!", "", e.GetMessageKeyOrText().GetAsUTF8()};
        }
        EXPECT_EQ(actual, expected) << row.cType << " | " << row.value << " | " << row.sqlType;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, CToSqlGoldenTest,
                         ::testing::Values("character.txt", "text.txt", "parse.txt", "binary_bit_guid.txt",
                                           "floating.txt", "numeric.txt", "integer.txt", "date_time.txt",
                                           "interval.txt"),
                         [](const auto& info)
                         {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             return name;
                         });
} // namespace
} // namespace Orvane::Support::Testing
