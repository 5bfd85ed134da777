// Every cell of the bulk table against the single-value converter of the same pair: a column of
// values (the edges of each SQL type and the values of the golden rows, under the golden rows'
// source and target settings) converted in bulk gives each row what one value gives (the bytes of
// the buffer, the length, the result), in the strided and the indexed layout, into buffers from
// none to past the value, with and without a target.
//
// The rows only a bulk source has follow conventions of their own, each checked here by name:
// - NULL: the indicator 0x80000000, nothing written, nothing posted;
// - a reserved length (0x80000001 to 0x80000003): the element length as indicator, nothing
//   written, the reserved-length result;
// - a length that cannot hold a value (negative, or shorter than a fixed-size value): the element
//   length, nothing written, "ConvInvalidData"; a cell that reads nothing of the value (a plain
//   number into a multi-field interval) converts such a row as any other.
#include "BulkTestSupport.h"
#include "support/exceptions/ErrorException.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/utilities/SaturateToInt32.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <utility>

namespace Orvane::Support::Testing
{
namespace
{
// Least number of bytes kept behind each target element. CheckBulk fills them with kUntouched and
// compares them after the call, so a write past the element shows up.
constexpr std::size_t kGuard = 8;
// Deliberately not zero: results are looked up at this number plus the row index, so a converter
// that numbered rows from zero or one would post them on the wrong rows.
constexpr std::int32_t kFirstRowNumber = 6;
// Fills the indicator array before the bulk call; a row whose indicator was not written keeps this
// value and fails the comparison.
constexpr std::int32_t kIndicatorSentinel = 0x5A5A5A5A;

// A source column: its metadata and its values by their text ("NULL" for none).
struct Column
{
    // The type's name with its settings, if any, spelled as in the golden rows. It also opens the
    // failure messages.
    std::string spec;
    TDWType index;
    std::unique_ptr<SqlTypeMetadata> metadata;
    std::vector<std::string> values;
};

// Appends the texts of those candidates that T can hold, so one list serves each integer width.
// For std::int8_t it keeps -128, -2, -1, 0, 1, 2, 99 and 127, and drops -129 and 128.
template <typename T> void AddIntegers(std::vector<std::string>& out)
{
    const std::int64_t kSigned[] = {std::numeric_limits<std::int64_t>::min(),
                                    -2147483649LL,
                                    -2147483648LL,
                                    -32769,
                                    -32768,
                                    -129,
                                    -128,
                                    -2,
                                    -1,
                                    0,
                                    1,
                                    2,
                                    99,
                                    127,
                                    128,
                                    200,
                                    255,
                                    256,
                                    32767,
                                    32768,
                                    65535,
                                    65536,
                                    2147483647LL,
                                    2147483648LL,
                                    4294967295LL,
                                    4294967296LL,
                                    std::numeric_limits<std::int64_t>::max()};
    for (const std::int64_t value : kSigned)
    {
        // std::in_range compares the mathematical values, so negative candidates are refused for
        // an unsigned T. A cast would turn -1 into 255 for std::uint8_t and let it pass.
        if (std::in_range<T>(value))
        {
            out.push_back(std::to_string(value));
        }
    }
    // Values above the std::int64_t maximum cannot stand in kSigned, so the upper half of the
    // unsigned 64-bit range is added as text.
    if constexpr (std::is_same_v<T, std::uint64_t>)
    {
        out.push_back("9223372036854775808");
        out.push_back("18446744073709551615");
    }
}

// The edges of a field count's interval values: zero, small, negative, at the fields' limits and
// beyond them, and leading fields too wide for most leading precisions.
std::vector<std::string> IntervalEdges(std::size_t fields)
{
    // Each row has five entries, the largest field count served; an interval with fewer fields
    // takes the entries from the left. Only the first entry carries a sign.
    const std::vector<std::vector<std::string>> kFields = {
        {"0", "0", "0", "0", "0"},
        {"1", "2", "3", "4", "5"},
        {"-1", "2", "3", "4", "5"},
        {"99", "23", "59", "59", "999999999"},
        {"-100", "0", "0", "0", "500000000"},
        {"123456789", "0", "0", "0", "0"},
        {"4294967295", "4294967295", "4294967295", "4294967295", "999999999"},
        {"12", "24", "60", "60", "1000000000"},
    };
    std::vector<std::string> out;
    for (const auto& all : kFields)
    {
        std::string text;
        // The entries are joined by single spaces: with two fields the third row becomes "-1 2".
        // The index into the row is unchecked, so the field count must not exceed five.
        for (std::size_t i = 0; i < fields; ++i)
        {
            text += (i == 0 ? "" : " ") + all[i];
        }
        out.push_back(text);
    }
    return out;
}

// Gives the texts in the notation FillValue reads, with character values in quotes and binary ones
// as 0x digits. Some are invalid on purpose, such as 2023-02-29: both converters must then agree
// on the failure too.
std::vector<std::string> EdgeValues(TDWType index)
{
    // Character and binary types are handled ahead of the switch because the types of each group
    // share one list whatever their width.
    if (TypeFacts::IsCharacter(index))
    {
        return {"''",
                "' '",
                "'0'",
                "'1'",
                "'-1'",
                "' 42 '",
                "'\\x097'",
                "'+5'",
                "'127.9'",
                "'-128.5'",
                "'255'",
                "'256'",
                "'-129'",
                "'65536'",
                "'4294967296'",
                "'9223372036854775808'",
                "'18446744073709551616'",
                "'1e3'",
                "'1.5E-3'",
                "'3.4028235e38'",
                "'3.5e38'",
                "'1e-40'",
                "'1e400'",
                "'nan'",
                "'-INF'",
                "'INFINITY'",
                "'0.000001'",
                "'12345678901234567890.125'",
                "'x'",
                "'1x'",
                "'2024-02-29'",
                "'2023-02-29'",
                "'23:59:59'",
                "'23:59:59.123456789'",
                "'2024-02-29 23:59:59.123456789'",
                "'12:34'",
                "'1 02:03:04.5'",
                "'1-2'",
                "'-5'",
                "'99999999999'",
                "'12345678-1234-5678-9abc-def012345678'",
                "'{12345678-1234-5678-9abc-def012345678}'",
                "'Krak\\u00f3w'",
                "'\\u0107'"};
    }
    if (TypeFacts::IsBinary(index))
    {
        return {"0x",
                "0x00",
                "0x41",
                "0x4142434445",
                "0x00FF00FF00FF00FF00FF00FF00FF00FF",
                "0x000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021222324252627"};
    }
    std::vector<std::string> out;
    switch (index)
    {
    case TDW_SQL_BIT:
        return {"0", "1", "2"};
    case TDW_SQL_STINYINT:
        AddIntegers<std::int8_t>(out);
        return out;
    case TDW_SQL_UTINYINT:
        AddIntegers<std::uint8_t>(out);
        return out;
    case TDW_SQL_SSMALLINT:
        AddIntegers<std::int16_t>(out);
        return out;
    case TDW_SQL_USMALLINT:
        AddIntegers<std::uint16_t>(out);
        return out;
    case TDW_SQL_SINTEGER:
        AddIntegers<std::int32_t>(out);
        return out;
    case TDW_SQL_UINTEGER:
        AddIntegers<std::uint32_t>(out);
        return out;
    case TDW_SQL_SBIGINT:
        AddIntegers<std::int64_t>(out);
        return out;
    case TDW_SQL_UBIGINT:
        AddIntegers<std::uint64_t>(out);
        return out;
    case TDW_SQL_REAL:
        return {"0",         "-0",    "1",   "-1",   "0.5",   "-0.5",         "1.5",          "127.9",
                "-128.9",    "255.5", "256", "1e10", "-1e10", "2147483647.5", "3.4028235e38", "1.4e-45",
                "123456.79", "0.1",   "nan", "inf",  "-inf"};
    case TDW_SQL_FLOAT:
    case TDW_SQL_DOUBLE:
        return {"0",          "-0",  "1",    "-1",    "0.5",          "-0.5",   "1.5",    "127.9", "-128.9",
                "255.5",      "256", "1e10", "-1e10", "2147483647.5", "9.3e18", "1.9e19", "1e300", "5e-324",
                "123456.789", "0.1", "1e15", "1e16",  "nan",          "inf",    "-inf"};
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        return {"0",
                "-0",
                "1",
                "-1",
                "0.5",
                "-0.5",
                "127.9",
                "-128.9",
                "255",
                "256",
                "32767.99",
                "2147483648",
                "-2147483649",
                "9223372036854775807",
                "9223372036854775808",
                "18446744073709551616",
                "12345678901234567890123456789012345678",
                "123456789012345678901234567890123456789012",
                "0.00000001",
                "123.4500",
                "1e5"};
    case TDW_SQL_TYPE_DATE:
        // Years beyond four digits have no text.
        return {"2024-02-29", "0001-01-01", "9999-12-31",  "1970-01-01",
                "2023-02-29", "2023-13-40", "10000-01-01", "-10000-12-31"};
    case TDW_SQL_TYPE_TIME:
        return {"00:00:00", "23:59:59.999999999", "12:34:56.5", "25:61:61"};
    case TDW_SQL_TYPE_TIMESTAMP:
        return {"2024-02-29 23:59:59.123456789", "0001-01-01 00:00:00", "1999-12-31 12:00:00.5",
                "9999-12-31 23:59:59.999999999", "2023-02-30 10:00:00", "2024-01-01 24:00:00",
                "10000-01-01 00:00:00"};
    case TDW_SQL_GUID:
        return {"12345678-1234-5678-9abc-def012345678", "00000000-0000-0000-0000-000000000000",
                "ffffffff-ffff-ffff-ffff-ffffffffffff"};
    default:
        break;
    }
    // Any type without a case above is taken for an interval whose value is 4 bytes plus 4 for
    // each field: 12 bytes give (12 - 4) / 4 = 2 fields, 24 bytes give 5. A type that is not an
    // interval therefore needs its own case.
    const auto fields = static_cast<std::size_t>(TypeFacts::ValueSize(index) - 4) / 4;
    return IntervalEdges(fields);
}

// The source specs and values of the golden rows, and the target specs by C type.
struct GoldenSpecs
{
    std::map<std::string, std::set<std::string>> values;
    std::map<TDWType, std::set<std::string>> targets;
};

// The golden folder is read once, on the first call, and the result is kept in a function-local
// static that later calls share by reference.
const GoldenSpecs& ReadGoldenSpecs()
{
    static const GoldenSpecs specs = []
    {
        GoldenSpecs out;
        const auto folder = std::filesystem::path(ORVANE_TESTS_DIR) / "unit" / "support" / "conversion" /
                            "sql_to_c" / "golden";
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            for (const auto& [where, f] : ReadGoldenLines(
                     entry.path(), 6, 3, "source | value | C type | buffer -> bytes | indicator | result"))
            {
                // Null rows add no value here, since CheckBulk appends its own NULL row to the
                // rows of each column.
                if (f[1] != "NULL")
                {
                    out.values[f[0]].insert(f[1]);
                }
                std::map<std::string, std::string> settings;
                const std::string cName = SplitSettings(f[2], settings);
                // Only targets with settings are collected. CheckSourceType always starts with the
                // plain type name, so a plain one kept here would run the same cell twice.
                if (!settings.empty())
                {
                    out.targets[CIndexNamed(cName)].insert(f[2]);
                }
            }
        }
        return out;
    }();
    return specs;
}

// Builds one column for the plain type and one for each golden spec of that type. Each column
// holds its golden values together with the edge values.
std::vector<Column> ColumnsOf(TDWType index)
{
    std::map<std::string, std::set<std::string>> specs;
    // The bare operator[] creates an entry with no values, so the plain type gets a column even
    // when no golden row names it. The first 8 characters dropped are the prefix TDW_SQL_.
    specs[std::string(TypeFacts::Enumerator(index)).substr(8)];
    for (const auto& [spec, values] : ReadGoldenSpecs().values)
    {
        std::map<std::string, std::string> settings;
        if (SqlIndexNamed(SplitSettings(spec, settings)) == index)
        {
            specs[spec].insert(values.begin(), values.end());
        }
    }
    std::vector<Column> columns;
    for (auto& [spec, values] : specs)
    {
        std::map<std::string, std::string> settings;
        SplitSettings(spec, settings);
        Column column{spec, index, MakeSourceMetadata(index, settings), {}};
        const std::vector<std::string> edges = EdgeValues(index);
        // Merging into the set removes texts that are both golden values and edges. The rows then
        // follow text order, not numeric order, and stay the same from run to run.
        values.insert(edges.begin(), edges.end());
        column.values.assign(values.begin(), values.end());
        columns.push_back(std::move(column));
    }
    return columns;
}

// A value holder per text of the column, kept for the single-value conversions and copied into the
// bulk source; a text the type cannot hold (a float beyond its range) is left out.
struct Values
{
    // Runs parallel to data: texts[i] is the text that filled data[i], and CheckBulk uses it to
    // name the row in a failure.
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<SqlData>> data;

