/*
 * Turns integers into decimal text and back, counts decimal digits, and adapts double conversion
 * to the rules used here. Integer output runs through one pair of templates that fill a buffer
 * from its end towards its start, so digits come out in order without being reversed. Around them
 * sit thin wrappers that return strings, fill a caller's buffer, or refuse a value that does not
 * fit. Integer input goes the other way: wide text is first narrowed, then one template reads sign
 * and digits and reports failures through TypedDataErrors. Doubles are passed to
 * FloatingPointConverter, with special words recognised before parsing and the text tidied after
 * writing.
 */
#include "support/numbers/NumberConverter.h"

#include "support/numbers/FloatingPointConverter.h"
#include "support/numbers/TypedDataErrors.h"

#include <array>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Orvane::Support
{
namespace
{
// Keys handed to TypedDataErrors to tell the failures apart; the header documents them by their
// text, so a changed spelling changes what callers see.
constexpr const char* kInvalidData = "StrToNumConvFailed";
constexpr const char* kOverflow = "StrToNumConvFailedOverflow";
constexpr const char* kUnderflow = "StrToNumConvFailedUnderflow";
constexpr const char* kUnsigned = "StrToNumConvFailedUnsigned";
constexpr const char* kNumberToText = "NumToStrConvFailed";
// Its length, 11, is also the smallest NUL index that CopyMinimumIntToBuffer accepts.
constexpr std::string_view kMinimumInt32Text = "-2147483648";

// Writes the digits of an unsigned value in front of 'end', two at a time; returns the start.
template <typename Char, typename UInt> Char* WriteUnsignedText(UInt value, Char* end)
{
    // Zero needs its own case because the code below writes nothing for a value of zero.
    if (value == 0)
    {
        *--end = static_cast<Char>('0');
        return end;
    }
    if constexpr (sizeof(UInt) > 4)
    {
        // Eight digits at a time while the value is wider than 32 bits, each group with 32-bit
        // arithmetic, which is cheaper than dividing the whole 64-bit value by 100 each step.
        while (value > 0xFFFFFFFFu)
        {
            // Each group is written as exactly four pairs, so its inner zeros are kept. For
            // 12345678901 the group is 45678901 and 123 remains, which the 32-bit call then puts
            // in front. What remains is never zero: the smallest value entering the loop,
            // 4294967296, leaves 42.
            auto group = static_cast<std::uint32_t>(value % 100000000u);
            value /= 100000000u;
            for (int i = 0; i < 4; ++i)
            {
                const auto pair = static_cast<std::size_t>(group % 100) * 2;
                *--end = static_cast<Char>(NumberConverter::kDigitPairs[pair + 1]);
                *--end = static_cast<Char>(NumberConverter::kDigitPairs[pair]);
                group /= 100;
            }
        }
        return WriteUnsignedText<Char, std::uint32_t>(static_cast<std::uint32_t>(value), end);
    }
    // A pair is taken only while at least two digits remain, so no leading zero appears: 100
    // writes "00", leaves 1, and the last step adds "1".
    while (value > 9)
    {
        const auto pair = static_cast<std::size_t>(value % 100) * 2;
        *--end = static_cast<Char>(NumberConverter::kDigitPairs[pair + 1]);
        *--end = static_cast<Char>(NumberConverter::kDigitPairs[pair]);
        value /= 100;
    }
    // At most one digit is left here. Zero means the digit count was even, as with 1234, which is
    // used up by "34" and "12".
    if (value != 0)
    {
        *--end = static_cast<Char>('0' + value);
    }
    return end;
}

// Puts the sign in front of the digits of the magnitude. The caller must leave room before 'end'
// for all of them, since nothing here checks the buffer's start.
template <typename Char, typename Int> Char* WriteIntegerText(Int value, Char* end)
{
    using UInt = std::make_unsigned_t<Int>;
    if constexpr (std::is_signed_v<Int>)
    {
        if (value < 0)
        {
            // The magnitude is taken in unsigned arithmetic because the minimum has no positive
            // counterpart in its signed type. For an 8-bit -128 the subtraction, cast back to
            // UInt, gives 128, and for -5 it gives 5.
            Char* start = WriteUnsignedText(static_cast<UInt>(UInt{0} - static_cast<UInt>(value)), end);
            *--start = static_cast<Char>('-');
            return start;
        }
    }
    return WriteUnsignedText(static_cast<UInt>(value), end);
}

template <typename Int> std::string ToNarrow(Int value)
{
    // The longest 64-bit texts, 18446744073709551615 and -9223372036854775808, have 20 characters.
    // No NUL is written, so the string has to be built from start and length.
    char buffer[24];
    const char* start = WriteIntegerText(value, buffer + sizeof(buffer));
    return std::string(start, static_cast<std::size_t>(buffer + sizeof(buffer) - start));
}

// Digits are ASCII in every encoding the application can use, so the wide text is written
// directly as UTF-16 code units.
template <typename Int> orvane_wstring ToWide(Int value)
{
    char16_t buffer[24];
    // The end is given in elements; sizeof would count bytes and point past the array, as each
    // unit takes more than one.
    const char16_t* start = WriteIntegerText(value, buffer + 24);
    return orvane_wstring(start, static_cast<std::ptrdiff_t>(buffer + 24 - start));
}

// The text is right-aligned, so the result usually lies inside the buffer and not at its start: 42
// in 8 bytes puts the NUL at index 7 and returns buffer + 5. Size must be at least the text length
// plus one, and this is not checked.
template <typename Int> char* FormatBackwards(Int value, char* buffer, std::size_t size)
{
    buffer[size - 1] = '\0';
    return WriteIntegerText(value, buffer + size - 1);
}

// Writes a magnitude and sign into a bounded buffer; raises when they do not fit.
char* WriteBounded(std::uint32_t magnitude, bool negative, char* buffer, std::size_t size)
{
    // Size counts the NUL and must be at least 1. The NUL is stored before the length check, so
    // the last byte has changed even when the value is refused.
    char* end = buffer + size - 1;
    *end = '\0';
    // The digits go to a scratch array first, large enough for the ten digits of any 32-bit
    // magnitude, so their number is known before the caller's buffer receives them. With size 5,
    // -999 just fits and -1000 raises.
    char scratch[12];
    const char* first = WriteUnsignedText(magnitude, scratch + sizeof(scratch));
    const auto length = static_cast<std::size_t>(scratch + sizeof(scratch) - first) + (negative ? 1 : 0);
    if (length > size - 1)
    {
        TypedDataErrors::ThrowNumberInvalidData(kNumberToText, orvane_wstring());
    }
    char* start = end - length;
    if (negative)
    {
        *start = '-';
    }
    std::memcpy(start + (negative ? 1 : 0), first, length - (negative ? 1 : 0));
    return start;
}

// The text of a wide string as narrow characters; a code unit outside ASCII can be no digit,
// sign or point, so it becomes the substitute byte.
std::string NarrowDigits(const orvane_wstring& text)
{
    std::string narrow;
    const auto length = static_cast<std::size_t>(text.GetLength());
    narrow.resize(length);
    const char16_t* units = text.GetBuffer();
    for (std::size_t i = 0; i < length; ++i)
    {
        // A plain cast would keep only the low byte and could make a digit out of another
        // character: U+0131 would become '1'. One unit gives one byte, so the length stays the
        // same.
        narrow[i] = units[i] < 0x80 ? static_cast<char>(units[i]) : '\x1A';
    }
    return narrow;
}

// The length is passed along, so an embedded NUL does not end the text but counts as a non-digit.
// The wide text goes too, so that an error shows what the caller supplied and not the substitute
// bytes.
template <typename T> T ParseWide(const orvane_wstring& text, IntegerTextMode mode)
{
    const std::string narrow = NarrowDigits(text);
    return StringToInteger<T>(narrow.c_str(), narrow.size(), mode, &text);
}

// True when the text is a beginning of the word, not the reverse: "infi" matches "INFINITY",
// "infinity1" does not. An empty text matches everything, so callers set a minimum length first.
// Both sides are folded because the words may contain small letters.
bool EqualsPrefixIgnoringCase(const char* text, std::size_t length, std::string_view word)
{
    if (length > word.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i)
    {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
        {
            c = static_cast<char>(c - 'a' + 'A');
        }
        char w = word[i];
        if (w >= 'a' && w <= 'z')
        {
            w = static_cast<char>(w - 'a' + 'A');
        }
        if (c != w)
        {
            return false;
        }
    }
    return true;
}
} // namespace

// Entries without an initialiser are zero. There is one for every unsigned char value, which lets
// IsDigit index without a range check.
const std::uint8_t NumberConverter::kDigitTable[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
};

// Compares against powers of ten, splitting the range so that no path needs a division or more
// than four comparisons.
std::int32_t NumberConverter::GetUInt32DigitCount(std::uint32_t value)
{
    if (value < 100000)
    {
        if (value < 100)
        {
            return value < 10 ? 1 : 2;
        }
        if (value < 10000)
        {
            return value < 1000 ? 3 : 4;
        }
        return 5;
    }
    if (value < 10000000)
    {
        return value < 1000000 ? 6 : 7;
    }
    if (value < 1000000000)
    {
        return value < 100000000 ? 8 : 9;
    }
    return 10;
}

std::int32_t NumberConverter::GetUInt64DigitCount(std::uint64_t value)
{
    if (value < 10000000000ULL)
    {
        // Below 2^32 the 32-bit count takes over. The values from there up to 9999999999 all have
        // ten digits.
        return value < 4294967296ULL ? GetUInt32DigitCount(static_cast<std::uint32_t>(value)) : 10;
    }
    if (value < 100000000000000ULL)
    {
        if (value < 1000000000000ULL)
        {
            return value < 100000000000ULL ? 11 : 12;
        }
        return value < 10000000000000ULL ? 13 : 14;
    }
    if (value < 100000000000000000ULL)
    {
        if (value < 1000000000000000ULL)
        {
            return 15;
        }
        return value < 10000000000000000ULL ? 16 : 17;
    }
    if (value < 1000000000000000000ULL)
    {
        return 18;
    }
    return value < 10000000000000000000ULL ? 19 : 20;
}

std::int32_t NumberConverter::GetInt16DigitCount(std::int16_t value)
{
    // Widened before negation so that -32768 becomes 32768, which 16 bits cannot hold as a signed
    // value.
    const std::int32_t magnitude = value < 0 ? -static_cast<std::int32_t>(value) : value;
    if (magnitude < 100)
    {
        return magnitude < 10 ? 1 : 2;
    }
    if (magnitude < 10000)
    {
        return magnitude < 1000 ? 3 : 4;
    }
    return 5;
}

// The sign is not counted, so -5 gives 1 and a caller sizing a buffer must add room for it.
// Unsigned subtraction handles the minimum, whose magnitude 2147483648 gives 10.
std::int32_t NumberConverter::GetInt32DigitCount(std::int32_t value)
{
    return GetUInt32DigitCount(value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                         : static_cast<std::uint32_t>(value));
}

std::int32_t NumberConverter::GetInt64DigitCount(std::int64_t value)
{
    return GetUInt64DigitCount(value < 0 ? 0ULL - static_cast<std::uint64_t>(value)
                                         : static_cast<std::uint64_t>(value));
}

char* NumberConverter::FormatUInt32Backwards(std::uint32_t value, char* buffer, std::size_t size)
{
    return FormatBackwards(value, buffer, size);
}

char* NumberConverter::FormatUInt64Backwards(std::uint64_t value, char* buffer, std::size_t size)
{
    return FormatBackwards(value, buffer, size);
}

char* NumberConverter::FormatInt8Backwards(std::int8_t value, char* buffer, std::size_t size)
{
    return FormatBackwards(value, buffer, size);
}

char* NumberConverter::FormatInt16Backwards(std::int16_t value, char* buffer, std::size_t size)
{
    return FormatBackwards(value, buffer, size);
}

char* NumberConverter::FormatInt32Backwards(std::int32_t value, char* buffer, std::size_t size)
{
    return FormatBackwards(value, buffer, size);
}

char* NumberConverter::FormatInt64Backwards(std::int64_t value, char* buffer, std::size_t size)
{
    return FormatBackwards(value, buffer, size);
}

// An 8-bit value is written as a number, not as a character: 65 gives "65".
orvane_wstring NumberConverter::ConvertInt8ToWString(std::int8_t value)
{
    return ToWide(value);
}

std::string NumberConverter::ConvertInt16ToString(std::int16_t value)
{
    return ToNarrow(value);
}

orvane_wstring NumberConverter::ConvertInt16ToWString(std::int16_t value)
{
    return ToWide(value);
}

std::string NumberConverter::ConvertUInt16ToString(std::uint16_t value)
{
    return ToNarrow(value);
}

orvane_wstring NumberConverter::ConvertUInt16ToWString(std::uint16_t value)
{
    return ToWide(value);
}

std::string NumberConverter::ConvertInt32ToString(std::int32_t value)
{
    return ToNarrow(value);
}

orvane_wstring NumberConverter::ConvertInt32ToWString(std::int32_t value)
{
    return ToWide(value);
}

std::string NumberConverter::ConvertUInt32ToString(std::uint32_t value)
{
    return ToNarrow(value);
}

orvane_wstring NumberConverter::ConvertUInt32ToWString(std::uint32_t value)
{
    return ToWide(value);
}

std::string NumberConverter::ConvertInt64ToString(std::int64_t value)
{
    return ToNarrow(value);
}

orvane_wstring NumberConverter::ConvertInt64ToWString(std::int64_t value)
{
    return ToWide(value);
}

std::string NumberConverter::ConvertUInt64ToString(std::uint64_t value)
{
    return ToNarrow(value);
}

orvane_wstring NumberConverter::ConvertUInt64ToWString(std::uint64_t value)
{
    return ToWide(value);
}

orvane_wstring NumberConverter::ConvertIntNativeToWString(std::intptr_t value)
{
    return ToWide(value);
}

orvane_wstring NumberConverter::ConvertUIntNativeToWString(std::uintptr_t value)
{
    return ToWide(value);
}

std::string NumberConverter::ConvertDoubleToString(double value)
{
    char buffer[kDoubleBufferSize];
    const std::size_t length = ConvertDoubleToCharBuffer(buffer, value);
    return std::string(buffer, length);
}

std::size_t NumberConverter::ConvertDoubleToCharBuffer(char* buffer, double value)
{
    std::size_t length = FloatingPointConverter::DoubleToString(buffer, 15, value);
    // A point with no digits after it is dropped, and the NUL moves back with it.
    if (length > 0 && buffer[length - 1] == '.')
    {
        buffer[--length] = '\0';
    }
    // Drops a bare point before a three-digit exponent: "1.e-016" becomes "1e-016". Six bytes are
    // moved, the five of the exponent and the NUL. Three digits are enough for the exponent of any
    // double.
    if (length >= 6 && buffer[length - 6] == '.' && buffer[length - 5] == 'e')
    {
        std::memmove(buffer + length - 6, buffer + length - 5, 6);
        --length;
    }
    return length;
}

// The buffer size includes the NUL, so 11 bytes hold every value. Use the returned pointer, as
// shorter texts do not begin at the buffer's start.
char* NumberConverter::ConvertUInt32ToCharBuffer(std::uint32_t value, std::uint16_t bufferSize, char* buffer)
{
    return WriteBounded(value, false, buffer, bufferSize);
}

char* NumberConverter::ConvertInt16ToFourCharBuffer(std::int16_t value, char* buffer)
{
    // The accepted range is -999 to 9999, because the sign uses one of the four places. Widening
    // first keeps the negation of -32768 in range.
    const auto magnitude = static_cast<std::uint32_t>(value < 0 ? -static_cast<std::int32_t>(value) : value);
    return WriteBounded(magnitude, value < 0, buffer, 5);
}

char* NumberConverter::ConvertInt32ToFourCharBuffer(std::int32_t value, char* buffer)
{
    // Negating the minimum would overflow a signed int, so it is taken out first. Its 11
    // characters cannot fit before index 4, so this call raises.
    if (value == std::numeric_limits<std::int32_t>::min())
    {
        return CopyMinimumIntToBuffer(4, buffer);
    }
    const auto magnitude = static_cast<std::uint32_t>(value < 0 ? -value : value);
    return WriteBounded(magnitude, value < 0, buffer, 5);
}

char* CopyMinimumIntToBuffer(std::size_t nulIndex, char* buffer)
{
    // Checked before the start is computed, which would otherwise lie in front of the buffer.
    // Index 11 starts the text at the buffer itself, index 15 at buffer + 4; the buffer needs
    // nulIndex + 1 bytes.
    if (nulIndex < kMinimumInt32Text.size())
    {
        TypedDataErrors::ThrowNumberInvalidData(kInvalidData, orvane_wstring(kMinimumInt32Text.data()));
    }
    char* start = buffer + nulIndex - kMinimumInt32Text.size();
    std::memcpy(start, kMinimumInt32Text.data(), kMinimumInt32Text.size());
    buffer[nulIndex] = '\0';
    return start;
}

std::int16_t NumberConverter::ConvertWStringToInt16(const orvane_wstring& text)
{
    return ParseWide<std::int16_t>(text, IntegerTextMode::Strict);
}

// Without strict, "12abc" gives 12 and an empty text gives 0, but "-5" and too large a number
// still raise.
std::uint16_t NumberConverter::ConvertStringToUInt16(const std::string& text, bool strict)
{
    // The text ends at its first NUL, as the C string the caller hands over would.
    return StringToInteger<std::uint16_t>(text.c_str(),
                                          strict ? IntegerTextMode::Strict : IntegerTextMode::Lenient);
}

std::uint16_t NumberConverter::ConvertWStringToUInt16(const orvane_wstring& text)
{
    return ParseWide<std::uint16_t>(text, IntegerTextMode::Strict);
}

std::int32_t NumberConverter::ConvertWStringToInt32(const orvane_wstring& text)
{
    return ParseWide<std::int32_t>(text, IntegerTextMode::Strict);
}

std::uint32_t NumberConverter::ConvertWStringToUInt32(const orvane_wstring& text)
{
    return ParseWide<std::uint32_t>(text, IntegerTextMode::Strict);
}

double NumberConverter::ConvertStringToDouble(const char* text, bool trailingCheck)
{
    const std::size_t n = std::char_traits<char>::length(text);
    // At least three characters are required, so "in" is not taken for infinity, while "inf",
    // "infin" and the full word are. The negative form needs one more for its sign, and NaN must
    // match in full.
    if (n > 2 && EqualsPrefixIgnoringCase(text, n, kInfinityText))
    {
        return std::numeric_limits<double>::infinity();
    }
    if (n > 3 && EqualsPrefixIgnoringCase(text, n, kNegativeInfinityText))
    {
        return -std::numeric_limits<double>::infinity();
    }
    if (n == 3 && EqualsPrefixIgnoringCase(text, n, kNanText))
    {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const char* end = nullptr;
    const double value = FloatingPointConverter::StringToDouble(text, &end);
    // A text without any number (the empty text included) is no zero.
    if (trailingCheck && (end != text + n || end == text))
    {
        TypedDataErrors::ThrowNumberInvalidData(kInvalidData, orvane_wstring(text));
    }
    return value;
}

// The characters need not end in a NUL; the copy supplies the one that parsing relies on. The
// trailing check is always on here.
double NumberConverter::ConvertStringToDouble(const char* text, std::size_t length)
{
    return ConvertStringToDouble(std::string(text, length), true);
}

double NumberConverter::ConvertStringToDouble(const std::string& text, bool trailingCheck)
{
    return ConvertStringToDouble(text.c_str(), trailingCheck);
}

template <typename T>
T StringToInteger(const char* text, std::size_t length, IntegerTextMode mode, const orvane_wstring* original)
{
    // The code after each call counts on the Throw functions not returning. The error parameter is
    // built only on failure, so a successful parse does not pay for it.
    const auto fail = [&](const char* key, bool outOfRange)
    {
        const orvane_wstring parameter =
            original != nullptr ? *original : orvane_wstring(text, static_cast<std::ptrdiff_t>(length));
        if (outOfRange)
        {
            TypedDataErrors::ThrowNumberOutOfRange(key, parameter);
        }
        TypedDataErrors::ThrowNumberInvalidData(key, parameter);
    };
    std::size_t i = 0;
    bool negative = false;
    if (length > 0 && (text[0] == '-' || text[0] == '+'))
    {
        negative = text[0] == '-';
        if constexpr (std::is_unsigned_v<T>)
        {
            // Decided before any digit is read and in every mode, so even "-0" is refused for an
            // unsigned type.
            if (negative)
            {
                fail(kUnsigned, true);
            }
        }
        i = 1;
    }
    // Reached with an empty text or a lone sign. LenientNonEmpty refuses the first but takes "-"
    // as 0 for a signed type; Strict refuses both.
    if (i == length)
    {
        if (mode == IntegerTextMode::Lenient || (mode == IntegerTextMode::LenientNonEmpty && length > 0))
        {
            return 0;
        }
        fail(kInvalidData, false);
    }
    constexpr T maximum = std::numeric_limits<T>::max();
    constexpr T minimum = std::numeric_limits<T>::min();
    T value = 0;
    bool overflow = false;
    for (; i < length; ++i)
    {
        // Characters below '0' wrap to very large unsigned values, so the single comparison with 9
        // rejects them along with those above '9'.
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0');
        if (digit > 9)
        {
            if (mode != IntegerTextMode::Strict)
            {
                break;
            }
            fail(kInvalidData, false);
        }
        // After an overflow the scan goes on without computing, so that in strict mode a later bad
        // character is still reported as invalid data: "99999x" as a 16-bit integer is invalid,
        // not out of range.
        if (overflow)
        {
            continue;
        }
        const auto d = static_cast<T>(digit);
        if (!negative)
        {
            // Both tests come before the value is stored. For a 16-bit "32768", 3276 passes the
            // first, then 32760 exceeds 32767 - 8 and the overflow is noted. The first test also
            // keeps the product in the second within range.
            if (value > maximum / 10 || static_cast<T>(value * 10) > maximum - d)
            {
                overflow = true;
                continue;
            }
            value = static_cast<T>(value * 10 + d);
        }
        else
        {
            // Negative numbers are built downwards so that the minimum can be reached. For
            // "-32768", -3276 passes, -32760 is not below -32768 + 8, and the result is -32768; a
            // final 9 would fail.
            if (value < minimum / 10 || static_cast<T>(value * 10) < minimum + d)
            {
                overflow = true;
                continue;
            }
            value = static_cast<T>(value * 10 - d);
        }
    }
    if (overflow)
    {
        fail(negative ? kUnderflow : kOverflow, true);
    }
    return value;
}

// The template body is visible only in this source file, so other files can link only against the
// types instantiated here. A new type needs a line here and a matching extern declaration in the
// header.
template std::int16_t StringToInteger<std::int16_t>(const char*, std::size_t, IntegerTextMode,
                                                    const orvane_wstring*);
template std::uint16_t StringToInteger<std::uint16_t>(const char*, std::size_t, IntegerTextMode,
                                                      const orvane_wstring*);
template std::int32_t StringToInteger<std::int32_t>(const char*, std::size_t, IntegerTextMode,
                                                    const orvane_wstring*);
template std::uint32_t StringToInteger<std::uint32_t>(const char*, std::size_t, IntegerTextMode,
                                                      const orvane_wstring*);
template std::int64_t StringToInteger<std::int64_t>(const char*, std::size_t, IntegerTextMode,
                                                    const orvane_wstring*);
template std::uint64_t StringToInteger<std::uint64_t>(const char*, std::size_t, IntegerTextMode,
                                                      const orvane_wstring*);
} // namespace Orvane::Support
