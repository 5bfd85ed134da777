/*
 * Exercises number formatting and parsing in both directions, from single limit values to a seeded
 * random sweep. Expected integer text comes either from literals or from std::to_chars, which
 * serves as an independent reference. Failing conversions are mostly compared by message key: a
 * helper runs the call and turns the exception into a string, so success and failure can share one
 * table of cases. Where the exception's type or parameters matter as well, the test catches it
 * directly.
 */
#include "support/exceptions/ProductException.h"
#include "support/numbers/NumberConverter.h"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

using Orvane::Support::IntegerTextMode;
using Orvane::Support::NumberConversionException;
using Orvane::Support::NumberConversionInvalidDataException;
using Orvane::Support::NumberConversionOutOfRangeException;
using Orvane::Support::NumberConverter;
using Orvane::Support::orvane_wstring;
using Orvane::Support::StringToInteger;

namespace
{
// Runs f and returns the message key of the conversion exception it throws, or the marker "no
// failure" when it returns normally. Exceptions of unrelated types are not caught here and fail
// the calling test.
template <typename F> std::string FailureKey(F&& f)
{
    try
    {
        f();
    }
    catch (const NumberConversionException& e)
    {
        return e.GetMessageKeyOrText().GetAsUTF8();
    }
    return "no failure";
}

template <typename T> std::string Reference(T value)
{
    char buffer[32];
    // to_chars writes no terminator, so the string is built from the range between buffer and the
    // returned end pointer. A 64-bit integer needs at most 20 characters, well within 32.
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr);
}
} // namespace

TEST(NumberConverter, IntegerTextMatchesTheStandardFormatter)
{
    std::mt19937_64 rng(99);
    for (int i = 0; i < 5000; ++i)
    {
        // The random shift of 0 to 63 bits spreads the values over all lengths. Unshifted 64-bit
        // draws would nearly all have 19 or 20 digits and hardly test short numbers.
        const std::uint64_t raw = rng() >> (rng() % 64);
        // Subtracting from 0 in unsigned arithmetic wraps instead of overflowing, so raw 5 becomes
        // -5 after the cast.
        const auto s64 = static_cast<std::int64_t>(rng() % 2 ? raw : 0 - raw);
        EXPECT_EQ(NumberConverter::ConvertUInt64ToString(raw), Reference(raw));
        EXPECT_EQ(NumberConverter::ConvertInt64ToString(s64), Reference(s64));
        // The cast keeps the low 32 bits, so the sign can differ from that of s64; both sides
        // therefore use the same narrowed value.
        EXPECT_EQ(NumberConverter::ConvertInt32ToString(static_cast<std::int32_t>(s64)),
                  Reference(static_cast<std::int32_t>(s64)));
        EXPECT_EQ(NumberConverter::ConvertUInt32ToString(static_cast<std::uint32_t>(raw)),
                  Reference(static_cast<std::uint32_t>(raw)));
        EXPECT_EQ(NumberConverter::GetUInt64DigitCount(raw),
                  static_cast<std::int32_t>(Reference(raw).size()));
        EXPECT_EQ(NumberConverter::ConvertIntNativeToWString(s64).GetAsUTF8(), Reference(s64));
    }
}

