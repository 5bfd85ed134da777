/*
 * Holds a decimal number type against independent answers: 128-bit integers, the standard
 * library's expansion of doubles, and cases worked out by hand. A value consists of a sign, a
 * magnitude and a power of ten, so "1.50" is 150 with exponent -2, and the tests look at these
 * parts as well as at the written text. Unreadable text throws or, if the caller prefers, leaves
 * the value marked invalid, while the getters that narrow a value set an overflow flag. The random
 * tests use fixed seeds, so a failing round comes back on the next run.
 */
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/SupportException.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

using Orvane::Support::ErrorException;
using Orvane::Support::TDWExactNumericType;

namespace
{
// __extension__ keeps a pedantic build from complaining about the non-standard 128-bit types.
__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

TDWExactNumericType Parse(const std::string& text)
{
    TDWExactNumericType value;
    // True asks for an exception on bad text; with false the value would only be marked invalid.
    value.SetFromText(text, true);
    return value;
}

// Turns the outcome of a parse into one word, the message key of the exception or "ok", so
// accepted and rejected texts can be checked alike.
std::string Key(const std::string& text)
{
    try
    {
        Parse(text);
    }
    catch (const ErrorException& e)
    {
        return e.GetMessageKeyOrText().GetAsUTF8();
    }
    return "ok";
}

std::string ToText(i128 v)
{
    const bool negative = v < 0;
    // Negated as unsigned, because the most negative signed value has no positive counterpart in
    // its own type.
    u128 m = negative ? -static_cast<u128>(v) : static_cast<u128>(v);
    std::string s;
    // The body runs once even for zero, which gives "0" and not an empty text. Digits come out
    // lowest first, hence the reversal at the end.
    do
    {
        s.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    if (negative)
    {
        s.push_back('-');
    }
    std::reverse(s.begin(), s.end());
    return s;
}

// The text of unscaled / 10^scale as the value writes it (with the leading zero).
std::string ScaledText(i128 unscaled, int scale)
{
    std::string digits = ToText(unscaled < 0 ? -unscaled : unscaled);
    if (scale > 0)
    {
        if (static_cast<int>(digits.size()) <= scale)
        {
            // Pads until one digit stands before the point: 5 at scale 3 becomes "0005" here and
            // "0.005" below.
            digits.insert(0, static_cast<std::size_t>(scale) - digits.size() + 1, '0');
        }
        digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
    }
    return (unscaled < 0 ? "-" : "") + digits;
}

i128 RandomI128(std::mt19937_64& rng, int bits)
{
    const u128 raw = (static_cast<u128>(rng()) << 64) | rng();
    // Keeps the lowest bits of the draw. Callers ask for at most 126, so the magnitude fits the
    // signed type and can be negated.
    const auto magnitude = static_cast<i128>(raw & ((static_cast<u128>(1) << bits) - 1));
    return rng() % 2 ? -magnitude : magnitude;
}
} // namespace

TEST(ExactNumeric, ParsesDecimalText)
{
    struct Case
    {
        const char* text;
        const char* magnitude;
        std::int32_t exponent;
        std::int8_t sign;
    };
    // Trailing zeros of a whole number move into the exponent, so "1200" is 12 with exponent 2,
    // but zeros after a point are kept, so "1200.0" is 12000 with -1. In "100e-2" the two zeros
    // and the written exponent cancel out. A minus sign survives on zero.
    for (const Case& c :
         {Case{"1.50", "150", -2, 1}, Case{"1200", "12", 2, 1}, Case{"1200.0", "12000", -1, 1},
          Case{"-0.0050", "50", -4, -1}, Case{"+7", "7", 0, 1}, Case{"1e3", "1", 3, 1},
          Case{"1.5E-2", "15", -3, 1}, Case{"-", "0", 0, -1}, Case{"0.e5", "0", 0, 1}, Case{"0.x", "0", 0, 1},
          Case{"000", "0", 0, 1}, Case{"0.00", "0", -2, 1}, Case{".5", "5", -1, 1}, Case{"00.05", "5", -2, 1},
          Case{"5.", "5", 0, 1}, Case{"0", "0", 0, 1}, Case{"100e-2", "1", 0, 1}, Case{"-0", "0", 0, -1}})
    {
        const TDWExactNumericType value = Parse(c.text);
        char digits[200];
        value.GetMagnitude().ToDecimalText(digits, -1);
        EXPECT_STREQ(digits, c.magnitude) << c.text;
        EXPECT_EQ(value.GetExponent(), c.exponent) << c.text;
        EXPECT_EQ(value.GetSign(), c.sign) << c.text;
        EXPECT_FALSE(value.IsInvalid());
    }
}

// Texts of a sign, digits and a point read as the same value as the same text with an exponent
// of zero (which the general reading takes): every digit count up to 20, points at every place,
// leading and trailing zeros.
TEST(ExactNumeric, PlainTextReadsAsWithAZeroExponent)
{
    std::mt19937_64 random(7);
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "+0",
                                      "00",
                                      "0.0",
                                      "-0.00",
                                      "10",
                                      "1200",
                                      "000120",
                                      "9.90",
                                      "18446744073709551615",
                                      "9999999999999999999",
                                      "0000000000000000001"};
    // Twenty digits reach past 18446744073709551615, the largest 64-bit number, so the loop covers
    // both sides of that limit.
    for (int digits = 1; digits <= 20; ++digits)
    {
        for (int round = 0; round < 20; ++round)
        {
            std::string text;
            for (int i = 0; i < digits; ++i)
            {
                // Zeros often, so that runs of them lead and trail.
                const auto pick = random() % 14;
                // Picks 10 to 13 also become zero, which gives zero 5 chances in 14.
                text += static_cast<char>('0' + (pick >= 10 ? 0 : pick));
            }
            const auto point = static_cast<std::size_t>(random() % (digits + 1));
            // A point at either end is left out, so such a text stays a whole number.
            if (point > 0 && point < text.size())
            {
                text.insert(point, ".");
            }
            texts.push_back((round % 3 == 0 ? "-" : round % 3 == 1 ? "+" : "") + text);
        }
    }
    for (const std::string& text : texts)
    {
        const TDWExactNumericType plain = Parse(text);
        const TDWExactNumericType general = Parse(text + "e0");
        // Compares the whole objects byte for byte, so both ways of reading must also agree on the
        // bytes that carry no digits.
        EXPECT_EQ(std::memcmp(&plain, &general, sizeof plain), 0) << text;
    }
}

