/*
 * Checks the conversion between doubles and text with tables of known results and with random
 * values. Expected text comes from the standard library: Reference chooses between fixed and
 * exponent form and uses General for the latter, and Format's output must equal it character by
 * character. The random tests use fixed seeds, so a failure can be repeated with the same library.
 * One test changes the process-wide numeric locale and restores it at its end.
 */
#include "support/numbers/FloatingPointConverter.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

using Orvane::Support::FloatingPointConverter;

namespace
{
// Also checks on every call that the returned length leaves out the terminating null and matches
// the text. A precision of 15 is the default.
std::string Format(double value, std::uint16_t precision = 15)
{
    char buffer[FloatingPointConverter::kBufferSize];
    const std::size_t n = FloatingPointConverter::DoubleToString(buffer, precision, value);
    EXPECT_EQ(n, std::strlen(buffer));
    return std::string(buffer, n);
}

// The standard formatter's "%.*g" with the exponent widened to three digits.
std::string General(double value, int precision)
{
    char text[64];
    // to_chars does not depend on the locale and writes no terminating null, so the string is
    // built from the returned end.
    char* end = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, precision).ptr;
    std::string result(text, end);
    const auto e = result.find('e');
    if (e != std::string::npos)
    {
        // The size minus e minus 2 is the number of exponent digits after the sign. For "1e-20"
        // that is 5 - 1 - 2 = 2, so one zero goes in after the sign and gives "1e-020".
        while (result.size() - e - 2 < 3)
        {
            result.insert(e + 2, "0");
        }
    }
    return result;
}

// The expected text, from the standard formatter's exact decimal expansions alone: fixed form with
// p significant digits (all integer digits kept) between 10^-p and 2147483647, where the digits
// fit in p fraction digits; "%.*g" elsewhere.
std::string Reference(double value, int precision)
{
    // More than 15 digits are never written, so a precision of 40 gives the same text as 15.
    const int p = std::min(precision, 15);
    // Negative zero compares equal to zero, so it loses its sign here.
    if (value == 0)
    {
        return "0";
    }
    const double magnitude = std::fabs(value);
    const std::string general = General(value, p);
    // Parsing "1e-" plus p gives the double nearest to that power of ten, so the lower limit has
    // no error from computing it. For p = 0 the limit is 1, which sends 0.5 to the general form.
    if (!(magnitude >= std::stod("1e-" + std::to_string(p)) && magnitude <= 2147483647.0))
    {
        return general;
    }
    const std::string sign = value < 0 ? "-" : "";
    if (magnitude < 0.1)
    {
        const auto e = general.find("e-");
        // The general form turns to an exponent only below 0.0001, so a text without one, such as
        // 0.00012, is already in fixed form.
        if (e == std::string::npos)
        {
            return general;
        }
        std::string digits;
        for (std::size_t i = sign.size(); i < e; ++i)
        {
            if (general[i] != '.')
            {
                digits += general[i];
            }
        }
        // The exponent counts the places up to the first digit, so one less is the number of zeros
        // after the point. "1.5e-005" has the digits 15 and 4 zeros, which gives 0.000015.
        const int zeros = std::stoi(general.substr(e + 2)) - 1;
        // The zeros use up fraction places too: 1.92549098000222e-005 has 15 digits and 4 zeros,
        // 19 in all, which is more than 15, so it keeps its exponent.
        if (static_cast<int>(digits.size()) + zeros > p)
        {
            return general;
        }
        return sign + "0." + std::string(static_cast<std::size_t>(zeros), '0') + digits;
    }
    const auto integer = static_cast<std::uint64_t>(magnitude);
    // An integer part of 0 counts as no digits, so 0.333... gets all p digits after the point,
    // while 123.456 at p = 15 gets 15 - 3 = 12.
    const int digits = integer == 0 ? 0 : static_cast<int>(std::to_string(integer).size());
    char text[64];
    // The min keeps the number of fraction digits from going below 0 when the integer part has
    // more than p digits. With 0 fraction digits a tie goes to the even digit: 2.5 gives 2 and 3.5
    // gives 4.
    char* end =
        std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, p - std::min(p, digits))
            .ptr;
    std::string fixed(text, end);
    // Zeros are removed only behind a decimal point; without this check 10 would become 1.
    if (fixed.find('.') != std::string::npos)
    {
        fixed.erase(fixed.find_last_not_of('0') + 1);
        if (fixed.back() == '.')
        {
            fixed.pop_back();
        }
    }
    return fixed;
}

