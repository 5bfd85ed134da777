// The golden rows of the SQL-to-C converters (golden/*.txt), one conversion per line:
//
//   source | value | C type | buffer -> bytes | indicator | result
//
// source    the SQL type without TDW_SQL_ (SINTEGER), metadata in brackets: p= precision,
//           s= scale, lp= length or leading precision, enc= encoding (utf8, utf16le, utf16be,
//           utf32le, latin1): INTERVAL_SECOND(lp=2,p=3)
// value     NULL; 'text' (\' \\ \xHH a raw byte, \uHHHH a character in the source encoding);
//           0xHEX for binary; numbers; YYYY-MM-DD and hh:mm:ss[.fffffffff], joined by a blank
//           for a timestamp; interval fields, "-" first for a negative value ("-1 2 3 4 5" is a
//           DAY TO SECOND of minus 1 day 2:03:04 and fraction 5); GUID text
// C type    the C type without SQL_C_ (TINYINT, SHORT and LONG keep their own indices), with p=,
//           s=, lp=, enc= for its metadata
// buffer    the buffer length in bytes; "-" for the C type's size; "nobuf" for no buffer
// bytes     what the buffer holds afterwards: untouched; 'text' up to its terminator; u'text'
//           for wide text; 0xHEX for binary (the bytes the indicator covers); the value of a
//           fixed-size C type (p=5 s=0 +12345 for a numeric record; type=3 sign=1 5 0 0 0 0 for an
//           interval record, ~ for a field left as it was; dates and times as in the source;
//           TODAY for the current date)
// indicator the length or indicator, or untouched
// result    ok; the result returned (22003/2, 01S07/1, 01004, 22002 ...); ! Key for an exception
//
// Each conversion also checks that nothing was written past the buffer: a guard area behind it,
// and AddressSanitizer on the allocation.
#include "SqlToCValues.h"

#include "support/exceptions/ErrorException.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"