    explicit Values(const Column& column)
    {
        for (const std::string& text : column.values)
        {
            auto value = MakeValue(*column.metadata);
            try
            {
                // Both vectors grow only after this call succeeds, which keeps their indexes in
                // step when a text is skipped. At least one text must survive, because CheckCell
                // and CheckBulk take data.front() without a test.
                FillValue(text, column.index, *value);
            }
            catch (const std::exception&)
            {
                continue;
            }
            texts.push_back(text);
            data.push_back(std::move(value));
        }
    }
};

// What one row left: the bytes of its element, its length, its results.
struct Outcome
{
    std::string bytes;
    std::int32_t indicator = 0;
    std::string result;
    bool operator==(const Outcome&) const = default;
};

// Lets GoogleTest print both outcomes in readable form when they differ.
std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return out << o.bytes << " | " << o.indicator << " | " << o.result;
}

std::string Bytes(const unsigned char* bytes, std::size_t n)
{
    return Hex(bytes, n);
}

// How the bulk call is made.
struct Shape
{
    // True passes the rows through an array of entries, each with its own pointer and length;
    // false passes one block with a fixed stride and a separate array of lengths.
    bool indexed;
    // False gives the bulk call a null buffer and tells the single-value target that it has none;
    // lengths and results are still compared.
    bool withTarget;
};

