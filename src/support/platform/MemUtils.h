// The byte copy and fill every layer uses, tuned for the short lengths of single values: short
// lengths are inline moves that cost no call at all; longer lengths go straight to the C
// library's routines, which the loader picks for the processor (wide vectors, streaming stores
// for very long lengths) and which no hand-written 16-byte loop beats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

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

// From 16 bytes: the first and the last 16 x K bytes in registers, K = 1 or 2.
template <int K> inline void CopyEnds16(unsigned char* d, const unsigned char* s, std::size_t n) noexcept
{
    static_assert(K == 1 || K == 2);
    const unsigned char* t = s + n - 16 * K;
    unsigned char* u = d + n - 16 * K;
    const __m128i a = Load16(s);
    const __m128i b = Load16(s + 16 * (K - 1));
    const __m128i e = Load16(t);
    const __m128i f = Load16(t + 16 * (K - 1));
    Store16(d, a);
    Store16(d + 16 * (K - 1), b);
    Store16(u, e);
    Store16(u + 16 * (K - 1), f);
}

// The first and the last 16 x K bytes, K = 1, 2 or 4.
template <int K> inline void FillEnds16(unsigned char* d, unsigned char value, std::size_t n) noexcept
{
    const __m128i v = _mm_set1_epi8(static_cast<char>(value));
    unsigned char* u = d + n - 16 * K;
    for (int k = 0; k < K; ++k)
    {
        Store16(d + 16 * k, v);
        Store16(u + 16 * k, v);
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
    else if (n > 32)
    {
        CopyEnds16<2>(d, s, n);
    }
    else if (n >= 16)
    {
        CopyEnds16<1>(d, s, n);
    }
    else if (n >= 8)
    {
        CopyEnds<std::uint64_t>(d, s, n);
    }
    else if (n >= 4)
    {
        CopyEnds<std::uint32_t>(d, s, n);
    }
    else if (n >= 2)
    {
        CopyEnds<std::uint16_t>(d, s, n);
    }
    else if (n == 1)
    {
        d[0] = s[0];
    }
    return destination;
}

// Writes the byte value into the first n bytes; returns the buffer.
inline void* MemFill(void* buffer, int value, std::size_t n) noexcept
{
    using namespace MemDetail;
    auto* d = static_cast<unsigned char*>(buffer);
    const auto pattern = static_cast<unsigned char>(value);
    if (n > kInlineFillLimit)
    {
        std::memset(d, value, n);
    }
    else if (n > 64)
    {
        FillEnds16<4>(d, pattern, n);
    }
    else if (n > 32)
    {
        FillEnds16<2>(d, pattern, n);
    }
    else if (n >= 16)
    {
        FillEnds16<1>(d, pattern, n);
    }
    else if (n >= 8)
    {
        FillEnds<std::uint64_t>(d, pattern, n);
    }
    else if (n >= 4)
    {
        FillEnds<std::uint32_t>(d, pattern, n);
    }
    else if (n >= 2)
    {
        FillEnds<std::uint16_t>(d, pattern, n);
    }
    else if (n == 1)
    {
        d[0] = static_cast<unsigned char>(value);
    }
    return buffer;
}
} // namespace Orvane::Support
