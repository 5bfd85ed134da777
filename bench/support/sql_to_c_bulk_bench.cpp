// Bulk SQL-to-C converters against the row path, one common cell per family of cells. One iteration
// converts a strided column of 10,000 rows into a column-wise bound buffer: ours with one Convert
// of the cell's bulk converter, the baseline with the cell's single-value converter row by row (the
// value put into the column's SqlData, the target moved to the row's element), as the cursor's row
// path converts a bound column.
#include "ConversionBenchSupport.h"
#include "support/conversion/bulk/IBulkWarningListener.h"
#include "support/conversion/bulk/SqlToCBulkConverterFactory.h"
#include "support/conversion/bulk/SqlToCBulkSource.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWInterval.h"
#include "support/typed_data/TDWTimestamp.h"
#include "support/typed_data/TypeFacts.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Orvane::Support;

namespace
{
// One bulk Convert call covers all of these rows, and the row path loops over the same number, so
// items per second compare directly.
constexpr std::size_t kRows = 10'000;

// The least a bulk converter needs to report to: results are counted and dropped, so the listener
// adds next to nothing to the timing of columns that raise warnings.
class CountingListener final : public IBulkWarningListener
{
public:
    void PostResult(const ConversionResult&) override { ++posted; }
    // Hands out the address of the counter itself, so whoever holds the pointer can update the row
    // without a virtual call. The listener must outlive that use.
    std::int32_t* GetRowNumber() override { return &row; }
    void SetRowNumber(const std::int32_t& value) override { row = value; }

