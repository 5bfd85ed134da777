// Single-value SQL-to-C converters on the common cells, each against the plainest direct route to
// the same bytes in the same run. One iteration converts a column of 1M values one by one, as
// fetching a bound column does: each row's value is put into the column's SqlData (from 64K
// distinct values, read in order), and every row lands in the same bound buffer and indicator.
// Ours goes through the converter the factory makes; the baseline reads the same SqlData and writes
// the buffer directly (memcpy for the same-type cells, std::to_chars for numbers to text, the
// stream converter for text in another encoding).
#include "ConversionBenchSupport.h"
#include "support/conversion/sql_to_c/SqlToCConverter.h"
#include "support/text/EncodingUtils.h"
#include "support/text/StreamConverterFactory.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWTimestamp.h"
#include "support/typed_data/TypeFacts.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Orvane::Support;

namespace
{
// Fetch wraps the row number with % kValues, so one iteration of 1,048,576 rows goes through the
// 65,536 stored values 16 times.
constexpr std::size_t kRows = 1 << 20;
// MakeColumn has to store exactly this many values, because Fetch indexes the vector with row %
// kValues and makes no other bounds check.
constexpr std::size_t kValues = 1 << 16;
// The direct routes copy without a truncation check, so this must exceed their longest output: 2 *
// kDigits + 2 = 82 bytes for widened digits, and 42 bytes for a 20-letter word in UTF-16 with its
// terminator.
constexpr std::size_t kBuffer = 128;

// One column: its SQL type, the SqlData a result set fills row by row, and the values it is
// filled from (the bytes of each value).
struct Column
{
    // The holder is created from this metadata, and members are destroyed in reverse order of
    // declaration, so the metadata outlives the holder.
    std::unique_ptr<SqlTypeMetadata> metadata;
    std::unique_ptr<SqlData> holder;
    // Raw copies of the holder's buffer, taken after each fill. Fixed-size types store ValueSize
    // bytes each, the others their own length, so Fetch can replay any of them with a memcpy.
    std::vector<std::string> values;

    // Row i into the holder, as a result set fetches it.
    SqlData& Fetch(std::size_t row) const
    {
        // The returned reference is the same holder for every row, so a value lasts only until the
        // next Fetch. The method can be const because it writes through pointers and leaves the
        // Column's own members alone.
        const std::string& bytes = values[row % kValues];
        if (fixed)
        {
            std::memcpy(slot, bytes.data(), bytes.size());
        }
        else
        {
            // The length is set before the buffer is asked for, so the copy doesn't rely on the
            // buffer staying at one address when the length changes. Fixed-size types skip both
            // calls and write through the cached slot.
            holder->SetLength(static_cast<std::int32_t>(bytes.size()));
            std::memcpy(holder->GetBuffer(), bytes.data(), bytes.size());
        }
        return *holder;
    }

