/*
 * Holds a decimal number as sign, magnitude and power of ten, and converts it from and to text,
 * integers, binary floating point and SQL_NUMERIC_STRUCT. The value is sign * magnitude *
 * 10^exponent, so 123.45 is 12345 with exponent -2, and a scale is the negated exponent. Inputs
 * end in these three members, and the outputs work on copies of the magnitude, scaled by powers of
 * ten, so reading does not change the number. Getters report what does not fit through an overflow
 * flag, while the setters raise. Text read without raising marks a failure in m_invalid, which has
 * to be consulted before the number is used.
 */
#include "support/typed_data/TDWExactNumericType.h"

#include "support/exceptions/ErrorException.h"
#include "support/numbers/NumberConverter.h"
#include "support/numbers/TypedDataErrors.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace Orvane::Support
{
namespace
{
// Significant digits a double and a float keep.
constexpr std::int32_t kDoubleDigits = 17;
// Nine digits are enough to tell any two floats apart, as seventeen are for doubles.
constexpr std::int32_t kFloatDigits = 9;

[[noreturn]] void ThrowOutOfRange()
{
    TypedDataErrors::ThrowSupport(SI_ERR_NUMERIC_VAL_OUT_OF_RANGE,
                                  {orvane_wstring("Unknown"), orvane_wstring("Unknown")});
}
} // namespace

TDWExactNumericType::TDWExactNumericType(std::int8_t value)
    : TDWExactNumericType(static_cast<std::int64_t>(value))
{
}

TDWExactNumericType::TDWExactNumericType(std::int16_t value)
    : TDWExactNumericType(static_cast<std::int64_t>(value))
{
}

TDWExactNumericType::TDWExactNumericType(std::int32_t value)
    : TDWExactNumericType(static_cast<std::int64_t>(value))
{
}

// The narrower signed constructors widen to this one. Zero gets the positive sign.
TDWExactNumericType::TDWExactNumericType(std::int64_t value) : m_magnitude(value), m_sign(value < 0 ? -1 : 1)
{
}

// The scale becomes a negative exponent: 12345 with scale 2 is 123.45. A negative scale gives a
// multiple of a power of ten.
TDWExactNumericType::TDWExactNumericType(std::uint64_t unscaledValue, std::int16_t scale)
    : m_exponent(-scale), m_magnitude(unscaledValue)
{
}

TDWExactNumericType::TDWExactNumericType(const SQL_NUMERIC_STRUCT& numeric)
{
    SetFromNumericStruct(numeric);
}

TDWExactNumericType::TDWExactNumericType(double value)
{
    SetFromDouble(value);
}

// Copies the number with its invalid mark, then drops the mark on request; the digits are the same
// either way.
TDWExactNumericType::TDWExactNumericType(const TDWExactNumericType& other, bool clearInvalid)
    : TDWExactNumericType(other)
{
    if (clearInvalid)
    {
        m_invalid = 0;
    }
}

void TDWExactNumericType::SetFromText(const char* text, bool throwOnError)
{
    SetFromText(text, std::char_traits<char>::length(text), throwOnError);
}

void TDWExactNumericType::SetFromText(const std::string& text, bool throwOnError)
{
    SetFromText(text.data(), text.size(), throwOnError);
}

void TDWExactNumericType::SetFromText(const char* text, std::size_t length, bool throwOnError)
{
    // Cleared first, so a mark left by an earlier text does not outlive a good one.
    m_invalid = 0;
    if (throwOnError)
    {
        FromString(text, length);
        return;
    }
    try
    {
        FromString(text, length);
    }
    catch (...)
    {
        // Every exception ends here, not just the format errors. Sign and exponent may already be
        // rewritten by then, so the former value is not preserved.
        m_invalid = 1;
    }
}

namespace
{
// The commonest text, a sign, digits and at most one point with digits on both sides, of at most
// nineteen digits: its sign, its digits as one number and its exponent, as the general reading
// below gives them (trailing zeros of a text without a point go into the exponent).
bool ReadPlainDecimal(const char* text, std::size_t length, std::int8_t& sign, std::uint64_t& digits,
                      std::int32_t& exponent)
{
    std::size_t i = 0;
    sign = 1;
    if (length > 0 && (text[0] == '-' || text[0] == '+'))
    {
        sign = text[0] == '-' ? -1 : 1;
        ++i;
    }
    const std::size_t start = i;
    std::uint64_t value = 0;
    std::size_t count = 0;
    // The length stands for "no point yet", as no character has that position.
    std::size_t point = length; // where the point is
    for (; i < length; ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
        {
            // Longer texts may wrap this unsigned sum, which does no harm: the count check below
            // refuses them. Nineteen nines still fit in 64 bits.
            value = value * 10 + static_cast<unsigned>(c - '0');
            ++count;
        }
        else if (c != '.' || point != length || i == start || i + 1 == length)
        {
            // A second point, a point without a digit on both sides or any other character is left
            // to the general reading: ".5", "5." and "1e3" come here.
            return false;
        }
        else
        {
            point = i;
        }
    }
    if (count == 0 || count > 19)
    {
        return false;
    }
    exponent = 0;
    if (point != length)
    {
        // Digits after the point stay, zeros included, so the scale of the text is kept: "-12.50"
        // gives 1250 with exponent -2.
        exponent = -static_cast<std::int32_t>(length - point - 1);
    }
    else
    {
        // "1200" becomes 12 with exponent 2. The test for 0 ends the loop for zero, which could be
        // divided forever.
        while (value != 0 && value % 10 == 0)
        {
            value /= 10;
            ++exponent;
        }
    }
    digits = value;
    return true;
}
} // namespace

// Reads decimal text with an optional exponent suffix. The plain reader is tried first; the
// general reading then finds the digit range, works out the exponent, copies the digits without
// the point and adds the suffix. "1.5e3" gives digits 15, exponent -1 + 3 = 2, thus 1500.
void TDWExactNumericType::FromString(const char* text, std::size_t length)
{
    std::uint64_t plain = 0;
    if (ReadPlainDecimal(text, length, m_sign, plain, m_exponent))
    {
        m_magnitude = LargeInteger(plain);
        return;
    }
    // The plain reader may have written the sign before it gave up, so both start afresh.
    m_sign = 1;
    m_exponent = 0;
    const auto fail = [&](SupportErrorType code)
    {
        TypedDataErrors::ThrowSupport(
            code, {orvane_wstring(text, static_cast<std::ptrdiff_t>(length)), orvane_wstring("ToString")});
    };
    if (length == 0)
    {
        fail(SI_ERR_TDW_NUMERIC_STRING);
    }
    std::size_t i = 0;
    if (text[0] == '-' || text[0] == '+')
    {
        m_sign = text[0] == '-' ? -1 : 1;
        ++i;
    }
    // A sign with nothing after it reads as zero.
    if (i == length)
    {
        m_magnitude = LargeInteger();
        return;
    }
    const auto isDigitAt = [&](std::size_t k) { return k < length && NumberConverter::IsDigit(text[k]); };

    // Leading zeros, and the point with the zeros after it, are skipped. A zero run that no
    // significant digit follows keeps its last zero as the digit of the value.
    bool hadZero = text[i] == '0';
    bool hasPoint = false;
    std::size_t pointPosition = 0;
    const std::size_t zerosStart = i;
    while (i < length && text[i] == '0')
    {
        ++i;
    }
    if (i < length && text[i] == '.' && i + 1 < length)
    {
        // For ".050" the point is at 0 and the scan stops at the 5: the digits are "50", and the
        // fraction length of 3, counted from the point, gives 50 * 10^-3.
        hasPoint = true;
        pointPosition = i++;
        hadZero = hadZero || text[i] == '0';
        const std::size_t fractionZerosStart = i;
        while (i < length && text[i] == '0')
        {
            ++i;
        }
        if (i > fractionZerosStart && !isDigitAt(i))
        {
            // Steps back onto the last zero, so "0.00e1" has one digit to read and keeps its two
            // decimals in the exponent.
            --i;
        }
    }
    else if (i > zerosStart && !isDigitAt(i))
    {
        --i;
    }

    // The digits: every character up to '9' except the point; anything above '9' ends them.
    const std::size_t digitsStart = i;
    std::size_t digitCount = 0;
    for (; i < length; ++i)
    {
        const char c = text[i];
        if (c == '.')
        {
            if (hasPoint)
            {
                fail(SI_ERR_TDW_NUMERIC_STRING);
            }
            hasPoint = true;
            pointPosition = i;
            continue;
        }
        if (c > '9')
        {
            break;
        }
        ++digitCount;
    }
    // Remembered before trailing zeros are cut from the count: the fraction length and the suffix
    // are measured from the end of the scan.
    const std::size_t scanEnd = i;

    std::int32_t exponent = 0;
    if (!hasPoint)
    {
        // Just for texts without a point, where trailing zeros are no part of a scale. One digit
        // is kept.
        while (digitCount > 1 && text[digitsStart + digitCount - 1] == '0')
        {
            --digitCount;
            ++exponent;
        }
    }
    if (digitCount == 0)
    {
        // Nothing was counted: "0.e5" had a zero before the point and is zero, while "." or "e5"
        // had no digit and fails.
        if (!hadZero)
        {
            fail(SI_ERR_TDW_NUMERIC_STRING);
        }
        m_magnitude = LargeInteger();
        return;
    }
    // Has to precede the copy below, whose buffer holds kMaxDigits characters. The mark is set
    // here so that it is there for a caller that lets the error pass through too.
    if (digitCount > static_cast<std::size_t>(kMaxDigits))
    {
        m_invalid = 1;
        fail(SI_ERR_TDW_NUMERIC_RANGE);
    }
    if (hasPoint)
    {
        const std::size_t fractionLength = scanEnd - pointPosition - 1;
        if (fractionLength > static_cast<std::size_t>(kMaxExponent))
        {
            fail(SI_ERR_TDW_NUMERIC_STRING);
        }
        exponent = -static_cast<std::int32_t>(fractionLength);
    }
    char digits[kMaxDigits];
    std::size_t copied = 0;
    // Counts copied digits rather than positions, so the point is stepped over and the zeros moved
    // into the exponent are not reached.
    for (std::size_t k = digitsStart; copied < digitCount; ++k)
    {
        if (text[k] != '.')
        {
            digits[copied++] = text[k];
        }
    }

    if (scanEnd != length)
    {
        if (text[scanEnd] != 'e' && text[scanEnd] != 'E')
        {
            fail(SI_ERR_TDW_NUMERIC_STRING);
        }
        std::int16_t suffix = 0;
        try
        {
            // The suffix is read as 16 bits; a failed conversion is reported with the whole text,
            // like the other format errors.
            suffix = StringToInteger<std::int16_t>(text + scanEnd + 1, length - scanEnd - 1);
        }
        catch (const ErrorException&)
        {
            fail(SI_ERR_TDW_NUMERIC_STRING);
        }
        exponent += suffix;
        // The bound applies to the sum, so a long fraction and a suffix of opposite sign may
        // balance out.
        if (exponent > kMaxExponent || exponent < -kMaxExponent)
        {
            fail(SI_ERR_TDW_NUMERIC_STRING);
        }
    }
    m_magnitude.FromString(digits, digitCount);
    m_exponent = exponent;
}

void TDWExactNumericType::Set(const std::uint8_t* bytes, std::int16_t length, bool positive,
                              std::int16_t scale)
{
    if (length < 0)
    {
        TypedDataErrors::ThrowSupport(SI_ERR_TDW_NUMERIC_RANGE,
                                      {orvane_wstring("Negative value length"), orvane_wstring("Set")});
    }
    // Lengths from 0 up to one byte less than kMaxWords 32-bit words are accepted.
    if (length >= 4 * LargeInteger::kMaxWords)
    {
        TypedDataErrors::ThrowSupport(SI_ERR_TDW_NUMERIC_RANGE,
                                      {orvane_wstring("Value length out-of-range"), orvane_wstring("Set")});
    }
    // The lowest byte comes first: 0x39 0x30 is 12345, and with scale 2 the value is 123.45.
    m_magnitude.FromLittleEndianBytes(bytes, static_cast<std::size_t>(length));
    m_sign = positive ? 1 : -1;
    m_exponent = -scale;
}

void TDWExactNumericType::SetFromNumericStruct(const SQL_NUMERIC_STRUCT& numeric)
{
    // Every value byte counts: a value wider than the declared precision is out of range, never
    // silently cut to the bytes the precision would need.
    TDWExactNumericType value;
    // Read into a separate value, so a refused struct leaves this object as it was. In the struct,
    // sign 1 means positive.
    value.Set(numeric.val, static_cast<std::int16_t>(sizeof(numeric.val)), numeric.sign == 1, numeric.scale);
    // 12345 declared with precision 4 has five digits and raises. Zero passes whatever precision
    // is declared.
    if (!value.m_magnitude.IsZero() && value.m_magnitude.GetDigitCount() > numeric.precision)
    {
        ThrowOutOfRange();
    }
    *this = value;
}

// Sets the value to significand * 2^binaryExponent: the magnitude takes the decimal digits first
// and is then rounded to keptDigits. The double 0.1 ends as 10000000000000001 with exponent -17.
void TDWExactNumericType::SetFromBinaryFloat(bool negative, std::uint64_t significand,
                                             std::int16_t binaryExponent, std::int32_t keptDigits)
{
    m_magnitude = LargeInteger();
    m_exponent = 0;
    m_invalid = 0;
    m_sign = negative ? -1 : 1;
    if (significand == 0)
    {
        // A negative zero becomes a plain zero.
        m_sign = 1;
        return;
    }
    m_exponent = m_magnitude.SetFromBinary(significand, binaryExponent);
    const std::int32_t excess = m_magnitude.GetDigitCount() - keptDigits;
    if (excess > 0)
    {
        m_magnitude.ScaleByPowerOfTenRounded(-excess);
        // Dropping digits divides the magnitude, so the exponent grows by as many. Shorter numbers
        // such as 0.5 are not padded.
        m_exponent += excess;
    }
}

void TDWExactNumericType::SetFromDouble(double value)
{
    if (!std::isfinite(value))
    {
        ThrowOutOfRange();
    }
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
    // Biased exponent 0 marks zero and subnormals, which have no implied leading bit and share the
    // exponent -1074. For 1.0 the biased 1023 gives 2^52 * 2^-52.
    const std::uint64_t significand = biased == 0 ? fraction : fraction | (1ULL << 52);
    const std::int32_t binaryExponent = biased == 0 ? -1074 : biased - 1075;
    // Within these exponents significand x 2^exponent fits the magnitude exactly, so the 17
    // digits are rounded from the exact value. Beyond them the standard formatter gives the
    // same correctly rounded digits (a tie cannot occur that far out).
    if (significand == 0 || (binaryExponent >= -165 && binaryExponent <= 395))
    {
        SetFromBinaryFloat(negative, significand, static_cast<std::int16_t>(binaryExponent), kDoubleDigits);
        return;
    }
    char text[40];
    // The sign is taken off first, so the text begins with a digit: one digit, the point, sixteen
    // digits, then the exponent.
    const char* end = std::to_chars(text, text + sizeof(text), negative ? -value : value,
                                    std::chars_format::scientific, kDoubleDigits - 1)
                          .ptr;
    char digits[kDoubleDigits];
    digits[0] = text[0];
    std::memcpy(digits + 1, text + 2, kDoubleDigits - 1);
    // Index 18, just past the seventeen digits and the point.
    const char* e = text + kDoubleDigits + 1;
    int exponent = 0;
    // std::from_chars accepts a minus but no plus, so a plus is skipped.
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);
    m_magnitude.FromString(digits, kDoubleDigits);
    // The text has its point after the first digit, the magnitude has none: an exponent of 300
    // becomes 284.
    m_exponent = exponent - (kDoubleDigits - 1);
    m_sign = negative ? -1 : 1;
    m_invalid = 0;
}