struct ParseCase
{
    const char* text;
    double value;
    // Number of characters read, leading white space included; 0 means that no number was found.
    std::size_t consumed;
};
} // namespace

TEST(FloatingPointConverter, ParsesOnlyItsOwnSyntax)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const ParseCase& c : {
             // An exponent without digits is not consumed, so "1e+" stops after the 1, and "0x10"
             // stops after the 0 because hexadecimal is not read. Values out of range become
             // infinity or zero, yet their whole text is still consumed.
             ParseCase{"  -1.5e3", -1500.0, 8},
             ParseCase{"1e", 1.0, 1},
             ParseCase{"1e+", 1.0, 1},
             ParseCase{"+", 0.0, 0},
             ParseCase{".5", 0.5, 2},
             ParseCase{"5.", 5.0, 2},
             ParseCase{"0x10", 0.0, 1},
             ParseCase{"inf", 0.0, 0},
             ParseCase{"nan", 0.0, 0},
             ParseCase{"1e400", inf, 5},
             ParseCase{"-1e400", -inf, 6},
             ParseCase{"1e-400", 0.0, 6},
             ParseCase{"12abc", 12.0, 2},
             ParseCase{"\t\n\v\f\r 7", 7.0, 7},
             ParseCase{"1,5", 1.0, 1},
             ParseCase{"1e99999999999999999999", inf, 22},
             ParseCase{"0.000e99999", 0.0, 11},
             ParseCase{"", 0.0, 0},
         })
    {
        const char* end = nullptr;
        const double value = FloatingPointConverter::StringToDouble(c.text, &end);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.consumed) << c.text;
    }
    const char* end = nullptr;
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(FloatingPointConverter::StringToDouble("-1e-400", &end)));
    EXPECT_TRUE(std::signbit(FloatingPointConverter::StringToDouble("-0", &end)));
}

TEST(FloatingPointConverter, ParsingRoundsCorrectlyForLongMantissas)
{
    // Just above the halfway point between 1 and its successor: rounds up only because of the
    // last of 1000 digits.
    std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    // The exact tie goes to the even neighbour, 1.0. A parser that dropped digits after some limit
    // would see the same tie here and miss the final 1.
    std::string above = halfway + std::string(1000, '0') + "1";
    EXPECT_EQ(FloatingPointConverter::StringToDouble(halfway.c_str(), nullptr), 1.0);
    EXPECT_EQ(FloatingPointConverter::StringToDouble(above.c_str(), nullptr), std::nextafter(1.0, 2.0));
    // The 1 stands at decimal place 1001, so the exponent of 1001 brings the value back to exactly
    // 1. Neither part may overflow or underflow on its own.
    const std::string zeros = "0." + std::string(1000, '0') + "1e1001";
    EXPECT_EQ(FloatingPointConverter::StringToDouble(zeros.c_str(), nullptr), 1.0);
}

TEST(FloatingPointConverter, RoundTripsRandomDoublesAtFullPrecision)
{
    std::mt19937_64 rng(17);
    for (int i = 0; i < 2000; ++i)
    {
        double value = 0;
        // Random bits can form an infinity or a NaN, which have no digits to read back, so these
        // are drawn again.
        do
        {
            const std::uint64_t bits = rng();
            std::memcpy(&value, &bits, sizeof(value));
        } while (!std::isfinite(value));
        char text[64];
        // 17 significant digits are enough to tell any two doubles apart, so reading the text back
        // must give the same value exactly.
        std::snprintf(text, sizeof(text), "%.17g", value);
        const char* end = nullptr;
        EXPECT_EQ(FloatingPointConverter::StringToDouble(text, &end), value) << text;
    }
}