class BulkHarness : public SqlToCTest
{
protected:
    // The single-value conversion of one value into a buffer of the length (with or without one).
    Outcome ConvertOne(ISqlToCConverter& converter, SqlData& value, SqlCData& target, SQLLEN bufferLength,
                       std::size_t room, bool withTarget)
    {
        // The same filler as in the bulk buffer makes the two comparable over the whole room,
        // including bytes that a short value leaves alone.
        std::vector<unsigned char> buffer(room + kGuard, kUntouched);
        target.SetBufferLength(bufferLength);
        target.SetBaseAddress(buffer.data());
        target.SetHasBuffer(withTarget);
        // The target is reused for many conversions, so the length is reset to a marker. A
        // converter that sets no length then shows -777 instead of the length of the previous
        // value.
        target.SetLengthOrIndicator(-777);
        Outcome outcome;
        try
        {
            const std::unique_ptr<ConversionResult> result = converter.Convert(value, target);
            // No result object means plain success and is written as "ok", the same text CheckBulk
            // expects from the listener for a NULL row.
            outcome.result = result ? DescribeBulkResult(*result) : "ok";
        }
        catch (const ErrorException& e)
        {
            // A thrown error becomes part of the outcome, so a value that fails is compared with
            // what the bulk call posted on its row instead of ending the test.
            outcome.result = "! " + e.GetMessageKeyOrText().GetAsUTF8();
        }
        // The single-value length is brought into the 32 bits of a bulk indicator before the two
        // are compared.
        outcome.indicator = SaturateToInt32(target.GetLengthOrIndicator());
        outcome.bytes = Bytes(buffer.data(), room);
        return outcome;
    }

