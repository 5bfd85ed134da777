// SSE2 16-byte blocks of the transcoding kernels (internal). Each block handles one run the
// scalar loop would handle character by character and writes exactly what it would write; a
// block that meets a character it cannot handle writes nothing and leaves it to the scalar loop.
#pragma once

#include "support/text/TranscodeCodecs.h"

#include <emmintrin.h>

namespace Orvane::Support::Transcode
{
// Whether the blocks that need SSSE3 run: the processor has it and EnableSsse3TranscodeBlocks did
// not turn them off.
bool UseSsse3Blocks() noexcept;

// Cursor over the source and target while blocks run. The offsets are held by value: the blocks
// store through byte pointers, which the compiler must assume may alias any int it can reach
// through a reference, so referenced offsets would be reloaded after every store.
struct BlockCursor
{
    const Byte* src;
    std::int32_t in;
    std::int32_t end;
    Byte* dst;
    std::int32_t out;
    std::int32_t capacity;

    bool Has(std::int32_t sourceBytes, std::int32_t targetBytes) const
    {
        return end - in >= sourceBytes && capacity - out >= targetBytes;
    }
    __m128i Load() const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + in)); }
    void Store(std::int32_t offset, __m128i v) const
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + out + offset), v);
    }
};

// 16 source bytes of ASCII (byte sources) widened to 16-bit or 32-bit units.
template <int TargetUnit> inline bool WidenBytes(BlockCursor& c, bool asciiOnly)
{
    if (!c.Has(16, 16 * TargetUnit))
    {
        return false;
    }
    const __m128i v = c.Load();
    if (asciiOnly && _mm_movemask_epi8(v) != 0)
    {
        return false;
    }
    const __m128i zero = _mm_setzero_si128();
    if constexpr (TargetUnit == 1)
    {
        c.Store(0, v);
    }
    else if constexpr (TargetUnit == 2)
    {
        c.Store(0, _mm_unpacklo_epi8(v, zero));
        c.Store(16, _mm_unpackhi_epi8(v, zero));
    }
    else
    {
        const __m128i lo = _mm_unpacklo_epi8(v, zero);
        const __m128i hi = _mm_unpackhi_epi8(v, zero);
        c.Store(0, _mm_unpacklo_epi16(lo, zero));
        c.Store(16, _mm_unpackhi_epi16(lo, zero));
        c.Store(32, _mm_unpacklo_epi16(hi, zero));
        c.Store(48, _mm_unpackhi_epi16(hi, zero));
    }
    c.in += 16;
    c.out += 16 * TargetUnit;
    return true;
}

// 8 UTF-16 units below the limit (0x80 for ASCII, 0x100 for Latin-1) narrowed to bytes.
inline bool NarrowUnits16(BlockCursor& c, std::uint16_t limit)
{
    if (!c.Has(16, 8))
    {
        return false;
    }
    const __m128i v = c.Load();
    const __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(~(limit - 1))));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
    {
        return false;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(c.dst + c.out), _mm_packus_epi16(v, v));
    c.in += 16;
    c.out += 8;
    return true;
}

// 4 UTF-32 units below 0x80 narrowed to bytes.
inline bool NarrowUnits32(BlockCursor& c)
{
    if (!c.Has(16, 4))
    {
        return false;
    }
    const __m128i v = c.Load();
    const __m128i high = _mm_and_si128(v, _mm_set1_epi32(~0x7F));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) != 0xFFFF)
    {
        return false;
    }
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(v, v), v);
    const std::uint32_t four = static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed));
    Store32(c.dst + c.out, four);
    c.in += 16;
    c.out += 4;
    return true;
}

// 8 two-byte UTF-8 sequences (U+0080 to U+07FF) decoded to 8 UTF-16 units.
inline bool DecodeUtf8Pairs(BlockCursor& c)
{
    if (!c.Has(16, 16))
    {
        return false;
    }
    const __m128i v = c.Load(); // each 16-bit lane: lead in the low byte, trail in the high byte
    const __m128i shape = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xC0E0)));
    const __m128i leadBits = _mm_and_si128(v, _mm_set1_epi16(0x001E)); // lead 0xC0/0xC1 is overlong
    const __m128i okShape = _mm_cmpeq_epi16(shape, _mm_set1_epi16(static_cast<short>(0x80C0)));
    const __m128i overlong = _mm_cmpeq_epi16(leadBits, _mm_setzero_si128());
    if (_mm_movemask_epi8(_mm_andnot_si128(overlong, okShape)) != 0xFFFF)
    {
        return false;
    }
    const __m128i high = _mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x001F)), 6);
    const __m128i low = _mm_srli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x3F00)), 8);
    c.Store(0, _mm_or_si128(high, low));
    c.in += 16;
    c.out += 16;
    return true;
}