TEST(NumberConverter, IntegerTextAtTheLimits)
{
    EXPECT_EQ(NumberConverter::ConvertInt8ToWString(-128).GetAsUTF8(), "-128");
    EXPECT_EQ(NumberConverter::ConvertInt8ToWString(0).GetAsUTF8(), "0");
    EXPECT_EQ(NumberConverter::ConvertInt16ToString(-32768), "-32768");
    EXPECT_EQ(NumberConverter::ConvertInt16ToWString(32767).GetAsUTF8(), "32767");
    EXPECT_EQ(NumberConverter::ConvertUInt16ToString(65535), "65535");
    EXPECT_EQ(NumberConverter::ConvertUInt16ToWString(0).GetAsUTF8(), "0");
    EXPECT_EQ(NumberConverter::ConvertInt32ToWString(INT32_MIN).GetAsUTF8(), "-2147483648");
    EXPECT_EQ(NumberConverter::ConvertUInt32ToWString(UINT32_MAX).GetAsUTF8(), "4294967295");
    EXPECT_EQ(NumberConverter::ConvertInt64ToWString(INT64_MIN).GetAsUTF8(), "-9223372036854775808");
    EXPECT_EQ(NumberConverter::ConvertUInt64ToWString(UINT64_MAX).GetAsUTF8(), "18446744073709551615");
    // The expected text presumes 64-bit pointers.
    EXPECT_EQ(NumberConverter::ConvertUIntNativeToWString(UINTPTR_MAX).GetAsUTF8(), "18446744073709551615");

    // INT64_MIN takes 20 characters, a sign and 19 digits, plus the terminator.
    char buffer[21];
    EXPECT_STREQ(NumberConverter::FormatInt64Backwards(INT64_MIN, buffer, sizeof(buffer)),
                 "-9223372036854775808");
    // The sizes passed are the exact need of each type's longest text: 5 for "-128", 7 for
    // "-32768" and 11 for ten unsigned digits, terminator included. The returned pointer is
    // compared, not buffer, so the text need not start at buffer[0].
    EXPECT_STREQ(NumberConverter::FormatInt8Backwards(-128, buffer, 5), "-128");
    EXPECT_STREQ(NumberConverter::FormatInt16Backwards(-32768, buffer, 7), "-32768");
    EXPECT_STREQ(NumberConverter::FormatUInt32Backwards(0, buffer, 11), "0");
}

TEST(NumberConverter, DigitCounts)
{
    // The sign is not counted: INT64_MIN has 19 digits although its text has 20 characters.
    EXPECT_EQ(NumberConverter::GetInt64DigitCount(INT64_MIN), 19);
    EXPECT_EQ(NumberConverter::GetUInt64DigitCount(10000000000000000000ULL), 20);
    EXPECT_EQ(NumberConverter::GetUInt64DigitCount(9999999999ULL), 10);
    // This is 2^32, the first value that no longer fits 32 bits.
    EXPECT_EQ(NumberConverter::GetUInt64DigitCount(4294967296ULL), 10);
    EXPECT_EQ(NumberConverter::GetUInt32DigitCount(0), 1);
    EXPECT_EQ(NumberConverter::GetInt16DigitCount(-32768), 5);
    EXPECT_EQ(NumberConverter::GetInt32DigitCount(INT32_MIN), 10);
    // Tests both sides of each step in length: with power 1000 and digits 4, 999 must give 3. In
    // the first round power - 1 is 0, which still counts as one digit. The final multiplication
    // reaches 10^19, which fits in 64 unsigned bits.
    for (std::uint64_t power = 1, digits = 1; digits <= 19; power *= 10, ++digits)
    {
        EXPECT_EQ(NumberConverter::GetUInt64DigitCount(power), static_cast<std::int32_t>(digits));
        EXPECT_EQ(NumberConverter::GetUInt64DigitCount(power - 1),
                  static_cast<std::int32_t>(digits == 1 ? 1 : digits - 1));
    }
}

TEST(NumberConverter, BoundedWriters)
{
    // Four characters and a terminator. A minus sign uses one of the four, so the accepted range
    // is -999 to 9999, and 10000 and -1000 are the first values refused.
    char four[5];
    EXPECT_STREQ(NumberConverter::ConvertInt16ToFourCharBuffer(9999, four), "9999");
    EXPECT_STREQ(NumberConverter::ConvertInt16ToFourCharBuffer(-999, four), "-999");
    EXPECT_STREQ(NumberConverter::ConvertInt16ToFourCharBuffer(0, four), "0");
    EXPECT_STREQ(NumberConverter::ConvertInt32ToFourCharBuffer(-12, four), "-12");
    EXPECT_EQ(FailureKey([&] { NumberConverter::ConvertInt16ToFourCharBuffer(10000, four); }),
              "NumToStrConvFailed");
    EXPECT_EQ(FailureKey([&] { NumberConverter::ConvertInt16ToFourCharBuffer(-1000, four); }),
              "NumToStrConvFailed");
    try
    {
        // INT32_MIN fails with a different key from other values that are too long, and carries
        // its own text as the single parameter.
        NumberConverter::ConvertInt32ToFourCharBuffer(INT32_MIN, four);
        FAIL();
    }
    catch (const NumberConversionInvalidDataException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "StrToNumConvFailed");
        ASSERT_EQ(e.GetMessageParameters().size(), 1u);
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "-2147483648");
    }
    char three[3];
    // The size 3 includes the terminator, so 99 fits and 100 does not.
    EXPECT_STREQ(NumberConverter::ConvertUInt32ToCharBuffer(99, 3, three), "99");
    EXPECT_EQ(FailureKey([&] { NumberConverter::ConvertUInt32ToCharBuffer(100, 3, three); }),
              "NumToStrConvFailed");
    char twelve[12];
    EXPECT_STREQ(Orvane::Support::CopyMinimumIntToBuffer(11, twelve), "-2147483648");
}

