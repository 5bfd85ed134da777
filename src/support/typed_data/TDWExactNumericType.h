// The exact decimal number of NUMERIC and DECIMAL data: sign x magnitude x 10^exponent, with
// up to 134 digits. Trailing zeros keep their scale (1.50 stays 150 x 10^-2).
#pragma once

#include "support/OdbcTypes.h"
#include "support/typed_data/LargeInteger.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Orvane::Support
{
class TDWExactNumericType
{
public:
    static constexpr std::int32_t kMaxDigits = LargeInteger::kMaxDigits;
    // The exponent of a value lies within -kMaxExponent..kMaxExponent.
    static constexpr std::int32_t kMaxExponent = 32767;

    TDWExactNumericType() = default;
    explicit TDWExactNumericType(std::int8_t value);
    explicit TDWExactNumericType(std::int16_t value);
    explicit TDWExactNumericType(std::int32_t value);
    explicit TDWExactNumericType(std::int64_t value);
    // An unsigned unscaled value and its scale.
    TDWExactNumericType(std::uint64_t unscaledValue, std::int16_t scale);
    explicit TDWExactNumericType(const SQL_NUMERIC_STRUCT& numeric);
    explicit TDWExactNumericType(double value);
    TDWExactNumericType(const TDWExactNumericType&) = default;
    TDWExactNumericType& operator=(const TDWExactNumericType&) = default;
    // Copies the value and clears the invalid flag.
    TDWExactNumericType(const TDWExactNumericType& other, bool clearInvalid);

    // Parses decimal text. With throwOnError the parse failures propagate; without, they set
    // the invalid flag (the value is then unspecified).
    void SetFromText(const char* text, bool throwOnError);
    void SetFromText(const char* text, std::size_t length, bool throwOnError);
    void SetFromText(const std::string& text, bool throwOnError);
    void FromString(const char* text, std::size_t length);

    // Magnitude from little-endian bytes, sign and scale.
    void Set(const std::uint8_t* bytes, std::int16_t length, bool positive, std::int16_t scale);
    // Reads all 16 value bytes; a value of more digits than the record's precision raises
    // "NumericValOutOfRange" (22003).
    void SetFromNumericStruct(const SQL_NUMERIC_STRUCT& numeric);
    // At most 17 (float: 9) significant digits, rounded half up. A NaN or an infinity raises
    // "NumericValOutOfRange".
    void SetFromDouble(double value);
    void SetFromFloat(float value);

    // Changes the scale, truncating; returns true when non-zero digits were dropped. Raises
    // SI_ERR_TDW_NUMERIC_ARITHMETIC when integer digits would be lost or the value overflows.
    bool SetScale(std::int32_t scale);
    bool TrySetScale(std::int32_t scale, bool& overflow);

    // The integer part (the fraction dropped toward zero); overflow tells it does not fit.
    std::int8_t GetInt8(bool& overflow) const;
    std::int16_t GetInt16(bool& overflow) const;
    std::int32_t GetInt32(bool& overflow) const;
    std::int64_t GetInt64(bool& overflow) const;
    std::uint8_t GetUInt8(bool& overflow) const;
    std::uint16_t GetUInt16(bool& overflow) const;
    std::uint32_t GetUInt32(bool& overflow) const;
    std::uint64_t GetUInt64(bool& overflow) const;
    // The same for any of those eight integers, by its type.
    template <typename Integer> Integer GetInteger(bool& overflow) const
    {
        if constexpr (std::is_same_v<Integer, std::int8_t>)
            return GetInt8(overflow);
        else if constexpr (std::is_same_v<Integer, std::int16_t>)
            return GetInt16(overflow);
        else if constexpr (std::is_same_v<Integer, std::int32_t>)
            return GetInt32(overflow);
        else if constexpr (std::is_same_v<Integer, std::int64_t>)
            return GetInt64(overflow);
        else if constexpr (std::is_same_v<Integer, std::uint8_t>)
            return GetUInt8(overflow);
        else if constexpr (std::is_same_v<Integer, std::uint16_t>)
            return GetUInt16(overflow);
        else if constexpr (std::is_same_v<Integer, std::uint32_t>)
            return GetUInt32(overflow);
        else
            return GetUInt64(overflow);
    }

    // The first 'digits' fraction digits as an integer (nanoseconds with 9).
    std::uint32_t GetScaledFraction(std::int32_t digits, bool& lost, bool& overflow) const;
    bool HasFractionalPart() const;
    bool IsNonNegative() const { return m_sign == 1 || m_magnitude.IsZero(); }
    bool IsZero() const { return m_magnitude.IsZero(); }
    std::int32_t Compare(const TDWExactNumericType& other) const;

    double GetDouble(bool& overflow) const;
    float GetFloat(bool& overflow) const;

    void GetNumericStruct(SQL_NUMERIC_STRUCT& numeric, std::int16_t precision, std::int16_t scale,
                          bool& overflow, bool& truncated) const;

    // Plain decimal text, never an exponent; "0.05" or ".05" by the leading-zero flag.
    std::unique_ptr<char[]> ToCString(bool leadingZero, std::size_t& length) const;
    std::string ToString(bool leadingZero) const;
    // The same text without allocating: WriteText needs GetTextCapacity() bytes and returns the
    // text length (a NUL follows the text).
    std::size_t GetTextCapacity() const { return TextCapacity(); }
    std::size_t WriteText(char* buffer, bool leadingZero) const;

    std::int32_t GetExponent() const { return m_exponent; }
    std::int32_t GetScale() const { return -m_exponent; }
    const LargeInteger& GetMagnitude() const { return m_magnitude; }
    std::int8_t GetSign() const { return m_sign; }
    bool IsInvalid() const { return m_invalid != 0; }

private:
    template <typename T> T GetSigned(bool& overflow) const;
    template <typename T> T GetUnsigned(bool& overflow) const;
    template <typename Float> Float GetBinary(bool& overflow) const;
    void SetFromBinaryFloat(bool negative, std::uint64_t significand, std::int16_t binaryExponent,
                            std::int32_t keptDigits);
    std::size_t TextCapacity() const;

    std::int32_t m_exponent = 0;
    LargeInteger m_magnitude;
    std::int8_t m_sign = 1;
    std::uint8_t m_invalid = 0;
    // Explicit padding, always zero, so that the 68-byte image of a value leaks nothing.
    std::uint8_t m_padding[2] = {};
};

static_assert(sizeof(TDWExactNumericType) == 68);
} // namespace Orvane::Support