    // Converts the column's values, then the rows only bulk sources have, in one call, and checks
    // each row against its single-value outcome or its convention.
    void CheckBulk(const std::string& where, ISqlToCBulkConverter& bulk, ISqlToCConverter& single,
                   const Column& column, Values& values, SqlCData& target, bool fixedTarget,
                   std::int32_t targetLength, std::size_t room, Shape shape)
    {
        struct SourceRow
        {
            // Kept apart from the length because some appended rows state a length that does not
            // match their bytes.
            std::string bytes;
            std::int32_t length;
        };
        std::vector<SourceRow> rows;
        for (const auto& value : values.data)
        {
            const auto* bytes = static_cast<const char*>(value->GetBuffer());
            // The clamp to zero keeps the range valid for a value whose length is negative; its
            // row then has no bytes but keeps the length as reported.
            rows.push_back({std::string(bytes, bytes + std::max(value->GetLength(), 0)), value->GetLength()});
        }
        const std::size_t valueRows = rows.size();
        const bool fixedSource = !TypeFacts::IsCharacterOrBinary(column.index);
        // A fixed-size type gives the same length for each value, so the first one stands for all.
        const std::int32_t valueSize = fixedSource ? values.data.front()->GetLength() : 0;
        rows.push_back({"", kBulkNullLength});
        for (std::int32_t reserved = kBulkFirstReservedLength; reserved <= kBulkLastReservedLength;
             ++reserved)
        {
            rows.push_back({"", reserved});
        }
        // A negative length outside the reserved range. The row still carries the bytes of a real
        // value, so only the length can make the converter refuse it.
        rows.push_back({rows.front().bytes, -5});
        // One byte short of the value: a 4-byte integer gets a row of 3 bytes with length 3.
        // Character and binary sources get no such row, as a shorter length is simply a shorter
        // value there.
        if (fixedSource)
        {
            rows.push_back(
                {rows.front().bytes.substr(0, static_cast<std::size_t>(valueSize - 1)), valueSize - 1});
        }

        // Source storage: strided at the widest row; indexed entries point at copies laid out in
        // reverse order.
        std::size_t widest = 1;
        for (const SourceRow& row : rows)
        {
            widest = std::max(widest, row.bytes.size());
        }
        // Rounded up to a multiple of 8: a widest row of 5 bytes gives 8, one of 17 gives 24.
        // Together with the 64-bit storage below, this starts each row on an 8-byte boundary.
        const std::size_t sourceStride = (widest + 7) / 8 * 8;
        std::vector<std::uint64_t> data(rows.size() * sourceStride / 8 + 1);
        std::vector<std::int32_t> lengths(rows.size());
        std::vector<SqlToCBulkEntry> entries(rows.size());
        auto* base = reinterpret_cast<char*>(data.data());
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            // In the indexed layout row 0 lies in the last slot. A converter that stepped through
            // the data instead of following the entry pointers would read the wrong rows.
            const std::size_t slot = shape.indexed ? rows.size() - 1 - i : i;
            std::copy(rows[i].bytes.begin(), rows[i].bytes.end(), base + slot * sourceStride);
            lengths[i] = rows[i].length;
            entries[i] = {base + slot * sourceStride, rows[i].length};
        }
        SqlToCBulkSource source;
        source.rowCount = static_cast<std::uint32_t>(rows.size());
        if (shape.indexed)
        {
            source.layout = kBulkLayoutIndexed;
            source.data = entries.data();
        }
        else
        {
            source.data = base;
            source.dataStride = static_cast<std::int32_t>(sourceStride);
            source.lengths = lengths.data();
        }

