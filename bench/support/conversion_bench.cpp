// The conversion kernels against the plainest standard-library route to the same output, on the
// same values: integers, doubles and exact numerics to SQL_C_CHAR, exact numerics to the ODBC
// numeric record, and text to integers, doubles and timestamps.
#include "NumberBenchValues.h"
#include "support/conversion/ConversionKernels.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Orvane::Support;
using namespace Orvane::Support::ConversionKernels;

namespace
{
// The exact numeric record holds 16 bytes of magnitude, so the baseline needs an integer of that
// width to fill it in one copy. __extension__ stops GCC and Clang from warning about the
// non-standard type in pedantic builds.
__extension__ typedef unsigned __int128 u128;
// A power of two, so the modulo in Run reduces to a bit mask and adds almost nothing to the time
// of the shortest kernels.
constexpr std::size_t kValues = 1024;

// The table is a static of the instantiation, so it is keyed by T and by the type of make. Each
// lambda expression has its own type, which keeps two callers with the same T apart. Passing the
// same callable type again returns the first table and never calls make.
template <typename T, typename Make> const std::vector<T>& Values(Make&& make)
{
    static const std::vector<T> values = [&]
    {
        std::vector<T> v;
        // The fixed seed gives the same engine sequence on each run, so results from separate runs
        // can be compared.
        std::mt19937_64 rng(7);
        for (std::size_t i = 0; i < kValues; ++i)
        {
            v.push_back(make(rng));
        }
        return v;
    }();
    return values;
}

const std::vector<std::int64_t>& Integers()
{
    // Built on the first call and kept until the program ends. The kernels are handed pointers to
    // elements, which stay valid because the vector is never changed afterwards.
    static const std::vector<std::int64_t> values = OrvaneBench::RandomIntegers(7, kValues);
    return values;
}

const std::vector<double>& Doubles()
{
    static const std::vector<double> values = OrvaneBench::RandomDoubles(7, kValues);
    return values;
}

// Amounts as NUMERIC(18, 4) columns hold them, with their unscaled values for the baselines.
struct Amount
{
    TDWExactNumericType value;
    // The value times 10^4 as a signed integer: 12.3456 is held as 123456. It must stay in step
    // with value, since the kernels read one and the baselines the other.
    std::int64_t unscaled;
};

const std::vector<Amount>& Amounts()
{
    return Values<Amount>(
        [](std::mt19937_64& rng)
        {
            // The magnitude stays below 10^14, so there are at most 14 digits, ten of them before
            // the point. That fits NUMERIC(18, 4), and negating the number cannot overflow.
            const auto unscaled = static_cast<std::int64_t>(rng() % 100'000'000'000'000ULL) * (rng() % 2 ? 1 : -1);
            char text[32];
            char* end = std::to_chars(text, text + sizeof(text), unscaled < 0 ? -unscaled : unscaled).ptr;
            std::string digits(text, end);
            // At least five digits are needed to leave one before the point. An unscaled 42 is
            // padded to 00042 and becomes 0.0042 below.
            while (digits.size() < 5)
            {
                digits.insert(0, "0");
            }
            digits.insert(digits.size() - 4, ".");
            // The sign goes in last, so the zero padding and the point position are worked out on
            // digits alone.
            if (unscaled < 0)
            {
                digits.insert(0, "-");
            }
            TDWExactNumericType value;
            value.SetFromText(digits, true);
            return Amount{value, unscaled};
        });
}

std::vector<std::string> Texts(const std::vector<std::int64_t>& integers)
{
    std::vector<std::string> v;
    for (const std::int64_t x : integers)
    {
        v.push_back(std::to_string(x));
    }
    return v;
}

const std::vector<std::string>& IntegerTexts()
{
    static const std::vector<std::string> values = Texts(Integers());
    return values;
}

const std::vector<std::string>& DoubleTexts()
{
    static const std::vector<std::string> values = OrvaneBench::ShortestTexts(Doubles());
    return values;
}

const std::vector<std::string>& TimestampTexts()
{
    static const std::vector<std::string> values = []
    {
        std::vector<std::string> v;
        std::mt19937_64 rng(9);
        for (std::size_t i = 0; i < kValues; ++i)
        {
            // The text is always 26 characters plus the NUL, with zero-padded fields, because
            // CharToTimestamp_Baseline finds each field by its offset.
            char text[40];
            // Years run from 1900 to 2099. Days stop at 28, so each generated date exists whatever
            // the month, February included.
            std::snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u.%06u",
                          static_cast<unsigned>(1900 + rng() % 200), static_cast<unsigned>(1 + rng() % 12),
                          static_cast<unsigned>(1 + rng() % 28), static_cast<unsigned>(rng() % 24),
                          static_cast<unsigned>(rng() % 60), static_cast<unsigned>(rng() % 60),
                          static_cast<unsigned>(rng() % 1'000'000));
            v.emplace_back(text);
        }
        return v;
    }();
    return values;
}