// 8 UTF-16 units from U+0080 to U+07FF encoded as 8 two-byte UTF-8 sequences.
inline bool EncodeUtf8Pairs(BlockCursor& c)
{
    if (!c.Has(16, 16))
    {
        return false;
    }
    const __m128i v = c.Load();
    const __m128i below80 =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128());
    const __m128i below800 =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800))), _mm_setzero_si128());
    if (_mm_movemask_epi8(_mm_andnot_si128(below80, below800)) != 0xFFFF)
    {
        return false;
    }
    const __m128i lead = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0x00C0));
    const __m128i trail =
        _mm_slli_epi16(_mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x003F)), _mm_set1_epi16(0x0080)), 8);
    c.Store(0, _mm_or_si128(lead, trail));
    c.in += 16;
    c.out += 16;
    return true;
}

// 8 UTF-16 units, bytes swapped from one byte order to the other. Surrogates must pair: a high
// surrogate in the last lane waits for the next block, any other unpaired one stops the block.
template <bool SourceBigEndian> inline bool SwapUnits16(BlockCursor& c)
{
    if (!c.Has(16, 16))
    {
        return false;
    }
    const __m128i v = c.Load();
    const __m128i swapped = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    const __m128i top =
        _mm_and_si128(SourceBigEndian ? swapped : v, _mm_set1_epi16(static_cast<short>(0xFC00)));
    const __m128i zero = _mm_setzero_si128();
    const __m128i high = _mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800)));
    const __m128i low = _mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xDC00)));
    unsigned highBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(high, zero)));
    const unsigned lowBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, zero)));
    std::int32_t units = 8;
    if (highBits & 0x80)
    {
        units = 7;
        highBits &= 0x7F;
    }
    if ((lowBits & ((1u << units) - 1)) != (highBits << 1))
    {
        return false;
    }
    c.Store(0, swapped);
    c.in += 2 * units;
    c.out += 2 * units;
    return true;
}

