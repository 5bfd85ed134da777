#include "support/numbers/FloatingPointConverter.h"

#include "support/numbers/NumberConverter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace Orvane::Support
{
namespace
{
// 10^k for k = 0 to 22, every one exact.
constexpr double kPowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kIntegerPowersOfTen[16] = {1,
                                                   10,
                                                   100,
                                                   1000,
                                                   10000,
                                                   100000,
                                                   1000000,
                                                   10000000,
                                                   100000000,
                                                   1000000000,
                                                   10000000000,
                                                   100000000000,
                                                   1000000000000,
                                                   10000000000000,
                                                   100000000000000,
                                                   1000000000000000};
// The smallest magnitude the fast writer takes at each precision: 10^-precision (the nearest
// doubles).
constexpr double kFastPathMinimum[16] = {1e0,  1e-1, 1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                         1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};
constexpr double kFastPathMaximum = 2147483647.0;
// Exponents beyond this count as this; the result is then infinity or zero anyway.
constexpr std::int32_t kExponentLimit = 19999;

bool IsDigit(char c)
{
    return static_cast<unsigned char>(c - '0') <= 9;
}

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::size_t WriteText(char* buffer, std::string_view text)
{
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return text.size();
}

// "%.*g" of the value with three exponent digits at least. The standard formatter's general
// form is "%.*g" in the C locale, whatever locale the host set; only the exponent is widened.
std::size_t FormatGeneral(char* buffer, int precision, double value)
{
    char* end = std::to_chars(buffer, buffer + FloatingPointConverter::kBufferSize - 1, value,
                              std::chars_format::general, precision)
                    .ptr;
    char* e = static_cast<char*>(std::memchr(buffer, 'e', static_cast<std::size_t>(end - buffer)));
    if (e != nullptr)
    {
        char* digits = e + 2;
        const auto count = static_cast<std::size_t>(end - digits);
        if (count < 3)
        {
            const std::size_t pad = 3 - count;
            std::memmove(digits + pad, digits, count);
            std::memset(digits, '0', pad);
            end += pad;
        }
    }
    *end = '\0';
    return static_cast<std::size_t>(end - buffer);
}

// A value between 10^-p and 0.1: the p significant digits of "%.*g", written without an
// exponent when they fit in p fraction digits (1e-15 is 0.000000000000001 at p = 15), else as
// "%.*g" writes them (1.92549098000222e-005). From the exact decimal expansion.
std::size_t FormatSmallFractionExactly(char* buffer, int precision, double value)
{
    const std::size_t length = FormatGeneral(buffer, precision, value);
    char* e = static_cast<char*>(std::memchr(buffer, 'e', length));
    if (e == nullptr || e[1] != '-')
    {
        return length;
    }
    int exponent = 0;
    for (const char* q = e + 2; q != buffer + length; ++q)
    {
        exponent = exponent * 10 + (*q - '0');
    }
    char* mantissa = buffer[0] == '-' ? buffer + 1 : buffer;
    char significant[FloatingPointConverter::kBufferSize];
    std::size_t count = 0;
    for (const char* q = mantissa; q != e; ++q)
    {
        if (*q != '.')
        {
            significant[count++] = *q;
        }
    }
    const int leadingZeros = exponent - 1;
    if (static_cast<int>(count) + leadingZeros > precision)
    {
        return length;
    }
    char* out = mantissa;
    *out++ = '0';
    *out++ = '.';
    std::memset(out, '0', static_cast<std::size_t>(leadingZeros));
    out += leadingZeros;
    std::memcpy(out, significant, count);
    out += count;
    *out = '\0';
    return static_cast<std::size_t>(out - buffer);
}

// factor x power (power an exact power of ten), rounded to an integer as the exact product would
// be, ties to even. The computed product is off by less than half its last place (a fraction of
// 1/8 at most here), which changes the rounding only when it lands on a half exactly: then the
// product's exact error, from a fused multiply-add, decides.
std::uint64_t RoundProduct(double factor, double power)
{
    const double scaled = factor * power;
    auto rounded = static_cast<std::uint64_t>(scaled);
    const double rest = scaled - static_cast<double>(rounded);
    if (rest == 0.5)
    {
        const double error = std::fma(factor, power, -scaled);
        return rounded + (error > 0 || (error == 0 && rounded % 2 == 1) ? 1 : 0);
    }
    return rounded + (rest > 0.5 ? 1 : 0);
}

// FormatSmallFractionExactly's text, from p digits scaled out of the magnitude: the decimal
// exponent e of the first digit, the magnitude times 10^(p-1-e) rounded, trailing zeros dropped.
// "%.*g" writes exponents from -4 up without an exponent, the fixed form here also those whose
// digits fit in p fraction digits.
std::size_t FormatSmallFraction(char* buffer, int precision, double value, bool negative, double magnitude)
{
    const int p = precision;
    int exponent = -2;
    while (exponent > -15 && magnitude < kFastPathMinimum[-exponent])
    {
        --exponent;
    }
    // The magnitude times 10^(p-1-e), with the power exact up to 10^22.
    const int scale = p - 1 - exponent;
    const std::uint64_t significant = scale <= 22 ? RoundProduct(magnitude, kPowersOfTen[scale]) : 0;
    if (significant < kIntegerPowersOfTen[p - 1] || significant > kIntegerPowersOfTen[p])
    {
        // Tiny digits far out, or a first digit off by one place: the exact expansion decides.
        return FormatSmallFractionExactly(buffer, p, value);
    }
    std::uint64_t kept = significant;
    if (kept == kIntegerPowersOfTen[p])
    {
        kept = kIntegerPowersOfTen[p - 1];
        ++exponent;
    }
    int count = p;
    while (kept % 10 == 0)
    {
        kept /= 10;
        --count;
    }
    char* out = buffer;
    if (negative)
    {
        *out++ = '-';
    }
    const int leadingZeros = -exponent - 1;
    if (exponent >= -4 || count + leadingZeros <= p)
    {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', static_cast<std::size_t>(leadingZeros));
        out += leadingZeros;
        NumberConverter::FormatUInt64Backwards(kept, out, static_cast<std::size_t>(count) + 1);
        out += count;
    }
    else
    {
        // The digits one place on, then the first moved before the point.
        NumberConverter::FormatUInt64Backwards(kept, out + 1, static_cast<std::size_t>(count) + 1);
        out[0] = out[1];
        out[1] = '.';
        out += count > 1 ? count + 1 : 1;
        *out++ = 'e';
        *out++ = '-';
        *out++ = '0';
        *out++ = static_cast<char>('0' + -exponent / 10);
        *out++ = static_cast<char>('0' + -exponent % 10);
    }
    *out = '\0';
    return static_cast<std::size_t>(out - buffer);
}
} // namespace

namespace
{
// The decimal exponent of the first non-zero digit of a mantissa (digits with at most one point),
// to tell an overflow from an underflow.
std::int32_t LeadingExponent(const char* mantissa, const char* end)
{
    std::int32_t exponent = -1;
    bool pointSeen = false;
    bool nonZeroSeen = false;
    for (const char* p = mantissa; p != end; ++p)
    {
        if (*p == '.')
        {
            pointSeen = true;
        }
        else if (nonZeroSeen)
        {
            exponent += pointSeen ? 0 : 1;
        }
        else if (*p != '0')
        {
            nonZeroSeen = true;
            exponent += pointSeen ? 0 : 1;
        }
        else if (pointSeen)
        {
            --exponent;
        }
    }
    return exponent;
}
} // namespace

double FloatingPointConverter::StringToDouble(const char* text, const char** end)
{
    const char* p = text;
    while (IsSpace(*p))
    {
        ++p;
    }
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
    {
        ++p;
    }
    const char* mantissa = p;
    while (IsDigit(*p))
    {
        ++p;
    }
    const char* mantissaEnd = p;
    if (*p == '.')
    {
        ++p;
        while (IsDigit(*p))
        {
            ++p;
        }
        mantissaEnd = p;
    }
    // At least one digit: the mantissa is more than a lone point.
    if (mantissaEnd == mantissa || (mantissaEnd == mantissa + 1 && *mantissa == '.'))
    {
        if (end != nullptr)
        {
            *end = text;
        }
        return 0.0;
    }
    const char* numberEnd = mantissaEnd;
    std::int32_t exponent = 0;
    if (*p == 'e' || *p == 'E')
    {
        const char* q = p + 1;
        const bool negativeExponent = *q == '-';
        if (*q == '-' || *q == '+')
        {
            ++q;
        }
        if (IsDigit(*q))
        {
            for (; IsDigit(*q); ++q)
            {
                exponent = exponent >= kExponentLimit ? kExponentLimit : exponent * 10 + (*q - '0');
            }
            exponent = negativeExponent ? -exponent : exponent;
            numberEnd = q;
        }
    }
    if (end != nullptr)
    {
        *end = numberEnd;
    }
    double value = 0.0;
    const auto result = std::from_chars(mantissa, numberEnd, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        value = LeadingExponent(mantissa, mantissaEnd) + exponent > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

std::size_t FloatingPointConverter::DoubleToString(char* buffer, std::uint16_t precision, double value)
{
    // Callers write their own texts for these; they never reach an integer conversion here.
    if (std::isnan(value))
    {
        return WriteText(buffer, NumberConverter::kNanText);
    }
    if (std::isinf(value))
    {
        return WriteText(buffer,
                         value > 0 ? NumberConverter::kInfinityText : NumberConverter::kNegativeInfinityText);
    }
    if (value == 0.0)
    {
        return WriteText(buffer, "0");
    }
    const int p = precision > kMaxPrecision ? kMaxPrecision : precision;
    const bool negative = value < 0;
    const double magnitude = negative ? -value : value;
    if (!(magnitude >= kFastPathMinimum[p] && magnitude <= kFastPathMaximum))
    {
        return FormatGeneral(buffer, p, value);
    }

    // Below 0.1 the fixed form starts with zeros and holds fewer than p significant digits.
    if (magnitude < 0.1)
    {
        return FormatSmallFraction(buffer, p, value, negative, magnitude);
    }
    auto integer = static_cast<std::uint32_t>(magnitude);
    const double fraction = magnitude - integer; // exact
    const int digits = integer == 0 ? 0 : NumberConverter::GetUInt32DigitCount(integer);
    const int fractionDigits = p - (digits < p ? digits : p);
    std::uint64_t scaledFraction = 0;
    if (fractionDigits > 0)
    {
        scaledFraction = RoundProduct(fraction, kPowersOfTen[fractionDigits]);
        if (scaledFraction >= kIntegerPowersOfTen[fractionDigits])
        {
            ++integer;
            scaledFraction = 0;
        }
    }
    else if (fraction > 0.5 || (fraction == 0.5 && integer % 2 == 1))
    {
        ++integer;
    }

    char* out = buffer;
    if (negative)
    {
        *out++ = '-';
    }
    char scratch[24];
    const char* first = NumberConverter::FormatUInt32Backwards(integer, scratch, 12);
    const auto integerLength = static_cast<std::size_t>(scratch + 11 - first);
    std::memcpy(out, first, integerLength);
    out += integerLength;
    if (scaledFraction != 0)
    {
        // The fraction's digits in their places, leading zeros kept, trailing ones dropped.
        int width = fractionDigits;
        while (scaledFraction % 10 == 0)
        {
            scaledFraction /= 10;
            --width;
        }
        *out++ = '.';
        const char* first =
            NumberConverter::FormatUInt64Backwards(scaledFraction, out, static_cast<std::size_t>(width) + 1);
        std::memset(out, '0', static_cast<std::size_t>(first - out));
        out += width;
    }
    *out = '\0';
    return static_cast<std::size_t>(out - buffer);
}
} // namespace Orvane::Support