    // Row numbers start at 1, and Bulk sets this back before each Convert.
    std::int32_t row = 1;
    std::size_t posted = 0;
};

// A column of one SQL type: its description, a holder for the row path, and the block of the
// bulk path (values at a fixed stride, their lengths). The text columns hold what their cells read:
// VARCHAR and VARBINARY letters, CHAR interval text, LONGVARCHAR GUID text.
struct Column
{
    std::unique_ptr<SqlTypeMetadata> metadata;
    std::unique_ptr<SqlData> holder;
    // Value i starts at data + i * stride in one contiguous block. The bulk converter reads the
    // block in place, while the row path copies each value into the holder first.
    std::vector<char> data;
    // Byte lengths, filled in for fixed-size types too, so RowByRow can use one memcpy for all
    // types.
    std::vector<std::int32_t> lengths;
    std::size_t stride = 0;
};

template <typename Fill> Column MakeColumn(TDWType sql, std::size_t stride, Fill&& fill)
{
    OrvaneBench::InstallConversionGlobals();
    Column column;
    column.metadata = TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(
        TypeFacts::OdbcCode(sql), TypeFacts::IsUnsigned(sql));
    // Raises the declared length to at least 256, or the interval precision to at least 9, and
    // keeps a larger default. This precedes the creation of the holder, which takes its
    // description from this metadata, so the column's values stay within what is declared.
    column.metadata->SetLengthOrIntervalPrecision(std::max<std::uint32_t>(
        column.metadata->GetLengthOrIntervalPrecision(), TypeFacts::IsInterval(sql) ? 9u : 256u));
    column.holder = TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(column.metadata.get());
    column.stride = stride;
    // resize also zeroes the block, so the bytes between the end of a short value and the next
    // stride are defined.
    column.data.resize(kRows * stride);
    column.lengths.resize(kRows);
    std::mt19937_64 rng(7);
    for (std::size_t i = 0; i < kRows; ++i)
    {
        // The fill writes one value at its slot and returns how many bytes it used, which must not
        // exceed the stride or it would run into the next row.
        column.lengths[i] = fill(column.data.data() + i * stride, rng);
    }
    return column;
}

template <typename T> std::int32_t Put(char* slot, const T& value)
{
    // memcpy avoids any need for the slot to be aligned for T. The returned size becomes the row's
    // entry in lengths.
    std::memcpy(slot, &value, sizeof(T));
    return sizeof(T);
}

const Column& Of(TDWType sql)
{
    // Columns are built on first use, before the timed loop of the benchmark that asks, and then
    // shared by all cells with the same SQL type and by both halves of each pair.
    static std::vector<std::unique_ptr<Column>> columns(kTDWTypeCount);
    auto& column = columns[static_cast<std::size_t>(sql)];
    if (column)
    {
        return *column;
    }
    const auto make = [sql](std::size_t stride, auto&& fill)
    { return std::make_unique<Column>(MakeColumn(sql, stride, fill)); };
    switch (sql)
    {
    case TDW_SQL_VARCHAR:
    case TDW_SQL_VARBINARY:
        // Lengths are 5 to 20 bytes within a stride of 24. Both types use the same seed and the
        // same fill, so their columns hold identical bytes.
        column = make(24,
                      [](char* slot, std::mt19937_64& rng)
                      {
                          const auto n = static_cast<std::int32_t>(5 + rng() % 16);
                          for (std::int32_t i = 0; i < n; ++i)
                          {
                              slot[i] = static_cast<char>('a' + rng() % 26);
                          }
                          return n;
                      });
        break;
    case TDW_SQL_CHAR:
        column = make(24,
                      [](char* slot, std::mt19937_64& rng)
                      {
                          // Fields aren't padded, so widths vary as in "5 3:7:9.42". The longest
                          // text, such as "99 23:59:59.999", has 15 characters and fits the stride
                          // of 24.
                          const std::string text =
                              std::to_string(rng() % 100) + " " + std::to_string(rng() % 24) + ":" +
                              std::to_string(rng() % 60) + ":" + std::to_string(rng() % 60) + "." +
                              std::to_string(rng() % 1000);
                          std::memcpy(slot, text.data(), text.size());
                          return static_cast<std::int32_t>(text.size());
                      });
        break;
    case TDW_SQL_LONGVARCHAR:
        column = make(40,
                      [](char* slot, std::mt19937_64& rng)
                      {
                          static constexpr char kHex[] = "0123456789ABCDEF";
                          std::int32_t n = 0;
                          for (const int group : {8, 4, 4, 4, 12})
                          {
                              // The dash goes in front of every group but the first. The five
                              // groups give 32 hex digits and 4 dashes, so each value is 36
                              // characters in a stride of 40.
                              if (n != 0)
                              {
                                  slot[n++] = '-';
                              }
                              for (int i = 0; i < group; ++i)
                              {
                                  slot[n++] = kHex[rng() % 16];
                              }
                          }
                          return n;
                      });
        break;
    case TDW_SQL_SSMALLINT:
        // Values run from -200 to 199. The signed tiny integer target holds -128 to 127, so 144 of
        // the 400 possible values are out of range and that cell also measures the failing
        // conversion. The cast to int comes before the subtraction because rng() is unsigned and
        // would wrap below zero.
        column = make(2, [](char* slot, std::mt19937_64& rng)
                      { return Put(slot, static_cast<std::int16_t>(static_cast<int>(rng() % 400) - 200)); });
        break;
    case TDW_SQL_GUID:
        column = make(sizeof(TDWGuid),
                      [](char* slot, std::mt19937_64& rng)
                      {
                          TDWGuid guid;
                          guid.Data1 = static_cast<std::uint32_t>(rng());
                          guid.Data2 = static_cast<std::uint16_t>(rng());
                          guid.Data3 = static_cast<std::uint16_t>(rng());
                          const std::uint64_t rest = rng();
                          std::memcpy(guid.Data4, &rest, sizeof(guid.Data4));
                          // The flag is part of the stored object, so it travels with the sixteen
                          // GUID bytes when the value is copied into the column or the holder.
                          guid.Valid = true;
                          return Put(slot, guid);
                      });
        break;
    case TDW_SQL_INTERVAL_DAY:
        column = make(sizeof(TDWIntervalValue<1>),
                      [](char* slot, std::mt19937_64& rng)
                      {
                          TDWIntervalValue<1> value{};
                          // One field of 0 to 99 days. The sign is held apart in IsNegative, so
                          // the field itself stays unsigned.
                          value.Fields[0] = static_cast<std::uint32_t>(rng() % 100);
                          value.IsNegative = rng() % 2;
                          return Put(slot, value);
                      });
        break;
    case TDW_SQL_SINTEGER:
        // The shift leaves 1 to 31 bits, so small and large magnitudes are equally likely to come
        // up and the sign can be applied without overflow.
        column = make(4, [](char* slot, std::mt19937_64& rng)
                      { return Put(slot, static_cast<std::int32_t>(rng() >> (33 + rng() % 31)) * (rng() % 2 ? 1 : -1)); });
        break;
    case TDW_SQL_SBIGINT:
        column = make(8, [](char* slot, std::mt19937_64& rng)
                      { return Put(slot, static_cast<std::int64_t>(rng() >> (1 + rng() % 63)) * (rng() % 2 ? 1 : -1)); });
        break;
    case TDW_SQL_DOUBLE:
        column = make(8,
                      [](char* slot, std::mt19937_64& rng)
                      {
                          std::uniform_real_distribution<double> unit(0.0, 1.0);
                          // Exponents of 0 to 29 keep magnitudes below 2^29, within the range of a
                          // 32-bit integer, so the conversion to SLONG doesn't go out of range.
                          // Nearly all values have a fractional part, which that target can't
                          // keep.
                          return Put(slot, std::ldexp(unit(rng), static_cast<int>(rng() % 30)) * (rng() % 2 ? 1 : -1));
                      });
        break;
    case TDW_SQL_DECIMAL:
        column = make(sizeof(TDWExactNumericType),
                      [](char* slot, std::mt19937_64& rng)
                      {
                          const auto unscaled = static_cast<std::int64_t>(rng() % 100'000'000'000'000ULL);
                          TDWExactNumericType value;
                          // The 10000 added before substr(1) preserves zeros after the point:
                          // 70305 splits into 7 and 305, and 10305 without its first digit is
                          // "0305", so the text is "7.0305".
                          value.SetFromText((rng() % 2 ? "-" : "") + std::to_string(unscaled / 10000) + "." +
                                                std::to_string(10000 + unscaled % 10000).substr(1),
                                            true);
                          return Put(slot, value);
                      });
        break;
    case TDW_SQL_TYPE_TIMESTAMP:
        column = make(sizeof(TDWTimestamp), [](char* slot, std::mt19937_64& rng)
                      { return Put(slot, OrvaneBench::RandomTimestamp(rng)); });
        break;
    default:
        // Only the day-to-second interval gets here from the list below. A new SQL type needs its
        // own case, since both the stride and the stored layout are those of a five-field
        // interval.
        column = make(sizeof(TDWIntervalValue<5>),
                      [](char* slot, std::mt19937_64& rng)
                      {
                          TDWIntervalValue<5> value{};
                          value.Fields[0] = static_cast<std::uint32_t>(rng() % 1000);
                          value.Fields[1] = static_cast<std::uint32_t>(rng() % 24);
                          value.Fields[2] = static_cast<std::uint32_t>(rng() % 60);
                          value.Fields[3] = static_cast<std::uint32_t>(rng() % 60);
                          // Multiplying by 1000 keeps the last three digits zero, so the field is
                          // at most 999,999,000 and carries six significant fractional digits.
                          value.Fields[4] = static_cast<std::uint32_t>(rng() % 1'000'000) * 1000;
                          value.IsNegative = rng() % 2;
                          return Put(slot, value);
                      });
        break;
    }
    return *column;
}

// The element room of a C type: its size, or a text buffer that holds every value of the columns.
std::int32_t ElementLength(TDWType c)
{
    // Used as the room of one element and also as the step between rows, so the bound buffer has
    // no gaps. Types without a fixed length get 40 bytes per row, enough for GUID text with its
    // terminator (37).
    return TypeFacts::C(c).fixedLength ? static_cast<std::int32_t>(TypeFacts::ValueSize(c)) : 40;
}

void Bulk(benchmark::State& state, TDWType sql, TDWType c)
{
    const Column& column = Of(sql);
    // Serves only to describe the C type here; the buffer goes directly to Convert, so no base
    // address is set.
    const auto target = std::make_unique<SqlCData>(TypeFacts::OdbcCode(c));
    // Created once outside the loop, as RowByRow does with its own converter, so neither side pays
    // for choosing a converter while timed.
    const std::unique_ptr<ISqlToCBulkConverter> converter =
        SqlToCBulkConverterFactory().CreateConverter(*column.metadata, target->GetMetadata(), nullptr);
    const std::int32_t element = ElementLength(c);
    std::vector<char> buffer(kRows * static_cast<std::size_t>(element));
    // These are 32-bit, and their size is passed to Convert as the step between indicators; the
    // element type and that argument have to change together.
    std::vector<std::int32_t> indicators(kRows);
    SqlToCBulkSource source;
    source.rowCount = kRows;
    // The source only points into the shared column, which lives until the program ends, and the
    // same description is reused for every iteration.
    source.data = column.data.data();
    source.dataStride = static_cast<std::int32_t>(column.stride);
    source.lengths = column.lengths.data();
    CountingListener listener;
    for (auto _ : state)
    {
        // The counter may have moved during the previous Convert, so each iteration starts again
        // at the first row.
        listener.row = 1;
        converter->Convert(source, buffer.data(), element, element, indicators.data(), sizeof(std::int32_t), listener);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(indicators.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}

void RowByRow(benchmark::State& state, TDWType sql, TDWType c)
{
    const Column& column = Of(sql);
    const auto target = std::make_unique<SqlCData>(TypeFacts::OdbcCode(c));
    const std::int32_t element = ElementLength(c);
    std::vector<char> buffer(kRows * static_cast<std::size_t>(element));
    std::vector<SQLLEN> indicators(kRows);
    target->SetBufferLength(element);
    // The converter is created before any row address is known, so the target is told here that it
    // has a buffer; the address itself is set for each row inside the loop.
    target->SetHasBuffer(true);
    SqlConverterFactory factory;
    // The column is const, but its holder is reached through a pointer and can still be written.
    // Each row overwrites this one shared object.
    SqlData& holder = *column.holder;
    const std::unique_ptr<ISqlToCConverter> converter = factory.CreateNewSqlToCConverter(holder, *target);
    const bool fixed = TypeFacts::ValueSize(sql) != 0;
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < kRows; ++i)
        {
            const char* value = column.data.data() + i * column.stride;
            // Only variable-length types carry a length that changes per row. It is set before
            // GetBuffer is called, so the copy goes to the buffer that belongs to the new length.
            if (!fixed)
            {
                holder.SetLength(column.lengths[i]);
            }
            std::memcpy(holder.GetBuffer(), value, static_cast<std::size_t>(column.lengths[i]));
            // Moves the target to row i's element: with 40-byte elements, row 3 is written at
            // offset 120.
            target->SetBaseAddress(buffer.data() + i * static_cast<std::size_t>(element));
            // Any result is owned here and freed at the end of the row, so creating and destroying
            // warnings counts as part of the row path's cost.
            const std::unique_ptr<ConversionResult> result = converter->Convert(holder, *target);
            benchmark::DoNotOptimize(result.get());
            // Read straight after Convert, because the target holds the indicator of one row only
            // and the next conversion replaces it.
            indicators[i] = target->GetLengthOrIndicator();
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(indicators.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}

// Registers both paths with the same SQL and C types under "SqlToCBulk/<name>/ours" and
// "/baseline", so a filter on the name runs the pair. BENCHMARK_CAPTURE passes the types as extra
// arguments, so no wrapper function is needed per cell.
#define ORVANE_BULK_BENCH(name, sql, c)                                                                      \
    BENCHMARK_CAPTURE(Bulk, name, sql, c)->Name("SqlToCBulk/" #name "/ours");                                \
    BENCHMARK_CAPTURE(RowByRow, name, sql, c)->Name("SqlToCBulk/" #name "/baseline");

// Each SQL type named in this list needs a matching case in Of. Cells that share a type read the
// same stored column: the four that start from TDW_SQL_INTERVAL_DAY, for instance, all convert the
// same 10,000 values, so differences between them come from the target type.
ORVANE_BULK_BENCH(VarcharToChar, TDW_SQL_VARCHAR, TDW_C_CHAR)
ORVANE_BULK_BENCH(VarbinaryToBinary, TDW_SQL_VARBINARY, TDW_C_BINARY)
ORVANE_BULK_BENCH(IntegerToSlong, TDW_SQL_SINTEGER, TDW_C_SLONG)
ORVANE_BULK_BENCH(BigintToChar, TDW_SQL_SBIGINT, TDW_C_CHAR)
ORVANE_BULK_BENCH(DoubleToSlong, TDW_SQL_DOUBLE, TDW_C_SLONG)
ORVANE_BULK_BENCH(DecimalToChar, TDW_SQL_DECIMAL, TDW_C_CHAR)
ORVANE_BULK_BENCH(TimestampToTimestamp, TDW_SQL_TYPE_TIMESTAMP, TDW_C_TYPE_TIMESTAMP)
ORVANE_BULK_BENCH(DayToSecondToChar, TDW_SQL_INTERVAL_DAY_TO_SECOND, TDW_C_CHAR)
// One cell more for each family the single-value steps share with the bulk converters.
ORVANE_BULK_BENCH(TextToDayToSecond, TDW_SQL_CHAR, TDW_C_INTERVAL_DAY_TO_SECOND)
ORVANE_BULK_BENCH(TextToGuid, TDW_SQL_LONGVARCHAR, TDW_C_GUID)
ORVANE_BULK_BENCH(SmallintToStinyint, TDW_SQL_SSMALLINT, TDW_C_STINYINT)
ORVANE_BULK_BENCH(DoubleToNumeric, TDW_SQL_DOUBLE, TDW_C_NUMERIC)
ORVANE_BULK_BENCH(BigintToFloat, TDW_SQL_SBIGINT, TDW_C_FLOAT)
ORVANE_BULK_BENCH(DecimalToDouble, TDW_SQL_DECIMAL, TDW_C_DOUBLE)
ORVANE_BULK_BENCH(DayToSecondToWchar, TDW_SQL_INTERVAL_DAY_TO_SECOND, TDW_C_WCHAR)
ORVANE_BULK_BENCH(TimestampToBinary, TDW_SQL_TYPE_TIMESTAMP, TDW_C_BINARY)
ORVANE_BULK_BENCH(GuidToChar, TDW_SQL_GUID, TDW_C_CHAR)
ORVANE_BULK_BENCH(GuidToGuid, TDW_SQL_GUID, TDW_C_GUID)
ORVANE_BULK_BENCH(IntegerToDay, TDW_SQL_SINTEGER, TDW_C_INTERVAL_DAY)
ORVANE_BULK_BENCH(DoubleToSecond, TDW_SQL_DOUBLE, TDW_C_INTERVAL_SECOND)
ORVANE_BULK_BENCH(DecimalToDayToHour, TDW_SQL_DECIMAL, TDW_C_INTERVAL_DAY_TO_HOUR)
ORVANE_BULK_BENCH(DayToNumeric, TDW_SQL_INTERVAL_DAY, TDW_C_NUMERIC)
ORVANE_BULK_BENCH(DayToSlong, TDW_SQL_INTERVAL_DAY, TDW_C_SLONG)
ORVANE_BULK_BENCH(DayToHour, TDW_SQL_INTERVAL_DAY, TDW_C_INTERVAL_HOUR)
ORVANE_BULK_BENCH(DayToDayToSecond, TDW_SQL_INTERVAL_DAY, TDW_C_INTERVAL_DAY_TO_SECOND)
ORVANE_BULK_BENCH(DayToSecondToHour, TDW_SQL_INTERVAL_DAY_TO_SECOND, TDW_C_INTERVAL_HOUR)
ORVANE_BULK_BENCH(DayToSecondToHourToSecond, TDW_SQL_INTERVAL_DAY_TO_SECOND, TDW_C_INTERVAL_HOUR_TO_SECOND)
ORVANE_BULK_BENCH(TimestampToChar, TDW_SQL_TYPE_TIMESTAMP, TDW_C_CHAR)
ORVANE_BULK_BENCH(TimestampToDate, TDW_SQL_TYPE_TIMESTAMP, TDW_C_TYPE_DATE)
} // namespace
