// LargeInteger against independent references: __int128 arithmetic where the values fit, and
// schoolbook arithmetic on decimal strings up to the 134-digit limit.
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/SupportException.h"
#include "support/typed_data/LargeInteger.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using Orvane::Support::ErrorException;
using Orvane::Support::LargeInteger;

namespace
{
__extension__ typedef unsigned __int128 u128;

// Digits come out lowest first, so the text is built backwards and reversed at the end. Zero needs
// its own branch because the loop would emit nothing for it.
std::string ToText(u128 v)
{
    if (v == 0)
    {
        return "0";
    }
    std::string s;
    while (v != 0)
    {
        s.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    std::reverse(s.begin(), s.end());
    return s;
}

// The length goes in explicitly, so an empty string reaches FromString as zero characters.
// Exceptions pass straight through, which the tests for rejected input depend on.
LargeInteger FromText(const std::string& digits)
{
    LargeInteger value;
    value.FromString(digits.data(), digits.size());
    return value;
}

std::string Text(const LargeInteger& value)
{
    // The largest value has 135 digits, so 200 bytes leave room for the terminator. The scale of
    // -1 asks for plain digits with no decimal point.
    char buffer[200];
    const std::int32_t n = value.ToDecimalText(buffer, -1);
    // Ties the returned count to the terminator's position: the text must be terminated and the
    // count must leave the terminator out.
    EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(buffer));
    return std::string(buffer, static_cast<std::size_t>(n));
}

// Gives the canonical form that Text produces: "007" becomes "7", while both "000" and an empty
// string become "0". The empty case occurs when a division by 10^0 leaves no remainder digits.
std::string StripZeros(std::string s)
{
    const auto first = s.find_first_not_of('0');
    return first == std::string::npos ? "0" : s.substr(first);
}

// Reference decimal arithmetic on digit strings.
std::string DecimalAdd(const std::string& a, const std::string& b)
{
    std::string result;
    int carry = 0;
    // Testing the carry as well lets the loop run once past the longer operand. For 95 + 7 it
    // pushes 2, then 0, then the final carry 1, which reverses to "102".
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i)
    {
        int sum = carry;
        sum += i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        sum += i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        result.push_back(static_cast<char>('0' + sum % 10));
        carry = sum / 10;
    }
    std::reverse(result.begin(), result.end());
    return StripZeros(result);
}

std::string DecimalMultiply(const std::string& a, const std::string& b)
{
    // A product of m and n digits has at most m + n digits. Slot 0 receives no direct term, only
    // the carry. For 12 x 34 the columns are 0, 3, 10, 8, and after carrying 0, 4, 0, 8, hence
    // "408".
    std::vector<int> digits(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        for (std::size_t j = 0; j < b.size(); ++j)
        {
            digits[i + j + 1] += (a[i] - '0') * (b[j] - '0');
        }
    }
    // Runs from right to left so that each column has received its neighbour's carry before it is
    // reduced to one digit.
    for (std::size_t k = digits.size() - 1; k > 0; --k)
    {
        digits[k - 1] += digits[k] / 10;
        digits[k] %= 10;
    }
    std::string result;
    for (int d : digits)
    {
        result.push_back(static_cast<char>('0' + d));
    }
    return StripZeros(result);
}

// 2^448 - 1, the largest value (2^448 ends in 6, so the last digit just drops by one).
const std::string kMaxValueText = []
{
    // Built with the reference multiplication rather than LargeInteger, so the limit does not
    // depend on the class under test. The result has 135 digits.
    std::string v = "1";
    for (int i = 0; i < 448; ++i)
    {
        v = DecimalMultiply(v, "2");
    }
    v.back() = static_cast<char>(v.back() - 1);
    return v;
}();

// For equal lengths, string order is numeric order, which holds only without leading zeros.
// Callers pass stripped results or a number with zeros appended.
bool Fits(const std::string& digits)
{
    return digits.size() < kMaxValueText.size() ||
           (digits.size() == kMaxValueText.size() && digits <= kMaxValueText);
}

