/*
 * Answers how large text can get in an encoding and copies single-byte text to and from wider code
 * units. The code unit size is the base of it all: lengths are counted and bytes placed in steps
 * of it. The largest character sizes come from a table that is built once, partly by asking ICU,
 * and read from then on. The two copy methods move bytes only and do not map characters between
 * code pages.
 */
#include "support/text/EncodingUtils.h"

#include "support/utilities/MemUtils.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace Orvane::Support
{
namespace
{
// Encodings of one byte per character (besides UTF-32, one code unit per character).
constexpr bool IsSingleByteListed(std::int32_t e)
{
    return (e >= 3 && e <= 15) || (e >= 29 && e <= 31) || e == 34 || e == 36 || (e >= 40 && e <= 44) ||
           (e >= 46 && e <= 50) || e == 52 || e == 62 || e == 66 || e == 68 || e == 69 || (e >= 82 && e <= 88);
}

// Opens the converter just to ask its size and closes it again. When it cannot be opened, the
// answer is 2, the same as for an invalid encoding.
std::int32_t IcuMaxCharSize(std::int32_t encoding)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(GetCanonicalEncodingName(static_cast<EncodingType>(encoding)), &status);
    if (converter == nullptr || U_FAILURE(status))
    {
        return 2;
    }
    const std::int32_t size = ucnv_getMaxCharSize(converter);
    ucnv_close(converter);
    return size;
}

using UnitsTable = std::array<std::int32_t, kEncodingCount>;

UnitsTable BuildMaxUnitsTable()
{
    UnitsTable table{};
    for (std::int32_t e = 0; e < kEncodingCount; ++e)
    {
        if (e == kEncUtf8)
        {
            table[e] = 4;
        }
        else if (IsSingleByteListed(e))
        {
            // A single-byte page that is not on the list goes to the last branch and gets at least
            // 2, which makes buffers larger than needed but never too small.
            table[e] = 1;
        }
        else if (e == kEncUtf16Le || e == kEncUtf16Be)
        {
            table[e] = 2; // a surrogate pair
        }
        else
        {
            // Multi-byte and stateful code pages: ISO-2022 escapes and HZ shifts need more than 2.
            table[e] = std::max(2, IcuMaxCharSize(e));
        }
    }
    return table;
}
} // namespace

std::int32_t EncodingUtils::GetCodeUnitSize(EncodingType encoding) noexcept
{
    switch (encoding)
    {
    case kEncUtf16Le:
    case kEncUtf16Be:
        return 2;
    case kEncUtf32Le:
    case kEncUtf32Be:
        return 4;
    default:
        return 1;
    }
}

std::int32_t EncodingUtils::GetMaxCodeUnitsPerChar(EncodingType encoding)
{
    if (!IsValidEncoding(encoding))
    {
        return 2;
    }
    // Built on the first call with a valid encoding; the language makes this initialization run
    // once even when threads race for it.
    static const UnitsTable table = BuildMaxUnitsTable();
    return table[static_cast<std::size_t>(encoding)];
}

std::int32_t EncodingUtils::GetNulTerminatedLength(const void* text, EncodingType encoding) noexcept
{
    const auto* bytes = static_cast<const unsigned char*>(text);
    const std::int32_t unit = GetCodeUnitSize(encoding);
    if (unit == 1)
    {
        return static_cast<std::int32_t>(std::strlen(static_cast<const char*>(text)));
    }
    static constexpr unsigned char kZero[4] = {};
    std::int32_t n = 0;
    // Whole units are compared, so a zero byte inside a unit does not end the text. In UTF-16LE,
    // 41 00 00 00 gives 2: the unit 41 00 is not zero, the next one is. The text must be
    // terminated, as nothing else stops the loop.
    while (std::memcmp(bytes + n, kZero, static_cast<std::size_t>(unit)) != 0)
    {
        n += unit;
    }
    return n;
}

bool EncodingUtils::ConvertASCIIToEncoding(const char* text, std::int32_t length, void* target,
                                                 std::int32_t capacity, EncodingType encoding, bool addNul)
{
    if (length < 0)
    {
        return true;
    }
    const std::int32_t unit = GetCodeUnitSize(encoding);
    // Three characters with a terminator need (3 + 1) * 2 = 8 bytes in UTF-16.
    const std::int32_t needed = (length + (addNul ? 1 : 0)) * unit;
    auto* out = static_cast<unsigned char*>(target);
    if (capacity < needed)
    {
        // A negative capacity is raised to 0, since it would become a huge count as an unsigned
        // size.
        MemFill(out, 0, static_cast<std::size_t>(std::max(capacity, 0)));
        return false;
    }
    if (encoding == kEncUtf16Le)
    {
        // The driver-manager encoding of nearly every application: whole code units at once.
        for (std::int32_t i = 0; i < length; ++i)
        {
            // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would
            // widen to 0xFFE9.
            const auto unitValue = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
            std::memcpy(out + 2 * i, &unitValue, 2);
        }
        if (addNul)
        {
            MemFill(out + 2 * length, 0, 2);
        }
        return true;
    }
    // Clearing everything first supplies the upper bytes and the terminator, so the loop has one
    // byte to write per character.
    MemFill(out, 0, static_cast<std::size_t>(needed));
    // The low byte comes last in big-endian units, at offset 3 in UTF-32BE, and first otherwise.
    const std::int32_t low = (encoding == kEncUtf16Be || encoding == kEncUtf32Be) ? unit - 1 : 0;
    for (std::int32_t i = 0; i < length; ++i)
    {
        out[i * unit + low] = static_cast<unsigned char>(text[i]);
    }
    return true;
}

bool EncodingUtils::ConvertEncodingToASCII(const void* text, std::int32_t byteLength,
                                                 EncodingType encoding, char* target, std::int32_t capacity)
{
    if (byteLength < 0)
    {
        return true;
    }
    const std::int32_t unit = GetCodeUnitSize(encoding);
    // Bytes that do not fill a unit are dropped: 5 bytes of UTF-16 give 2 characters.
    const std::int32_t count = byteLength / unit;
    if (capacity < count + 1)
    {
        return false;
    }
    const auto* in = static_cast<const unsigned char*>(text);
    const std::int32_t low = (encoding == kEncUtf16Be || encoding == kEncUtf32Be) ? unit - 1 : 0;
    bool clean = true;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const unsigned char* u = in + i * unit;
        target[i] = static_cast<char>(u[low]);
        for (std::int32_t k = 0; k < unit; ++k)
        {
            // Only the bytes beside the low one are tested, so a low byte of 0x80 or more still
            // passes, and so does any text in one-byte units.
            clean = clean && (k == low || u[k] == 0);
        }
    }
    target[count] = '\0';
    return clean;
}
} // namespace Orvane::Support