void TDWExactNumericType::SetFromFloat(float value)
{
    if (!std::isfinite(value))
    {
        ThrowOutOfRange();
    }
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    const auto biased = static_cast<std::int32_t>((bits >> 23) & 0xFF);
    const std::uint32_t fraction = bits & ((1u << 23) - 1);
    const std::uint32_t significand = biased == 0 ? fraction : fraction | (1u << 23);
    const std::int32_t binaryExponent = biased == 0 ? -149 : biased - 150;
    // Float exponents run from -149 to 104, inside the range SetFromDouble treats as exact, so no
    // formatter is needed here.
    SetFromBinaryFloat(negative, significand, static_cast<std::int16_t>(binaryExponent), kFloatDigits);
}

// Moves the value to the given scale, cutting digits and not rounding: 12.345 at scale 2 becomes
// 12.34 and returns true for the lost 5. On overflow the object is unchanged. Lost fraction digits
// are a truncation; lost integer digits, possible at a negative scale, are an overflow.
bool TDWExactNumericType::TrySetScale(std::int32_t scale, bool& overflow)
{
    overflow = false;
    LargeInteger magnitude = m_magnitude;
    LargeInteger remainder;
    const std::int32_t shift = m_exponent + scale;
    if (magnitude.ScaleByPowerOfTen(shift, &remainder))
    {
        overflow = true;
        return false;
    }
    const bool truncated = !remainder.IsZero();
    if (scale < 0 && shift < 0 && truncated)
    {
        // The dropped part holds integer digits when it reaches 10^-exponent.
        LargeInteger integerPart = remainder;
        // At scale -2, 1234 drops 34, which is still 34 as an integer and overflows. 1200.5 drops
        // a 5 that is worth 0.5, shrinks to 0 here and passes as truncated.
        if (integerPart.ScaleByPowerOfTen(m_exponent) || !integerPart.IsZero())
        {
            overflow = true;
            return truncated;
        }
    }
    m_magnitude = magnitude;
    m_exponent = -scale;
    return truncated;
}

