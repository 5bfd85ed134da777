// Our transcoding kernels against ICU's converters on the same input, and MemCopy/MemFill
// against the C library.
#include "support/utilities/MemUtils.h"
#include "support/text/TranscodeKernels.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <unicode/ucnv.h>
#include <vector>

using namespace Orvane::Support;

namespace
{
constexpr std::size_t kTextBytes = 64 * 1024;

std::string Repeat(const std::string& piece)
{
    std::string out;
    while (out.size() < kTextBytes)
    {
        out += piece;
    }
    return out;
}

// Column values of a typical result: mostly ASCII with a few accented letters.
const std::string& AsciiHeavyUtf8()
{
    static const std::string text = Repeat(
        "SELECT id, name, city FROM customers WHERE country = 'Deutschland' AND name <> 'M\xC3\xBCller'; ");
    return text;
}

// Latin, CJK and emoji in equal parts.
const std::string& MixedUtf8()
{
    static const std::string text = Repeat("Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                                           "e "
                                           "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAE\xE5\xA4\xA9\xE6\xB0\x97 "
                                           "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89\xF0\x9F\x9A\x80 ");
    return text;
}

std::u16string ToUtf16(const std::string& utf8)
{
    std::u16string out(utf8.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    UConverter* c = ucnv_open("UTF-8", &status);
    const std::int32_t n = ucnv_toUChars(c, out.data(), static_cast<std::int32_t>(out.size()), utf8.data(),
                                         static_cast<std::int32_t>(utf8.size()), &status);
    ucnv_close(c);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

struct IcuConverter
{
    explicit IcuConverter(const char* name)
    {
        UErrorCode status = U_ZERO_ERROR;
        converter = ucnv_open(name, &status);
    }
    ~IcuConverter() { ucnv_close(converter); }
    UConverter* converter;
};

void RunKernel(benchmark::State& state, std::int32_t from, std::int32_t to, const std::string& input)
{
    TranscodeKernel kernel = GetTranscodeKernel(from, to);
    std::vector<unsigned char> out(input.size() * 4 + 64);
    for (auto _ : state)
    {
        TranscodeBuffer source{0, static_cast<std::int32_t>(input.size()),
                               static_cast<std::int32_t>(input.size()),
                               reinterpret_cast<unsigned char*>(const_cast<char*>(input.data())), true};
        TranscodeBuffer target{0, 0, static_cast<std::int32_t>(out.size()), out.data(), true};
        benchmark::DoNotOptimize(kernel(source, target));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void RunIcuToUChars(benchmark::State& state, const char* name, const std::string& input)
{
    IcuConverter c(name);
    std::vector<UChar> out(input.size() + 64);
    for (auto _ : state)
    {
        UErrorCode status = U_ZERO_ERROR;
        benchmark::DoNotOptimize(ucnv_toUChars(c.converter, out.data(), static_cast<std::int32_t>(out.size()),
                                               input.data(), static_cast<std::int32_t>(input.size()),
                                               &status));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void RunIcuFromUChars(benchmark::State& state, const char* name, const std::u16string& input)
{
    IcuConverter c(name);
    std::vector<char> out(input.size() * 4 + 64);
    for (auto _ : state)
    {
        UErrorCode status = U_ZERO_ERROR;
        benchmark::DoNotOptimize(ucnv_fromUChars(c.converter, out.data(),
                                                 static_cast<std::int32_t>(out.size()), input.data(),
                                                 static_cast<std::int32_t>(input.size()), &status));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size() * 2));
}

std::string AsBytes(const std::u16string& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

std::string Swapped(const std::u16string& text)
{
    std::string bytes = AsBytes(text);
    SwapBytes16(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return bytes;
}

std::string Latin1Text()
{
    return Repeat("Stra\xDF"
                  "e, K\xF6ln; \xC9"
                  "cole fran\xE7"
                  "aise, S\xE3o Paulo. 12345 ");
}
} // namespace

#define TRANSCODE_PAIR(family, oursBody, baselineBody)                                                       \
    static void family##_ours(benchmark::State& state)                                                       \
    {                                                                                                        \
        oursBody;                                                                                            \
    }                                                                                                        \
    static void family##_baseline(benchmark::State& state)                                                   \
    {                                                                                                        \
        baselineBody;                                                                                        \
    }                                                                                                        \
    BENCHMARK(family##_ours)->Name(#family "/ours");                                                         \
    BENCHMARK(family##_baseline)->Name(#family "/baseline");

TRANSCODE_PAIR(Utf8ToUtf16_AsciiHeavy, RunKernel(state, 0, 1, AsciiHeavyUtf8()),
               RunIcuToUChars(state, "UTF-8", AsciiHeavyUtf8()))
TRANSCODE_PAIR(Utf8ToUtf16_Mixed, RunKernel(state, 0, 1, MixedUtf8()),
               RunIcuToUChars(state, "UTF-8", MixedUtf8()))
TRANSCODE_PAIR(Utf16ToUtf8_AsciiHeavy, RunKernel(state, 1, 0, AsBytes(ToUtf16(AsciiHeavyUtf8()))),
               RunIcuFromUChars(state, "UTF-8", ToUtf16(AsciiHeavyUtf8())))
TRANSCODE_PAIR(Utf16ToUtf8_Mixed, RunKernel(state, 1, 0, AsBytes(ToUtf16(MixedUtf8()))),
               RunIcuFromUChars(state, "UTF-8", ToUtf16(MixedUtf8())))
TRANSCODE_PAIR(Latin1ToUtf16, RunKernel(state, 5, 1, Latin1Text()),
               RunIcuToUChars(state, "latin1", Latin1Text()))
TRANSCODE_PAIR(Utf16LEToUtf16BE, RunKernel(state, 1, 2, AsBytes(ToUtf16(MixedUtf8()))),
               RunIcuFromUChars(state, "UTF-16BE", ToUtf16(MixedUtf8())))
TRANSCODE_PAIR(Utf16BEToUtf16LE, RunKernel(state, 2, 1, Swapped(ToUtf16(MixedUtf8()))),
               RunIcuToUChars(state, "UTF-16BE", Swapped(ToUtf16(MixedUtf8()))))

namespace
{
// One pair of buffers for every memory case, so that ours and the baseline touch the same
// addresses with the same alignment.
constexpr std::size_t kMemBytes = 16384;
alignas(64) unsigned char g_memFrom[kMemBytes];
alignas(64) unsigned char g_memTo[kMemBytes];

template <std::size_t size, class Copy> void MemCopyCase(benchmark::State& state, Copy copy)
{
    static_assert(size <= kMemBytes);
    std::size_t n = size; // a run-time length, as callers pass it
    benchmark::DoNotOptimize(n);
    std::memset(g_memFrom, 7, n);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(copy(g_memTo, g_memFrom, n));
        benchmark::ClobberMemory();
    }
}

template <std::size_t size, class Fill> void MemFillCase(benchmark::State& state, Fill fill)
{
    static_assert(size <= kMemBytes);
    std::size_t n = size;
    benchmark::DoNotOptimize(n);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(fill(g_memTo, 0xAB, n));
        benchmark::ClobberMemory();
    }
}

template <std::size_t size> void MemCopyOurs(benchmark::State& state)
{
    MemCopyCase<size>(state, [](void* d, const void* s, std::size_t n) { return MemCopy(d, n, s, n); });
}

template <std::size_t size> void MemCopyBaseline(benchmark::State& state)
{
    MemCopyCase<size>(state, [](void* d, const void* s, std::size_t n) { return std::memcpy(d, s, n); });
}

template <std::size_t size> void MemFillOurs(benchmark::State& state)
{
    MemFillCase<size>(state, [](void* d, int v, std::size_t n) { return MemFill(d, v, n); });
}

template <std::size_t size> void MemFillBaseline(benchmark::State& state)
{
    MemFillCase<size>(state, [](void* d, int v, std::size_t n) { return std::memset(d, v, n); });
}
} // namespace

#define MEM_PAIR(size)                                                                                       \
    BENCHMARK(MemCopyOurs<size>)->Name("MemCopy_" #size "/ours");                                            \
    BENCHMARK(MemCopyBaseline<size>)->Name("MemCopy_" #size "/baseline");                                    \
    BENCHMARK(MemFillOurs<size>)->Name("MemFill_" #size "/ours");                                            \
    BENCHMARK(MemFillBaseline<size>)->Name("MemFill_" #size "/baseline");

MEM_PAIR(24)
MEM_PAIR(100)
MEM_PAIR(1000)
MEM_PAIR(16384)
