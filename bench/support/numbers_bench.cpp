// Number text against the standard library on the same values: integers and doubles to text,
// text to double, and 38-digit exact numerics parsed and written (against __int128).
#include "NumberBenchValues.h"
#include "support/numbers/FloatingPointConverter.h"
#include "support/numbers/NumberConverter.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Orvane::Support;

namespace
{
// Wide enough for any 38-digit number: 10^38 - 1 is below 2^128, which is about 3.4 * 10^38.
__extension__ typedef unsigned __int128 u128;
constexpr std::size_t kValues = 1024;

// Integers of every magnitude, half of them negative.
const std::vector<std::int64_t>& Integers()
{
    static const std::vector<std::int64_t> values = OrvaneBench::RandomIntegers(1, kValues);
    return values;
}

// Column values as they come: amounts and measurements with a few decimals.
const std::vector<double>& Doubles()
{
    static const std::vector<double> values = OrvaneBench::RandomDoubles(2, kValues);
    return values;
}

// Values outside the fixed-point range: very large and very small magnitudes.
const std::vector<double>& WideDoubles()
{
    static const std::vector<double> values = []
    {
        std::mt19937_64 rng(3);
        std::uniform_real_distribution<double> unit(1.0, 10.0);
        std::vector<double> v(kValues);
        for (auto& x : v)
        {
            // The exponent is 10 to 299 or -20 to -299, with even odds. The two arms meet in an
            // unsigned 64-bit type, so a negative exponent wraps there and the cast to int brings
            // it back.
            const int exponent =
                static_cast<int>(rng() % 2 ? 10 + rng() % 290 : -(20 + static_cast<int>(rng() % 280)));
            // The factor lies between 1 and 10, so results stay between about 1e-299 and 1e300.
            // That keeps them clear of infinity and of subnormal doubles.
            x = unit(rng) * std::pow(10.0, exponent);
        }
        return v;
    }();
    return values;
}

const std::vector<std::string>& DoubleTexts()
{
    static const std::vector<std::string> values = OrvaneBench::ShortestTexts(Doubles());
    return values;
}

// 38-digit values with 0 to 20 digits after the point, and their unscaled magnitudes.
struct Exact
{
    std::string text;
    u128 unscaled;
    // Digits after the point, 0 to 20. At 0 the text has no point at all.
    int scale;
    bool negative;
};

const std::vector<Exact>& ExactValues()
{
    static const std::vector<Exact> values = []
    {
        std::mt19937_64 rng(4);
        std::vector<Exact> v;
        for (std::size_t i = 0; i < kValues; ++i)
        {
            std::string digits(38, '0');
            u128 unscaled = 0;
            for (auto& c : digits)
            {
                c = static_cast<char>('0' + rng() % 10);
            }
            // The first digit is drawn again from 1 to 9, so the number really has 38 digits.
            // ExactFormat_Baseline depends on this, as its upper half is written without padding.
            digits[0] = static_cast<char>('1' + rng() % 9);
            for (const char c : digits)
            {
                // Takes the digits from left to right, multiplying by ten each time: 1, 12, 123.
                // The scale plays no part, so the point only exists in the text.
                unscaled = unscaled * 10 + static_cast<unsigned>(c - '0');
            }
            const int scale = static_cast<int>(rng() % 21);
            const bool negative = rng() % 2 != 0;
            std::string text = digits;
            if (scale > 0)
            {
                // The position is counted from the right end: with scale 3, a number ending in
                // 12345 ends in 12.345. At least 18 digits remain before the point.
                text.insert(text.size() - static_cast<std::size_t>(scale), ".");
            }
            if (negative)
            {
                text.insert(0, "-");
            }
            v.push_back({text, unscaled, scale, negative});
        }
        return v;
    }();
    return values;
}

template <typename F> void Run(benchmark::State& state, F&& f)
{
    std::size_t i = 0;
    for (auto _ : state)
    {
        // The index wraps at the table size, so a long run repeats the same 1024 values in the
        // same order for both sides of a pair.
        f(i++ % kValues);
    }
    state.SetItemsProcessed(state.iterations());
}

void IntegerToText_Ours(benchmark::State& state)
{
    // Room for the longest 64-bit value, -9223372036854775808, which is 20 characters, and a NUL.
    char buffer[21];
    Run(state,
        [&](std::size_t i) {
            benchmark::DoNotOptimize(
                NumberConverter::FormatInt64Backwards(Integers()[i], buffer, sizeof(buffer)));
        });
}
BENCHMARK(IntegerToText_Ours)->Name("int64_to_text/ours");

void IntegerToText_Baseline(benchmark::State& state)
{
    char buffer[21];
    Run(state,
        [&](std::size_t i)
        {
            // One byte is held back for the terminator written below. The remaining 20 fit any
            // 64-bit integer, so the error code is not needed.
            char* end = std::to_chars(buffer, buffer + sizeof(buffer) - 1, Integers()[i]).ptr;
            *end = '\0';
            benchmark::DoNotOptimize(end);
        });
}
BENCHMARK(IntegerToText_Baseline)->Name("int64_to_text/baseline");

void Int32ToText_Ours(benchmark::State& state)
{
    // The longest 32-bit value, -2147483648, takes 11 characters, plus a NUL.
    char buffer[12];
    Run(state,
        [&](std::size_t i)
        {
            // The cast keeps the low 32 bits of the 64-bit value. The baseline casts the same way,
            // so both format the same numbers.
            benchmark::DoNotOptimize(NumberConverter::FormatInt32Backwards(
                static_cast<std::int32_t>(Integers()[i]), buffer, sizeof(buffer)));
        });
}
BENCHMARK(Int32ToText_Ours)->Name("int32_to_text/ours");

void Int32ToText_Baseline(benchmark::State& state)
{
    char buffer[12];
    Run(state,
        [&](std::size_t i)
        {
            char* end =
                std::to_chars(buffer, buffer + sizeof(buffer) - 1, static_cast<std::int32_t>(Integers()[i]))
                    .ptr;
            *end = '\0';
            benchmark::DoNotOptimize(end);
        });
}
BENCHMARK(Int32ToText_Baseline)->Name("int32_to_text/baseline");

void IntegerToString_Ours(benchmark::State& state)
{
    Run(state, [&](std::size_t i)
        { benchmark::DoNotOptimize(NumberConverter::ConvertInt64ToString(Integers()[i])); });
}
BENCHMARK(IntegerToString_Ours)->Name("int64_to_string/ours");

void IntegerToString_Baseline(benchmark::State& state)
{
    Run(state,
        [&](std::size_t i)
        {
            char buffer[21];
            // The whole buffer is offered because the string is built from a length and needs no
            // terminator in it.
            const char* end = std::to_chars(buffer, buffer + sizeof(buffer), Integers()[i]).ptr;
            benchmark::DoNotOptimize(std::string(buffer, static_cast<std::size_t>(end - buffer)));
        });
}
BENCHMARK(IntegerToString_Baseline)->Name("int64_to_string/baseline");

// The precision is a template argument, so it is a compile-time constant in the timed call. The
// table comes in as a reference, which means it has been built before the loop starts.
template <std::uint16_t Precision>
void DoubleToText_Ours(benchmark::State& state, const std::vector<double>& values)
{
    char buffer[FloatingPointConverter::kBufferSize];
    Run(state, [&](std::size_t i)
        { benchmark::DoNotOptimize(FloatingPointConverter::DoubleToString(buffer, Precision, values[i])); });
}

template <int Precision>
void DoubleToText_Baseline(benchmark::State& state, const std::vector<double>& values)
{
    char buffer[FloatingPointConverter::kBufferSize];
    Run(state,
        [&](std::size_t i)
        {
            // Precision counts significant digits, not decimals: with 7, 1234.56789 comes out as
            // 1234.568. The buffer has the converter's own size, less one byte for the NUL.
            char* end = std::to_chars(buffer, buffer + sizeof(buffer) - 1, values[i],
                                      std::chars_format::general, Precision)
                            .ptr;
            *end = '\0';
            benchmark::DoNotOptimize(end);
        });
}

void DoubleP15_Ours(benchmark::State& state)
{
    DoubleToText_Ours<15>(state, Doubles());
}
BENCHMARK(DoubleP15_Ours)->Name("double_to_text_p15/ours");

void DoubleP15_Baseline(benchmark::State& state)
{
    DoubleToText_Baseline<15>(state, Doubles());
}
BENCHMARK(DoubleP15_Baseline)->Name("double_to_text_p15/baseline");

void DoubleP7_Ours(benchmark::State& state)
{
    DoubleToText_Ours<7>(state, Doubles());
}
BENCHMARK(DoubleP7_Ours)->Name("double_to_text_p7/ours");

void DoubleP7_Baseline(benchmark::State& state)
{
    DoubleToText_Baseline<7>(state, Doubles());
}
BENCHMARK(DoubleP7_Baseline)->Name("double_to_text_p7/baseline");

void DoubleWideP15_Ours(benchmark::State& state)
{
    DoubleToText_Ours<15>(state, WideDoubles());
}
BENCHMARK(DoubleWideP15_Ours)->Name("double_to_text_p15_exponent/ours");

void DoubleWideP15_Baseline(benchmark::State& state)
{
    DoubleToText_Baseline<15>(state, WideDoubles());
}
BENCHMARK(DoubleWideP15_Baseline)->Name("double_to_text_p15_exponent/baseline");

void TextToDouble_Ours(benchmark::State& state)
{
    Run(state,
        [&](std::size_t i)
        {
            const char* end = nullptr;
            // The text goes in without a length, as a NUL-terminated string, hence c_str(); the
            // baseline gets an explicit end pointer instead. The address of end is handed over
            // afresh for each call.
            benchmark::DoNotOptimize(FloatingPointConverter::StringToDouble(DoubleTexts()[i].c_str(), &end));
        });
}
BENCHMARK(TextToDouble_Ours)->Name("text_to_double/ours");

void TextToDouble_Baseline(benchmark::State& state)
{
    Run(state,
        [&](std::size_t i)
        {
            const std::string& text = DoubleTexts()[i];
            double value = 0;
            benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value));
            benchmark::DoNotOptimize(value);
        });
}
BENCHMARK(TextToDouble_Baseline)->Name("text_to_double/baseline");