TEST(ExactNumeric, RejectsMalformedText)
{
    for (const char* text : {"", "1.2.3", "1x", "1e", "1e+", "1e99999", ".", "e5", "-.", "00x", "1e5.5"})
    {
        EXPECT_EQ(Key(text), "TDWNumericStringError") << text;
    }
    // A blank between digits has a message key of its own.
    EXPECT_EQ(Key("1 2"), "InvalidArgumentParam");
    EXPECT_EQ(Key("1e32767"), "ok");
    EXPECT_EQ(Key("0.1e32767"), "ok");
    EXPECT_EQ(Key("1e32768"), "TDWNumericStringError");
    // The limit holds for the exponent after the point is accounted for: this is 15 with exponent
    // -32768, one step too far, while "0.1e32767" comes to 1 with 32766.
    EXPECT_EQ(Key("1.5e-32767"), "TDWNumericStringError");

    // 134 significant digits is the most a value takes. Trailing zeros of a whole number go to the
    // exponent and leading zeros count for nothing, so both longer texts below still fit.
    const std::string digits134(134, '7');
    EXPECT_EQ(Key(digits134), "ok");
    EXPECT_EQ(Key(digits134 + "000"), "ok");
    EXPECT_EQ(Key("0.000" + digits134), "ok");
    TDWExactNumericType value;
    EXPECT_THROW(value.SetFromText(digits134 + "7", true), Orvane::Support::SupportException);
    // The failed read leaves the mark behind even though it also threw.
    EXPECT_TRUE(value.IsInvalid());
    EXPECT_EQ(Key(digits134 + ".7"), "TDWNumericOutOfRangeError");

    value.SetFromText("1x", false);
    EXPECT_TRUE(value.IsInvalid());
    // A later successful read clears the mark.
    value.SetFromText("2", false);
    EXPECT_FALSE(value.IsInvalid());
    EXPECT_FALSE(TDWExactNumericType(TDWExactNumericType(Parse("1")), true).IsInvalid());

    try
    {
        Parse("1.2.3");
    }
    catch (const ErrorException& e)
    {
        ASSERT_EQ(e.GetMessageParameters().size(), 2u);
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "1.2.3");
        EXPECT_EQ(e.GetMessageParameters()[1].GetAsUTF8(), "ToString");
    }
}