bool TDWExactNumericType::SetScale(std::int32_t scale)
{
    bool overflow = false;
    const bool truncated = TrySetScale(scale, overflow);
    if (overflow)
    {
        // The failed attempt left the value alone, so the message shows the number as it was.
        TypedDataErrors::ThrowSupport(SI_ERR_TDW_NUMERIC_ARITHMETIC,
                                      {orvane_wstring(ToString(true)), orvane_wstring("SetScale")});
    }
    return truncated;
}

// Drops the fraction without reporting it, so -12.9 gives -12; HasFractionalPart tells whether
// something was lost.
template <typename T> T TDWExactNumericType::GetSigned(bool& overflow) const
{
    overflow = false;
    if (m_magnitude.IsZero())
    {
        return 0;
    }
    LargeInteger integerPart = m_magnitude;
    if (integerPart.ScaleByPowerOfTen(m_exponent))
    {
        overflow = true;
        return 0;
    }
    // The sign goes along with the reading because the limit depends on it: an int8 holds -128 but
    // not 128.
    const bool negate = m_sign < 0;
    if constexpr (sizeof(T) == 1)
    {
        return integerPart.GetInt8(negate, overflow);
    }
    else if constexpr (sizeof(T) == 2)
    {
        return integerPart.GetInt16(negate, overflow);
    }
    else if constexpr (sizeof(T) == 4)
    {
        return integerPart.GetInt32(negate, overflow);
    }
    else
    {
        return integerPart.GetInt64(negate, overflow);
    }
}

