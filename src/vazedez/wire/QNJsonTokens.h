// The plainest JSON values read without the parser, for the rows of fetch answers, which are mostly
// such values: null, true, false, integers of 64 bits, numbers with a fraction and no exponent, and
// strings without escapes whose text is well-formed UTF-8. A value of any other form, and any
// fault, is not read here (the parser reads it and reports its fault), so each value read here is
// one the parser accepts, with the event it gives.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Orvane::Vazedez
{
enum class QNJsonTokenKind : std::uint8_t
{
    kNone, // not a value read here
    kNull,
    kTrue,
    kFalse,
    kInteger,  // in integer
    kFraction, // its text; in real the parser's double when that is the nearest to the text (exact)
    kString,   // its text, between the quotes
};

struct QNJsonToken
{
    QNJsonTokenKind kind = QNJsonTokenKind::kNone;
    std::int64_t integer = 0;
    double real = 0;
    bool exact = false;
    std::string_view text;
};

// The white space the parser skips.
inline const char* SkipJsonSpace(const char* p, const char* end)
{
    while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
    {
        ++p;
    }
    return p;
}

// False for a byte that is surely no white space (most are not).
inline bool MaybeJsonSpace(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

namespace JsonTokenDetail
{
// Eight bytes are read as one number whose low byte is the first.
static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kHighs = 0x8080808080808080;

// The high bit of each of the eight bytes that end plain ASCII text: a quote, a backslash, a
// control character or a byte of a longer UTF-8 sequence. Only the lowest is exact (a borrow may
// mark bytes above it), which is the one wanted.
inline std::uint64_t TextEnds(std::uint64_t bytes)
{
    const auto zero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    const std::uint64_t below20 = (bytes - kOnes * 0x20) & ~bytes & kHighs;
    return zero(bytes ^ (kOnes * '"')) | zero(bytes ^ (kOnes * '\\')) | below20 | (bytes & kHighs);
}

inline bool InRange(const char* p, unsigned char low, unsigned char high)
{
    const auto c = static_cast<unsigned char>(*p);
    return c >= low && c <= high;
}

// The end of the well-formed UTF-8 sequence of more than one byte at p (its lead byte at or above
// 0x80), or null: the sequences the parser's check accepts.
inline const char* Utf8SequenceEnd(const char* p, const char* end)
{
    const auto lead = static_cast<unsigned char>(*p);
    // The range of the second byte, and the bytes of the sequence.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::ptrdiff_t bytes = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        bytes = 2;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        bytes = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        bytes = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;  // no overlong form
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    }
    else
    {
        return nullptr;
    }
    if (end - p < bytes || !InRange(p + 1, low, high))
    {
        return nullptr;
    }
    for (std::ptrdiff_t i = 2; i < bytes; ++i)
    {
        if (!InRange(p + i, 0x80, 0xBF))
        {
            return nullptr;
        }
    }
    return p + bytes;
}

// After the opening quote: the end of the string after its closing quote, or null when the string
// has an escape, a control character or text that is no well-formed UTF-8, or no end.
inline const char* PlainStringEnd(const char* p, const char* end)
{
    for (;;)
    {
        // Eight bytes at a time while they are plain ASCII.
        while (end - p >= 8)
        {
            std::uint64_t bytes;
            std::memcpy(&bytes, p, sizeof bytes);
            const std::uint64_t ends = TextEnds(bytes);
            if (ends != 0)
            {
                p += std::countr_zero(ends) / 8;
                break;
            }
            p += 8;
        }
        if (p == end)
        {
            return nullptr;
        }
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"')
        {
            return p + 1;
        }
        if (c >= 0x80)
        {
            p = Utf8SequenceEnd(p, end);
            if (p == nullptr)
            {
                return nullptr;
            }
        }
        else if (c < 0x20 || c == '\\')
        {
            return nullptr;
        }
        else
        {
            ++p;
        }
    }
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline constexpr std::uint64_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The digits that start the eight bytes at p (none to eight): their count, their value in value.
inline std::ptrdiff_t EightDigits(const char* p, std::uint64_t& value)
{
    std::uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    // Digits become 0 to 9; any other byte ten or more, whose high bit the addition or the byte sets.
    const std::uint64_t x = bytes ^ (kOnes * '0');
    const std::uint64_t others = ((x + kOnes * 0x76) | x) & kHighs;
    const std::ptrdiff_t count = others == 0 ? 8 : std::countr_zero(others) / 8;
    if (count == 0)
    {
        value = 0;
        return 0;
    }
    // The digits moved up to the last bytes, zeros before them; then pairs, fours and eights of
    // digits combined at once.
    std::uint64_t v = x << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FF) * (100 + (std::uint64_t{1000000} << 32))) +
         (((v >> 16) & 0x000000FF000000FF) * (1 + (std::uint64_t{10000} << 32)))) >>
        32;
    value = v;
    return count;
}

