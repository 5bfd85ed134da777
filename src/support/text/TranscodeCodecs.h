// Scalar decoders and encoders of the kernel encodings (internal to the transcoding kernels).
// A decoder reads one character from [p, p + avail) and reports TRANSCODE_OK, _INVALID or
// _INCOMPLETE; an encoder tells the size of a character and writes it.
#pragma once

#include "support/text/TranscodeKernels.h"

#include <cstdint>
#include <cstring>

namespace Orvane::Support::Transcode
{
using Byte = unsigned char;

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr Byte kSubstitute = 0x1A; // what a single-byte target gets for what it lacks
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

// The four load and store helpers copy through memcpy because text may start at an odd address,
// where a cast pointer would be undefined behaviour. Values are in the processor's byte order, so
// the little-endian codecs rely on a little-endian processor.
inline std::uint16_t Load16(const Byte* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline std::uint32_t Load32(const Byte* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store16(Byte* p, std::uint16_t v)
{
    std::memcpy(p, &v, 2);
}

inline void Store32(Byte* p, std::uint32_t v)
{
    std::memcpy(p, &v, 4);
}

inline bool IsContinuation(Byte b)
{
    return (b & 0xC0) == 0x80;
}

// Windows-1252 bytes 0x80 to 0x9F; the five the code page lacks map to the C1 control of their
// own value, so that every byte decodes.
inline constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each codec offers the same static members (kUnit, the bytes in a code unit, with Decode, Size
// and Write), so a template can take one in place of another. Size has to equal what Write returns
// for the same character, or room reckoned from it would be wrong.
struct Utf8
{
    static constexpr int kUnit = 1;
    // Shortest form only; surrogates and values above U+10FFFF are invalid. A cut sequence is
    // incomplete only while every byte present can still begin a valid character.
    static std::int32_t Decode(const Byte* p, std::int32_t avail, char32_t& cp, std::int32_t& len)
    {
        // The first byte is read unchecked, so avail must be at least 1. The character is set only
        // on success, whereas len may already hold the expected length when the result is invalid
        // or incomplete.
        const Byte b0 = p[0];
        if (b0 < 0x80)
        {
            cp = b0;
            len = 1;
            return TRANSCODE_OK;
        }
        // The range allowed for the second byte depends on the lead, which settles overlong forms,
        // surrogates and the upper limit before any bits are combined. E0 needs A0 or more (U+0800
        // up), ED stops at 9F (U+D7FF), F0 needs 90 or more (U+10000 up) and F4 stops at 8F
        // (U+10FFFF).
        Byte low = 0x80;
        Byte high = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF)
        {
            len = 2;
        }
        else if (b0 >= 0xE0 && b0 <= 0xEF)
        {
            len = 3;
            low = b0 == 0xE0 ? 0xA0 : 0x80;
            high = b0 == 0xED ? 0x9F : 0xBF;
        }
        else if (b0 >= 0xF0 && b0 <= 0xF4)
        {
            len = 4;
            low = b0 == 0xF0 ? 0x90 : 0x80;
            high = b0 == 0xF4 ? 0x8F : 0xBF;
        }
        else
        {
            return TRANSCODE_INVALID;
        }
        if (avail >= 2 && (p[1] < low || p[1] > high))
        {
            return TRANSCODE_INVALID;
        }
        for (std::int32_t k = 2; k < len && k < avail; ++k)
        {
            if (!IsContinuation(p[k]))
            {
                return TRANSCODE_INVALID;
            }
        }
        // Tested only after the bytes present have passed, so that bad input is not mistaken for a
        // cut character: E2 82 alone is incomplete, but E2 41 is invalid, since no further byte
        // could mend it.
        if (avail < len)
        {
            return TRANSCODE_INCOMPLETE;
        }
        switch (len)
        {
        case 2:
            cp = (char32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F);
            break;
        case 3:
            // For E2 82 AC this gives 0x2000 | 0x80 | 0x2C, which is U+20AC.
            cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            break;
        default:
            cp = (char32_t(b0 & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) |
                 (p[3] & 0x3F);
            break;
        }
        return TRANSCODE_OK;
    }

    // A surrogate value counts as 3 bytes, the same as the U+FFFD that Write puts in its place, so
    // the two still agree.
    static std::int32_t Size(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

    // A surrogate value (only UTF-32 can carry one) is written as U+FFFD.
    static std::int32_t Write(char32_t cp, Byte* out)
    {
        if (cp < 0x80)
        {
            out[0] = Byte(cp);
            return 1;
        }
        if (cp < 0x800)
        {
            out[0] = Byte(0xC0 | (cp >> 6));
            out[1] = Byte(0x80 | (cp & 0x3F));
            return 2;
        }
        if (cp < 0x10000)
        {
            if (cp >= 0xD800 && cp <= 0xDFFF)
            {
                cp = kReplacement;
            }
            out[0] = Byte(0xE0 | (cp >> 12));
            out[1] = Byte(0x80 | ((cp >> 6) & 0x3F));
            out[2] = Byte(0x80 | (cp & 0x3F));
            return 3;
        }
        out[0] = Byte(0xF0 | (cp >> 18));
        out[1] = Byte(0x80 | ((cp >> 12) & 0x3F));
        out[2] = Byte(0x80 | ((cp >> 6) & 0x3F));
        out[3] = Byte(0x80 | (cp & 0x3F));
        return 4;
    }
};

// UTF-16 in either byte order.
template <bool BigEndian> struct Utf16
{
    static constexpr int kUnit = 2;

    static std::uint16_t Unit(const Byte* p)
    {
        const std::uint16_t u = Load16(p);
        return BigEndian ? std::uint16_t((u << 8) | (u >> 8)) : u;
    }

    static void PutUnit(Byte* p, std::uint16_t u)
    {
        Store16(p, BigEndian ? std::uint16_t((u << 8) | (u >> 8)) : u);
    }

    static std::int32_t Decode(const Byte* p, std::int32_t avail, char32_t& cp, std::int32_t& len)
    {
        if (avail < 2)
        {
            return TRANSCODE_INCOMPLETE;
        }
        const std::uint16_t u = Unit(p);
        if (u < 0xD800 || u > 0xDFFF)
        {
            cp = u;
            len = 2;
            return TRANSCODE_OK;
        }
        if (u > 0xDBFF)
        {
            return TRANSCODE_INVALID; // a low surrogate first
        }
        // A lone high surrogate at the end may still be completed by later input, so it is
        // incomplete; the low surrogate rejected above can never be.
        if (avail < 4)
        {
            return TRANSCODE_INCOMPLETE;
        }
        const std::uint16_t low = Unit(p + 2);
        if (low < 0xDC00 || low > 0xDFFF)
        {
            return TRANSCODE_INVALID;
        }
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
        cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00);
        len = 4;
        return TRANSCODE_OK;
    }

    static std::int32_t Size(char32_t cp) { return cp < 0x10000 ? 2 : 4; }

    static std::int32_t Write(char32_t cp, Byte* out)
    {
        if (cp < 0x10000)
        {
            PutUnit(out, std::uint16_t(cp));
            return 2;
        }
        // U+1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D make D83D. The low unit can
        // mask cp without the subtraction, because 0x10000 has no bits among the lowest ten: 0x200
        // makes DE00.
        PutUnit(out, std::uint16_t(0xD800 + (((cp - 0x10000) >> 10) & 0x3FF)));
        PutUnit(out + 2, std::uint16_t(0xDC00 + (cp & 0x3FF)));
        return 4;
    }
};

using Utf16LE = Utf16<false>;
using Utf16BE = Utf16<true>;

struct Utf32LE
{
    static constexpr int kUnit = 4;
    // Values above U+10FFFF are not Unicode and never reach a target.
    static std::int32_t Decode(const Byte* p, std::int32_t avail, char32_t& cp, std::int32_t& len)
    {
        if (avail < 4)
        {
            return TRANSCODE_INCOMPLETE;
        }
        cp = Load32(p);
        len = 4;
        // Surrogate values pass as valid here, so an encoder can be handed one. On an invalid
        // value both outputs are already set, and only the status tells that they must not be
        // used.
        return cp > kMaxCodePoint ? TRANSCODE_INVALID : TRANSCODE_OK;
    }

    static std::int32_t Size(char32_t) { return 4; }

    static std::int32_t Write(char32_t cp, Byte* out)
    {
        Store32(out, std::uint32_t(cp));
        return 4;
    }
};

struct Latin1
{
    static constexpr int kUnit = 1;
    // Every byte is a character of its own value, so decoding cannot fail, but the unnamed length
    // means the caller must have at least one byte.
    static std::int32_t Decode(const Byte* p, std::int32_t, char32_t& cp, std::int32_t& len)
    {
        cp = p[0];
        len = 1;
        return TRANSCODE_OK;
    }

    static std::int32_t Size(char32_t) { return 1; }

    static std::int32_t Write(char32_t cp, Byte* out)
    {
        out[0] = cp < 0x100 ? Byte(cp) : kSubstitute;
        return 1;
    }
};

struct Windows1252
{
    static constexpr int kUnit = 1;
    static std::int32_t Decode(const Byte* p, std::int32_t, char32_t& cp, std::int32_t& len)
    {
        const Byte b = p[0];
        // Only 0x80 to 0x9F differ from Latin-1, so the table is indexed from 0x80: byte 0x80
        // gives U+20AC.
        cp = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
        len = 1;
        return TRANSCODE_OK;
    }

    static std::int32_t Size(char32_t) { return 1; }

    static Byte FromCodePoint(char32_t cp)
    {
        if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100))
        {
            return Byte(cp);
        }
        // The position in the table gives the byte back: U+20AC at 0 becomes 0x80 and U+0178 at 31
        // becomes 0x9F. Code points U+0080 to U+009F are searched too, since only five of them are
        // in the table: U+0081 becomes 0x81, while U+0080 is not found and becomes the substitute.
        for (int i = 0; i < 32; ++i)
        {
            if (kCp1252High[i] == cp)
            {
                return Byte(0x80 + i);
            }
        }
        return kSubstitute;
    }

    static std::int32_t Write(char32_t cp, Byte* out)
    {
        out[0] = FromCodePoint(cp);
        return 1;
    }
};
} // namespace Orvane::Support::Transcode