// The same timestamps, parsed once for the benchmarks that write them.
const std::vector<TDWTimestamp>& Timestamps()
{
    static const std::vector<TDWTimestamp> values = []
    {
        std::vector<TDWTimestamp> v;
        for (const std::string& text : TimestampTexts())
        {
            TDWTimestamp stamp;
            stamp.ParseDatePart(text.data(), text.size());
            v.push_back(stamp);
        }
        return v;
    }();
    return values;
}

// A listener that keeps nothing, as a bulk converter's would when nothing goes wrong.
class NullListener : public IWarningListener
{
public:
    // A posted result costs the kernel the call and one increment; nothing is stored or allocated
    // here.
    void PostResult(const ConversionResult&) override { ++m_posted; }

private:
    int m_posted = 0;
};

template <typename F> void Run(benchmark::State& state, F&& f)
{
    std::size_t i = 0;
    for (auto _ : state)
    {
        // The index cycles through 0 to 1023, so f can index any of the tables without a bounds
        // check. Each table must therefore hold kValues entries.
        f(i++ % kValues);
    }
    // One call of f counts as one item, so the reported rate is conversions per second.
    state.SetItemsProcessed(state.iterations());
}

// Our kernel writing each value as text: write(i, buffer, length, listener) into Size bytes.
template <std::size_t Size, typename Write> void KernelToChar(benchmark::State& state, Write&& write)
{
    char buffer[Size];
    NullListener listener;
    Run(state,
        [&](std::size_t i)
        {
            // The length goes to the kernel by non-const reference and may come back changed, so
            // it is set to the buffer's capacity again before each call.
            SQLLEN length = sizeof(buffer);
            write(i, buffer, length, listener);
            benchmark::DoNotOptimize(length);
            // Without this the compiler could see that nobody reads the buffer and drop the writes
            // that are being measured.
            benchmark::DoNotOptimize(buffer);
        });
}

// The standard library's text of each value: write(i, first, last) into 32 bytes, returning the
// end; the text is NUL-terminated after it.
template <typename Write> void ToCharsBaseline(benchmark::State& state, Write&& write)
{
    char buffer[32];
    Run(state,
        [&](std::size_t i)
        {
            // The range ends one byte early to leave room for the NUL. The longest 64-bit integer
            // takes 20 characters and a 15-digit double at most 22, so 31 are enough and the error
            // code is not looked at.
            char* end = write(i, buffer, buffer + sizeof(buffer) - 1);
            *end = '\0';
            benchmark::DoNotOptimize(end - buffer);
            benchmark::DoNotOptimize(buffer);
        });
}

void SBigIntToChar_Ours(benchmark::State& state)
{
    // The pack out stands for buffer, length and listener, in the order KernelToChar passes them
    // after the index. It is taken by reference so that the kernel works on the caller's length
    // and listener, not on copies.
    KernelToChar<32>(state,
                     [](std::size_t i, auto&... out) { ConvertSBigIntToChar(&Integers()[i], out...); });
}
// Name replaces the function name in the report. Both halves of a pair share the part before the
// slash, so one benchmark filter can select them together.
BENCHMARK(SBigIntToChar_Ours)->Name("kernel_sbigint_to_char/ours");

void SBigIntToChar_Baseline(benchmark::State& state)
{
    // The pack range holds the first and last pointers that ToCharsBaseline passes, which to_chars
    // expects ahead of the value.
    ToCharsBaseline(state,
                    [](std::size_t i, auto... range) { return std::to_chars(range..., Integers()[i]).ptr; });
}
BENCHMARK(SBigIntToChar_Baseline)->Name("kernel_sbigint_to_char/baseline");

void DoubleToChar_Ours(benchmark::State& state)
{
    KernelToChar<32>(state, [](std::size_t i, auto&... out) { ConvertDoubleToChar(&Doubles()[i], out...); });
}
BENCHMARK(DoubleToChar_Ours)->Name("kernel_double_to_char/ours");

void DoubleToChar_Baseline(benchmark::State& state)
{
    // General format with precision 15 gives the text of printf's %.15g in the C locale: up to 15
    // significant digits, trailing zeros dropped, and an exponent when the value is very large or
    // very small.
    ToCharsBaseline(state, [](std::size_t i, auto... range)
                    { return std::to_chars(range..., Doubles()[i], std::chars_format::general, 15).ptr; });
}
BENCHMARK(DoubleToChar_Baseline)->Name("kernel_double_to_char/baseline");

void ExactToChar_Ours(benchmark::State& state)
{
    KernelToChar<48>(state, [](std::size_t i, auto&... out)
                     { ConvertExactNumericToChar(Amounts()[i].value, out..., true); });
}
BENCHMARK(ExactToChar_Ours)->Name("kernel_exact_to_char/ours");