    // True when TypeFacts::ValueSize gives a non-zero size for the SQL type; Fetch then leaves the
    // holder's length alone.
    bool fixed = true;
    // The holder's buffer address, taken once after the last fill. It stays valid when the Column
    // is moved, since moving the unique_ptr doesn't move the SqlData, and only the fixed branch of
    // Fetch uses it.
    void* slot = nullptr;
};

template <typename Fill> Column MakeColumn(TDWType sql, Fill&& fill)
{
    // This comes first because the metadata and data factories used below are reached through
    // TypedDataGlobals.
    OrvaneBench::InstallConversionGlobals();
    Column column;
    column.metadata = TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(
        TypeFacts::OdbcCode(sql), TypeFacts::IsUnsigned(sql));
    if (sql == TDW_SQL_TYPE_TIMESTAMP)
    {
        // Six fractional digits, which is what TimestampDigits writes. It is set before the
        // SqlData is created from this metadata.
        column.metadata->SetPrecision(6);
    }
    column.holder = TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(column.metadata.get());
    column.fixed = TypeFacts::ValueSize(sql) != 0;
    // A constant seed gives the same values on each run of the same build, so timings from
    // different runs stay comparable.
    std::mt19937_64 rng(11);
    for (std::size_t i = 0; i < kValues; ++i)
    {
        // The fill writes into the real holder and the bytes are read back from it, so what is
        // stored already has the layout that the converter and the baseline will see.
        fill(*column.holder, rng);
        const auto* bytes = static_cast<const char*>(column.holder->GetBuffer());
        column.values.emplace_back(bytes, column.fixed ? static_cast<std::size_t>(TypeFacts::ValueSize(sql))
                                                       : static_cast<std::size_t>(column.holder->GetLength()));
    }
    column.slot = column.holder->GetBuffer();
    return column;
}

// Suits fixed-size values only: the length isn't touched, and T must have the size of the SQL
// type's value in the buffer.
template <typename T> void Put(SqlData& data, const T& value)
{
    std::memcpy(data.GetBuffer(), &value, sizeof(T));
}

void PutText(SqlData& data, const std::string& bytes)
{
    data.SetLength(static_cast<std::int32_t>(bytes.size()));
    std::memcpy(data.GetBuffer(), bytes.data(), bytes.size());
}

std::string Word(std::mt19937_64& rng)
{
    // Lengths run from 5 to 20 letters. With lowercase ASCII only, a word takes one byte per
    // letter in UTF-8 and two in UTF-16.
    std::string text(5 + rng() % 16, ' ');
    for (char& c : text)
    {
        c = static_cast<char>('a' + rng() % 26);
    }
    return text;
}

const Column& Of(TDWType sql)
{
    // Each column is built on the first request and kept for the whole run, so both halves of a
    // pair read identical values. The vector is never resized and the columns live on the heap, so
    // returned references stay valid.
    static std::vector<std::unique_ptr<Column>> columns(kTDWTypeCount);
    auto& column = columns[static_cast<std::size_t>(sql)];
    if (column)
    {
        return *column;
    }
    const auto make = [sql](auto&& fill) { return std::make_unique<Column>(MakeColumn(sql, fill)); };
    switch (sql)
    {
    case TDW_SQL_SINTEGER:
        // A shift of 33 to 63 leaves 31 down to 1 random bits, so the magnitude fits a positive
        // int32 and negating it can't overflow. Varying the shift spreads the values over all
        // digit counts, where plain random integers would nearly all be nine or ten digits long.
        column = make([](SqlData& d, std::mt19937_64& rng)
                      { Put(d, static_cast<std::int32_t>(rng() >> (33 + rng() % 31)) * (rng() % 2 ? 1 : -1)); });
        break;
    case TDW_SQL_SBIGINT:
        // The same scheme in 64 bits: shifts of 1 to 63 leave 63 down to 1 bits.
        column = make([](SqlData& d, std::mt19937_64& rng)
                      { Put(d, static_cast<std::int64_t>(rng() >> (1 + rng() % 63)) * (rng() % 2 ? 1 : -1)); });
        break;
    case TDW_SQL_DOUBLE:
        column = make(
            [](SqlData& d, std::mt19937_64& rng)
            {
                std::uniform_real_distribution<double> unit(0.0, 1.0);
                // The exponent runs from -10 to 29, so magnitudes stay below 2^29 = 536,870,912.
                // The smallest ones, under 0.0001, come out of DoubleDigits in exponent form.
                Put(d, std::ldexp(unit(rng), static_cast<int>(rng() % 40) - 10) * (rng() % 2 ? 1 : -1));
            });
        break;
    case TDW_SQL_DECIMAL:
        // Amounts as a DECIMAL(18, 4) column holds them.
        column = make(
            [](SqlData& d, std::mt19937_64& rng)
            {
                const auto unscaled = static_cast<std::int64_t>(rng() % 100'000'000'000'000ULL);
                // Adding 10000 and dropping the first character keeps the leading zeros of the
                // fraction: 1230045 gives "123", then 10045 becomes "0045", so the text is
                // "123.0045".
                std::string text = std::to_string(unscaled / 10000) + "." + std::to_string(10000 + unscaled % 10000).substr(1);
                static_cast<TDWExactNumericType*>(d.GetBuffer())->SetFromText((rng() % 2 ? "-" : "") + text, true);
            });
        break;
    case TDW_SQL_VARCHAR:
        column = make([](SqlData& d, std::mt19937_64& rng) { PutText(d, Word(rng)); });
        break;
    case TDW_SQL_WVARCHAR:
        column = make(
            [](SqlData& d, std::mt19937_64& rng)
            {
                std::string wide;
                for (const char c : Word(rng))
                {
                    // The low byte followed by a zero byte is the UTF-16LE form of an ASCII
                    // letter: 'a' becomes 61 00.
                    wide += c;
                    wide += '\0';
                }
                PutText(d, wide);
            });
        break;
    case TDW_SQL_TYPE_DATE:
        column = make(
            [](SqlData& d, std::mt19937_64& rng)
            {
                // Days stop at 28, so each year and month drawn makes a valid date.
                Put(d, TDWDate{static_cast<std::int16_t>(1900 + rng() % 200), static_cast<std::uint16_t>(1 + rng() % 12),
                               static_cast<std::uint16_t>(1 + rng() % 28)});
            });
        break;
    default:
        // Reached only for TDW_SQL_TYPE_TIMESTAMP in the pairs below. Another SQL type added there
        // needs its own case, or a timestamp would be written into its buffer.
        column = make([](SqlData& d, std::mt19937_64& rng)
                      { *static_cast<TDWTimestamp*>(d.GetBuffer()) = OrvaneBench::RandomTimestamp(rng); });
        break;
    }
    return *column;
}

// The bound buffer and indicator every row lands in.
struct Bound
{
    alignas(16) unsigned char buffer[kBuffer];
    SQLLEN indicator = 0;
};

void Ours(benchmark::State& state, TDWType sql, TDWType c)
{
    const Column& column = Of(sql);
    Bound bound;
    // Target and converter are set up once, before the timed loop, and serve all rows; only the
    // fetch, the conversion and the store of the indicator are timed.
    SqlCData target(TypeFacts::OdbcCode(c));
    target.SetBaseAddress(bound.buffer);
    target.SetBufferLength(kBuffer);
    // The record of a DECIMAL(18, 4) column keeps its scale.
    target.GetMetadata().SetScale(4);
    SqlConverterFactory& factory = TypedDataGlobals::GetConverterFactory();
    const auto converter = factory.CreateNewSqlToCConverter(*column.holder, target);
    for (auto _ : state)
    {
        for (std::size_t row = 0; row < kRows; ++row)
        {
            SqlData& value = column.Fetch(row);
            // Convert returns null for a plain success, so a result of any kind marks the
            // benchmark as failed instead of letting a warning path pass as a normal timing.
            if (auto result = converter->Convert(value, target))
            {
                state.SkipWithError("a conversion reported a result");
            }
            bound.indicator = target.GetLengthOrIndicator();
            // Each row overwrites the one before, so without these two calls the compiler could
            // drop stores that nothing reads, above all in Baseline, where the route can be
            // inlined.
            benchmark::DoNotOptimize(bound.buffer);
            benchmark::DoNotOptimize(bound.indicator);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}

// The direct routes: each takes the holder's bytes and writes the bound buffer, giving the
// indicator.
template <typename Route> void Baseline(benchmark::State& state, TDWType sql, Route&& route)
{
    const Column& column = Of(sql);
    Bound bound;
    for (auto _ : state)
    {
        for (std::size_t row = 0; row < kRows; ++row)
        {
            // Fetch is part of both timed loops, so its cost appears equally in ours and in the
            // baseline; the difference between them comes from the conversion.
            SqlData& value = column.Fetch(row);
            bound.indicator = route(value, bound.buffer);
            benchmark::DoNotOptimize(bound.buffer);
            benchmark::DoNotOptimize(bound.indicator);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}

// Usable only where the SQL value and the C value share one layout of N bytes. N is also the
// indicator, as ODBC reports the byte size for fixed-length types.
template <std::size_t N> SQLLEN Copy(SqlData& value, unsigned char* buffer)
{
    std::memcpy(buffer, value.GetBuffer(), N);
    return N;
}

// Each direct text route writes the value's digits (at most kDigits characters), then terminates
// them in the bound buffer or widens them into it.
constexpr std::size_t kDigits = 40;
using Digits = std::size_t (*)(SqlData&, char*);

template <Digits Write> SQLLEN AsText(SqlData& value, unsigned char* buffer)
{
    // The digits go straight into the bound buffer with no copy in between. For -17 the route
    // writes three characters, puts the zero at text[3] and returns 3, as the indicator leaves the
    // terminator out.
    char* text = reinterpret_cast<char*>(buffer);
    const std::size_t n = Write(value, text);
    text[n] = '\0';
    return static_cast<SQLLEN>(n);
}

// Narrow digits widened one byte per UTF-16 code unit, with a zero unit.
template <Digits Write> SQLLEN AsWideText(SqlData& value, unsigned char* buffer)
{
    // Wide text needs two bytes per character, so the digits are made here first and then widened
    // into the bound buffer. The indicator counts bytes: -17 gives 6, although 8 bytes are written
    // with the terminator.
    char text[kDigits];
    const std::size_t n = Write(value, text);
    EncodingUtils::ConvertASCIIToEncoding(text, static_cast<std::int32_t>(n), buffer,
                                          static_cast<std::int32_t>(kBuffer), kEncUtf16Le, true);
    return static_cast<SQLLEN>(2 * n);
}

template <typename T> std::size_t IntegerDigits(SqlData& value, char* text)
{
    T x;
    std::memcpy(&x, value.GetBuffer(), sizeof(T));
    // std::to_chars writes no terminator and returns the end of the text, so the length is a
    // pointer difference. The longest 64-bit value takes 20 characters, well within kDigits.
    return static_cast<std::size_t>(std::to_chars(text, text + kDigits, x).ptr - text);
}

// 15 significant digits, the double-to-text rule.
std::size_t DoubleDigits(SqlData& value, char* text)
{
    double x;
    std::memcpy(&x, value.GetBuffer(), sizeof(x));
    // The general format drops trailing zeros and switches to an exponent for small values, so 0.5
    // gives "0.5" and 0.00005 gives "5e-05".
    return static_cast<std::size_t>(std::to_chars(text, text + kDigits, x, std::chars_format::general, 15).ptr - text);
}

// The unscaled value of a DECIMAL(18, 4) in 64 bits, and its sign.
std::int64_t Unscaled(SqlData& value)
{
    const auto& exact = *static_cast<const TDWExactNumericType*>(value.GetBuffer());
    const LargeInteger& magnitude = exact.GetMagnitude();
    // Word 0 is the low 32 bits and word 1 the high ones: 12345678901234 is 2874 * 2^32 +
    // 1942892530. A magnitude without words counts as zero. Higher words are ignored, which holds
    // because the column's values stay below 10^14.
    const auto unscaled = static_cast<std::int64_t>(magnitude.GetWordCount() > 1
                                                        ? (std::uint64_t{magnitude.GetWord(1)} << 32) | magnitude.GetWord(0)
                                                        : magnitude.GetWordCount() > 0 ? magnitude.GetWord(0) : 0);
    return exact.GetSign() < 0 ? -unscaled : unscaled;
}

// The digits of the unscaled value with the point put in before the last four.
std::size_t DecimalDigits(SqlData& value, char* text)
{
    const std::int64_t unscaled = Unscaled(value);
    char digits[24];
    // Only the magnitude is formatted, so n counts digits alone and the split before the last four
    // isn't shifted by a minus sign.
    char* end = std::to_chars(digits, digits + sizeof(digits), unscaled < 0 ? -unscaled : unscaled).ptr;
    std::size_t n = static_cast<std::size_t>(end - digits);
    char* out = text;
    if (unscaled < 0)
    {
        *out++ = '-';
    }
    // With -1230045, n is 7 and whole is 3, giving "-123.0045". With 45, whole is 0 and the loop
    // below adds two zeros, giving ".0045"; no zero is written before the point. Zero itself comes
    // out as ".0000".
    const std::size_t whole = n > 4 ? n - 4 : 0;
    std::memcpy(out, digits, whole);
    out += whole;
    *out++ = '.';
    for (std::size_t pad = n; pad < 4; ++pad)
    {
        *out++ = '0';
    }
    std::memcpy(out, digits + whole, n - whole);
    out += n - whole;
    return static_cast<std::size_t>(out - text);
}

// The unscaled value's bytes as the numeric record's value, at the column's precision and scale.
SQLLEN DecimalRecord(SqlData& value, unsigned char* buffer)
{
    const std::int64_t unscaled = Unscaled(value);
    // Value initialization clears all 16 bytes of val; the copy below sets only the first eight.
    SQL_NUMERIC_STRUCT numeric{};
    numeric.precision = 38;
    numeric.scale = 4;
    // ODBC uses 1 for positive and 0 for negative in this field, and val holds the magnitude
    // alone. For -1.5 the unscaled value is -15000, so sign is 0 and val starts with the bytes 98
    // 3A.
    numeric.sign = unscaled < 0 ? 0 : 1;
    // Subtracting in unsigned arithmetic gives the magnitude without any signed overflow.
    const std::uint64_t magnitude = unscaled < 0 ? 0 - static_cast<std::uint64_t>(unscaled) : unscaled;
    // The numeric record wants its value low byte first, so copying the integer as it lies in
    // memory relies on a little-endian machine.
    std::memcpy(numeric.val, &magnitude, sizeof(magnitude));
    std::memcpy(buffer, &numeric, sizeof(numeric));
    return sizeof(numeric);
}

// Takes 0 to 99 and pads with a zero, so 7 becomes "07". The returned pointer is where the next
// character goes, which lets callers chain the fields.
char* TwoDigits(char* out, unsigned value)
{
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
    return out + 2;
}

std::size_t DateDigits(std::int16_t year, unsigned month, unsigned day, char* text)
{
    // Six characters are enough for any int16 year, sign included. The year isn't padded, so the
    // text is ten characters long only for four-digit years.
    char* out = std::to_chars(text, text + 6, year).ptr;
    *out++ = '-';
    out = TwoDigits(out, month);
    *out++ = '-';
    return static_cast<std::size_t>(TwoDigits(out, day) - text);
}

std::size_t DateValueDigits(SqlData& value, char* text)
{
    const auto& date = *static_cast<const TDWDate*>(value.GetBuffer());
    return DateDigits(date.Year, date.Month, date.Day, text);
}

std::size_t TimestampDigits(SqlData& value, char* text)
{
    const auto& ts = *static_cast<const TDWTimestamp*>(value.GetBuffer());
    // DateDigits returns a length, not a pointer, so it is added to the start to find where the
    // time begins.
    char* out = text + DateDigits(ts.Year, ts.Month, ts.Day, text);
    *out++ = ' ';
    out = TwoDigits(out, ts.Hour);
    *out++ = ':';
    out = TwoDigits(out, ts.Minute);
    *out++ = ':';
    out = TwoDigits(out, ts.Second);
    // A zero fraction leaves out the point as well, so the text has 19 characters for a four-digit
    // year, and 26 with a fraction.
    if (ts.Fraction != 0)
    {
        *out++ = '.';
        char digits[12];
        // Adding 1,000,000 forces seven digits, and skipping the first leaves the microseconds
        // with their leading zeros: 1,500,000 ns is 1500, then 1001500, then "001500".
        const char* end = std::to_chars(digits, digits + sizeof(digits), ts.Fraction / 1000 + 1'000'000).ptr;
        std::memcpy(out, digits + 1, static_cast<std::size_t>(end - digits - 1));
        out += end - digits - 1;
    }
    return static_cast<std::size_t>(out - text);
}

SQLLEN CopyText(SqlData& value, unsigned char* buffer)
{
    // The length is in bytes and excludes the terminator, which is added after the copy because
    // the holder's length doesn't cover it.
    const auto n = static_cast<std::size_t>(value.GetLength());
    std::memcpy(buffer, value.GetBuffer(), n);
    buffer[n] = 0;
    return static_cast<SQLLEN>(n);
}

SQLLEN CopyWideText(SqlData& value, unsigned char* buffer)
{
    const auto n = static_cast<std::size_t>(value.GetLength());
    std::memcpy(buffer, value.GetBuffer(), n);
    // A UTF-16 terminator is two zero bytes. Here n is already a byte count, so it serves as the
    // indicator without doubling.
    buffer[n] = 0;
    buffer[n + 1] = 0;
    return static_cast<SQLLEN>(n);
}

// The stream converter of a pair of encodings, kept from value to value.
struct Transcode
{
    // Built when the Transcode is constructed, which happens in the call to Baseline before its
    // loop starts, so creating the converter isn't timed.
    std::unique_ptr<IStreamConverter> converter;
    Transcode(EncodingType source, EncodingType target)
        : converter(StreamConverterFactory().CreateConverter(source, target, true))
    {
    }
    SQLLEN operator()(SqlData& value, unsigned char* buffer) const
    {
        // One converter serves every row, so its state is cleared before the next value's source
        // and target are set. The source is set again each time because the length changes from
        // row to row.
        converter->Reset();
        converter->SetSource(value.GetBuffer(), value.GetLength());
        converter->SetTarget(buffer, kBuffer);
        return converter->Convert(true);
    }
};

// Defines two functions per family and registers them under one prefix, "sql_to_c_<family>/ours"
// and "/baseline", so a name filter can pick a pair. Both receive the same SQL type and so share
// one column; the C type goes only to Ours, and the route has to produce that type itself.
#define SQL_TO_C_PAIR(family, sql, c, route)                                                                  \
    void family##_Ours(benchmark::State& state)                                                              \
    {                                                                                                        \
        Ours(state, sql, c);                                                                                 \
    }                                                                                                        \
    void family##_Baseline(benchmark::State& state)                                                          \
    {                                                                                                        \
        Baseline(state, sql, route);                                                                         \
    }                                                                                                        \
    BENCHMARK(family##_Ours)->Name("sql_to_c_" #family "/ours")->Unit(benchmark::kMillisecond);               \
    BENCHMARK(family##_Baseline)->Name("sql_to_c_" #family "/baseline")->Unit(benchmark::kMillisecond);

// The number given to Copy must equal the byte size of both the SQL value and the C type. The text
// cells pair AsText with TDW_C_CHAR and AsWideText with TDW_C_WCHAR around the same digit writer,
// so they differ only in the widening.
SQL_TO_C_PAIR(integer_to_slong, TDW_SQL_SINTEGER, TDW_C_SLONG, Copy<4>)
SQL_TO_C_PAIR(integer_to_char, TDW_SQL_SINTEGER, TDW_C_CHAR, AsText<IntegerDigits<std::int32_t>>)
SQL_TO_C_PAIR(integer_to_wchar, TDW_SQL_SINTEGER, TDW_C_WCHAR, AsWideText<IntegerDigits<std::int32_t>>)
SQL_TO_C_PAIR(bigint_to_sbigint, TDW_SQL_SBIGINT, TDW_C_SBIGINT, Copy<8>)
SQL_TO_C_PAIR(bigint_to_char, TDW_SQL_SBIGINT, TDW_C_CHAR, AsText<IntegerDigits<std::int64_t>>)
SQL_TO_C_PAIR(bigint_to_wchar, TDW_SQL_SBIGINT, TDW_C_WCHAR, AsWideText<IntegerDigits<std::int64_t>>)
SQL_TO_C_PAIR(double_to_double, TDW_SQL_DOUBLE, TDW_C_DOUBLE, Copy<8>)
SQL_TO_C_PAIR(double_to_char, TDW_SQL_DOUBLE, TDW_C_CHAR, AsText<DoubleDigits>)
SQL_TO_C_PAIR(double_to_wchar, TDW_SQL_DOUBLE, TDW_C_WCHAR, AsWideText<DoubleDigits>)
SQL_TO_C_PAIR(decimal_to_numeric, TDW_SQL_DECIMAL, TDW_C_NUMERIC, DecimalRecord)
SQL_TO_C_PAIR(decimal_to_char, TDW_SQL_DECIMAL, TDW_C_CHAR, AsText<DecimalDigits>)
SQL_TO_C_PAIR(decimal_to_wchar, TDW_SQL_DECIMAL, TDW_C_WCHAR, AsWideText<DecimalDigits>)
SQL_TO_C_PAIR(varchar_to_char, TDW_SQL_VARCHAR, TDW_C_CHAR, CopyText)
SQL_TO_C_PAIR(varchar_to_wchar, TDW_SQL_VARCHAR, TDW_C_WCHAR, (Transcode(kEncUtf8, kEncUtf16Le)))
SQL_TO_C_PAIR(wvarchar_to_char, TDW_SQL_WVARCHAR, TDW_C_CHAR, (Transcode(kEncUtf16Le, kEncUtf8)))
SQL_TO_C_PAIR(wvarchar_to_wchar, TDW_SQL_WVARCHAR, TDW_C_WCHAR, CopyWideText)
SQL_TO_C_PAIR(date_to_date, TDW_SQL_TYPE_DATE, TDW_C_TYPE_DATE, Copy<6>)
SQL_TO_C_PAIR(date_to_char, TDW_SQL_TYPE_DATE, TDW_C_CHAR, AsText<DateValueDigits>)
SQL_TO_C_PAIR(date_to_wchar, TDW_SQL_TYPE_DATE, TDW_C_WCHAR, AsWideText<DateValueDigits>)
SQL_TO_C_PAIR(timestamp_to_timestamp, TDW_SQL_TYPE_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, Copy<16>)
SQL_TO_C_PAIR(timestamp_to_char, TDW_SQL_TYPE_TIMESTAMP, TDW_C_CHAR, AsText<TimestampDigits>)
SQL_TO_C_PAIR(timestamp_to_wchar, TDW_SQL_TYPE_TIMESTAMP, TDW_C_WCHAR, AsWideText<TimestampDigits>)
#undef SQL_TO_C_PAIR
} // namespace