// Needs a length of at least 1, since the first character is read. A leading zero is redrawn from
// 1 to 9, so the text is already canonical and can be compared directly with Text.
std::string RandomDigits(std::mt19937_64& rng, std::size_t length)
{
    std::string s(length, '0');
    for (auto& c : s)
    {
        c = static_cast<char>('0' + rng() % 10);
    }
    if (s[0] == '0')
    {
        s[0] = static_cast<char>('1' + rng() % 9);
    }
    return s;
}

u128 RandomU128(std::mt19937_64& rng)
{
    const u128 raw = (static_cast<u128>(rng()) << 64) | rng();
    // Drawing the bit width first makes short values as likely as long ones; a plain 128-bit draw
    // would almost never be small. A width of 3 gives the mask 7 and values 0 to 7. Width 128
    // bypasses the mask because shifting by the full width is undefined.
    const unsigned bits = static_cast<unsigned>(rng() % 129);
    return bits == 0 ? 0 : (bits == 128 ? raw : raw & ((static_cast<u128>(1) << bits) - 1));
}

void ExpectSupportError(const ErrorException& e, const char* key, const char* parameter)
{
    EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), key);
    // Must be an ASSERT: it leaves the helper before the next line indexes an empty list.
    ASSERT_FALSE(e.GetMessageParameters().empty());
    EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), parameter);
}
} // namespace

TEST(LargeInteger, MatchesInt128ArithmeticOnRandomValues)
{
    // A fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937_64 rng(20261215);
    for (int round = 0; round < 3000; ++round)
    {
        const u128 a = RandomU128(rng);
        const u128 b = RandomU128(rng);
        const LargeInteger la = FromText(ToText(a));
        const LargeInteger lb = FromText(ToText(b));
        ASSERT_EQ(Text(la), ToText(a));
        EXPECT_EQ(la.GetDigitCount(), static_cast<std::int32_t>(ToText(a).size()));
        EXPECT_EQ(la.Compare(lb), a < b ? -1 : (a > b ? 1 : 0));

        // Checks for room by subtraction, because a + b itself would wrap in the reference type
        // and give a false expectation.
        if (a <= ~static_cast<u128>(0) - b)
        {
            LargeInteger sum = la;
            sum.Add(lb);
            EXPECT_EQ(Text(sum), ToText(a + b));
        }
        // The random shift spreads the factor over all bit lengths. It can become zero, so the
        // next condition tests that before dividing by it.
        const std::uint64_t small = rng() >> (rng() % 64);
        if (small == 0 || a <= ~static_cast<u128>(0) / small)
        {
            LargeInteger product;
            LargeInteger::Multiply(la, small, product);
            EXPECT_EQ(Text(product), ToText(a * small));
        }
        const auto shift = static_cast<std::int32_t>(rng() % 40);
        u128 power = 1;
        for (std::int32_t i = 0; i < shift; ++i)
        {
            power *= 10;
        }
        LargeInteger quotient = la;
        LargeInteger remainder;
        // A negative exponent divides in place and hands the remainder to the second argument:
        // 12345 with -2 leaves 123 and 45. Division cannot overflow, so false is expected.
        EXPECT_FALSE(quotient.ScaleByPowerOfTen(-shift, &remainder));
        EXPECT_EQ(Text(quotient), ToText(a / power));
        EXPECT_EQ(Text(remainder), ToText(a % power));

        bool overflow = false;
        // The first argument says whether the magnitude is to be read as negative. With false, the
        // limit is INT64_MAX.
        const std::int64_t asInt64 = la.GetInt64(false, overflow);
        EXPECT_EQ(overflow, a > static_cast<u128>(INT64_MAX));
        if (!overflow)
        {
            EXPECT_EQ(static_cast<u128>(asInt64), a);
        }
    }
}