template <typename T> T TDWExactNumericType::GetUnsigned(bool& overflow) const
{
    overflow = false;
    if (m_magnitude.IsZero())
    {
        return 0;
    }
    // A negative value overflows even when it would be cut to zero, such as -0.5.
    if (m_sign < 0)
    {
        overflow = true;
        return 0;
    }
    LargeInteger integerPart = m_magnitude;
    // A word has 32 bits. The count is checked before two words are joined, so higher words cannot
    // be dropped unnoticed.
    const std::uint16_t maxWords = sizeof(T) > 4 ? 2 : 1;
    if (integerPart.ScaleByPowerOfTen(m_exponent) || integerPart.GetWordCount() > maxWords)
    {
        overflow = true;
        return 0;
    }
    const std::uint64_t value =
        (static_cast<std::uint64_t>(integerPart.GetWord(1)) << 32) | integerPart.GetWord(0);
    // Catches what fits a word but not the type: 300 for a uint8.
    if (value > std::numeric_limits<T>::max())
    {
        overflow = true;
        return 0;
    }
    return static_cast<T>(value);
}

std::int8_t TDWExactNumericType::GetInt8(bool& overflow) const
{
    return GetSigned<std::int8_t>(overflow);
}

std::int16_t TDWExactNumericType::GetInt16(bool& overflow) const
{
    return GetSigned<std::int16_t>(overflow);
}