TEST(NumberConverter, TextToIntegerRules)
{
    // A null failure means the parse must succeed and yield value; otherwise failure is the
    // expected key and value is ignored.
    struct Case
    {
        const char* text;
        std::int64_t value;
        const char* failure;
    };
    // Results are widened to 64 bits, which hold every int16 to uint32 value, so one table type
    // serves all the parsers.
    const auto check = [](const char* form, auto parse, std::initializer_list<Case> cases)
    {
        for (const Case& c : cases)
        {
            // No row expects this start value, so it cannot pass for a parsed result.
            std::int64_t value = -999999;
            const std::string key = FailureKey([&] { value = parse(c.text); });
            if (c.failure != nullptr)
            {
                EXPECT_EQ(key, c.failure) << form << " '" << c.text << "'";
            }
            else
            {
                EXPECT_EQ(key, "no failure") << form << " '" << c.text << "'";
                EXPECT_EQ(value, c.value) << form << " '" << c.text << "'";
            }
        }
    };
    // A plus sign and leading zeros are accepted, spaces on either side are not. "99999x" is out
    // of range as well as malformed, and the malformed text decides the key.
    check("int16", [](const char* t) { return NumberConverter::ConvertWStringToInt16(orvane_wstring(t)); },
          {{"32767", 32767, nullptr},
           {"-32768", -32768, nullptr},
           {"007", 7, nullptr},
           {"+5", 5, nullptr},
           {"32768", 0, "StrToNumConvFailedOverflow"},
           {"-32769", 0, "StrToNumConvFailedUnderflow"},
           {"99999x", 0, "StrToNumConvFailed"},
           {"+", 0, "StrToNumConvFailed"},
           {"", 0, "StrToNumConvFailed"},
           {" 1", 0, "StrToNumConvFailed"},
           {"1 ", 0, "StrToNumConvFailed"}});
    // Lenient parsing stops at the first character that is not a digit and gives 0 when there are
    // none. The range still applies, and a minus sign is refused even before 0.
    check("uint16 lenient", [](const char* t) { return NumberConverter::ConvertStringToUInt16(t, false); },
          {{"12ab", 12, nullptr},
           {"", 0, nullptr},
           {"+", 0, nullptr},
           {"65535", 65535, nullptr},
           {"-0", 0, "StrToNumConvFailedUnsigned"},
           {"65536", 0, "StrToNumConvFailedOverflow"}});
    check("uint16 strict", [](const char* t) { return NumberConverter::ConvertStringToUInt16(t, true); },
          {{"12ab", 0, "StrToNumConvFailed"}, {"", 0, "StrToNumConvFailed"}});
    check("int32", [](const char* t) { return NumberConverter::ConvertWStringToInt32(orvane_wstring(t)); },
          {{"-2147483648", INT32_MIN, nullptr},
           {"2147483648", 0, "StrToNumConvFailedOverflow"},
           {"-2147483649", 0, "StrToNumConvFailedUnderflow"}});
    check("uint32", [](const char* t) { return NumberConverter::ConvertWStringToUInt32(orvane_wstring(t)); },
          {{"4294967295", 4294967295LL, nullptr},
           {"4294967296", 0, "StrToNumConvFailedOverflow"},
           {"-1", 0, "StrToNumConvFailedUnsigned"},
           {"1x", 0, "StrToNumConvFailed"}});
    check("uint32 pointer and length",
          [](const char* t)
          {
              // This mode differs from the lenient flag above only for empty text, which fails
              // here; a lone "+" still gives 0.
              return StringToInteger<std::uint32_t>(t, std::char_traits<char>::length(t),
                                                    IntegerTextMode::LenientNonEmpty);
          },
          {{"+", 0, nullptr}, {"12:30", 12, nullptr}, {"", 0, "StrToNumConvFailed"}});
}