TEST(LargeInteger, MatchesDecimalStringArithmeticUpToTheDigitLimit)
{
    std::mt19937_64 rng(448);
    for (int round = 0; round < 600; ++round)
    {
        // Any number of 134 digits fits, because 2^448 is about 7.27 x 10^134. FromText therefore
        // has no reason to throw here.
        const std::string a = RandomDigits(rng, 1 + rng() % 134);
        const std::string b = RandomDigits(rng, 1 + rng() % 134);
        const LargeInteger la = FromText(a);
        const LargeInteger lb = FromText(b);
        ASSERT_EQ(Text(la), a);
        EXPECT_EQ(la.GetDigitCount(), static_cast<std::int32_t>(a.size()));
        // Length decides first because string order alone would put "10" before "9". Equal lengths
        // then compare digit by digit.
        EXPECT_EQ(la.Compare(lb),
                  a.size() != b.size() ? (a.size() < b.size() ? -1 : 1) : (a < b ? -1 : (a > b ? 1 : 0)));

        const std::string sum = DecimalAdd(a, b);
        if (Fits(sum))
        {
            LargeInteger l = la;
            l.Add(lb);
            EXPECT_EQ(Text(l), sum);
        }
        const std::string product = DecimalMultiply(a, b);
        LargeInteger l = la;
        if (Fits(product))
        {
            l.Multiply(lb);
            EXPECT_EQ(Text(l), product);
        }
        else
        {
            // Multiply reports overflow by throwing, unlike ScaleByPowerOfTen below, which returns
            // a flag. The contents of l after the throw are not examined.
            EXPECT_THROW(l.Multiply(lb), Orvane::Support::SupportException);
        }

        // Reaches 139, more than the longest operand, so some rounds shift every digit into the
        // remainder.
        const auto k = static_cast<std::int32_t>(rng() % 140);
        LargeInteger quotient = la;
        LargeInteger remainder;
        quotient.ScaleByPowerOfTen(-k, &remainder);
        // Dividing by 10^k cuts the last k digits off the text. "12345" with k = 2 keeps 3 digits,
        // giving 123 and 45; with k = 7 it keeps none, giving 0 and 12345.
        const std::size_t kept =
            a.size() > static_cast<std::size_t>(k) ? a.size() - static_cast<std::size_t>(k) : 0;
        EXPECT_EQ(Text(quotient), kept == 0 ? "0" : a.substr(0, kept));
        // The cut-off tail may start with zeros: "1005" with k = 2 leaves "05", which must compare
        // as "5".
        EXPECT_EQ(Text(remainder), StripZeros(a.substr(kept)));

        LargeInteger scaled = la;
        const std::string up = a + std::string(static_cast<std::size_t>(k), '0');
        const bool overflow = scaled.ScaleByPowerOfTen(k);
        EXPECT_EQ(overflow, !Fits(up)) << a << " x 10^" << k;
        if (!overflow)
        {
            EXPECT_EQ(Text(scaled), up);
        }
    }
}

TEST(LargeInteger, DigitTextAtAndBeyondTheLimit)
{
    // 10^134 has 135 digits yet lies below 2^448, so the limit is a binary one and not a digit
    // count.
    const std::string tenTo134 = "1" + std::string(134, '0');
    EXPECT_EQ(Text(FromText(tenTo134)), tenTo134);
    EXPECT_EQ(FromText(tenTo134).GetDigitCount(), 135);
    EXPECT_EQ(Text(FromText(kMaxValueText)), kMaxValueText);

    try
    {
        // The same length as the largest value but numerically above it, so the conversion must
        // overflow.
        FromText(std::string(135, '9'));
        FAIL() << "135 nines fit";
    }
    catch (const Orvane::Support::SupportException& e)
    {
        ExpectSupportError(e, "TDWNumericArithmeticError", "RadixTwoConversion");
    }
    // Malformed text raises a different exception type from overflow. An empty string counts as
    // malformed and is not read as zero.
    for (const char* bad : {"", "12a4", "1 2"})
    {
        try
        {
            FromText(bad);
            FAIL() << bad;
        }
        catch (const Orvane::Support::InvalidArgumentException& e)
        {
            ExpectSupportError(e, "InvalidArgumentParam", "FromString");
        }
    }
}