std::int32_t TDWExactNumericType::GetInt32(bool& overflow) const
{
    return GetSigned<std::int32_t>(overflow);
}

std::int64_t TDWExactNumericType::GetInt64(bool& overflow) const
{
    return GetSigned<std::int64_t>(overflow);
}

std::uint8_t TDWExactNumericType::GetUInt8(bool& overflow) const
{
    return GetUnsigned<std::uint8_t>(overflow);
}

std::uint16_t TDWExactNumericType::GetUInt16(bool& overflow) const
{
    return GetUnsigned<std::uint16_t>(overflow);
}

std::uint32_t TDWExactNumericType::GetUInt32(bool& overflow) const
{
    return GetUnsigned<std::uint32_t>(overflow);
}

std::uint64_t TDWExactNumericType::GetUInt64(bool& overflow) const
{
    return GetUnsigned<std::uint64_t>(overflow);
}

// Returns the fraction as a whole number of 10^-digits units, without the sign. 12.345 gives
// 345000 for six digits; for two digits it gives 34 and sets lost for the 5.
std::uint32_t TDWExactNumericType::GetScaledFraction(std::int32_t digits, bool& lost, bool& overflow) const
{
    lost = false;
    overflow = false;
    if (m_exponent >= 0)
    {
        return 0;
    }
    LargeInteger scaled = m_magnitude;
    LargeInteger dropped;
    if (scaled.ScaleByPowerOfTen(digits + m_exponent, &dropped))
    {
        overflow = true;
        return 0;
    }
    lost = !dropped.IsZero();
    LargeInteger fraction;
    // Dividing by 10^digits leaves the integer part in scaled; the remainder is the wanted
    // fraction.
    scaled.ScaleByPowerOfTen(-digits, &fraction);
    // Up to nine digits stay below 2^32 and fit one word; a longer fraction may not.
    if (fraction.GetWordCount() > 1)
    {
        overflow = true;
        return 0;
    }
    return fraction.GetWord(0);
}

