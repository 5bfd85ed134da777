/*
 * Implements unsigned arithmetic on up to 14 words of 32 bits, least significant first, and its
 * conversions from and to decimal text, integers and floating point. The methods share two rules:
 * m_count leaves out leading zero words, and the words above it are zero. Comparison, bit length
 * and digit count rely on the first, Add on the second, so code that may leave zero words on top
 * ends with Trim. Digit counting, remainders and SetFromBinary read power tables built at compile
 * time. FromString, Add and Multiply raise an error when a result needs a fifteenth word, while
 * ScaleByPowerOfTen returns true.
 */
#include "support/typed_data/LargeInteger.h"

#include "support/numbers/NumberConverter.h"
#include "support/numbers/TypedDataErrors.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace Orvane::Support
{
struct LargeIntegerAccess
{
    static constexpr LargeInteger One()
    {
        LargeInteger value;
        value.m_words[0] = 1;
        value.m_count = 1;
        return value;
    }

    template <std::uint32_t Base, std::size_t N> static constexpr std::array<LargeInteger, N> MakePowers()
    {
        std::array<LargeInteger, N> table{};
        LargeInteger value = One();
        for (std::size_t k = 0; k < N; ++k)
        {
            value.MultiplySmall(Base);
            table[k] = value;
        }
        return table;
    }
};

// The word count is not checked here: the tables are constant expressions, so a carry written past
// m_words would stop the build. The highest entries, 10^134 and 5^165, need 446 and 384 of the 448
// bits.
constexpr void LargeInteger::MultiplySmall(std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint16_t i = 0; i < m_count; ++i)
    {
        const std::uint64_t product = static_cast<std::uint64_t>(m_words[i]) * factor + carry;
        m_words[i] = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0)
    {
        m_words[m_count++] = static_cast<std::uint32_t>(carry);
    }
}

namespace
{
constexpr const char* kSourceFile = "typed_data/LargeInteger";

// Entry k holds 10^(k+1) and 5^(k+1).
constexpr auto kPowersOfTen = LargeIntegerAccess::MakePowers<10, 134>();
// 165 is the highest power that SetFromBinary can multiply by any 64-bit significand: 5^165 is
// below 2^384, and 384 + 64 bits fill the 14 words exactly.
constexpr auto kPowersOfFive = LargeIntegerAccess::MakePowers<5, 165>();

constexpr std::uint32_t kSmallPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                                 100000, 1000000, 10000000, 100000000, 1000000000};

// Entry L: the most decimal digits a value of bit length L can have (digits of 2^L - 1).
constexpr auto kDigitsForBitLength = []
{
    std::array<std::uint8_t, 32 * LargeInteger::kMaxWords + 1> table{};
    table[0] = 1;
    // floor(L * log10(2)) + 1, with log10(2) as a 64-bit binary fraction.
    __extension__ typedef unsigned __int128 Wide;
    constexpr Wide kLog10Of2 = 0x4D104D427DE7FBCCULL;
    for (std::size_t bits = 1; bits < table.size(); ++bits)
    {
        // For 10 bits this is floor(3.01) + 1 = 4, the length of 1023. The product needs more than
        // 64 bits before the shift, hence the wide type.
        table[bits] = static_cast<std::uint8_t>(((bits * kLog10Of2) >> 64) + 1);
    }
    return table;
}();

const LargeInteger& PowerOfTen(std::int32_t exponent)
{
    // Entry 0 holds 10^1, so the exponent must be 1 to 134; 0 would wrap to a huge index.
    return kPowersOfTen[static_cast<std::size_t>(exponent - 1)];
}