// The same text from the unscaled integer: its digits, the point four from the right.
void ExactToChar_Baseline(benchmark::State& state)
{
    char buffer[48];
    Run(state,
        [&](std::size_t i)
        {
            const std::int64_t unscaled = Amounts()[i].unscaled;
            char digits[24];
            char* end = std::to_chars(digits, digits + sizeof(digits), unscaled < 0 ? -unscaled : unscaled).ptr;
            auto n = static_cast<std::size_t>(end - digits);
            char* out = buffer;
            if (unscaled < 0)
            {
                *out++ = '-';
            }
            // With four digits or fewer nothing stands before the point, and zeros fill the gap
            // after it. For 42, n is 2 and the text is .0042; for 0, to_chars gives one digit and
            // the text is .0000.
            if (n <= 4)
            {
                *out++ = '.';
                std::memset(out, '0', 4 - n);
                out += 4 - n;
                std::memcpy(out, digits, n);
                out += n;
            }
            else
            {
                // The last four digits go after the point and the rest before it: 1234567 has n =
                // 7, so 123 is copied, then the point, then 4567.
                std::memcpy(out, digits, n - 4);
                out += n - 4;
                *out++ = '.';
                std::memcpy(out, digits + n - 4, 4);
                out += 4;
            }
            *out = '\0';
            benchmark::DoNotOptimize(out - buffer);
            benchmark::DoNotOptimize(buffer);
        });
}
BENCHMARK(ExactToChar_Baseline)->Name("kernel_exact_to_char/baseline");

void ExactToNumeric_Ours(benchmark::State& state)
{
    SQL_NUMERIC_STRUCT numeric;
    NullListener listener;
    Run(state,
        [&](std::size_t i)
        {
            ConvertExactNumericToNumeric(Amounts()[i].value, &numeric, 18, 4, listener);
            benchmark::DoNotOptimize(numeric);
        });
}
BENCHMARK(ExactToNumeric_Ours)->Name("kernel_exact_to_numeric/ours");

// The record from the unscaled integer: precision, scale, sign and the 16 little-endian bytes,
// with the digit count checked against the precision.
void ExactToNumeric_Baseline(benchmark::State& state)
{
    SQL_NUMERIC_STRUCT numeric;
    Run(state,
        [&](std::size_t i)
        {
            const std::int64_t unscaled = Amounts()[i].unscaled;
            // The record keeps sign and magnitude apart, so the sign is removed before widening; a
            // negative number widened directly would fill the upper bytes with ones.
            const u128 magnitude = static_cast<u128>(unscaled < 0 ? -unscaled : unscaled);
            char digits[24];
            // The buffer range is exactly 18 characters, so to_chars reports an error as soon as
            // the number needs a nineteenth digit. The error code is thus the precision check, and
            // the digits themselves are not used.
            const bool fits = std::to_chars(digits, digits + 18, static_cast<std::uint64_t>(magnitude)).ec == std::errc{};
            numeric.precision = 18;
            numeric.scale = 4;
            // ODBC encodes the sign as 1 for positive and 0 for negative; zero counts as positive
            // here.
            numeric.sign = unscaled < 0 ? 0 : 1;
            // The copy yields the little-endian order ODBC asks for because the host stores
            // integers that way. 1.0000 is unscaled 10000, or 0x2710, so the bytes are 10 27
            // followed by fourteen zeros.
            std::memcpy(numeric.val, &magnitude, sizeof(numeric.val));
            benchmark::DoNotOptimize(fits);
            benchmark::DoNotOptimize(numeric);
        });
}
BENCHMARK(ExactToNumeric_Baseline)->Name("kernel_exact_to_numeric/baseline");

// Our kernel reading each text into a Value.
template <typename Value, typename Read>
void KernelFromChar(benchmark::State& state, const std::vector<std::string>& texts, Read&& read)
{
    NullListener listener;
    Value value = 0;
    Run(state,
        [&](std::size_t i)
        {
            // The same value object is reused for each text, and the DoNotOptimize after it forces
            // each result to be produced even though the next call overwrites it.
            read(texts[i], value, listener);
            benchmark::DoNotOptimize(value);
        });
}

// The standard library reading each text into a Value.
template <typename Value>
void FromCharsBaseline(benchmark::State& state, const std::vector<std::string>& texts)
{
    Value value = 0;
    Run(state,
        [&](std::size_t i)
        {
            const std::string& text = texts[i];
            // The end pointer comes from the string's size, so no terminator is searched for. On
            // an error from_chars leaves value as it was, and the code is kept so that the check
            // is part of the work.
            benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value).ec);
            benchmark::DoNotOptimize(value);
        });
}