TEST(ExactNumeric, MatchesInt128OnRandomValues)
{
    std::mt19937_64 rng(38);
    for (int round = 0; round < 3000; ++round)
    {
        // Draws the width first, from 1 to 126 bits, so short numbers turn up as often as long
        // ones.
        const i128 a = RandomI128(rng, 1 + static_cast<int>(rng() % 126));
        const i128 b = RandomI128(rng, 1 + static_cast<int>(rng() % 126));
        const int scaleA = static_cast<int>(rng() % 20);
        const int scaleB = static_cast<int>(rng() % 20);
        const std::string textA = ScaledText(a, scaleA);
        const TDWExactNumericType va = Parse(textA);
        const TDWExactNumericType vb = Parse(ScaledText(b, scaleB));
        ASSERT_EQ(va.ToString(true), textA == "-0" ? "0" : textA);

        // Compare against the reference at a common scale (both fit at scale 19 + 126 bits? no:
        // compare by the sign of a*10^(sB) - b*10^(sA) only when it cannot overflow).
        if (scaleA == scaleB)
        {
            // With equal scales the order of the two integers is the order of the values.
            EXPECT_EQ(va.Compare(vb), a < b ? -1 : (a > b ? 1 : 0)) << textA;
        }

        // The integer part, truncated toward zero.
        i128 power = 1;
        for (int i = 0; i < scaleA; ++i)
        {
            power *= 10;
        }
        // C++ division cuts toward zero, which is what the integer getters are expected to do.
        const i128 integerPart = a / power;
        bool overflow = false;
        const std::int64_t asInt64 = va.GetInt64(overflow);
        // Only the integer part decides about overflow; a fraction beyond the limit is cut off
        // without setting the flag.
        EXPECT_EQ(overflow, integerPart > INT64_MAX || integerPart < INT64_MIN) << textA;
        if (!overflow)
        {
            EXPECT_EQ(asInt64, static_cast<std::int64_t>(integerPart)) << textA;
        }
        const std::uint32_t asUInt32 = va.GetUInt32(overflow);
        // For an unsigned target a negative value overflows even when its integer part is zero, as
        // with -0.5.
        EXPECT_EQ(overflow, (a < 0) || integerPart > UINT32_MAX) << textA;
        if (!overflow)
        {
            EXPECT_EQ(asUInt32, static_cast<std::uint32_t>(integerPart));
        }

        // Rescaling truncates like integer division.
        const int newScale = static_cast<int>(rng() % 20);
        // Works on a copy, because va is still needed for the numeric record below.
        TDWExactNumericType rescaled(va);
        bool scaleOverflow = false;
        const bool truncated = rescaled.TrySetScale(newScale, scaleOverflow);
        if (newScale <= scaleA)
        {
            // Going from scale 5 to 3 divides by 100: 0.12345 is 12345, which leaves 123 and a
            // lost remainder of 45, so the text is "0.123" and truncation is reported.
            i128 divisor = 1;
            for (int i = newScale; i < scaleA; ++i)
            {
                divisor *= 10;
            }
            ASSERT_FALSE(scaleOverflow);
            EXPECT_EQ(truncated, a % divisor != 0);
            EXPECT_EQ(rescaled.ToString(true),
                      ScaledText(a / divisor, newScale) == "-0" ? "0" : ScaledText(a / divisor, newScale));
        }

        // The ODBC numeric record carries the unscaled magnitude.
        SQL_NUMERIC_STRUCT numeric{};
        bool numericOverflow = false;
        bool numericTruncated = false;
        va.GetNumericStruct(numeric, 38, static_cast<std::int16_t>(scaleA), numericOverflow,
                            numericTruncated);
        const std::string magnitudeText = ToText(a < 0 ? -a : a);
        // Magnitudes stay below 2^126, about 8.5e37, and so have at most 38 digits.
        const bool fits = static_cast<int>(magnitudeText.size()) <= 38 && scaleA <= 38;
        EXPECT_EQ(numericOverflow, !fits) << textA;
        if (fits)
        {
            u128 unscaled = 0;
            // The record stores its lowest byte first, so the number is put together from val[15]
            // downwards.
            for (int i = 15; i >= 0; --i)
            {
                unscaled = (unscaled << 8) | numeric.val[i];
            }
            EXPECT_EQ(unscaled, static_cast<u128>(a < 0 ? -a : a));
            EXPECT_EQ(numeric.scale, scaleA);
            // The record's sign is 1 for positive and 0 for negative, not the 1 and -1 of GetSign.
            EXPECT_EQ(numeric.sign, a < 0 ? 0 : 1);
            EXPECT_FALSE(numericTruncated);
            EXPECT_EQ(TDWExactNumericType(numeric).Compare(va), 0) << textA;
        }
    }
}