// Both numbers must be trimmed: the word counts decide first, and a leading zero word would make a
// smaller number look larger. With equal counts the highest differing word decides.
std::int32_t CompareWords(const std::uint32_t* a, std::uint16_t countA, const std::uint32_t* b,
                          std::uint16_t countB)
{
    if (countA != countB)
    {
        return countA < countB ? -1 : 1;
    }
    for (std::int32_t i = countA - 1; i >= 0; --i)
    {
        if (a[i] != b[i])
        {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

// The value of up to 9 decimal digits; anything else is a programming error of the caller.
std::uint32_t FastStringToInt(const char* digits, std::size_t length)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i)
    {
        // A character below '0' gives a negative difference that wraps to a large unsigned value,
        // so the one test against 9 rejects both sides of the digit range.
        const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(digits[i]) - '0');
        if (digit > 9)
        {
            TypedDataErrors::ThrowInvalidArgParam("FromString", kSourceFile, __LINE__);
        }
        value = value * 10 + digit;
    }
    return value;
}

// Needs a chunk below 10^9 and keeps its leading zeros: 1234567 is written from the right as 67,
// 45, 23, 01 and a last 0, giving 001234567.
void WriteNineDigits(std::uint32_t chunk, char* out)
{
    const char* pairs = NumberConverter::kDigitPairs;
    for (int i = 7; i >= 1; i -= 2)
    {
        std::memcpy(out + i, pairs + 2 * (chunk % 100), 2);
        chunk /= 100;
    }
    out[0] = static_cast<char>('0' + chunk);
}
} // namespace

LargeInteger::LargeInteger(std::uint64_t value)
{
    m_words[0] = static_cast<std::uint32_t>(value);
    m_words[1] = static_cast<std::uint32_t>(value >> 32);
    m_count = m_words[1] != 0 ? 2 : (m_words[0] != 0 ? 1 : 0);
}

// Negates in unsigned arithmetic because the smallest int64 has no positive counterpart; its
// magnitude comes out as 2^63.
LargeInteger::LargeInteger(std::int64_t value)
    : LargeInteger(value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value))
{
}

LargeInteger::LargeInteger(const std::uint32_t& value)
{
    m_words[0] = value;
    m_count = value != 0 ? 1 : 0;
}

void LargeInteger::Trim()
{
    while (m_count > 0 && m_words[m_count - 1] == 0)
    {
        --m_count;
    }
}

std::uint32_t LargeInteger::BitLength() const
{
    if (m_count == 0)
    {
        return 0;
    }
    return 32u * (m_count - 1u) + static_cast<std::uint32_t>(std::bit_width(m_words[m_count - 1]));
}