void CharToSBigInt_Ours(benchmark::State& state)
{
    KernelFromChar<std::int64_t>(
        state, IntegerTexts(),
        [](const std::string& text, std::int64_t& value, IWarningListener& listener)
        { ConvertCharToSBigInt(text.data(), text.size(), false, &value, listener); });
}
BENCHMARK(CharToSBigInt_Ours)->Name("kernel_char_to_sbigint/ours");

void CharToSBigInt_Baseline(benchmark::State& state)
{
    FromCharsBaseline<std::int64_t>(state, IntegerTexts());
}
BENCHMARK(CharToSBigInt_Baseline)->Name("kernel_char_to_sbigint/baseline");

void CharToDouble_Ours(benchmark::State& state)
{
    KernelFromChar<double>(
        state, DoubleTexts(),
        [](const std::string& text, double& value, IWarningListener& listener)
        { ConvertCharToDouble(text.data(), text.size(), &value, sizeof(value), listener, true); });
}
BENCHMARK(CharToDouble_Ours)->Name("kernel_char_to_double/ours");

void CharToDouble_Baseline(benchmark::State& state)
{
    FromCharsBaseline<double>(state, DoubleTexts());
}
BENCHMARK(CharToDouble_Baseline)->Name("kernel_char_to_double/baseline");

void CharToTimestamp_Ours(benchmark::State& state)
{
    NullListener listener;
    SQL_TIMESTAMP_STRUCT value{};
    Run(state,
        [&](std::size_t i)
        {
            const std::string& text = TimestampTexts()[i];
            ConvertCharToTimestamp(text.data(), text.size(), false, 6, &value, listener);
            benchmark::DoNotOptimize(value);
        });
}
BENCHMARK(CharToTimestamp_Ours)->Name("kernel_char_to_timestamp/ours");

// The fields read with from_chars at their fixed places and range-checked.
void CharToTimestamp_Baseline(benchmark::State& state)
{
    SQL_TIMESTAMP_STRUCT value{};
    Run(state,
        [&](std::size_t i)
        {
            const char* t = TimestampTexts()[i].data();
            // Reads n digits starting at offset at. A field that does not start with a digit
            // leaves v at 0, which the range check then rejects for month and day.
            const auto field = [&](std::size_t at, std::size_t n)
            {
                unsigned v = 0;
                std::from_chars(t + at, t + at + n, v);
                return v;
            };
            value.year = static_cast<SQLSMALLINT>(field(0, 4));
            value.month = static_cast<SQLUSMALLINT>(field(5, 2));
            value.day = static_cast<SQLUSMALLINT>(field(8, 2));
            value.hour = static_cast<SQLUSMALLINT>(field(11, 2));
            value.minute = static_cast<SQLUSMALLINT>(field(14, 2));
            value.second = static_cast<SQLUSMALLINT>(field(17, 2));
            // The text has six fraction digits, microseconds, while the ODBC field counts
            // billionths of a second: .123456 becomes 123456000.
            value.fraction = field(20, 6) * 1000;
            // Seconds may reach 61 because ODBC allows for leap seconds.
            const bool valid = value.month >= 1 && value.month <= 12 && value.day >= 1 && value.day <= 31 &&
                               value.hour < 24 && value.minute < 60 && value.second < 62;
            benchmark::DoNotOptimize(valid);
            benchmark::DoNotOptimize(value);
        });
}
BENCHMARK(CharToTimestamp_Baseline)->Name("kernel_char_to_timestamp/baseline");

void TimestampToChar_Ours(benchmark::State& state)
{
    NullListener listener;
    char buffer[32];
    // Fetched before Run, so parsing the 1024 timestamps falls outside the timed loop.
    const std::vector<TDWTimestamp>& stamps = Timestamps();
    Run(state,
        [&](std::size_t i)
        {
            SQLLEN length = sizeof(buffer);
            ConvertTimestampToChar(stamps[i], 6, buffer, length, listener);
            benchmark::DoNotOptimize(buffer);
        });
}
BENCHMARK(TimestampToChar_Ours)->Name("kernel_timestamp_to_char/ours");

void TimestampToChar_Baseline(benchmark::State& state)
{
    char buffer[64];
    const std::vector<TDWTimestamp>& stamps = Timestamps();
    Run(state,
        [&](std::size_t i)
        {
            const TDWTimestamp& s = stamps[i];
            // Dividing by 1000 turns billionths into the six digits to print, and %06u keeps the
            // leading zeros: a fraction of 5000 is written as 000005.
            std::snprintf(buffer, sizeof(buffer), "%04d-%02u-%02u %02u:%02u:%02u.%06u", s.Year, s.Month, s.Day, s.Hour,
                          s.Minute, s.Second, s.Fraction / 1000);
            benchmark::DoNotOptimize(buffer);
        });
}
BENCHMARK(TimestampToChar_Baseline)->Name("kernel_timestamp_to_char/baseline");
} // namespace