#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace Orvane::Support::Testing
{
namespace
{
constexpr std::size_t kGuard = 16;
constexpr SQLLEN kIndicatorUntouched = -777;

struct GoldenRow
{
    std::string where;
    std::string source, value, cType, buffer, bytes, indicator, result;
};

std::vector<GoldenRow> ReadRows(const std::filesystem::path& path)
{
    std::vector<GoldenRow> rows;
    for (const auto& [where, f] :
         ReadGoldenLines(path, 6, 3, "source | value | C type | buffer -> bytes | indicator | result"))
    {
        rows.push_back({where, f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
    }
    return rows;
}

std::string TimeText(unsigned hour, unsigned minute, unsigned second)
{
    return Two(hour) + ":" + Two(minute) + ":" + Two(second);
}

// The buffer as the row writes it.
std::string Render(TDWType cIndex, const unsigned char* bytes, std::size_t room, SQLLEN indicator,
                   EncodingType encoding)
{
    if (room == 0 || std::all_of(bytes, bytes + room, [](unsigned char b) { return b == kUntouched; }))
    {
        return "untouched";
    }
    switch (cIndex)
    {
    case TDW_C_CHAR:
    {
        const void* end = std::memchr(bytes, 0, room);
        if (end == nullptr)
        {
            return Hex(bytes, room);
        }
        std::u32string text(bytes, static_cast<const unsigned char*>(end));
        return "'" + Escaped(text) + "'";
    }
    case TDW_C_WCHAR:
    {
        const std::size_t width = encoding == kEncUtf32Le ? 4 : 2;
        std::u32string text;
        for (std::size_t i = 0; i + width <= room; i += width)
        {
            const std::uint32_t unit = width == 4 ? Read<std::uint32_t>(bytes + i) : Read<std::uint16_t>(bytes + i);
            if (unit == 0)
            {
                return "u'" + Escaped(text) + "'";
            }
            text += static_cast<char32_t>(unit);
        }
        return Hex(bytes, room);
    }
    case TDW_C_BINARY:
        return Hex(bytes, indicator >= 0 ? std::min(room, static_cast<std::size_t>(indicator)) : room);
    case TDW_C_BIT:
    case TDW_C_UTINYINT:
        return std::to_string(Read<std::uint8_t>(bytes));
    case TDW_C_STINYINT:
    case TDW_C_TINYINT:
        return std::to_string(Read<std::int8_t>(bytes));
    case TDW_C_SSHORT:
    case TDW_C_SHORT:
        return std::to_string(Read<std::int16_t>(bytes));
    case TDW_C_USHORT:
        return std::to_string(Read<std::uint16_t>(bytes));
    case TDW_C_SLONG:
    case TDW_C_LONG:
        return std::to_string(Read<std::int32_t>(bytes));
    case TDW_C_ULONG:
        return std::to_string(Read<std::uint32_t>(bytes));
    case TDW_C_SBIGINT:
        return std::to_string(Read<std::int64_t>(bytes));
    case TDW_C_UBIGINT:
        return std::to_string(Read<std::uint64_t>(bytes));
    case TDW_C_FLOAT:
        return Floating(Read<float>(bytes));
    case TDW_C_DOUBLE:
        return Floating(Read<double>(bytes));
    case TDW_C_NUMERIC:
    {
        const auto numeric = Read<SQL_NUMERIC_STRUCT>(bytes);
        // The 16 little-endian value bytes in decimal, by long division.
        std::array<unsigned, 16> magnitude{};
        std::copy(std::begin(numeric.val), std::end(numeric.val), magnitude.begin());
        std::string digits;
        do
        {
            unsigned rest = 0;
            for (int i = 15; i >= 0; --i)
            {
                const unsigned current = (rest << 8) | magnitude[i];
                magnitude[i] = current / 10;
                rest = current % 10;
            }
            digits.insert(digits.begin(), static_cast<char>('0' + rest));
        } while (std::any_of(magnitude.begin(), magnitude.end(), [](unsigned b) { return b != 0; }));
        return "p=" + std::to_string(numeric.precision) + " s=" + std::to_string(numeric.scale) + " " +
               (numeric.sign == 1 ? "+" : numeric.sign == 0 ? "-" : "?") + digits;
    }
    case TDW_C_TYPE_DATE:
    {
        const auto date = Read<SQL_DATE_STRUCT>(bytes);
        return DateText(date.year, date.month, date.day);
    }
    case TDW_C_TYPE_TIME:
    {
        const auto time = Read<SQL_TIME_STRUCT>(bytes);
        return TimeText(time.hour, time.minute, time.second);
    }
    case TDW_C_TYPE_TIMESTAMP:
    {
        const auto ts = Read<SQL_TIMESTAMP_STRUCT>(bytes);
        char fraction[16];
        std::snprintf(fraction, sizeof(fraction), ".%09u", static_cast<unsigned>(ts.fraction));
        return DateText(ts.year, ts.month, ts.day) + " " + TimeText(ts.hour, ts.minute, ts.second) + fraction;
    }
    case TDW_C_GUID:
    {
        TDWGuid guid;
        const auto record = Read<SQLGUID>(bytes);
        guid.Data1 = record.Data1;
        guid.Data2 = record.Data2;
        guid.Data3 = record.Data3;
        std::memcpy(guid.Data4, record.Data4, sizeof(guid.Data4));
        char text[37];
        guid.ToCharBuffer(text, true);
        return text;
    }
    default:
        break;
    }
    // Interval records: the type, the sign and the fields of the class.
    const bool yearMonth = TypeFacts::IsYearMonthInterval(cIndex);
    std::string text = "type=" + std::to_string(Read<std::int32_t>(bytes)) +
                       " sign=" + std::to_string(Read<std::int16_t>(bytes + 4));
    for (int field = 0; field < (yearMonth ? 2 : 5); ++field)
    {
        text += " " + FieldText(bytes + 8 + 4 * field);
    }
    return text;
}

// The C type's size for "-", the buffer length otherwise.
SQLLEN BufferLength(const std::string& text, TDWType cIndex)
{
    if (text == "-" || text == "nobuf")
    {
        return TypeFacts::ValueSize(cIndex);
    }
    return Number<SQLLEN>(text);
}
} // namespace

struct GoldenOutcome
{
    std::string bytes;
    std::string indicator;
    std::string result;
    bool operator==(const GoldenOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const GoldenOutcome& o)
{
    return out << o.bytes << " | " << o.indicator << " | " << o.result;
}

GoldenOutcome ConvertRow(const GoldenRow& row, SqlConverterFactory& factory)
{
    std::map<std::string, std::string> sourceSettings;
    std::map<std::string, std::string> targetSettings;
    const TDWType sqlIndex = SqlIndexNamed(SplitSettings(row.source, sourceSettings));
    const TDWType cIndex = CIndexNamed(SplitSettings(row.cType, targetSettings));

    auto metadata = MakeSourceMetadata(sqlIndex, sourceSettings);
    auto value = MakeValue(*metadata);
    if (row.value == "NULL")
    {
        value->SetNull(true);
    }
    else
    {
        FillValue(row.value, sqlIndex, *value);
    }

    auto target = MakeTarget(cIndex);
    SqlCTypeMetadata& cMetadata = target->GetMetadata();
    ApplyCSettings(targetSettings, cMetadata);
    // SQL_C_DEFAULT stands for the SQL type's default C type.
    const TDWType effective = cIndex == TDW_C_DEFAULT ? TypeFacts::Sql(sqlIndex).defaultC : cIndex;
    const SQLLEN length = BufferLength(row.buffer, effective);
    const auto room = static_cast<std::size_t>(std::max<SQLLEN>({length, TypeFacts::ValueSize(effective), 0}));
    auto buffer = std::make_unique<unsigned char[]>(room + kGuard);
    std::memset(buffer.get(), kUntouched, room + kGuard);
    target->SetBufferLength(length);
    target->SetBaseAddress(buffer.get());
    target->SetHasBuffer(row.buffer != "nobuf");
    target->SetLengthOrIndicator(kIndicatorUntouched);
    GoldenOutcome outcome;
    try
    {
        auto converter = factory.CreateNewSqlToCConverter(*value, *target);
        const std::unique_ptr<ConversionResult> result = converter->Convert(*value, *target);
        outcome.result = DescribeResult(result.get());
    }
    catch (const ErrorException& e)
    {
        outcome.result = "! " + e.GetMessageKeyOrText().GetAsUTF8();
    }
    EXPECT_EQ(target->IsNull(), row.value == "NULL") << row.where;
    for (std::size_t i = room; i < room + kGuard; ++i)
    {
        EXPECT_EQ(buffer[i], kUntouched) << row.where << ": written past the buffer at byte " << i;
    }
    const SQLLEN indicator = target->GetLengthOrIndicator();
    outcome.indicator = indicator == kIndicatorUntouched ? "untouched" : std::to_string(indicator);
    const EncodingType encoding =
        effective == TDW_C_WCHAR && cIndex == TDW_C_DEFAULT ? orvane_wstring::GetDriverManagerEncoding() : cMetadata.GetEncoding();
    outcome.bytes = Render(effective, buffer.get(), room, indicator, encoding);
    return outcome;
}

class SqlToCGoldenTest : public SqlToCTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(SqlToCGoldenTest, RowsConvertAsWritten)
{
    SqlConverterFactory factory;
    const auto path = std::filesystem::path(ORVANE_TESTS_DIR) / "unit" / "support" / "conversion" / "sql_to_c" /
                      "golden" / GetParam();
    const std::vector<GoldenRow> rows = ReadRows(path);
    EXPECT_FALSE(rows.empty()) << path;
    for (const GoldenRow& row : rows)
    {
        try
        {
            EXPECT_EQ(ConvertRow(row, factory), (GoldenOutcome{row.bytes, row.indicator, row.result}))
                << row.where << ": " << row.source << " | " << row.value << " | " << row.cType << " | " << row.buffer;
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << row.where << ": " << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, SqlToCGoldenTest,
                         ::testing::Values("character.txt", "binary_bit_guid.txt", "numeric.txt", "integer.txt",
                                           "date_time.txt", "interval.txt", "frame.txt"),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')); });
} // namespace Orvane::Support::Testing