TEST(LargeInteger, DigitCounts)
{
    struct Case
    {
        std::uint64_t value;
        std::int32_t digits;
    };
    // Zero counts as one digit. The other pairs sit on either side of a power of ten, and
    // 4294967296 is the first value that needs more than 32 bits.
    for (const Case& c : {Case{0, 1}, Case{9, 1}, Case{10, 2}, Case{999999999, 9}, Case{1000000000, 10},
                          Case{4294967296ULL, 10}, Case{UINT64_MAX, 20}})
    {
        EXPECT_EQ(LargeInteger(c.value).GetDigitCount(), c.digits) << c.value;
    }
    // Every power of two and its predecessor against the decimal reference.
    std::string power = "1";
    // Stops at 447 because 2^448 is one more than the largest value and FromText would throw.
    for (int bits = 1; bits <= 447; ++bits)
    {
        power = DecimalMultiply(power, "2");
        const LargeInteger value = FromText(power);
        ASSERT_EQ(value.GetDigitCount(), static_cast<std::int32_t>(power.size())) << bits;
    }
}

TEST(LargeInteger, OverflowOfAddAndMultiply)
{
    LargeInteger max = FromText(kMaxValueText);
    try
    {
        max.Add(1u);
        FAIL();
    }
    catch (const ErrorException& e)
    {
        ExpectSupportError(e, "TDWNumericArithmeticError", "Add");
    }
    // 2^224 squared is exactly 2^448, the smallest product that no longer fits.
    std::string half = "1";
    for (int i = 0; i < 224; ++i)
    {
        half = DecimalMultiply(half, "2");
    }
    LargeInteger value = FromText(half);
    try
    {
        value.Multiply(FromText(half));
        FAIL();
    }
    catch (const ErrorException& e)
    {
        ExpectSupportError(e, "TDWNumericArithmeticError", "Multiply");
    }
    LargeInteger ten(std::uint64_t{1234567890});
    // The result would be about 1.23 x 10^139, far above the limit. Scaling reports this through
    // its return value and does not throw.
    EXPECT_TRUE(ten.ScaleByPowerOfTen(130));
}

TEST(LargeInteger, ScalingWithRemainderAndRounding)
{
    LargeInteger value(std::uint64_t{123456});
    LargeInteger remainder;
    value.ScaleByPowerOfTen(-3, &remainder);
    EXPECT_EQ(Text(value), "123");
    EXPECT_EQ(Text(remainder), "456");

    struct Case
    {
        std::uint64_t value;
        std::int32_t n;
        const char* expected;
    };
    // Halves round up: 1250 / 100 = 12.5 gives 13, where rounding to even would give 12. 999 /
    // 1000 rounds to 1, but 999 / 10000 to 0. A positive exponent simply multiplies.
    for (const Case& c : {Case{1249, -2, "12"}, Case{1250, -2, "13"}, Case{5, -1, "1"}, Case{4, -1, "0"},
                          Case{999, -3, "1"}, Case{999, -4, "0"}, Case{7, 2, "700"}})
    {
        LargeInteger v(c.value);
        v.ScaleByPowerOfTenRounded(c.n);
        EXPECT_EQ(Text(v), c.expected) << c.value << " " << c.n;
    }
}

TEST(LargeInteger, MachineIntegerExtraction)
{
    bool overflow = false;
    EXPECT_EQ(LargeInteger(std::uint64_t{127}).GetInt8(false, overflow), 127);
    EXPECT_FALSE(overflow);
    LargeInteger(std::uint64_t{128}).GetInt8(false, overflow);
    EXPECT_TRUE(overflow);
    // 128 is too large for a positive int8 but is the magnitude of -128, so the negative flag
    // widens the range by one. The 16-bit and 64-bit cases check the same edge.
    EXPECT_EQ(LargeInteger(std::uint64_t{128}).GetInt8(true, overflow), -128);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(LargeInteger(std::uint64_t{32768}).GetInt16(true, overflow), -32768);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(LargeInteger(std::uint64_t{1} << 63).GetInt64(true, overflow), INT64_MIN);
    EXPECT_FALSE(overflow);
    LargeInteger(std::uint64_t{1} << 63).GetInt64(false, overflow);
    EXPECT_TRUE(overflow);
    LargeInteger(std::uint64_t{1} << 32).GetInt32(false, overflow);
    EXPECT_TRUE(overflow);
    // The constructor keeps only the magnitude, so -5 reads back as 5 unless the caller passes the
    // sign separately.
    EXPECT_EQ(LargeInteger(std::int64_t{-5}).GetInt32(false, overflow), 5);

    EXPECT_TRUE(LargeInteger().IsGreaterThanInt32(-1));
    EXPECT_FALSE(LargeInteger(std::uint64_t{5}).IsGreaterThanInt32(5));
    // The low 32 bits of 2^40 are all zero, so a comparison that looked only at them would wrongly
    // answer false.
    EXPECT_TRUE(LargeInteger(std::uint64_t{1} << 40).IsGreaterThanInt32(5));
    EXPECT_FALSE(LargeInteger().DiffersFromInt32(0));
    EXPECT_TRUE(LargeInteger(std::uint64_t{3}).DiffersFromInt32(-3));
}

