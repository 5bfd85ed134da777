// Single-value C-to-SQL converters on the common cells, each against the plainest direct route to
// the same value in the same run. One iteration converts 1M bound parameter values one by one, as
// a parameter set is pulled row by row: the application's array holds 64K distinct values, the
// source description points at row i, and every row lands in the parameter's one reused SqlData.
// Ours goes through the converter the factory makes; the baseline writes the same SqlData directly
// (memcpy for the same-type cells, with the timestamp's fraction checked against the parameter's
// precision; the exact numeric's own reader for the NUMERIC record).
#include "ConversionBenchSupport.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWTimestamp.h"
#include "support/typed_data/TypeFacts.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"
#include "support/text/orvane_wstring.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Orvane::Support;

namespace
{
constexpr std::size_t kRows = 1 << 20;
constexpr std::size_t kValues = 1 << 16;

// One parameter: the application's array of values (fixed stride; text with its lengths), the
// source description, and the SqlData of the parameter's SQL type.
struct Parameter
{
    TDWType c;
    TDWType sql;
    std::size_t stride = 0;
    std::vector<char> array;
    std::vector<SQLLEN> lengths;
    std::unique_ptr<SqlTypeMetadata> metadata;
    std::unique_ptr<SqlData> value;
    std::unique_ptr<SqlCData> source;

    // Row i as the parameter layer describes it before converting it.
    SqlCData& Row(std::size_t row)
    {
        const std::size_t at = row % kValues;
        source->SetOffset(static_cast<SQLLEN>(at * stride));
        source->SetLengthOrIndicator(lengths[at]);
        return *source;
    }
    const char* Bytes(std::size_t row) const { return array.data() + (row % kValues) * stride; }
};

std::string Word(std::mt19937_64& rng)
{
    std::string text(5 + rng() % 16, ' ');
    for (char& c : text)
    {
        c = static_cast<char>('a' + rng() % 26);
    }
    return text;
}

// The application value of row i, in its C type's bytes.
std::string ValueOf(TDWType c, std::mt19937_64& rng)
{
    const auto bytes = [](const auto& v) { return std::string(reinterpret_cast<const char*>(&v), sizeof(v)); };
    switch (c)
    {
    case TDW_C_SLONG:
        return bytes(static_cast<std::int32_t>(rng() >> (33 + rng() % 31)) * (rng() % 2 ? 1 : -1));
    case TDW_C_SBIGINT:
        return bytes(static_cast<std::int64_t>(rng() >> (1 + rng() % 63)) * (rng() % 2 ? 1 : -1));
    case TDW_C_DOUBLE:
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        return bytes(std::ldexp(unit(rng), static_cast<int>(rng() % 40) - 10) * (rng() % 2 ? 1 : -1));
    }
    case TDW_C_CHAR:
        return Word(rng);
    case TDW_C_WCHAR:
    {
        std::string wide;
        for (const char ch : Word(rng))
        {
            wide += ch;
            wide += '\0';
        }
        return wide;
    }
    case TDW_C_TYPE_TIMESTAMP:
    {
        SQL_TIMESTAMP_STRUCT ts{};
        ts.year = static_cast<SQLSMALLINT>(1900 + rng() % 200);
        ts.month = static_cast<SQLUSMALLINT>(1 + rng() % 12);
        ts.day = static_cast<SQLUSMALLINT>(1 + rng() % 28);
        ts.hour = static_cast<SQLUSMALLINT>(rng() % 24);
        ts.minute = static_cast<SQLUSMALLINT>(rng() % 60);
        ts.second = static_cast<SQLUSMALLINT>(rng() % 60);
        ts.fraction = static_cast<SQLUINTEGER>(rng() % 1'000'000) * 1000;
        return bytes(ts);
    }
    default:
    {
        // Amounts of a DECIMAL(18, 4) parameter.
        SQL_NUMERIC_STRUCT numeric{};
        numeric.precision = 18;
        numeric.scale = 4;
        numeric.sign = rng() % 2 ? 1 : 0;
        const std::uint64_t unscaled = rng() % 100'000'000'000'000ULL;
        std::memcpy(numeric.val, &unscaled, sizeof(unscaled));
        return bytes(numeric);
    }
    }
}