bool TDWExactNumericType::HasFractionalPart() const
{
    if (m_exponent >= 0 || m_magnitude.IsZero())
    {
        return false;
    }
    LargeInteger copy = m_magnitude;
    LargeInteger remainder;
    copy.ScaleByPowerOfTen(m_exponent, &remainder);
    // A negative exponent alone proves nothing: 1200 with exponent -2 is 12.00 and has no
    // fraction.
    return !remainder.IsZero();
}

// Compares by value, not by representation: 1.5 and 1.50 are equal. Zeros are handled before the
// signs because a zero read from "-0" carries a negative sign.
std::int32_t TDWExactNumericType::Compare(const TDWExactNumericType& other) const
{
    const bool zero = m_magnitude.IsZero();
    const bool otherZero = other.m_magnitude.IsZero();
    if (zero && otherZero)
    {
        return 0;
    }
    if (zero)
    {
        return other.m_sign < 0 ? 1 : -1;
    }
    if (otherZero)
    {
        return m_sign < 0 ? -1 : 1;
    }
    if (m_sign != other.m_sign)
    {
        return m_sign > other.m_sign ? 1 : -1;
    }
    if (m_exponent == other.m_exponent)
    {
        // Both signs are equal from here on; multiplying by it reverses the order for negative
        // numbers.
        return m_magnitude.Compare(other.m_magnitude) * m_sign;
    }
    // Bring the value with the larger exponent to the smaller one; an overflow there means it
    // has the larger absolute value.
    const bool thisLarger = m_exponent > other.m_exponent;
    LargeInteger scaled = thisLarger ? m_magnitude : other.m_magnitude;
    const std::int32_t difference =
        thisLarger ? m_exponent - other.m_exponent : other.m_exponent - m_exponent;
    if (scaled.ScaleByPowerOfTen(difference))
    {
        return (thisLarger ? 1 : -1) * m_sign;
    }
    const std::int32_t order = thisLarger ? scaled.Compare(other.m_magnitude) : m_magnitude.Compare(scaled);
    return order * m_sign;
}