TEST(FloatingPointConverter, WritesAtTheGivenPrecision)
{
    struct Case
    {
        double value;
        std::uint16_t precision;
        const char* text;
    };
    for (const Case& c : {
             // Above 2147483647 the general form applies, but it shows an exponent only from 10^p
             // on: 3000000000 has 10 digits and is written out, while 1e15 becomes 1e+015. At
             // precision 1 the ties 0.25 and 0.75 go to the even digits 0.2 and 0.8.
             Case{0.1, 15, "0.1"},
             Case{1.0 / 3.0, 15, "0.333333333333333"},
             Case{123.456, 15, "123.456"},
             Case{-2.5, 15, "-2.5"},
             Case{1234567890.123, 15, "1234567890.123"},
             Case{3000000000.0, 15, "3000000000"},
             Case{1e-20, 15, "1e-020"},
             Case{0.5, 15, "0.5"},
             Case{0.05, 15, "0.05"},
             Case{2147483647.0, 15, "2147483647"},
             Case{2147483648.0, 15, "2147483648"},
             Case{1e-15, 15, "0.000000000000001"},
             Case{1e-16, 15, "1e-016"},
             Case{1.5e300, 15, "1.5e+300"},
             Case{-1.5e300, 15, "-1.5e+300"},
             Case{1e15, 15, "1e+015"},
             Case{123456789012345678.0, 15, "1.23456789012346e+017"},
             Case{2.5, 0, "2"},
             Case{3.5, 0, "4"},
             Case{2.6, 0, "3"},
             Case{0.5, 0, "0.5"},
             Case{1.0 - std::ldexp(1.0, -51), 15, "1"},
             Case{0.25, 1, "0.2"},
             Case{0.75, 1, "0.8"},
             Case{1.0 / 3.0, 7, "0.3333333"},
             Case{3.4028234663852886e38, 7, "3.402823e+038"},
             Case{0.1, 40, "0.1"},
             Case{-0.0, 15, "0"},
             Case{std::numeric_limits<double>::denorm_min(), 15, "4.94065645841247e-324"},
             Case{-std::numeric_limits<double>::max(), 15, "-1.79769313486232e+308"},
             // The significant digits below 0.1, and the last digit rounded from the exact value.
             Case{1.9254909800022174e-05, 15, "1.92549098000222e-005"},
             Case{1.482030865058225, 15, "1.48203086505823"},
             Case{-1.482030865058225, 15, "-1.48203086505823"},
             Case{0.0123456789012345678, 15, "0.0123456789012346"},
             Case{0.00012, 15, "0.00012"},
             Case{1.5e-5, 15, "0.000015"},
             Case{std::ldexp(1.0, -16), 2, "1.5e-005"},
             Case{0.0625, 1, "0.06"},
         })
    {
        EXPECT_EQ(Format(c.value, c.precision), c.text) << c.value << " p=" << c.precision;
    }
}