void ExactParse_Ours(benchmark::State& state)
{
    // One object serves the whole run, so constructing it is not timed and each parse must replace
    // the number left by the one before.
    TDWExactNumericType value;
    Run(state,
        [&](std::size_t i)
        {
            const std::string& text = ExactValues()[i].text;
            value.SetFromText(text.data(), text.size(), true);
            benchmark::DoNotOptimize(value);
        });
}
BENCHMARK(ExactParse_Ours)->Name("exact_numeric_parse_38/ours");

// The plain parse into __int128: sign, digits, point position.
void ExactParse_Baseline(benchmark::State& state)
{
    Run(state,
        [&](std::size_t i)
        {
            const std::string& text = ExactValues()[i].text;
            u128 magnitude = 0;
            // -1 means that no point has been seen, so digits before it are not counted. A text
            // without a point ends with -1.
            int scale = -1;
            bool negative = false;
            for (const char c : text)
            {
                if (c == '-')
                {
                    negative = true;
                }
                else if (c == '.')
                {
                    scale = 0;
                }
                else
                {
                    magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
                    // Counts only once the point has set scale to 0: in 12.345 the digits 1 and 2
                    // leave it at -1, and 3, 4 and 5 raise it to 3.
                    scale += scale >= 0 ? 1 : 0;
                }
            }
            benchmark::DoNotOptimize(magnitude);
            benchmark::DoNotOptimize(scale);
            benchmark::DoNotOptimize(negative);
        });
}
BENCHMARK(ExactParse_Baseline)->Name("exact_numeric_parse_38/baseline");