TEST(ExactNumeric, RoundTripsTextUpToTheDigitLimit)
{
    std::mt19937_64 rng(134);
    for (int round = 0; round < 500; ++round)
    {
        const std::size_t length = 1 + rng() % 134;
        std::string digits(length, '0');
        for (auto& c : digits)
        {
            c = static_cast<char>('0' + rng() % 10);
        }
        // A leading zero would not count as a digit, so the first one is drawn from 1 to 9.
        digits[0] = static_cast<char>('1' + rng() % 9);
        const std::size_t scale = rng() % (length + 3);
        std::string text = digits;
        if (scale > 0)
        {
            if (scale >= length)
            {
                // Digits "57" at scale 3 get two zeros, giving "0057" here and "0.057" after the
                // point goes in.
                text.insert(0, scale - length + 1, '0');
            }
            text.insert(text.size() - scale, ".");
        }
        if (rng() % 2)
        {
            text.insert(0, "-");
        }
        const TDWExactNumericType value = Parse(text);
        // Without a point, trailing zeros would move into the exponent, so the scale is compared
        // only for texts that have one.
        if (scale > 0)
        {
            EXPECT_EQ(value.GetScale(), static_cast<std::int32_t>(scale));
        }
        EXPECT_EQ(value.ToString(true), text);
        // The same value with a trailing zero compares equal; one more digit makes it larger.
        if (length + (scale > length ? scale - length : 0) < 134)
        {
            EXPECT_EQ(value.Compare(Parse(text + (scale > 0 ? "0" : ".0"))), 0) << text;
        }
        if (scale > 0 && length + scale < 134)
        {
            // The extra 1 makes the magnitude larger, which puts a negative number lower; the
            // shorter text is then the greater one.
            EXPECT_EQ(value.Compare(Parse(text + "1")), text[0] == '-' ? 1 : -1) << text;
        }
    }
}