TEST(FloatingPointConverter, SpecialValuesNeverReachTheDigitWriter)
{
    EXPECT_EQ(Format(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(Format(std::numeric_limits<double>::infinity()), "INFINITY");
    EXPECT_EQ(Format(-std::numeric_limits<double>::infinity()), "-INFINITY");
}

TEST(FloatingPointConverter, IgnoresTheHostLocale)
{
    // A locale with a decimal comma, where one exists on the host; the C locale otherwise.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the text behind the returned pointer.
    const std::string saved = previous != nullptr ? previous : "C";
    // Stops at the first locale the host has; "C" comes last and exists everywhere, so the loop
    // always ends with a known locale.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"})
    {
        if (std::setlocale(LC_NUMERIC, name) != nullptr)
        {
            break;
        }
    }
    EXPECT_EQ(Format(1.5e-20), "1.5e-020");
    EXPECT_EQ(Format(12.25), "12.25");
    EXPECT_EQ(FloatingPointConverter::StringToDouble("12.25", nullptr), 12.25);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// Fixed-form text keeps the requested significant digits and is rounded from the exact value:
// below 1 leading zeros never take the place of digits, and the last digit is never off by one.
TEST(FloatingPointConverter, FixedFormKeepsTheSignificantDigitsAndRoundsExactly)
{
    std::mt19937_64 rng(29);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (int i = 0; i < 100000; ++i)
    {
        const auto precision = static_cast<std::uint16_t>(rng() % 16);
        double value = 0;
        switch (i % 3)
        {
        case 0: // any magnitude of the fixed range and a little beyond it
            // The power runs from -17 to 9, so values reach below 10^-15 and above 2147483647, and
            // both limits of the fixed form are crossed.
            value = mantissa(rng) * std::pow(10.0, static_cast<int>(rng() % 27) - 17);
            break;
        case 1: // short decimals, whose expansions sit next to a rounding tie
            // The added half unit at decimal place precision puts the value close to where
            // rounding turns up or down.
            value = static_cast<double>(rng() % 100000000000000ULL) /
                        std::pow(10.0, static_cast<int>(rng() % 16)) +
                    0.5 / std::pow(10.0, precision);
            break;
        default: // random bits below 2^31
            value = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 84) - 84);
            break;
        }
        value = rng() % 2 ? value : -value;
        const std::string text = Format(value, precision);
        // ASSERT ends the test at the first mismatch instead of reporting up to 100000 of them;
        // the hexadecimal form shows the exact double.
        ASSERT_EQ(text, Reference(value, precision)) << std::hexfloat << value << " p=" << precision;
        // The text is the value rounded to p significant digits, whatever its form.
        const double magnitude = std::fabs(value);
        // The fixed form keeps all integer digits, so only below 10^p does the text have no more
        // than p significant digits. Precision 0 is left out because precision - 1 would be
        // negative.
        if (precision > 0 && magnitude >= 0.1 && magnitude < std::pow(10.0, precision))
        {
            // In scientific form the precision counts the digits after the point, so precision - 1
            // gives p digits in all. std::stod needs the terminating null, which to_chars does not
            // write.
            char rounded[64];
            char* end = std::to_chars(rounded, rounded + sizeof(rounded), value,
                                      std::chars_format::scientific, precision - 1)
                            .ptr;
            *end = '\0';
            EXPECT_EQ(std::stod(text), std::stod(rounded)) << text;
        }
    }
}

TEST(FloatingPointConverter, LargeAndSmallMagnitudesFollowTheGeneralFormat)
{
    // Outside the fixed-point range the text is "%.*g" with a three-digit exponent; the C
    // library (in the C locale the test runs in) is the reference.
    std::mt19937_64 rng(5);
    for (int i = 0; i < 3000; ++i)
    {
        // The top 53 random bits fit a double exactly and give a fraction from 0 up to 1; adding
        // 0.5 keeps the value away from zero.
        const double mantissa = std::ldexp(static_cast<double>(rng() >> 11), -53) + 0.5;
        const int exponent = static_cast<int>(rng() % 600) - 300;
        double value = std::ldexp(mantissa, exponent) * (rng() % 2 ? 1 : -1);
        const auto precision = static_cast<std::uint16_t>(rng() % 16);
        const double magnitude = std::fabs(value);
        // Values of the fixed range are skipped, because there the text may differ from plain
        // "%.*g".
        if (magnitude >= std::pow(10.0, -precision) && magnitude <= 2147483647.0)
        {
            continue;
        }
        char reference[64];
        std::snprintf(reference, sizeof(reference), "%.*g", precision, value);
        std::string expected = reference;
        const auto e = expected.find('e');
        // Four characters from the e on, as in "e+20", mean a two-digit exponent, which gets a
        // zero after its sign to become "e+020".
        if (e != std::string::npos && expected.size() - e == 4)
        {
            expected.insert(e + 2, "0");
        }
        EXPECT_EQ(Format(value, precision), expected) << reference;
    }
}
