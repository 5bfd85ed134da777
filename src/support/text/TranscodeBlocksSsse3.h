// The UTF-16 to UTF-8 run for processors with SSSE3 (internal to the transcoding kernels): 8 units
// below U+0800, or 4 units outside the surrogates, whatever their mix of 1-, 2- and 3-byte
// characters, are encoded together and packed with one byte shuffle. Mixed text (Latin, CJK, punctuation)
// otherwise costs a data-dependent branch per character.
#pragma once

#include "support/text/TranscodeBlocks.h"

#include <array>
#include <tmmintrin.h>

namespace Orvane::Support::Transcode
{
// How to pack the bytes that lanes hold from their first byte on: the shuffle that moves them
// together and the number of bytes kept.
struct Utf8Packing
{
    alignas(16) std::array<Byte, 16> shuffle{};
    Byte length = 0;
};

// A table of packings over lanes of Width bytes: for each key, bytesKept (key, lane) of each lane
// from its first byte on.
template <int Width, int Lanes, class BytesKept>
constexpr std::array<Utf8Packing, 256> BuildPackings(BytesKept bytesKept)
{
    std::array<Utf8Packing, 256> table{};
    for (int key = 0; key < 256; ++key)
    {
        Utf8Packing& p = table[static_cast<std::size_t>(key)];
        p.shuffle.fill(0x80); // zero
        int out = 0;
        for (int lane = 0; lane < Lanes; ++lane)
        {
            for (int k = 0; k < bytesKept(key, lane); ++k)
            {
                p.shuffle[static_cast<std::size_t>(out++)] = static_cast<Byte>(Width * lane + k);
            }
        }
        p.length = static_cast<Byte>(out);
    }
    return table;
}

// 4 lanes of 32 bits holding 1 to 3 UTF-8 bytes, keyed by their "at least U+0080" bits (low
// nibble) and "at least U+0800" bits (high nibble).
inline constexpr std::array<Utf8Packing, 256> kUtf8Packings = BuildPackings<4, 4>(
    [](int key, int lane) { return 1 + ((key >> lane) & 1) + ((key >> (lane + 4)) & 1); });

// 8 lanes of 16 bits holding 1 or 2 UTF-8 bytes, keyed by the lanes that hold only 1 (ASCII).
inline constexpr std::array<Utf8Packing, 256> kShortUtf8Packings =
    BuildPackings<2, 8>([](int key, int lane) { return ((key >> lane) & 1) ? 1 : 2; });

// 8 lanes of 16 bits, keyed by the lanes to keep.
inline constexpr std::array<Utf8Packing, 256> kLaneKeeps =
    BuildPackings<2, 8>([](int key, int lane) { return ((key >> lane) & 1) ? 2 : 0; });

[[gnu::target("ssse3"), gnu::always_inline]] inline void Pack(BlockCursor& c, __m128i bytes,
                                                              const Utf8Packing& packing)
{
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(packing.shuffle.data()));
    c.Store(0, _mm_shuffle_epi8(bytes, shuffle));
    c.out += packing.length;
}

// Eight units below U+0800 encoded to UTF-8 (1 or 2 bytes each); writes 16 bytes, 8 to 16 count.
// asciiLanes has all bits set in the lanes below U+0080.
[[gnu::target("ssse3"), gnu::always_inline]] inline void EncodeUtf8Octet(BlockCursor& c, __m128i v,
                                                                         __m128i asciiLanes)
{
    const __m128i lead = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0x00C0));
    const __m128i trail =
        _mm_slli_epi16(_mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x003F)), _mm_set1_epi16(0x0080)), 8);
    const __m128i words =
        _mm_or_si128(_mm_and_si128(asciiLanes, v), _mm_andnot_si128(asciiLanes, _mm_or_si128(lead, trail)));
    const int ascii = _mm_movemask_epi8(_mm_packs_epi16(asciiLanes, _mm_setzero_si128()));
    Pack(c, words, kShortUtf8Packings[static_cast<std::size_t>(ascii)]);
    c.in += 16;
}