TEST(ExactNumeric, ScaleChanges)
{
    TDWExactNumericType value = Parse("1.2345");
    // The result tells whether nonzero digits were lost: 1.2345 loses 45, while 1.20 below gives
    // up only a zero.
    EXPECT_TRUE(value.SetScale(2));
    EXPECT_EQ(value.ToString(true), "1.23");
    value = Parse("1.20");
    EXPECT_FALSE(value.SetScale(1));
    EXPECT_EQ(value.ToString(true), "1.2");
    value = Parse("12345");
    try
    {
        // Scale -2 would cut 45 from the whole part, and that is an error, not a truncation.
        value.SetScale(-2);
        FAIL();
    }
    catch (const Orvane::Support::SupportException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "TDWNumericArithmeticError");
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "12345");
        EXPECT_EQ(e.GetMessageParameters()[1].GetAsUTF8(), "SetScale");
    }
    // The refused change has left the value as it was.
    EXPECT_EQ(value.ToString(true), "12345");
    value = Parse("12300");
    // Nothing is lost here, because 12300 is 123 with exponent 2.
    EXPECT_FALSE(value.SetScale(-2));
    EXPECT_EQ(value.ToString(true), "12300");
    value = Parse("0.5");
    // Only fraction digits disappear, so this counts as truncation although the scale is negative.
    EXPECT_TRUE(value.SetScale(-1));
    EXPECT_EQ(value.ToString(true), "0");
    bool overflow = false;
    value = Parse("1" + std::string(120, '0') + ".5");
    // 121 whole digits and 30 places would need 151 digits, more than the 134 available.
    value.TrySetScale(30, overflow);
    EXPECT_TRUE(overflow);
}

TEST(ExactNumeric, IntegerGetters)
{
    bool overflow = false;
    // The fraction is cut before the range check, so 127.9 still fits. The getters clear the flag
    // as well as set it, which lets one variable serve all these calls.
    EXPECT_EQ(Parse("127.9").GetInt8(overflow), 127);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(Parse("-128.5").GetInt8(overflow), -128);
    EXPECT_FALSE(overflow);
    Parse("128").GetInt8(overflow);
    EXPECT_TRUE(overflow);
    Parse("-129").GetInt8(overflow);
    EXPECT_TRUE(overflow);
    Parse("-0.5").GetUInt8(overflow);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(Parse("255.99").GetUInt8(overflow), 255);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(Parse("-0").GetUInt8(overflow), 0);
    EXPECT_FALSE(overflow);
    // The largest 64-bit number and the one after it mark the exact edge.
    EXPECT_EQ(Parse("18446744073709551615").GetUInt64(overflow), UINT64_MAX);
    EXPECT_FALSE(overflow);
    Parse("18446744073709551616").GetUInt64(overflow);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(Parse("-9223372036854775808").GetInt64(overflow), INT64_MIN);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(Parse("3e4").GetInt16(overflow), 30000);
    EXPECT_FALSE(overflow);
    Parse("1e200").GetInt32(overflow);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(Parse("65535").GetUInt16(overflow), 65535);
    Parse("65536").GetUInt16(overflow);
    EXPECT_TRUE(overflow);
    // The lowest signed values have no positive counterpart in their own type, so their magnitude
    // can't come from a plain negation.
    EXPECT_EQ(TDWExactNumericType(std::int8_t{-128}).ToString(true), "-128");
    EXPECT_EQ(TDWExactNumericType(std::int64_t{INT64_MIN}).ToString(true), "-9223372036854775808");
    // The second argument is the scale: 12345 with 3 places is 12.345.
    EXPECT_EQ(TDWExactNumericType(std::uint64_t{12345}, std::int16_t{3}).ToString(true), "12.345");
}