void ExactFormat_Ours(benchmark::State& state)
{
    // The values are parsed before Run, so only the formatting is timed.
    std::vector<TDWExactNumericType> values;
    for (const Exact& e : ExactValues())
    {
        values.emplace_back();
        values.back().SetFromText(e.text, true);
    }
    Run(state, [&](std::size_t i) { benchmark::DoNotOptimize(values[i].ToString(true)); });
}
BENCHMARK(ExactFormat_Ours)->Name("exact_numeric_format_38/ours");

// __int128 split into two 19-digit halves written by the standard formatter, the point put in.
void ExactFormat_Baseline(benchmark::State& state)
{
    Run(state,
        [&](std::size_t i)
        {
            const Exact& e = ExactValues()[i];
            // 10^19 is the largest power of ten that fits in 64 bits. Both halves of a 38-digit
            // number are below it, so each fits the 64-bit to_chars.
            constexpr std::uint64_t kTenTo19 = 10000000000000000000ULL;
            char digits[48];
            const auto high = static_cast<std::uint64_t>(e.unscaled / kTenTo19);
            const auto low = static_cast<std::uint64_t>(e.unscaled % kTenTo19);
            char* end = std::to_chars(digits, digits + 20, high).ptr;
            char lowText[20];
            char* lowEnd = std::to_chars(lowText, lowText + 20, low).ptr;
            const auto lowLength = static_cast<std::size_t>(lowEnd - lowText);
            // The lower half must fill exactly 19 places, or its leading zeros would vanish from
            // the middle of the number. A low of 42 gets 17 zeros in front; a low of 0 is written
            // as one digit and gets 18.
            std::memset(end, '0', 19 - lowLength);
            std::memcpy(end + 19 - lowLength, lowText, lowLength);
            end += 19;
            std::string text;
            text.reserve(48);
            if (e.negative)
            {
                text.push_back('-');
            }
            // Always 38 here, 19 digits from each half, since the first digit of the number is
            // never zero. With a scale of at most 20, the subtraction below leaves at least 18
            // digits before the point.
            const auto length = static_cast<std::size_t>(end - digits);
            text.append(digits, length - static_cast<std::size_t>(e.scale));
            // With scale 0 the append above has already written the whole number, and a point
            // would be left hanging at the end.
            if (e.scale > 0)
            {
                text.push_back('.');
                text.append(digits + length - static_cast<std::size_t>(e.scale),
                            static_cast<std::size_t>(e.scale));
            }
            benchmark::DoNotOptimize(text);
        });
}
BENCHMARK(ExactFormat_Baseline)->Name("exact_numeric_format_38/baseline");
} // namespace