TEST(NumberConverter, WideTextFailureCarriesTheCallersText)
{
    // The last character is outside ASCII, so the comparison below also shows that it reaches the
    // exception unchanged.
    const orvane_wstring text(u"12\u00e9");
    try
    {
        NumberConverter::ConvertWStringToInt32(text);
        FAIL();
    }
    catch (const NumberConversionInvalidDataException& e)
    {
        ASSERT_EQ(e.GetMessageParameters().size(), 1u);
        EXPECT_EQ(e.GetMessageParameters()[0], text);
    }
}

TEST(NumberConverter, TextToDouble)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* text;
        double value;
    };
    // Infinity is matched without regard to case and may be cut short, as in "Infin", but "in"
    // below is too short. Leading spaces are skipped.
    for (const Case& c : {Case{"inf", inf}, Case{"INF", inf}, Case{"Infinity", inf}, Case{"Infin", inf},
                          Case{"-Inf", -inf}, Case{"-INFINITY", -inf}, Case{"1.5", 1.5}, Case{"  2", 2.0}})
    {
        EXPECT_EQ(NumberConverter::ConvertStringToDouble(c.text, true), c.value) << c.text;
    }
    // NaN compares unequal even to itself, so it cannot go in the table above.
    EXPECT_TRUE(std::isnan(NumberConverter::ConvertStringToDouble("nan", true)));
    // Without the strict flag, trailing text is ignored and text with no number gives 0.0.
    EXPECT_EQ(NumberConverter::ConvertStringToDouble("1.5x", false), 1.5);
    EXPECT_EQ(NumberConverter::ConvertStringToDouble("abc", false), 0.0);
    for (const char* bad : {"1.5x", "nan1", "+inf", "in", "INFINITYX", "", "  ", "2 "})
    {
        EXPECT_EQ(FailureKey([&] { NumberConverter::ConvertStringToDouble(bad, true); }),
                  "StrToNumConvFailed")
            << bad;
    }
    // The size_t argument selects the overload taking a length instead of the strict flag; only
    // "2." is read.
    EXPECT_EQ(NumberConverter::ConvertStringToDouble("2.5", std::size_t{2}), 2.0);
    EXPECT_EQ(NumberConverter::ConvertStringToDouble(std::string("-7e2"), true), -700.0);
}

TEST(NumberConverter, DoubleToText)
{
    EXPECT_EQ(NumberConverter::ConvertDoubleToString(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(NumberConverter::ConvertDoubleToString(-std::numeric_limits<double>::infinity()), "-INFINITY");
    EXPECT_EQ(NumberConverter::ConvertDoubleToString(std::numeric_limits<double>::infinity()), "INFINITY");
    EXPECT_EQ(NumberConverter::ConvertDoubleToString(0.5), "0.5");
    EXPECT_EQ(NumberConverter::ConvertDoubleToString(100.0), "100");
    EXPECT_EQ(NumberConverter::ConvertDoubleToString(1e100), "1e+100");
}

TEST(NumberConverter, DigitTable)
{
    int digits = 0;
    // Covers all 256 byte values; where char is signed, those from 128 up arrive as negative
    // numbers.
    for (int c = 0; c < 256; ++c)
    {
        digits += NumberConverter::IsDigit(static_cast<char>(c)) ? 1 : 0;
    }
    EXPECT_EQ(digits, 10);
    EXPECT_TRUE(NumberConverter::IsDigit('0'));
    EXPECT_TRUE(NumberConverter::IsDigit('9'));
    // '/' and ':' are the direct neighbours of '0' and '9' in ASCII.
    EXPECT_FALSE(NumberConverter::IsDigit('/'));
    EXPECT_FALSE(NumberConverter::IsDigit(':'));
    // The table holds the pairs "00" to "99" end to end, so pair n starts at 2 * n: 47 is at
    // offset 94.
    EXPECT_EQ(std::string(NumberConverter::kDigitPairs).size(), 200u);
    EXPECT_EQ(std::string(NumberConverter::kDigitPairs + 2 * 47, 2), "47");
}