TEST(ExactNumeric, FractionsAndComparison)
{
    bool lost = false;
    bool overflow = false;
    // The fraction .3456789 is widened to nine places, giving 345678900; three places keep 345 and
    // report the loss.
    EXPECT_EQ(Parse("12.3456789").GetScaledFraction(9, lost, overflow), 345678900u);
    EXPECT_FALSE(lost);
    EXPECT_EQ(Parse("12.3456789").GetScaledFraction(3, lost, overflow), 345u);
    EXPECT_TRUE(lost);
    EXPECT_EQ(Parse("12").GetScaledFraction(9, lost, overflow), 0u);
    // Eleven places would give 12345678912, which is past the 32-bit limit of 4294967295.
    Parse("0.123456789123").GetScaledFraction(11, lost, overflow);
    EXPECT_TRUE(overflow);

    EXPECT_TRUE(Parse("1.50").HasFractionalPart());
    EXPECT_FALSE(Parse("1.00").HasFractionalPart());
    EXPECT_TRUE(Parse("-0").IsNonNegative());
    EXPECT_FALSE(Parse("-0.1").IsNonNegative());

    // Comparison goes by value, not by stored parts: 10 with exponent -1 equals 1 with exponent 0.
    EXPECT_EQ(Parse("1.0").Compare(Parse("1")), 0);
    EXPECT_EQ(Parse("-0").Compare(Parse("0")), 0);
    EXPECT_EQ(Parse("1e130").Compare(Parse("1")), 1);
    EXPECT_EQ(Parse("-1e130").Compare(Parse("1")), -1);
    EXPECT_EQ(Parse("1").Compare(Parse("1e130")), -1);
    EXPECT_EQ(Parse("-2").Compare(Parse("-1.5")), -1);
    EXPECT_EQ(Parse("0").Compare(Parse("-1")), 1);
    TDWExactNumericType huge;
    // Written out, this number has 140 digits, more than a magnitude holds, so the comparison
    // can't depend on expanding it.
    huge.SetFromText(std::string(130, '9') + "e10", true);
    EXPECT_EQ(huge.Compare(Parse("1")), 1);
}

TEST(ExactNumeric, NumericRecord)
{
    SQL_NUMERIC_STRUCT numeric{};
    bool overflow = false;
    bool truncated = false;
    // Cutting to two places leaves 12345, which just fills precision 5. With precision 4 below,
    // the same digits overflow.
    Parse("123.456").GetNumericStruct(numeric, 5, 2, overflow, truncated);
    EXPECT_FALSE(overflow);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(numeric.precision, 5);
    EXPECT_EQ(numeric.scale, 2);
    EXPECT_EQ(numeric.sign, 1);
    // 12345 is 0x3039, stored as 0x39 and then 0x30.
    EXPECT_EQ(numeric.val[0] | numeric.val[1] << 8, 12345);
    Parse("123.456").GetNumericStruct(numeric, 4, 2, overflow, truncated);
    EXPECT_TRUE(overflow);
    Parse("0.05").GetNumericStruct(numeric, 2, 2, overflow, truncated);
    EXPECT_FALSE(overflow);

    // The value bytes are all read; a value wider than the precision is out of range.
    SQL_NUMERIC_STRUCT input{};
    input.precision = 3;
    input.scale = 0;
    input.sign = 1;
    // The bytes 0x2C and 0x01 make 0x012C, which is 300.
    input.val[0] = 0x2C;
    input.val[1] = 0x01;
    EXPECT_EQ(TDWExactNumericType(input).ToString(true), "300");
    // 300 has three digits, so precision 2 refuses it.
    input.precision = 2;
    try
    {
        TDWExactNumericType value(input);
        FAIL() << value.ToString(true);
    }
    catch (const Orvane::Support::SupportException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "NumericValOutOfRange");
        EXPECT_EQ(std::string(GetSqlState(e.GetDiagState())), "22003");
    }
    // What is left is 0x2C, or 44; sign 0 makes it negative and scale 1 turns it into -4.4.
    input.val[1] = 0;
    input.sign = 0;
    input.scale = 1;
    EXPECT_EQ(TDWExactNumericType(input).ToString(true), "-4.4");
    input.precision = 38;
    // All bits set give 2^128 - 1, a number of 39 digits: precision 38 rejects it and 39 takes it.
    std::memset(input.val, 0xFF, sizeof(input.val));
    EXPECT_THROW(TDWExactNumericType{input}, Orvane::Support::SupportException);
    input.precision = 39;
    EXPECT_EQ(TDWExactNumericType(input).ToString(false), "-34028236692093846346337460743176821145.5");
    SQL_NUMERIC_STRUCT zero{};
    EXPECT_EQ(TDWExactNumericType(zero).ToString(true), "0");

    std::uint8_t bytes[60] = {1};
    TDWExactNumericType value;
    EXPECT_THROW(value.Set(bytes, -1, true, 0), Orvane::Support::SupportException);
    EXPECT_THROW(value.Set(bytes, 56, true, 0), Orvane::Support::SupportException);
    // The first byte is the lowest, so these three bytes mean 1; false makes it negative and scale
    // 2 gives -0.01.
    value.Set(bytes, 3, false, 2);
    EXPECT_EQ(value.ToString(true), "-0.01");
}