// Four units (in 32-bit lanes, none a surrogate) encoded to UTF-8 at the target's end; writes 16
// bytes, of which 4 to 12 count.
[[gnu::target("ssse3"), gnu::always_inline]] inline void EncodeUtf8Quad(BlockCursor& c, __m128i u)
{
    const __m128i low6 = _mm_set1_epi32(0x3F);
    const __m128i middle = _mm_and_si128(_mm_srli_epi32(u, 6), low6);
    const __m128i last = _mm_and_si128(u, low6);
    const __m128i two =
        _mm_or_si128(_mm_or_si128(_mm_srli_epi32(u, 6), _mm_slli_epi32(last, 8)), _mm_set1_epi32(0x80C0));
    const __m128i three = _mm_or_si128(_mm_or_si128(_mm_srli_epi32(u, 12), _mm_slli_epi32(middle, 8)),
                                       _mm_or_si128(_mm_slli_epi32(last, 16), _mm_set1_epi32(0x8080E0)));
    const __m128i atLeast80 = _mm_cmpgt_epi32(u, _mm_set1_epi32(0x7F));
    const __m128i atLeast800 = _mm_cmpgt_epi32(u, _mm_set1_epi32(0x7FF));
    const __m128i words =
        _mm_or_si128(_mm_andnot_si128(atLeast80, u),
                     _mm_or_si128(_mm_and_si128(_mm_andnot_si128(atLeast800, atLeast80), two),
                                  _mm_and_si128(atLeast800, three)));
    const int key =
        _mm_movemask_ps(_mm_castsi128_ps(atLeast80)) | (_mm_movemask_ps(_mm_castsi128_ps(atLeast800)) << 4);
    Pack(c, words, kUtf8Packings[static_cast<std::size_t>(key)]);
    c.in += 8;
}

// Up to 16 bytes of UTF-8 characters of 1 to 3 bytes (Latin, Greek, Cyrillic, CJK, ...) in any
// mix, decoded to UTF-16LE: the block ends before a four-byte character, and a character cut by
// its end waits for the next block. Writes up to 32 bytes. Declines, writing nothing, when the
// first byte starts a four-byte character or the block holds a sequence that is not well formed
// (the scalar steps then find and report it).
[[gnu::target("ssse3"), gnu::always_inline]] inline bool DecodeShortUtf8(BlockCursor& c, __m128i v,
                                                                         unsigned nonAscii)
{
    const auto bytesWhere = [&](int mask, int value)
    {
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(mask))),
                                             _mm_set1_epi8(static_cast<char>(value)))));
    };
    unsigned continuations = bytesWhere(0xC0, 0x80);
    // Two-byte leads 0xC2 to 0xDF (110xxxxx but not the overlong 0xC0 and 0xC1), three-byte leads
    // 0xE0 to 0xEF.
    unsigned leads2 = bytesWhere(0xE0, 0xC0) & ~bytesWhere(0xFE, 0xC0);
    unsigned leads3 = bytesWhere(0xF0, 0xE0);
    // The block ends before the first byte of a four-byte character (or a byte never valid), and
    // before a lead whose trail bytes are not all in it.
    const unsigned other = nonAscii & ~(continuations | leads2 | leads3);
    std::int32_t bytes = other != 0 ? __builtin_ctz(other) : 16;
    if (bytes >= 1 && (((leads2 | leads3) >> (bytes - 1)) & 1))
    {
        bytes -= 1;
    }
    else if (bytes >= 2 && ((leads3 >> (bytes - 2)) & 1))
    {
        bytes -= 2;
    }
    if (bytes == 0)
    {
        return false;
    }
    const unsigned inBlock = (1u << bytes) - 1;
    continuations &= inBlock;
    leads2 &= inBlock;
    leads3 &= inBlock;
    if (continuations != ((leads2 << 1) | (leads3 << 1) | (leads3 << 2)))
    {
        return false; // a lead without its trail bytes, or a trail byte without its lead
    }
    // Every byte with the two after it, as 16-bit lanes; lanes of trail bytes are dropped.
    const __m128i zero = _mm_setzero_si128();
    const __m128i second = _mm_srli_si128(v, 1);
    const __m128i third = _mm_srli_si128(v, 2);
    const __m128i firsts[2] = {_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero)};
    const __m128i seconds[2] = {_mm_unpacklo_epi8(second, zero), _mm_unpackhi_epi8(second, zero)};
    const __m128i thirds[2] = {_mm_unpacklo_epi8(third, zero), _mm_unpackhi_epi8(third, zero)};
    const __m128i low6 = _mm_set1_epi16(0x3F);
    __m128i units[2];
    __m128i wrong[2];
    for (int h = 0; h < 2; ++h)
    {
        const __m128i a = firsts[h];
        const __m128i b = _mm_and_si128(seconds[h], low6);
        const __m128i ascii = _mm_cmpgt_epi16(_mm_set1_epi16(0x80), a);
        const __m128i isThree = _mm_cmpgt_epi16(a, _mm_set1_epi16(0xDF));
        const __m128i two = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(a, _mm_set1_epi16(0x1F)), 6), b);
        const __m128i three = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(a, 12), _mm_slli_epi16(b, 6)),
                                           _mm_and_si128(thirds[h], low6));
        units[h] = _mm_or_si128(_mm_and_si128(ascii, a),
                                _mm_andnot_si128(ascii, _mm_or_si128(_mm_and_si128(isThree, three),
                                                                     _mm_andnot_si128(isThree, two))));
        // Three-byte forms below U+0800 (overlong) or in the surrogates are not UTF-8.
        const __m128i top = _mm_and_si128(three, _mm_set1_epi16(static_cast<short>(0xF800)));
        wrong[h] = _mm_and_si128(
            isThree, _mm_or_si128(_mm_cmpeq_epi16(top, zero),
                                  _mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800)))));
    }
    if ((static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(wrong[0], wrong[1]))) & leads3) != 0)
    {
        return false;
    }
    const unsigned keep = ~continuations & inBlock;
    for (int h = 0; h < 2; ++h)
    {
        Pack(c, units[h], kLaneKeeps[(keep >> (8 * h)) & 0xFF]);
    }
    c.in += bytes;
    return true;
}