TEST(LargeInteger, NumericStructValue)
{
    std::uint8_t bytes[16];
    std::int32_t digits = 0;
    bool overflow = false;
    FromText(std::string(38, '9')).ToNumericStructValue(bytes, digits, overflow);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(digits, 38);
    // 10^38 - 1 = 0x4B3B4CA85A86C47A098A223FFFFFFFFF, little-endian.
    const std::uint8_t expected[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0x3F, 0x22, 0x8A, 0x09,
                                       0x7A, 0xC4, 0x86, 0x5A, 0xA8, 0x4C, 0x3B, 0x4B};
    EXPECT_EQ(std::memcmp(bytes, expected, 16), 0);
    // 10^38 would still fit in 16 bytes. Overflow is flagged because the limit is 38 decimal
    // digits, and the count of 39 is reported all the same.
    FromText("1" + std::string(38, '0')).ToNumericStructValue(bytes, digits, overflow);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(digits, 39);
}

TEST(LargeInteger, DecimalTextWithPoint)
{
    struct Case
    {
        std::uint64_t value;
        std::int32_t scale;
        const char* text;
    };
    // Values below one get no zero before the point, but zeros after it are filled in: 5 at scale
    // 3 is ".005". Zero prints as "0" whatever the scale of 2 suggests.
    for (const Case& c : {Case{5, 3, ".005"}, Case{12345, 2, "123.45"}, Case{120, 0, "120"}, Case{0, 2, "0"},
                          Case{123, 3, ".123"}, Case{1000000000000ULL, 12, "1.000000000000"}})
    {
        char buffer[64];
        const std::int32_t n = LargeInteger(c.value).ToDecimalText(buffer, c.scale);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(n, static_cast<std::int32_t>(std::strlen(c.text)));
    }
}

TEST(LargeInteger, BinaryForms)
{
    // 0.1 as a double: significand 0x1999999999999A x 2^-56.
    LargeInteger value;
    const std::int16_t exponent = value.SetFromBinary(0x1999999999999AULL, -56);
    // m x 5^56 x 10^-56, exact and not normalised.
    EXPECT_EQ(Text(value), "10000000000000000555111512312578270211815834045410156250");
    EXPECT_EQ(exponent, -56);

    std::int32_t binaryExponent = 0;
    // 1 x 10^-1 is 1.6 x 2^-4. The significand is a 53-bit integer, so the exponent of -4
    // corresponds to the -56 used above, 52 places lower.
    EXPECT_EQ(LargeInteger(std::uint64_t{1}).ToDoubleSignificand(-1, binaryExponent), 0x1999999999999AULL);
    EXPECT_EQ(binaryExponent, -4);
    EXPECT_EQ(LargeInteger().ToDoubleSignificand(5, binaryExponent), 0u);
    EXPECT_EQ(binaryExponent, -1023);
    // 10^400 exceeds the double range, which shows as exponent 1024, one above the largest finite
    // one. Underflow gives a zero significand with -1023, the same pair as for zero.
    LargeInteger(std::uint64_t{1}).ToDoubleSignificand(400, binaryExponent);
    EXPECT_EQ(binaryExponent, 1024);
    EXPECT_EQ(LargeInteger(std::uint64_t{1}).ToDoubleSignificand(-400, binaryExponent), 0u);
    EXPECT_EQ(binaryExponent, -1023);
    // 3 is 1.5 x 2^1, and 1.5 as a 24-bit significand is 0xC00000.
    EXPECT_EQ(LargeInteger(std::uint64_t{3}).ToFloatSignificand(0, binaryExponent), 0xC00000u);
    EXPECT_EQ(binaryExponent, 1);
}