// One UTF-8 character that is not ASCII, decoded to UTF-16LE without the bounds checks of the
// scalar decoder: the caller keeps at least 4 source bytes and 4 target bytes in reach. Rejects
// exactly what the scalar decoder rejects, writing nothing, so that it reports the error.
inline bool DecodeUtf8Char(BlockCursor& c)
{
    const Byte* p = c.src + c.in;
    const Byte b0 = p[0];
    if (b0 < 0xE0)
    {
        if (b0 < 0xC2 || !IsContinuation(p[1]))
        {
            return false;
        }
        Store16(c.dst + c.out, std::uint16_t(((b0 & 0x1F) << 6) | (p[1] & 0x3F)));
        c.in += 2;
        c.out += 2;
        return true;
    }
    if (b0 < 0xF0)
    {
        if (!IsContinuation(p[1]) || !IsContinuation(p[2]))
        {
            return false;
        }
        const std::uint32_t cp = ((b0 & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            return false;
        }
        Store16(c.dst + c.out, std::uint16_t(cp));
        c.in += 3;
        c.out += 2;
        return true;
    }
    if (b0 > 0xF4 || !IsContinuation(p[1]) || !IsContinuation(p[2]) || !IsContinuation(p[3]))
    {
        return false;
    }
    const std::uint32_t cp =
        ((b0 & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    if (cp < 0x10000 || cp > kMaxCodePoint)
    {
        return false;
    }
    Store16(c.dst + c.out, std::uint16_t(0xD800 + ((cp - 0x10000) >> 10)));
    Store16(c.dst + c.out + 2, std::uint16_t(0xDC00 + (cp & 0x3FF)));
    c.in += 4;
    c.out += 4;
    return true;
}

// UTF-8 to UTF-16LE while 16 source bytes and 32 target bytes remain: ASCII is widened 16 bytes
// at a time (a block with a non-ASCII byte still widens the ASCII before it), runs of two-byte
// characters go 8 at a time, any other character one at a time without leaving the run.
// Returns false at the first character it cannot take (an invalid one or the end of room).
// One step of Utf8ToUtf16Run on the 16 bytes v at the source's begin (nonAscii: their high bits).
[[gnu::always_inline]] inline bool Utf8ToUtf16Step(BlockCursor& c, __m128i v, unsigned nonAscii)
{
    if ((nonAscii & 1u) == 0)
    {
        const __m128i zero = _mm_setzero_si128();
        c.Store(0, _mm_unpacklo_epi8(v, zero));
        c.Store(16, _mm_unpackhi_epi8(v, zero));
        const std::int32_t ascii = nonAscii == 0 ? 16 : __builtin_ctz(nonAscii);
        c.in += ascii;
        c.out += 2 * ascii;
        return true;
    }
    if (c.src[c.in] < 0xE0 && DecodeUtf8Pairs(c))
    {
        return true;
    }
    do
    {
        if (!DecodeUtf8Char(c))
        {
            return false;
        }
    } while (c.src[c.in] >= 0x80 && c.Has(16, 32));
    return true;
}

inline bool Utf8ToUtf16Run(BlockCursor& c)
{
    while (c.Has(16, 32))
    {
        const __m128i v = c.Load();
        if (!Utf8ToUtf16Step(c, v, static_cast<unsigned>(_mm_movemask_epi8(v))))
        {
            return false;
        }
    }
    return false;
}

// One UTF-16LE character encoded to UTF-8 without bounds checks: the caller keeps 4 source bytes
// (when the unit is a high surrogate) and 4 target bytes in reach. A unit outside the surrogates
// is encoded without branches on its size (mixed text would mispredict them): all three forms
// are built and the right one written as 4 bytes, of which 1 to 3 count. Rejects an unpaired
// surrogate, writing nothing.
inline bool EncodeUtf8Char(BlockCursor& c)
{
    const std::uint32_t u = Load16(c.src + c.in);
    Byte* out = c.dst + c.out;
    if ((u & 0xF800) != 0xD800)
    {
        const std::uint32_t one = u;
        const std::uint32_t two = 0x80C0 | (u >> 6) | ((u & 0x3F) << 8);
        const std::uint32_t three = 0x8080E0 | (u >> 12) | (((u >> 6) & 0x3F) << 8) | ((u & 0x3F) << 16);
        const std::int32_t size = 1 + (u >= 0x80) + (u >= 0x800);
        Store32(out, size == 1 ? one : size == 2 ? two : three);
        c.in += 2;
        c.out += size;
        return true;
    }
    if (c.end - c.in < 4)
    {
        return false;
    }
    const std::uint16_t low = Load16(c.src + c.in + 2);
    if (u > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
    {
        return false;
    }
    const std::uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00u);
    out[0] = Byte(0xF0 | (cp >> 18));
    out[1] = Byte(0x80 | ((cp >> 12) & 0x3F));
    out[2] = Byte(0x80 | ((cp >> 6) & 0x3F));
    out[3] = Byte(0x80 | (cp & 0x3F));
    c.in += 4;
    c.out += 4;
    return true;
}

// UTF-16LE to UTF-8 while 16 source bytes and 48 target bytes remain: 8 ASCII units are narrowed
// at a time, 8 two-byte characters encoded at a time, and any other group of 8 units goes one
// character at a time. Returns false at the first character it cannot take (an invalid one or
// the end of room).
inline bool Utf16ToUtf8Run(BlockCursor& c)
{
    while (c.Has(16, 48))
    {
        if (NarrowUnits16(c, 0x80) || EncodeUtf8Pairs(c))
        {
            continue;
        }
        // A pair that starts in the last unit may end past the 16 bytes.
        const std::int32_t groupEnd = c.in + 16;
        while (c.in < groupEnd)
        {
            if (!EncodeUtf8Char(c))
            {
                return false;
            }
        }
    }
    return false;
}

// 8 ASCII bytes of a byte source, each written as one unit of the target.
template <int TargetUnit> inline bool AsciiStep8(BlockCursor& c)
{
    if (!c.Has(8, 8 * TargetUnit))
    {
        return false;
    }
    std::uint64_t word;
    std::memcpy(&word, c.src + c.in, 8);
    if ((word & 0x8080808080808080ULL) != 0)
    {
        return false;
    }
    for (int k = 0; k < 8; ++k)
    {
        const Byte b = c.src[c.in + k];
        if constexpr (TargetUnit == 1)
        {
            c.dst[c.out + k] = b;
        }
        else if constexpr (TargetUnit == 2)
        {
            Store16(c.dst + c.out + 2 * k, b);
        }
        else
        {
            Store32(c.dst + c.out + 4 * k, b);
        }
    }
    c.in += 8;
    c.out += 8 * TargetUnit;
    return true;
}
} // namespace Orvane::Support::Transcode