Parameter& Of(TDWType c, TDWType sql)
{
    static std::vector<std::unique_ptr<Parameter>> parameters;
    for (auto& p : parameters)
    {
        if (p->c == c && p->sql == sql)
        {
            return *p;
        }
    }
    OrvaneBench::InstallConversionGlobals();
    auto p = std::make_unique<Parameter>();
    p->c = c;
    p->sql = sql;
    std::mt19937_64 rng(15);
    std::vector<std::string> values;
    for (std::size_t i = 0; i < kValues; ++i)
    {
        values.push_back(ValueOf(c, rng));
        p->stride = std::max(p->stride, values.back().size());
    }
    p->array.resize(p->stride * kValues);
    for (std::size_t i = 0; i < kValues; ++i)
    {
        std::memcpy(p->array.data() + i * p->stride, values[i].data(), values[i].size());
        p->lengths.push_back(static_cast<SQLLEN>(values[i].size()));
    }
    p->metadata = TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(TypeFacts::OdbcCode(sql));
    if (TypeFacts::IsCharacterOrBinary(sql))
    {
        p->metadata->SetLengthOrIntervalPrecision(64);
        p->metadata->SetEncoding(TypeFacts::IsWideCharacter(sql) ? kEncUtf16Le : kEncUtf8);
    }
    if (sql == TDW_SQL_DECIMAL)
    {
        p->metadata->SetPrecision(18);
        p->metadata->SetScale(4);
    }
    p->value = TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(p->metadata.get());
    p->source = std::make_unique<SqlCData>(TypeFacts::OdbcCode(c));
    p->source->SetBaseAddress(p->array.data());
    if (c == TDW_C_WCHAR)
    {
        p->source->GetMetadata().SetEncoding(kEncUtf16Le);
    }
    if (c == TDW_C_NUMERIC)
    {
        p->source->GetMetadata().SetPrecision(18);
        p->source->GetMetadata().SetScale(4);
    }
    parameters.push_back(std::move(p));
    return *parameters.back();
}

void Ours(benchmark::State& state, TDWType c, TDWType sql)
{
    Parameter& p = Of(c, sql);
    SqlConverterFactory& factory = TypedDataGlobals::GetConverterFactory();
    auto converter = factory.CreateNewCToSqlConverter(*p.source, *p.value);
    for (auto _ : state)
    {
        for (std::size_t row = 0; row < kRows; ++row)
        {
            auto result = converter->Convert(p.Row(row), *p.value);
            benchmark::DoNotOptimize(result);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}

// The same value into the same SqlData without a converter.
void Baseline(benchmark::State& state, TDWType c, TDWType sql)
{
    Parameter& p = Of(c, sql);
    const bool text = TypeFacts::IsCharacterOrBinary(sql);
    std::uint32_t unit = 1;
    for (int digit = p.metadata->GetPrecision(); digit < 9; ++digit)
    {
        unit *= 10;
    }
    for (auto _ : state)
    {
        for (std::size_t row = 0; row < kRows; ++row)
        {
            SqlCData& source = p.Row(row);
            SqlData& value = *p.value;
            value.SetNull(false);
            const char* bytes = static_cast<const char*>(source.GetTargetAddress());
            if (text)
            {
                const auto length = static_cast<std::int32_t>(source.GetLengthOrIndicator());
                value.SetLength(length);
                std::memcpy(value.GetBuffer(), bytes, static_cast<std::size_t>(length));
            }
            else if (c == TDW_C_NUMERIC)
            {
                SQL_NUMERIC_STRUCT numeric;
                std::memcpy(&numeric, bytes, sizeof(numeric));
                static_cast<TDWExactNumericType*>(value.GetBuffer())->Set(numeric.val, 8, numeric.sign == 1, 4);
            }
            else
            {
                std::memcpy(value.GetBuffer(), bytes, static_cast<std::size_t>(TypeFacts::ValueSize(c)));
                // A timestamp holds no fraction digits beyond the parameter's precision.
                if (c == TDW_C_TYPE_TIMESTAMP)
                {
                    benchmark::DoNotOptimize(static_cast<const TDWTimestamp*>(value.GetBuffer())->Fraction % unit == 0);
                }
            }
            benchmark::DoNotOptimize(value.GetBuffer());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}

#define ORVANE_C_TO_SQL_BENCH(name, c, sql)                                                                      \
    BENCHMARK_CAPTURE(Ours, name, c, sql)->Name("c_to_sql_" #name "/ours")->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(Baseline, name, c, sql)->Name("c_to_sql_" #name "/baseline")->Unit(benchmark::kMillisecond);

ORVANE_C_TO_SQL_BENCH(SLONG_INTEGER, TDW_C_SLONG, TDW_SQL_SINTEGER)
ORVANE_C_TO_SQL_BENCH(SBIGINT_BIGINT, TDW_C_SBIGINT, TDW_SQL_SBIGINT)
ORVANE_C_TO_SQL_BENCH(DOUBLE_DOUBLE, TDW_C_DOUBLE, TDW_SQL_DOUBLE)
ORVANE_C_TO_SQL_BENCH(CHAR_VARCHAR, TDW_C_CHAR, TDW_SQL_VARCHAR)
ORVANE_C_TO_SQL_BENCH(WCHAR_WVARCHAR, TDW_C_WCHAR, TDW_SQL_WVARCHAR)
ORVANE_C_TO_SQL_BENCH(TIMESTAMP_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP)
ORVANE_C_TO_SQL_BENCH(NUMERIC_DECIMAL, TDW_C_NUMERIC, TDW_SQL_DECIMAL)
#undef ORVANE_C_TO_SQL_BENCH
} // namespace