        // Leaves at least kGuard bytes behind each element and rounds up to 8: a room of 16 gives
        // 24, with 8 guard bytes, and a room of 11 also gives 24, with 13.
        const std::size_t targetStride = (room + kGuard + 7) / 8 * 8;
        std::vector<unsigned char> buffer(rows.size() * targetStride, kUntouched);
        // The indexed calls leave a gap after each indicator, so that its stride is used.
        const std::size_t indicatorStride = shape.indexed ? 8 : 4;
        // Counted in 32-bit words: with a stride of 8 the indicator of row i is word 2 * i, with a
        // stride of 4 it is word i.
        std::vector<std::int32_t> indicators(rows.size() * indicatorStride / 4, kIndicatorSentinel);
        RecordingBulkListener listener;
        listener.SetRowNumber(kFirstRowNumber);
        std::uint32_t converted = 0;
        try
        {
            converted = bulk.Convert(source, shape.withTarget ? buffer.data() : nullptr, targetLength,
                                     static_cast<std::int32_t>(targetStride), indicators.data(),
                                     static_cast<std::int32_t>(indicatorStride), listener);
        }
        catch (const ErrorException& e)
        {
            // Bad rows must be posted to the listener, not thrown, so an exception here fails the
            // whole call. The checks below would have nothing valid to compare.
            ADD_FAILURE() << where << ": bulk conversion throws " << e.GetMessageKeyOrText().GetAsUTF8();
            return;
        }
        // Rows that end in an error count as converted too, and the listener must have moved on by
        // one for each row.
        EXPECT_EQ(converted, rows.size()) << where;
        EXPECT_EQ(*listener.GetRowNumber(), kFirstRowNumber + static_cast<std::int32_t>(rows.size()))
            << where;

