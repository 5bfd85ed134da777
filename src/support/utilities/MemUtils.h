// The byte copy and fill every layer uses, tuned for the short lengths of single values: short
// lengths are inline moves that cost no call at all; longer lengths go straight to the C
// library's routines, which the loader picks for the processor (wide vectors, streaming stores
// for very long lengths) and which no hand-written 16-byte loop beats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <type_traits>

namespace Orvane::Support
{
namespace MemDetail
{
// Filling up to 128 bytes inline beats the library; copying beyond 64 bytes does not (its
// 32-byte moves need half the stores of 16-byte ones), so longer copies call it at once.
inline constexpr std::size_t kInlineCopyLimit = 64;
inline constexpr std::size_t kInlineFillLimit = 128;

inline __m128i Load16(const unsigned char* p) noexcept
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store16(unsigned char* p, __m128i v) noexcept
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Below 16 bytes: the first and the last W bytes as integers; together they cover every length
// from W to 2W, and both are read before either is written.
template <class Word> inline void CopyEnds(unsigned char* d, const unsigned char* s, std::size_t n) noexcept
{
    Word head;
    Word tail;
    std::memcpy(&head, s, sizeof(Word));
    std::memcpy(&tail, s + n - sizeof(Word), sizeof(Word));
    std::memcpy(d, &head, sizeof(Word));
    std::memcpy(d + n - sizeof(Word), &tail, sizeof(Word));
}

template <class Word> inline void FillEnds(unsigned char* d, unsigned char value, std::size_t n) noexcept
{
    const Word word = static_cast<Word>(0x0101010101010101ULL * value);
    std::memcpy(d, &word, sizeof(Word));
    std::memcpy(d + n - sizeof(Word), &word, sizeof(Word));
}

// From 16 bytes: the first and the last 16 x K bytes in registers.
template <int K> inline void CopyEnds16(unsigned char* d, const unsigned char* s, std::size_t n) noexcept
{
    __m128i head[K];
    __m128i tail[K];
    for (int k = 0; k < K; ++k)
    {
        head[k] = Load16(s + 16 * k);
        tail[k] = Load16(s + n - 16 * (K - k));
    }
    for (int k = 0; k < K; ++k)
    {
        Store16(d + 16 * k, head[k]);
        Store16(d + n - 16 * (K - k), tail[k]);
    }
}

template <int K> inline void FillEnds16(unsigned char* d, unsigned char value, std::size_t n) noexcept
{
    const __m128i v = _mm_set1_epi8(static_cast<char>(value));
    for (int k = 0; k < K; ++k)
    {
        Store16(d + 16 * k, v);
        Store16(d + n - 16 * (K - k), v);
    }
}

// The one length class of n, from 1 to 128 bytes: wide (K) from 16 bytes on (K = 1, 2 or 4
// registers from each end), narrow (Word) below (the widest Word that fits, from each end).
template <class Wide, class Narrow> inline void ByLength(std::size_t n, Wide wide, Narrow narrow) noexcept
{
    if (n > 64)
    {
        wide(std::integral_constant<int, 4>());
    }
    else if (n > 32)
    {
        wide(std::integral_constant<int, 2>());
    }
    else if (n >= 16)
    {
        wide(std::integral_constant<int, 1>());
    }
    else if (n >= 8)
    {
        narrow(std::uint64_t());
    }
    else if (n >= 4)
    {
        narrow(std::uint32_t());
    }
    else if (n >= 2)
    {
        narrow(std::uint16_t());
    }
    else if (n == 1)
    {
        narrow(std::uint8_t());
    }
}
} // namespace MemDetail

// Copies n bytes; the ranges must not overlap. The caller guarantees that n fits the
// destination capacity, which documents the destination's size. Returns the destination.
inline void* MemCopy(void* destination, std::size_t, const void* source, std::size_t n) noexcept
{
    using namespace MemDetail;
    auto* d = static_cast<unsigned char*>(destination);
    const auto* s = static_cast<const unsigned char*>(source);
    if (n > kInlineCopyLimit)
    {
        std::memcpy(d, s, n);
    }
    else
    {
        ByLength(
            n, [&](auto k) { CopyEnds16<decltype(k)::value>(d, s, n); },
            [&](auto word) { CopyEnds<decltype(word)>(d, s, n); });
    }
    return destination;
}

// Writes the byte value into the first n bytes; returns the buffer.
inline void* MemFill(void* buffer, int value, std::size_t n) noexcept
{
    using namespace MemDetail;
    auto* d = static_cast<unsigned char*>(buffer);
    const auto byte = static_cast<unsigned char>(value);
    if (n > kInlineFillLimit)
    {
        std::memset(d, value, n);
    }
    else
    {
        ByLength(
            n, [&](auto k) { FillEnds16<decltype(k)::value>(d, byte, n); },
            [&](auto word) { FillEnds<decltype(word)>(d, byte, n); });
    }
    return buffer;
}
} // namespace Orvane::Support