// Assembles the IEEE bits of the nearest representation the magnitude delivers: sign, biased
// exponent and the significand without its implied leading bit. An exponent outside the layout's
// range sets overflow and returns 0.
template <typename Float> Float TDWExactNumericType::GetBinary(bool& overflow) const
{
    using Layout = FloatLayout<Float>;
    using Bits = typename Layout::Bits;
    overflow = false;
    std::int32_t binaryExponent = 0;
    Bits significand = 0;
    if constexpr (sizeof(Float) == 8)
    {
        significand = m_magnitude.ToDoubleSignificand(m_exponent, binaryExponent);
    }
    else
    {
        significand = m_magnitude.ToFloatSignificand(m_exponent, binaryExponent);
    }
    const std::int32_t biased = binaryExponent + Layout::kBias;
    if (biased < 0 || biased >= Layout::kMaxBiased)
    {
        overflow = true;
        return 0;
    }
    const Bits sign = m_sign < 0 ? Bits{1} << (sizeof(Bits) * 8 - 1) : 0;
    const Bits bits = sign | (static_cast<Bits>(biased) << Layout::kFractionBits) |
                      (significand & ((Bits{1} << Layout::kFractionBits) - 1));
    const auto value = std::bit_cast<Float>(bits);
    if (value == 0 && !m_magnitude.IsZero())
    {
        // Underflow to zero.
        overflow = true;
        return 0;
    }
    return value;
}

double TDWExactNumericType::GetDouble(bool& overflow) const
{
    return GetBinary<double>(overflow);
}

float TDWExactNumericType::GetFloat(bool& overflow) const
{
    return GetBinary<float>(overflow);
}

// Fills the struct at the requested precision and scale. Digits beyond the scale are cut and set
// truncated; a value too wide for the precision or the value bytes sets overflow. The struct is
// written at the very end, so it keeps its content on overflow.
void TDWExactNumericType::GetNumericStruct(SQL_NUMERIC_STRUCT& numeric, std::int16_t precision,
                                           std::int16_t scale, bool& overflow, bool& truncated) const
{
    overflow = false;
    truncated = false;
    // Clamped to what the struct's one-byte fields can take, before the casts below.
    const std::int32_t p = precision < 0 ? 0 : (precision > 127 ? 127 : precision);
    const std::int32_t s = scale < -128 ? -128 : (scale > 127 ? 127 : scale);
    // Only a value at another scale needs a rescaled copy; the rest are read as they stand.
    std::optional<TDWExactNumericType> rescaled;
    const TDWExactNumericType* source = this;
    if (m_exponent + s != 0)
    {
        rescaled.emplace(*this);
        bool scaleOverflow = false;
        truncated = rescaled->TrySetScale(s, scaleOverflow);
        if (scaleOverflow)
        {
            overflow = true;
            return;
        }
        source = &*rescaled;
    }
    const std::int32_t digits = source->m_magnitude.GetDigitCount();
    // Zeros the scale implies count as well: 12 with exponent 3 needs 5 digits, 123.45 needs 5,
    // and 0.05 needs 2 although its magnitude has one.
    const std::int32_t needed = source->m_exponent >= 0
                                    ? digits + source->m_exponent
                                    : (digits > -source->m_exponent ? digits : -source->m_exponent);
    if (p < needed)
    {
        overflow = true;
        return;
    }
    std::uint8_t value[16];
    std::int32_t digitCount = 0;
    bool valueOverflow = false;
    source->m_magnitude.ToNumericStructValue(value, digitCount, valueOverflow);
    if (valueOverflow)
    {
        overflow = true;
        return;
    }
    numeric.precision = static_cast<SQLCHAR>(p);
    numeric.scale = static_cast<SQLSCHAR>(-source->m_exponent);
    numeric.sign = m_sign > 0 ? 1 : 0;
    std::memcpy(numeric.val, value, sizeof(numeric.val));
}