        const std::string untouched = Bytes(std::vector<unsigned char>(room, kUntouched).data(), room);
        // The plain numbers into a multi-field interval read nothing of the value.
        const TDWType cIndex = target.GetMetadata().GetTDWType();
        const bool readsValue = !((TypeFacts::IsNumeric(column.index) || column.index == TDW_SQL_BIT) &&
                                  TypeFacts::IsInterval(cIndex) && !TypeFacts::IsSingleFieldInterval(cIndex));
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            const unsigned char* element = buffer.data() + i * targetStride;
            // Without a target the bulk call has no buffer to inspect, so the untouched pattern
            // stands in. ConvertOne still reports its real buffer, which must therefore have
            // stayed untouched as well.
            Outcome got{shape.withTarget ? Bytes(element, room) : untouched,
                        indicators[i * indicatorStride / 4],
                        listener.PostedOn(kFirstRowNumber + static_cast<std::int32_t>(i))};
            Outcome expected;
            std::string what;
            // The order of the tests matters. As signed numbers NULL is the smallest 32-bit value
            // and the reserved lengths are the next three, so once NULL is out, "at most the last
            // reserved length" matches just those three, while -5 falls through.
            if (i < valueRows)
            {
                what = values.texts[i];
                expected = ConvertOne(single, *values.data[i], target, fixedTarget ? room : targetLength,
                                      room, shape.withTarget);
            }
            else if (rows[i].length == kBulkNullLength)
            {
                what = "NULL";
                expected = {untouched, kBulkNullLength, "ok"};
            }
            else if (rows[i].length <= kBulkLastReservedLength)
            {
                what = "reserved length " + std::to_string(rows[i].length);
                expected = {untouched, targetLength, kReservedLengthResult};
            }
            else if (rows[i].length >= 0 && !readsValue)
            {
                what = "short row of a cell that reads no value";
                expected = ConvertOne(single, *values.data[0], target, fixedTarget ? room : targetLength,
                                      room, shape.withTarget);
            }
            else
            {
                what = "row length " + std::to_string(rows[i].length);
                expected = {untouched, targetLength, kNoValueResult};
            }
            EXPECT_EQ(got, expected) << where << " row " << i << " (" << what << ")";
            // Covers the guard bytes and the rounding behind them, up to the next element. The
            // assertion leaves CheckBulk at the first bad byte, whereas the outcome check above
            // carries on with further rows.
            for (std::size_t b = room; shape.withTarget && b < targetStride; ++b)
            {
                ASSERT_EQ(element[b], kUntouched) << where << " row " << i << ": written past the element";
            }
        }
    }

    void CheckSourceType(TDWType sqlIndex)
    {
        SqlConverterFactory singleFactory;
        SqlToCBulkConverterFactory bulkFactory;
        for (const Column& column : ColumnsOf(sqlIndex))
        {
            Values values(column);
            // Walks the C types by their numeric values, including those with no conversion from
            // this source: CheckCell verifies that both factories agree on that.
            for (std::int32_t c = TDW_C_CHAR; c <= TDW_C_CUSTOM; ++c)
            {
                const auto cIndex = static_cast<TDWType>(c);
                // The plain type comes first, without its 6-character prefix TDW_C_, followed by
                // the golden specs that carry settings.
                std::vector<std::string> targetSpecs = {std::string(TypeFacts::Enumerator(cIndex)).substr(6)};
                if (const auto found = ReadGoldenSpecs().targets.find(cIndex);
                    found != ReadGoldenSpecs().targets.end())
                {
                    targetSpecs.insert(targetSpecs.end(), found->second.begin(), found->second.end());
                }
                for (const std::string& targetSpec : targetSpecs)
                {
                    CheckCell(column, values, cIndex, targetSpec, singleFactory, bulkFactory);
                }
            }
        }
    }

    // Checks first that the two factories agree on whether the pair can be converted, then runs
    // CheckBulk over each buffer length and shape.
    void CheckCell(const Column& column, Values& values, TDWType cIndex, const std::string& targetSpec,
                   SqlConverterFactory& singleFactory, SqlToCBulkConverterFactory& bulkFactory)
    {
        std::map<std::string, std::string> settings;
        SplitSettings(targetSpec, settings);
        auto target = MakeTarget(cIndex);
        ApplyCSettings(settings, target->GetMetadata());
        const std::string cell = column.spec + " to " + targetSpec;
        std::unique_ptr<ISqlToCConverter> single;
        try
        {
            // An ErrorException here means the pair has no single-value conversion. The pointer
            // then stays null, and the assertion below requires the bulk factory to return null
            // too.
            single = singleFactory.CreateNewSqlToCConverter(*values.data.front(), *target);
        }
        catch (const ErrorException&)
        {
        }
        std::unique_ptr<ISqlToCBulkConverter> bulk =
            bulkFactory.CreateConverter(*column.metadata, target->GetMetadata(), nullptr);
        // These pairs have a single-value converter but must have no bulk one. If the bulk factory
        // starts to offer one, the assertion fails until this list is changed.
        const bool singleValueOnly =
            cIndex == TDW_C_LONG && (column.index == TDW_SQL_CHAR || column.index == TDW_SQL_NUMERIC ||
                                     column.index == TDW_SQL_DECIMAL);
        ASSERT_EQ(bulk != nullptr, single != nullptr && !singleValueOnly) << cell;
        if (bulk == nullptr)
        {
            return;
        }
        ++m_cells[{column.index, cIndex}];
        // For TDW_C_DEFAULT the element size comes from the source type's default C type, while
        // the converters themselves are still created for TDW_C_DEFAULT.
        const TDWType effective = cIndex == TDW_C_DEFAULT ? TypeFacts::Sql(column.index).defaultC : cIndex;
        const bool fixedTarget = TypeFacts::C(effective).fixedLength;
        std::vector<std::int32_t> bufferLengths = {0, 1, 2, 3, 4, 5, 6, 8, 11, 16, 23, 40, 81, 300};
        // A fixed-size target is tried only at its own size; the range of lengths, from nothing to
        // 300 bytes, is for targets whose length can vary and so can be cut short.
        if (fixedTarget)
        {
            bufferLengths = {static_cast<std::int32_t>(TypeFacts::ValueSize(effective))};
        }
        for (const std::int32_t length : bufferLengths)
        {
            for (const Shape shape : {Shape{false, true}, Shape{true, true}, Shape{false, false}})
            {
                const std::string where = cell + ", buffer " + std::to_string(length) +
                                          (shape.indexed ? ", indexed" : ", strided") +
                                          (shape.withTarget ? "" : ", no target");
                CheckBulk(where, *bulk, *single, column, values, *target, fixedTarget, length,
                          static_cast<std::size_t>(length), shape);
            }
        }
    }

    // Counts the target specs run for each source and C type pair. Only pairs with a bulk
    // converter get an entry.
    std::map<std::pair<TDWType, TDWType>, int> m_cells;
};