// Utf8ToUtf16Run with mixed blocks of 1- to 3-byte characters decoded together; the same output and the
// same stops.
[[gnu::target("ssse3")]] inline bool Utf8ToUtf16RunSsse3(BlockCursor& cursor)
{
    BlockCursor c = cursor; // a local copy, kept in registers across the stores
    bool more = true;
    while (more && c.Has(16, 32))
    {
        const __m128i v = c.Load();
        const unsigned nonAscii = static_cast<unsigned>(_mm_movemask_epi8(v));
        // A block that starts with a four-byte character goes straight to the scalar steps.
        more = (nonAscii != 0 && c.src[c.in] < 0xF0 && DecodeShortUtf8(c, v, nonAscii)) ||
               Utf8ToUtf16Step(c, v, nonAscii);
    }
    cursor = c;
    return false;
}

// Utf16ToUtf8Run with mixed groups encoded together; the same output and the same stops.
[[gnu::target("ssse3")]] inline bool Utf16ToUtf8RunSsse3(BlockCursor& cursor)
{
    // A local copy: the caller's cursor would be reloaded from memory after every store.
    BlockCursor c = cursor;
    const auto done = [&]
    {
        cursor = c;
        return false;
    };
    while (c.Has(16, 48))
    {
        const __m128i v = c.Load();
        const __m128i zero = _mm_setzero_si128();
        const __m128i asciiLanes =
            _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
        if (_mm_movemask_epi8(asciiLanes) == 0xFFFF)
        {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(c.dst + c.out), _mm_packus_epi16(v, v));
            c.in += 16;
            c.out += 8;
            continue;
        }
        const __m128i below800 =
            _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800))), zero);
        if (_mm_movemask_epi8(below800) == 0xFFFF)
        {
            EncodeUtf8Octet(c, v, asciiLanes);
            continue;
        }
        const __m128i surrogate =
            _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800))),
                            _mm_set1_epi16(static_cast<short>(0xD800)));
        unsigned surrogates = static_cast<unsigned>(_mm_movemask_epi8(surrogate));
        if ((surrogates & 0x00FF) == 0)
        {
            EncodeUtf8Quad(c, _mm_unpacklo_epi16(v, zero));
            if ((surrogates & 0xFF00) == 0)
            {
                EncodeUtf8Quad(c, _mm_unpackhi_epi16(v, zero));
                continue;
            }
            surrogates >>= 8;
        }
        // One character at a time up to and including the quad's last surrogate (a pair that
        // starts there ends past it); the units after it start the next group.
        const std::int32_t lastSurrogate = (31 - __builtin_clz(surrogates & 0xFF)) / 2; // unit 0 to 3
        const std::int32_t scalarEnd = c.in + 2 * (lastSurrogate + 1);
        while (c.in < scalarEnd)
        {
            if (!EncodeUtf8Char(c))
            {
                return done();
            }
        }
    }
    return done();
}
} // namespace Orvane::Support::Transcode