std::size_t TDWExactNumericType::TextCapacity() const
{
    const auto magnitude =
        static_cast<std::size_t>(m_exponent < 0 ? -static_cast<std::int64_t>(m_exponent) : m_exponent);
    return static_cast<std::size_t>(m_magnitude.GetDigitCount()) + magnitude + 4;
}

// Writes the terminated text and returns its length without the terminator. The buffer needs
// TextCapacity characters. leadingZero chooses between "0.5" and ".5".
std::size_t TDWExactNumericType::WriteText(char* buffer, bool leadingZero) const
{
    char* out = buffer;
    if (m_magnitude.IsZero())
    {
        *out++ = '0';
        // Zero shows its scale, as in "0.00", but neither its sign nor the leadingZero choice.
        if (m_exponent < 0)
        {
            *out++ = '.';
            std::memset(out, '0', static_cast<std::size_t>(-m_exponent));
            out += -m_exponent;
        }
        *out = '\0';
        return static_cast<std::size_t>(out - buffer);
    }
    if (m_sign < 0)
    {
        *out++ = '-';
    }
    if (m_magnitude.GetWordCount() <= 2 && m_exponent <= 0)
    {
        // A magnitude of 64 bits, the common column value: its digits once, the point placed.
        const std::uint64_t magnitude =
            (m_magnitude.GetWordCount() > 1 ? std::uint64_t{m_magnitude.GetWord(1)} << 32 : 0) |
            m_magnitude.GetWord(0);
        // A 64-bit number has at most 20 digits, plus the terminator.
        char digits[21];
        const char* first = NumberConverter::FormatUInt64Backwards(magnitude, digits, sizeof(digits));
        // The digits stand at the end of the buffer, so their count is the distance from the first
        // one to the terminator.
        const auto n = static_cast<std::size_t>(digits + sizeof(digits) - 1 - first);
        const auto scale = static_cast<std::size_t>(-m_exponent);
        if (scale == 0)
        {
            std::memcpy(out, first, n);
            out += n;
        }
        else if (n > scale)
        {
            // 12345 at scale 2: three digits, the point, then "45".
            std::memcpy(out, first, n - scale);
            out += n - scale;
            *out++ = '.';
            std::memcpy(out, first + n - scale, scale);
            out += scale;
        }
        else
        {
            if (leadingZero)
            {
                *out++ = '0';
            }
            *out++ = '.';
            // The number is below 1, so zeros fill the gap after the point: 5 at scale 3 gives
            // ".005".
            std::memset(out, '0', scale - n);
            out += scale - n;
            std::memcpy(out, first, n);
            out += n;
        }
        *out = '\0';
        return static_cast<std::size_t>(out - buffer);
    }
    if (m_exponent < 0)
    {
        // With no more digits than decimals nothing stands before the point, which is when the
        // optional zero is due.
        if (leadingZero && -m_exponent >= m_magnitude.GetDigitCount())
        {
            *out++ = '0';
        }
        out += m_magnitude.ToDecimalText(out, -m_exponent);
    }
    else
    {
        out += m_magnitude.ToDecimalText(out, -1);
        // The positive exponent is written out as zeros: 12 with exponent 3 becomes "12000".
        std::memset(out, '0', static_cast<std::size_t>(m_exponent));
        out += m_exponent;
        *out = '\0';
    }
    return static_cast<std::size_t>(out - buffer);
}

// The caller owns the returned buffer; length leaves out the terminator.
std::unique_ptr<char[]> TDWExactNumericType::ToCString(bool leadingZero, std::size_t& length) const
{
    auto text = std::make_unique<char[]>(TextCapacity());
    length = WriteText(text.get(), leadingZero);
    return text;
}

std::string TDWExactNumericType::ToString(bool leadingZero) const
{
    // Sized for the worst case including the terminator, then cut to the length written.
    std::string text(TextCapacity(), '\0');
    text.resize(WriteText(text.data(), leadingZero));
    return text;
}
} // namespace Orvane::Support