class SqlToCBulkDifferential : public BulkHarness, public ::testing::WithParamInterface<TDWType>
{
};

TEST_P(SqlToCBulkDifferential, EveryCellOfTheRowConvertsEachRowAsOneValue)
{
    CheckSourceType(GetParam());
    // CheckCell returns quietly when neither factory has a converter, so without this check a
    // source type with no cells at all would pass.
    EXPECT_FALSE(m_cells.empty());
}

// Relies on the enumerators from TDW_SQL_CHAR to TDW_SQL_GUID being contiguous, as each number
// between them is cast to a type. A type numbered outside that range is not tested.
std::vector<TDWType> SqlRows()
{
    std::vector<TDWType> rows;
    for (std::int32_t s = TDW_SQL_CHAR; s <= TDW_SQL_GUID; ++s)
    {
        rows.push_back(static_cast<TDWType>(s));
    }
    return rows;
}

// Each source type becomes a test of its own, named by its enumerator without TDW_SQL_. GoogleTest
// accepts only letters, digits and underscores in such names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(SqlTypes, SqlToCBulkDifferential, ::testing::ValuesIn(SqlRows()),
                         [](const auto& info)
                         { return std::string(TypeFacts::Enumerator(info.param)).substr(8); });
} // namespace
} // namespace Orvane::Support::Testing