// The digits at p, eight bytes at a time (within the room: at most 24 are read): their end, with
// value times ten to their count plus their value in value.
inline const char* Digits(const char* p, std::uint64_t& value)
{
    for (int chunk = 0; chunk < 3; ++chunk)
    {
        std::uint64_t digits = 0;
        const std::ptrdiff_t count = EightDigits(p, digits);
        value = value * kTens[count] + digits;
        p += count;
        if (count < 8)
        {
            break;
        }
    }
    return p;
}

// The exact powers of ten the parser divides by.
inline constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A number at p (a minus or a digit; within the room): an integer in the range of 64 bits, or a
// fraction without an exponent of at most nineteen digits each side; its end, or null for any
// other number.
inline const char* NumberEnd(const char* p, QNJsonToken& out)
{
    const char* const start = p;
    const bool minus = *p == '-';
    p += minus ? 1 : 0;
    std::uint64_t value = 0;
    const char* const digits = p;
    p = Digits(p, value);
    // None, more than nineteen (beyond 64 bits), or a zero before others (the parser's number
    // ends at the zero).
    if (p == digits || p - digits > 19 || (*digits == '0' && p - digits > 1))
    {
        return nullptr;
    }
    if (*p == '.')
    {
        const char* const fraction = p + 1;
        p = Digits(fraction, value);
        if (p == fraction || p - fraction > 19 || *p == 'e' || *p == 'E')
        {
            return nullptr;
        }
        out.kind = QNJsonTokenKind::kFraction;
        out.text = std::string_view(start, static_cast<std::size_t>(p - start));
        // The parser's double of a short text: its digits, exact as a double, divided once by an
        // exact power of ten; longer texts are read from their text.
        out.exact = out.text.size() <= 15;
        if (out.exact)
        {
            const double real = static_cast<double>(value) / kPowersOfTen[p - fraction];
            out.real = minus ? -real : real;
        }
        return p;
    }
    constexpr std::uint64_t kMax = std::uint64_t{1} << 63;
    if (*p == 'e' || *p == 'E' || value > kMax - (minus ? 0 : 1))
    {
        return nullptr;
    }
    out.kind = QNJsonTokenKind::kInteger;
    out.integer = minus ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
    return p;
}

inline bool Literal(const char* p, std::string_view word)
{
    return std::memcmp(p, word.data(), word.size()) == 0;
}
} // namespace JsonTokenDetail

// The bytes a value other than a string is read in: at least these must be left after its start.
inline constexpr std::ptrdiff_t kPlainJsonRoom = 64;

// The value at p (after white space, at least kPlainJsonRoom bytes before the end), read into
// out; its end, at least two bytes before the end, or null (out's kind none) when it is no value
// read here (or a string that ends nearer the end).
inline const char* ReadPlainJsonValue(const char* p, const char* end, QNJsonToken& out)
{
    using namespace JsonTokenDetail;
    out.kind = QNJsonTokenKind::kNone;
    // Numbers first: most values are.
    if (IsDigit(*p) || *p == '-')
    {
        const char* const after = NumberEnd(p, out);
        if (after == nullptr)
        {
            out.kind = QNJsonTokenKind::kNone;
        }
        return after;
    }
    switch (*p)
    {
    case '"':
    {
        const char* const close = PlainStringEnd(p + 1, end);
        if (close == nullptr || end - close < 2)
        {
            return nullptr;
        }
        out.kind = QNJsonTokenKind::kString;
        out.text = std::string_view(p + 1, static_cast<std::size_t>(close - p - 2));
        return close;
    }
    case 'n':
        out.kind = Literal(p, "null") ? QNJsonTokenKind::kNull : QNJsonTokenKind::kNone;
        return out.kind == QNJsonTokenKind::kNone ? nullptr : p + 4;
    case 't':
        out.kind = Literal(p, "true") ? QNJsonTokenKind::kTrue : QNJsonTokenKind::kNone;
        return out.kind == QNJsonTokenKind::kNone ? nullptr : p + 4;
    case 'f':
        out.kind = Literal(p, "false") ? QNJsonTokenKind::kFalse : QNJsonTokenKind::kNone;
        return out.kind == QNJsonTokenKind::kNone ? nullptr : p + 5;
    default:
        return nullptr;
    }
}
} // namespace Orvane::Vazedez