TEST(ExactNumeric, BinaryFloatingPoint)
{
    TDWExactNumericType value;
    // A float is taken with 9 significant digits and a double with 17, so the binary error of 0.1
    // shows up in both texts.
    value.SetFromFloat(0.1f);
    EXPECT_EQ(value.ToString(true), "0.100000001");
    value.SetFromDouble(0.1);
    EXPECT_EQ(value.ToString(true), "0.10000000000000001");
    value.SetFromDouble(1e300);
    // One digit before the point and sixteen after it become a 17-digit integer, so the exponent
    // is 300 - 16 = 284.
    EXPECT_EQ(value.GetExponent(), 284);
    EXPECT_EQ(value.GetMagnitude().GetDigitCount(), 17);
    // A negative zero loses its sign on this route, whereas the text "-0" keeps it.
    value.SetFromDouble(-0.0);
    EXPECT_EQ(value.GetSign(), 1);
    value.SetFromDouble(0.125);
    // The 17 digits are kept even where the value is exact, hence the trailing zeros.
    EXPECT_EQ(value.ToString(true), "0.12500000000000000");
    value.SetFromDouble(2.0);
    EXPECT_EQ(value.ToString(true), "2.0000000000000000");
    value.SetFromDouble(-5e-324);
    EXPECT_EQ(value.ToString(false).substr(0, 4), "-.00");
    EXPECT_THROW(value.SetFromDouble(std::numeric_limits<double>::quiet_NaN()),
                 Orvane::Support::SupportException);
    EXPECT_THROW(value.SetFromDouble(std::numeric_limits<double>::infinity()),
                 Orvane::Support::SupportException);
    EXPECT_THROW(value.SetFromFloat(-std::numeric_limits<float>::infinity()),
                 Orvane::Support::SupportException);

    // 17 digits rounded half up from the exact decimal expansion of random doubles (the standard
    // formatter writes every digit of it).
    std::mt19937_64 rng(64);
    for (int i = 0; i < 2000; ++i)
    {
        double x = 0;
        // Random bit patterns reach the whole range of exponents; infinities, NaN and zero are
        // drawn again.
        do
        {
            const std::uint64_t bits = rng();
            std::memcpy(&x, &bits, sizeof(x));
        } while (!std::isfinite(x) || x == 0);
        value.SetFromDouble(x);
        static char reference[1200];
        // No double needs more than 767 significant digits, so 1100 places hold the full expansion
        // and the rounding below starts from exact digits.
        const char* end = std::to_chars(reference, reference + sizeof(reference), std::fabs(x),
                                        std::chars_format::scientific, 1100)
                              .ptr;
        const char* e = std::strchr(reference, 'e');
        int exponent = 0;
        // from_chars reads a minus sign but not a plus, so the plus is stepped over.
        std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);
        std::string exact(reference, 1);
        // Starts at the third character to leave out the decimal point.
        exact.append(reference + 2, static_cast<std::size_t>(e - reference - 2));
        std::string digits = exact.substr(0, 17);
        // Index 17 is the eighteenth digit, the first one dropped; 5 or more rounds up whatever
        // follows.
        if (exact[17] >= '5')
        {
            int k = 16;
            // The carry runs left through the nines: digits ending in 1299 end in 1300.
            while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9')
            {
                digits[static_cast<std::size_t>(k--)] = '0';
            }
            // All 17 digits were nines and are now zeros, so a leading 1 goes in, the last zero
            // goes out and the exponent rises by one.
            if (k < 0)
            {
                digits.insert(0, "1");
                digits.pop_back();
                ++exponent;
            }
            else
            {
                ++digits[static_cast<std::size_t>(k)];
            }
        }
        char ours[200];
        value.GetMagnitude().ToDecimalText(ours, -1);
        std::string oursText = ours;
        std::int32_t oursExponent = value.GetExponent();
        // A shorter magnitude is padded before the comparison, and each zero lowers the exponent
        // by one: 12 with exponent 2 is 120 with exponent 1.
        while (oursText.size() < 17)
        {
            oursText.push_back('0');
            --oursExponent;
        }
        EXPECT_EQ(oursText, digits) << reference;
        // The reference exponent belongs to the first digit, ours to the last of 17, so they
        // differ by 16.
        EXPECT_EQ(oursExponent, exponent - 16) << reference;
        EXPECT_EQ(value.GetSign(), x < 0 ? -1 : 1);
        bool overflow = false;
        // Seventeen significant digits identify a double, so the way back has to return exactly x.
        EXPECT_EQ(value.GetDouble(overflow), x) << reference;
        EXPECT_FALSE(overflow);
    }

    bool overflow = false;
    EXPECT_EQ(Parse("0.1").GetDouble(overflow), 0.1);
    EXPECT_EQ(Parse("-2.5").GetFloat(overflow), -2.5f);
    EXPECT_TRUE(std::signbit(Parse("-0").GetDouble(overflow)));
    Parse("1e400").GetDouble(overflow);
    EXPECT_TRUE(overflow);
    // A value too small for the type sets the same flag as one too large.
    Parse("1e-400").GetDouble(overflow);
    EXPECT_TRUE(overflow);
    Parse("1e39").GetFloat(overflow);
    EXPECT_TRUE(overflow);
    // The smallest positive double is still in range, so the flag has to be cleared again.
    EXPECT_EQ(Parse("4.9406564584124654e-324").GetDouble(overflow),
              std::numeric_limits<double>::denorm_min());
    EXPECT_FALSE(overflow);
}