void LargeInteger::FromString(const char* digits, std::size_t length)
{
    if (length == 0)
    {
        TypedDataErrors::ThrowInvalidArgParam("FromString", kSourceFile, __LINE__);
    }
    // Collected in a local so that an error on a bad digit or an overflow leaves the old value in
    // place.
    LargeInteger result;
    // Chunks of 9 digits, the leftmost one holding what remains, joined by Horner's rule in
    // base 10^9.
    std::size_t first = length % 9 == 0 ? 9 : length % 9;
    std::size_t position = 0;
    // The step clause advances by the old size before setting it to 9. For 12345678901 the chunks
    // are 12 and 345678901, joined as 12 x 10^9 + 345678901.
    for (std::size_t size = first; position < length; position += size, size = 9)
    {
        const std::uint32_t chunk = FastStringToInt(digits + position, size);
        std::uint64_t carry = chunk;
        for (std::uint16_t i = 0; i < result.m_count; ++i)
        {
            const std::uint64_t product = static_cast<std::uint64_t>(result.m_words[i]) * 1000000000u + carry;
            result.m_words[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
        {
            if (result.m_count == kMaxWords)
            {
                TypedDataErrors::ThrowNumericArithmetic("RadixTwoConversion");
            }
            result.m_words[result.m_count++] = static_cast<std::uint32_t>(carry);
        }
    }
    result.Trim();
    *this = result;
}

void LargeInteger::FromLittleEndianBytes(const std::uint8_t* bytes, std::size_t length)
{
    *this = LargeInteger();
    for (std::size_t i = 0; i < length && i < 4u * kMaxWords; ++i)
    {
        m_words[i / 4] |= static_cast<std::uint32_t>(bytes[i]) << (8 * (i % 4));
    }
    // Starting from the full count lets Trim find the highest nonzero word.
    m_count = kMaxWords;
    Trim();
}

void LargeInteger::Add(const LargeInteger& other)
{
    const std::uint16_t count = m_count > other.m_count ? m_count : other.m_count;
    std::uint64_t carry = 0;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        const std::uint64_t sum = static_cast<std::uint64_t>(m_words[i]) + other.m_words[i] + carry;
        m_words[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    m_count = count;
    if (carry != 0)
    {
        if (m_count == kMaxWords)
        {
            TypedDataErrors::ThrowNumericArithmetic("Add");
        }
        m_words[m_count++] = static_cast<std::uint32_t>(carry);
    }
    Trim();
}

void LargeInteger::Add(std::uint32_t value)
{
    Add(LargeInteger(value));
}

void LargeInteger::Add(std::uint64_t value)
{
    Add(LargeInteger(value));
}

void LargeInteger::Multiply(const LargeInteger& other)
{
    // Zero must leave here, because the searches for the lowest nonzero word below have no other
    // bound.
    if (m_count == 0 || other.m_count == 0)
    {
        *this = LargeInteger();
        return;
    }
    if (other.m_count == 1 && other.m_words[0] == 1)
    {
        return;
    }
    if (m_count == 1 && m_words[0] == 1)
    {
        *this = other;
        return;
    }
    // The product is built apart from both operands, which are read until the final copy, so a
    // value can be multiplied by itself.
    std::uint32_t sum[kMaxWords + 1] = {};
    std::uint16_t low = 0;
    while (m_words[low] == 0)
    {
        ++low;
    }
    std::uint16_t otherLow = 0;
    while (other.m_words[otherLow] == 0)
    {
        ++otherLow;
    }
    for (std::uint16_t i = low; i < m_count; ++i)
    {
        if (m_words[i] == 0)
        {
            continue;
        }
        // One row: other x word i, placed at word i and added into the sum with carry.
        std::uint64_t rowCarry = 0;
        std::uint64_t addCarry = 0;
        for (std::uint16_t j = otherLow; j <= other.m_count; ++j)
        {
            std::uint32_t rowWord;
            if (j < other.m_count)
            {
                const std::uint64_t product =
                    static_cast<std::uint64_t>(m_words[i]) * other.m_words[j] + rowCarry;
                rowWord = static_cast<std::uint32_t>(product);
                rowCarry = product >> 32;
            }
            else
            {
                rowWord = static_cast<std::uint32_t>(rowCarry);
            }
            const std::size_t position = static_cast<std::size_t>(i) + j;
            if (position >= kMaxWords)
            {
                // A product that fills 14 words exactly still brings a zero carry word to position
                // 14, so only a nonzero word is an overflow. A pending addCarry survives the
                // continue and raises the error in the loop after the row.
                if (rowWord != 0)
                {
                    TypedDataErrors::ThrowNumericArithmetic("Multiply");
                }
                continue;
            }
            const std::uint64_t total = static_cast<std::uint64_t>(sum[position]) + rowWord + addCarry;
            sum[position] = static_cast<std::uint32_t>(total);
            addCarry = total >> 32;
        }
        for (std::size_t position = static_cast<std::size_t>(i) + other.m_count + 1; addCarry != 0;
             ++position)
        {
            if (position >= kMaxWords)
            {
                TypedDataErrors::ThrowNumericArithmetic("Add");
            }
            const std::uint64_t total = static_cast<std::uint64_t>(sum[position]) + addCarry;
            sum[position] = static_cast<std::uint32_t>(total);
            addCarry = total >> 32;
        }
    }
    std::memcpy(m_words, sum, sizeof(m_words));
    m_count = kMaxWords;
    Trim();
}

void LargeInteger::Multiply(const LargeInteger& value, std::uint64_t multiplier, LargeInteger& result)
{
    LargeInteger product = value;
    product.Multiply(LargeInteger(multiplier));
    result = product;
}

// Long division from the highest word down, returning the remainder; the divisor must not be 0.
// The running remainder stays below the divisor, so each quotient fits in 32 bits. For 2^32 / 10
// the top word 1 gives 0 remainder 1, then 4294967296 / 10 gives 429496729 remainder 6.
std::uint32_t LargeInteger::DivideSmall(std::uint32_t divisor)
{
    std::uint64_t remainder = 0;
    for (std::int32_t i = m_count - 1; i >= 0; --i)
    {
        const std::uint64_t current = (remainder << 32) | m_words[i];
        m_words[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
}

// Works in steps of at most nine digits, since 10^9 is the largest power of ten that fits in a
// word: n = 20 runs as 9, 9 and 2. The remainder is cleared first, so it must not be the object
// itself.
bool LargeInteger::ScaleByPowerOfTen(std::int32_t n, LargeInteger* remainder)
{
    if (remainder != nullptr)
    {
        *remainder = LargeInteger();
    }
    if (n == 0 || m_count == 0)
    {
        return false;
    }
    if (n > 0)
    {
        while (n > 0)
        {
            const std::int32_t step = n > 9 ? 9 : n;
            std::uint64_t carry = 0;
            for (std::uint16_t i = 0; i < m_count; ++i)
            {
                const std::uint64_t product =
                    static_cast<std::uint64_t>(m_words[i]) * kSmallPowersOfTen[step] + carry;
                m_words[i] = static_cast<std::uint32_t>(product);
                carry = product >> 32;
            }
            if (carry != 0)
            {
                if (m_count == kMaxWords)
                {
                    return true;
                }
                m_words[m_count++] = static_cast<std::uint32_t>(carry);
            }
            n -= step;
        }
        return false;
    }
    std::int32_t k = -n;
    // With more places to drop than there are digits, the quotient is 0 and the whole value is the
    // remainder. The exit also limits k to 135, so removed is at most 126 when PowerOfTen is
    // called, which is within its table.
    if (k > GetDigitCount())
    {
        if (remainder != nullptr)
        {
            *remainder = *this;
        }
        *this = LargeInteger();
        return false;
    }
    std::int32_t removed = 0;
    while (k > 0)
    {
        const std::int32_t step = k > 9 ? 9 : k;
        const std::uint32_t part = DivideSmall(kSmallPowersOfTen[step]);
        if (remainder != nullptr && part != 0)
        {
            // Each part is the next group of dropped digits and weighs 10^removed. For
            // 12345678901234 and n = -11 the parts are 678901234 and 45, so the remainder is
            // 45678901234 and the value 123.
            LargeInteger scaled(part);
            if (removed > 0)
            {
                scaled.Multiply(PowerOfTen(removed));
            }
            remainder->Add(scaled);
        }
        removed += step;
        k -= step;
    }
    return false;
}

bool LargeInteger::ScaleByPowerOfTenRounded(std::int32_t n)
{
    if (n >= 0)
    {
        return ScaleByPowerOfTen(n);
    }
    // Leaves one place to divide off separately, so that the first dropped digit alone decides the
    // rounding. With n = -2, 1449 becomes 144, then 14 with digit 4, and stays 14; 1450 becomes
    // 145, then 14 with digit 5, and rounds to 15.
    ScaleByPowerOfTen(n + 1);
    if (DivideSmall(10) >= 5)
    {
        Add(1u);
    }
    return false;
}

std::int32_t LargeInteger::GetDigitCount() const
{
    if (m_count == 0)
    {
        return 1;
    }
    if (m_count <= 2)
    {
        return NumberConverter::GetUInt64DigitCount(LowWords());
    }
    // The bit length gives either the right count or one too many. 67 bits allow 21 digits, but
    // 2^66 has 20, so the value is compared with 10^20, the smallest number of 21 digits.
    const std::int32_t estimate = kDigitsForBitLength[BitLength()];
    if (estimate <= 1)
    {
        return estimate;
    }
    const LargeInteger& bound = PowerOfTen(estimate - 1);
    return CompareWords(m_words, m_count, bound.m_words, bound.m_count) < 0 ? estimate - 1 : estimate;
}

std::int32_t LargeInteger::Compare(const LargeInteger& other) const
{
    return CompareWords(m_words, m_count, other.m_words, other.m_count);
}

bool LargeInteger::IsGreaterThanInt32(std::int32_t value) const
{
    // A magnitude exceeds every negative value, and one of two or more words exceeds every 32-bit
    // value.
    if (value < 0 || m_count > 1)
    {
        return true;
    }
    return m_words[0] > static_cast<std::uint32_t>(value);
}

bool LargeInteger::DiffersFromInt32(std::int32_t value) const
{
    if (value < 0 || m_count > 1)
    {
        return true;
    }
    return m_words[0] != static_cast<std::uint32_t>(value);
}

template <typename T> T LargeInteger::GetSigned(bool negate, bool& overflow) const
{
    overflow = false;
    const std::uint16_t maxWords = sizeof(T) > 4 ? 2 : 1;
    if (m_count > maxWords)
    {
        overflow = true;
        return 0;
    }
    const std::uint64_t magnitude = (static_cast<std::uint64_t>(m_words[1]) << 32) | m_words[0];
    const auto maximum = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    // A negated value may be one larger than the maximum: for int8, 128 overflows as it stands but
    // gives -128 when negated.
    if (magnitude > (negate ? maximum + 1 : maximum))
    {
        overflow = true;
        return 0;
    }
    return static_cast<T>(negate ? 0 - magnitude : magnitude);
}

std::int8_t LargeInteger::GetInt8(bool negate, bool& overflow) const
{
    return GetSigned<std::int8_t>(negate, overflow);
}

std::int16_t LargeInteger::GetInt16(bool negate, bool& overflow) const
{
    return GetSigned<std::int16_t>(negate, overflow);
}

std::int32_t LargeInteger::GetInt32(bool negate, bool& overflow) const
{
    return GetSigned<std::int32_t>(negate, overflow);
}

std::int64_t LargeInteger::GetInt64(bool negate, bool& overflow) const
{
    return GetSigned<std::int64_t>(negate, overflow);
}

void LargeInteger::ToNumericStructValue(std::uint8_t (&value)[16], std::int32_t& digitCount,
                                        bool& overflow) const
{
    digitCount = GetDigitCount();
    // Four words alone do not ensure 38 digits, as 2^128 - 1 has 39. The bytes are filled even on
    // overflow, with the low 128 bits, so a caller has to look at the flag before using them.
    overflow = m_count > 4 || digitCount > 38;
    for (std::size_t i = 0; i < 16; ++i)
    {
        value[i] = static_cast<std::uint8_t>(m_words[i / 4] >> (8 * (i % 4)));
    }
}

std::int32_t LargeInteger::WriteDigits(char* out) const
{
    if (m_count == 0)
    {
        out[0] = '0';
        return 1;
    }
    if (m_count <= 2)
    {
        // The common column value: one 64-bit division chain, no chunking.
        char text[21];
        const char* first = NumberConverter::FormatUInt64Backwards(LowWords(), text, sizeof(text));
        const auto length = static_cast<std::size_t>(text + sizeof(text) - 1 - first);
        std::memcpy(out, first, length);
        return static_cast<std::int32_t>(length);
    }
    // Base 10^9 chunks, least significant first; 10^9 as a constant divisor turns each step
    // into a multiplication.
    std::uint32_t chunks[16];
    std::size_t chunkCount = 0;
    LargeInteger rest = *this;
    while (rest.m_count > 0)
    {
        std::uint64_t remainder = 0;
        for (std::int32_t i = rest.m_count - 1; i >= 0; --i)
        {
            const std::uint64_t current = (remainder << 32) | rest.m_words[i];
            rest.m_words[i] = static_cast<std::uint32_t>(current / 1000000000u);
            remainder = current % 1000000000u;
        }
        rest.Trim();
        chunks[chunkCount++] = static_cast<std::uint32_t>(remainder);
    }
    char* start = out;
    char lead[10];
    // Only the leading chunk is written without leading zeros. 10^20 splits into 100, 0 and 0, and
    // the two zero chunks must each give nine digits.
    char* leadStart = NumberConverter::FormatUInt32Backwards(chunks[chunkCount - 1], lead, sizeof(lead));
    const auto leadLength = static_cast<std::size_t>(lead + sizeof(lead) - 1 - leadStart);
    std::memcpy(out, leadStart, leadLength);
    out += leadLength;
    for (std::size_t i = chunkCount - 1; i-- > 0;)
    {
        WriteNineDigits(chunks[i], out);
        out += 9;
    }
    return static_cast<std::int32_t>(out - start);
}

// The scale only places the point: 12345 with scale 2 gives 123.45, and 5 with scale 3 gives .005,
// with no zero before the point. Zero is written as 0 whatever the scale, and a negative scale
// appends no zeros.
std::int32_t LargeInteger::ToDecimalText(char* buffer, std::int32_t scale) const
{
    // Values from 10^134 up have 135 digits, one more than kMaxDigits, so the extra room is
    // needed.
    char digits[kMaxDigits + 2];
    const std::int32_t n = WriteDigits(digits);
    char* out = buffer;
    if (m_count == 0 || scale <= 0)
    {
        std::memcpy(out, digits, static_cast<std::size_t>(n));
        out += n;
    }
    else if (n > scale)
    {
        std::memcpy(out, digits, static_cast<std::size_t>(n - scale));
        out += n - scale;
        *out++ = '.';
        std::memcpy(out, digits + (n - scale), static_cast<std::size_t>(scale));
        out += scale;
    }
    else
    {
        *out++ = '.';
        std::memset(out, '0', static_cast<std::size_t>(scale - n));
        out += scale - n;
        std::memcpy(out, digits, static_cast<std::size_t>(n));
        out += n;
    }
    *out = '\0';
    return static_cast<std::int32_t>(out - buffer);
}

namespace
{
// Parses "digits e exponent" with the standard correctly rounded conversion; a value beyond
// the range is reported through 'tooLarge' / 'tooSmall'.
template <typename Float>
Float ParseScaled(const char* digits, std::int32_t digitCount, std::int32_t exponent, bool& tooLarge,
                  bool& tooSmall)
{
    char text[LargeInteger::kMaxDigits + 16];
    std::memcpy(text, digits, static_cast<std::size_t>(digitCount));
    char* end = text + digitCount;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof(text), exponent).ptr;
    Float value = 0;
    const auto result = std::from_chars(text, end, value);
    tooLarge = tooSmall = false;
    // The same error code covers both ends of the range, so the power of ten of the leading digit
    // decides: 1e400 has 400 and is too large, 123e-500 has -498 and is too small.
    if (result.ec == std::errc::result_out_of_range)
    {
        (digitCount - 1 + exponent > 0 ? tooLarge : tooSmall) = true;
    }
    return value;
}
} // namespace

template <typename Float>
typename FloatLayout<Float>::Bits LargeInteger::ToSignificand(std::int32_t decimalExponent,
                                                              std::int32_t& binaryExponent) const
{
    using Layout = FloatLayout<Float>;
    using Bits = typename Layout::Bits;
    // Set up front for the three exits that report this lowest exponent: zero, a value too small,
    // and a subnormal.
    binaryExponent = -Layout::kBias;
    if (m_count == 0)
    {
        return 0;
    }
    char digits[kMaxDigits + 2];
    const std::int32_t n = WriteDigits(digits);
    bool tooLarge = false;
    bool tooSmall = false;
    const Float value = ParseScaled<Float>(digits, n, decimalExponent, tooLarge, tooSmall);
    if (tooSmall)
    {
        return 0;
    }
    const auto bits = std::bit_cast<Bits>(value);
    const auto biased = static_cast<std::int32_t>((bits >> Layout::kFractionBits) & Layout::kMaxBiased);
    const Bits fraction = bits & ((Bits{1} << Layout::kFractionBits) - 1);
    // Tested before biased == 0, because a text out of range may leave the value at 0, which would
    // then pass for a zero result.
    if (tooLarge || biased == Layout::kMaxBiased)
    {
        binaryExponent = Layout::kBias + 1;
        return 0;
    }
    if (biased == 0)
    {
        return fraction;
    }
    binaryExponent = biased - Layout::kBias;
    // Puts back the leading 1 that the format does not store. For 15 with decimal exponent -1, the
    // double 1.5 has the biased exponent 1023, giving exponent 0 and significand 2^52 + 2^51.
    return fraction | (Bits{1} << Layout::kFractionBits);
}

std::uint64_t LargeInteger::ToDoubleSignificand(std::int32_t decimalExponent,
                                                std::int32_t& binaryExponent) const
{
    return ToSignificand<double>(decimalExponent, binaryExponent);
}

std::uint32_t LargeInteger::ToFloatSignificand(std::int32_t decimalExponent,
                                               std::int32_t& binaryExponent) const
{
    return ToSignificand<float>(decimalExponent, binaryExponent);
}

// Bits moved above the top word are dropped without a report, so the caller must limit the shift,
// as SetFromBinary does with room.
void LargeInteger::ShiftLeft(std::uint32_t bits)
{
    const std::uint32_t wordShift = bits / 32;
    const std::uint32_t bitShift = bits % 32;
    std::uint32_t shifted[kMaxWords] = {};
    for (std::int32_t i = m_count - 1; i >= 0; --i)
    {
        // The 64-bit shift splits a word between two neighbouring targets: a shift by 36 sends
        // word i to words i + 1 and i + 2. When bitShift is 0 the upper half is simply 0, with no
        // undefined 32-bit shift by 32.
        const std::uint64_t wide = static_cast<std::uint64_t>(m_words[i]) << bitShift;
        const std::uint32_t target = static_cast<std::uint32_t>(i) + wordShift;
        if (target < kMaxWords)
        {
            shifted[target] |= static_cast<std::uint32_t>(wide);
        }
        if (target + 1 < kMaxWords)
        {
            shifted[target + 1] |= static_cast<std::uint32_t>(wide >> 32);
        }
    }
    std::memcpy(m_words, shifted, sizeof(m_words));
    m_count = kMaxWords;
    Trim();
}

// Both signs of the exponent end in an integer and a power of ten: 3 x 2^-2 becomes 3 x 25 = 75
// with the result -2, which is 0.75.
std::int16_t LargeInteger::SetFromBinary(std::uint64_t significand, std::int16_t binaryExponent)
{
    *this = LargeInteger(significand);
    if (significand == 0)
    {
        return 0;
    }
    std::int32_t decimalExponent = 0;
    // Drops the digits beyond 19 and counts them in the exponent. Even when rounded up, the value
    // is at most 10^19, below 2^64, so the next step again has at least 384 free bits.
    const auto roundTo19Digits = [&]
    {
        const std::int32_t excess = GetDigitCount() - 19;
        if (excess > 0)
        {
            ScaleByPowerOfTenRounded(-excess);
            decimalExponent += excess;
        }
    };
    if (binaryExponent < 0)
    {
        // m x 2^-k = m x 5^k x 10^-k.
        std::int32_t k = -binaryExponent;
        // The test is > and not >=, so at least one factor remains and the index k - 1 below is
        // valid.
        while (k > static_cast<std::int32_t>(kPowersOfFive.size()))
        {
            Multiply(kPowersOfFive.back());
            decimalExponent -= static_cast<std::int32_t>(kPowersOfFive.size());
            k -= static_cast<std::int32_t>(kPowersOfFive.size());
            roundTo19Digits();
        }
        Multiply(kPowersOfFive[static_cast<std::size_t>(k - 1)]);
        decimalExponent -= k;
    }
    else
    {
        std::uint32_t remaining = static_cast<std::uint32_t>(binaryExponent);
        while (remaining > 0)
        {
            // Shifts by as many bits as fit, then rounds to make room. For 1 x 2^500 the first
            // step shifts by 447, rounding drops 116 of the 135 digits, and the other 53 bits
            // follow, so the method returns 116.
            const std::uint32_t room = 32u * kMaxWords - BitLength();
            const std::uint32_t step = remaining < room ? remaining : room;
            ShiftLeft(step);
            remaining -= step;
            if (remaining > 0)
            {
                roundTo19Digits();
            }
        }
    }
    return static_cast<std::int16_t>(decimalExponent);
}
} // namespace Orvane::Support
