// The unsigned magnitude of an exact numeric value: up to 14 32-bit words (2^448 - 1, 134 full
// decimal digits), on the stack, with the few operations the exact numeric needs.
#pragma once

#include "support/typed_data/FloatLayout.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Support
{
class LargeInteger
{
public:
    static constexpr std::uint16_t kMaxWords = 14;
    // The largest number of decimal digits every value of kMaxWords words can have.
    static constexpr std::int32_t kMaxDigits = 134;

    constexpr LargeInteger() = default;
    explicit LargeInteger(std::uint64_t value);
    // The magnitude of the value; the caller keeps the sign.
    explicit LargeInteger(std::int64_t value);
    explicit LargeInteger(const std::uint32_t& value);

    // The value of a text of decimal digits only (no sign, point or exponent).
    void FromString(const char* digits, std::size_t length);

    // The value of little-endian bytes (at most 56).
    void FromLittleEndianBytes(const std::uint8_t* bytes, std::size_t length);

    // Sets the value to significand x 2^binaryExponent as a decimal magnitude and returns the
    // power of ten that applies to it. Exact while the product fits in 14 words; beyond, the
    // intermediate results are rounded to 19 digits.
    std::int16_t SetFromBinary(std::uint64_t significand, std::int16_t binaryExponent);

    void Add(const LargeInteger& other);
    void Add(std::uint32_t value);
    void Add(std::uint64_t value);
    void Multiply(const LargeInteger& other);
    static void Multiply(const LargeInteger& value, std::uint64_t multiplier, LargeInteger& result);

    // n > 0 multiplies by 10^n, n < 0 divides by 10^-n (truncating; the dropped part goes into
    // remainder when one is given). Returns true when a multiplication overflows 14 words; the
    // value is then unusable.
    bool ScaleByPowerOfTen(std::int32_t n, LargeInteger* remainder = nullptr);
    // As ScaleByPowerOfTen, but a division rounds half up on the first dropped digit.
    bool ScaleByPowerOfTenRounded(std::int32_t n);

    std::int32_t GetDigitCount() const;
    std::int32_t Compare(const LargeInteger& other) const;
    bool IsLessThan(const LargeInteger& other) const { return Compare(other) < 0; }
    bool IsGreaterThanInt32(std::int32_t value) const;
    bool DiffersFromInt32(std::int32_t value) const;
    bool IsZero() const { return m_count == 0; }
    std::uint16_t GetWordCount() const { return m_count; }
    std::uint32_t GetWord(std::size_t index) const { return m_words[index]; }

    // The value, negated when asked, in the target width; overflow tells it does not fit.
    std::int8_t GetInt8(bool negate, bool& overflow) const;
    std::int16_t GetInt16(bool negate, bool& overflow) const;
    std::int32_t GetInt32(bool negate, bool& overflow) const;
    std::int64_t GetInt64(bool negate, bool& overflow) const;

    // The value as the 16 little-endian bytes of an ODBC numeric record.
    void ToNumericStructValue(std::uint8_t (&value)[16], std::int32_t& digitCount, bool& overflow) const;

    // Writes the digits with a point before the last scale digits (no point when scale < 0)
    // and a NUL; returns the number of characters. The buffer needs digits + scale + 3 bytes.
    std::int32_t ToDecimalText(char* buffer, std::int32_t scale) const;

    // The correctly rounded binary form of value x 10^decimalExponent: a significand with the
    // hidden bit (53 or 24 bits) and its unbiased binary exponent. Zero and subnormals have
    // the exponent -1023 (-127); a value beyond the range has 1024 (128).
    std::uint64_t ToDoubleSignificand(std::int32_t decimalExponent, std::int32_t& binaryExponent) const;
    std::uint32_t ToFloatSignificand(std::int32_t decimalExponent, std::int32_t& binaryExponent) const;

    bool operator==(const LargeInteger& other) const { return Compare(other) == 0; }

private:
    friend struct LargeIntegerAccess;

    // The value of the two lowest words (the whole value when it has at most two).
    std::uint64_t LowWords() const
    {
        return (m_count > 1 ? static_cast<std::uint64_t>(m_words[1]) << 32 : 0) | (m_count > 0 ? m_words[0] : 0);
    }
    constexpr void MultiplySmall(std::uint32_t factor);
    std::uint32_t DivideSmall(std::uint32_t divisor);
    void ShiftLeft(std::uint32_t bits);
    std::uint32_t BitLength() const;
    void Trim();
    template <typename T> T GetSigned(bool negate, bool& overflow) const;
    template <typename Float>
    typename FloatLayout<Float>::Bits ToSignificand(std::int32_t decimalExponent,
                                                    std::int32_t& binaryExponent) const;
    // Digits in text order, no NUL; returns their count.
    std::int32_t WriteDigits(char* out) const;

    std::uint32_t m_words[kMaxWords] = {};
    std::uint16_t m_count = 0;
    // Explicit padding, always zero, so that a binary image of the value leaks nothing.
    std::uint16_t m_padding = 0;
};

static_assert(sizeof(LargeInteger) == 60);
} // namespace Orvane::Support