TEST(ExactNumeric, TextForms)
{
    // The argument decides about the zero before the point. A value of zero keeps it either way,
    // as "0.000" shows.
    EXPECT_EQ(Parse("0.05").ToString(false), ".05");
    EXPECT_EQ(Parse("0.05").ToString(true), "0.05");
    EXPECT_EQ(Parse("0.000").ToString(false), "0.000");
    EXPECT_EQ(Parse("-12e2").ToString(true), "-1200");
    // Zero is written without its minus, but its decimal places stay.
    EXPECT_EQ(Parse("-0.0").ToString(true), "0.0");
    EXPECT_EQ(Parse("123.450").ToString(true), "123.450");
    std::size_t length = 0;
    const auto text = Parse("-1.5").ToCString(true, length);
    EXPECT_STREQ(text.get(), "-1.5");
    // The length leaves out the terminator.
    EXPECT_EQ(length, 4u);
}

TEST(ExactNumeric, BinaryImageHasNoStrayBytes)
{
    // Two values built by different roads have the same 68-byte image.
    TDWExactNumericType a = Parse("12.5");
    TDWExactNumericType b;
    b.SetFromDouble(12.5);
    // Cuts the 17 digits of 12.5 down to 125 with exponent -1, the same parts the text gives.
    // Storage that the longer magnitude used must be zero again, or the byte comparison fails.
    b.SetScale(1);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0);
}
