/*
 * Copies and fills byte ranges. From kLibraryThreshold bytes on, both functions hand the whole job
 * to memcpy or memset. Shorter lengths start with OddParts, which uses up the length modulo 16,
 * and finish with unaligned 16-byte moves that end exactly at n.
 */
#include "support/platform/MemUtils.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Orvane::Support
{
namespace
{
using Byte = unsigned char;

// Copies (or fills) the parts of n below 16 from the front: 1, 2, 4, then 8 bytes.
template <class Step>
inline std::size_t OddParts(std::size_t n, Step step)
{
    // The low four bits of n choose the widths, and the returned offset is n modulo 16. For n = 29
    // the steps run at offsets 0 (1 byte), 1 (4 bytes) and 5 (8 bytes), and 13 is returned. A
    // multiple of 16, or 0, takes no step.
    std::size_t done = 0;
    if (n & 1)
    {
        step(done, std::integral_constant<int, 1>());
        done += 1;
    }
    if (n & 2)
    {
        step(done, std::integral_constant<int, 2>());
        done += 2;
    }
    if (n & 4)
    {
        step(done, std::integral_constant<int, 4>());
        done += 4;
    }
    if (n & 8)
    {
        step(done, std::integral_constant<int, 8>());
        done += 8;
    }
    return done;
}

// From this length on the C library's wide-vector routines (chosen for the processor at load)
// beat 16-byte moves; below it the inline steps avoid the call.
constexpr std::size_t kLibraryThreshold = 64;

// Large copies stream in 64-byte blocks, fetching the source 192 bytes ahead.
constexpr std::size_t kBlockThreshold = 271;
constexpr std::size_t kPrefetchDistance = 192;
} // namespace

void* MemCopy(void* destination, std::size_t, const void* source, std::size_t n) noexcept
{
    if (n >= kLibraryThreshold)
    {
        return std::memcpy(destination, source, n);
    }
    auto* d = static_cast<Byte*>(destination);
    const auto* s = static_cast<const Byte*>(source);
    // The width arrives as a type, so width() is a constant and memcpy has a fixed size that the
    // compiler can turn into a plain load and store.
    std::size_t i = OddParts(n, [&](std::size_t at, auto width) { std::memcpy(d + at, s + at, width()); });
    std::size_t remaining = n - i;
    if (remaining >= kBlockThreshold)
    {
        for (std::size_t blocks = (remaining - kPrefetchDistance) / 64; blocks > 0; --blocks)
        {
            _mm_prefetch(reinterpret_cast<const char*>(s + i + kPrefetchDistance), _MM_HINT_NTA);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 32));
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 48));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 16), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 32), c);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 48), e);
            i += 64;
        }
    }
    // What is left is a multiple of 16, so no move runs past n: 29 bytes leave one move, from 13
    // to 29.
    for (; i < n; i += 16)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    }
    return destination;
}

void* MemFill(void* buffer, int value, std::size_t n) noexcept
{
    if (n >= kLibraryThreshold)
    {
        return std::memset(buffer, value, n);
    }
    auto* d = static_cast<Byte*>(buffer);
    // The cast keeps only the low byte, as memset does, and the product repeats it in all eight
    // bytes: 0xAB gives 0xABABABABABABABAB. OddParts can therefore store the first 1, 2, 4 or 8
    // bytes of the same pattern.
    const std::uint64_t pattern = 0x0101010101010101ULL * static_cast<Byte>(value);
    std::size_t i = OddParts(n, [&](std::size_t at, auto width) { std::memcpy(d + at, &pattern, width()); });
    const __m128i v = _mm_set1_epi8(static_cast<char>(value));
    for (; i < n; i += 16)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
    }
    return buffer;
}
} // namespace Orvane::Support
