// Integers, exact numerics and doubles into text, numbers, BIT and integers.
#include "KernelTestSupport.h"
#include "support/conversion/ApproximateNumericKernels.h"
#include "support/conversion/ExactNumericKernels.h"
#include "support/conversion/IntegerKernels.h"
#include "support/numbers/PlainDecimalText.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace Orvane::Support;
using namespace Orvane::Support::ConversionKernels;
using namespace Orvane::Support::Testing;

namespace
{
// The value is returned by copy, so a call can stand as a temporary argument of the kernel under
// test. A fresh value is built for each call.
TDWExactNumericType Exact(const char* text)
{
    TDWExactNumericType value;
    value.SetFromText(text, true);
    return value;
}

} // namespace

// The capacity goes in through the length and the text's length comes back in the same variable.
// The smallest 64-bit value has 20 characters, so 21 is an exact fit and 20 is refused. An integer
// is never cut: 12345 into 3 delivers nothing and posts 22003. A negative capacity counts as none,
// so -5 comes back as 0.
TEST(IntegerKernels, TextNeedsRoomForTheTerminator)
{
    struct Case
    {
        std::int64_t value;
        SQLLEN capacity;
        // The expected text, the length handed back and the posted SQLSTATE with its detail digit;
        // an empty last part means nothing was posted.
        TextOutcome expected;
    };
    for (const Case& c :
         {Case{std::numeric_limits<std::int64_t>::min(), 21, {"-9223372036854775808", 20, ""}},
          Case{std::numeric_limits<std::int64_t>::min(), 20, {"untouched", 20, "22003/2"}},
          Case{0, 2, {"0", 1, ""}}, Case{0, 1, {"untouched", 1, "22003/2"}},
          // Too short: the length is what fitted, never the whole text's.
          Case{12345, 3, {"untouched", 3, "22003/2"}}, Case{-42, 0, {"untouched", 0, "22003/2"}},
          Case{-42, -5, {"untouched", 0, "22003/2"}}})
    {
        EXPECT_EQ(RunTextKernel(c.capacity, [&](char* t, SQLLEN& l, auto& s) { ConvertSBigIntToChar(&c.value, t, l, s); }),
                  c.expected)
            << c.value << " into " << c.capacity;
    }
    // Both unsigned rows are exact fits: 255 needs 3 + 1 characters, and the largest 64-bit value
    // needs 20 + 1.
    const std::uint8_t u8 = 255;
    EXPECT_EQ(RunTextKernel(4, [&](char* t, SQLLEN& l, auto& s) { ConvertUTinyIntToChar(&u8, t, l, s); }),
              (TextOutcome{"255", 3, ""}));
    const std::uint64_t u64 = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(RunTextKernel(21, [&](char* t, SQLLEN& l, auto& s) { ConvertUBigIntToChar(&u64, t, l, s); }),
              (TextOutcome{"18446744073709551615", 20, ""}));

    // With no target the kernel still reports the length. The 99 passed in gives way to 3, one
    // sign and two digits, and nothing is posted.
    const std::int32_t minus42 = -42;
    SQLLEN length = 99;
    RecordingListener listener;
    ConvertSIntegerToChar(&minus42, nullptr, length, listener);
    EXPECT_EQ(length, 2 + 1);
    EXPECT_EQ(listener.Text(), "");
}

TEST(IntegerKernels, WideText)
{
    // Wide lengths are counted in bytes: three UTF-16 units take 6, the terminator 2 more, so 8 is
    // an exact fit and 7 is one byte short. The length handed back leaves the terminator out.
    const std::int32_t value = -42;
    char target[16];
    SQLLEN length = 8;
    RecordingListener listener;
    ConvertSIntegerToWChar(&value, target, length, kEncUtf16Le, listener);
    // The literal is split after each \0 that a digit follows; written together, \04 would be read
    // as one octal escape. The explicit 8 keeps the embedded zeros in the string.
    EXPECT_EQ(std::string(target, 8), std::string("-\0" "4\0" "2\0\0\0", 8));
    EXPECT_EQ(length, 6);
    // The length is both input and output, so the call above left 6 in it and it has to be set
    // again as a capacity.
    length = 7;
    ConvertSIntegerToWChar(&value, target, length, kEncUtf16Le, listener);
    EXPECT_EQ(listener.Text(), "22003/2");
}

// The rows sit just outside the 32-bit range on both sides, then at values that only the narrower
// or unsigned target refuses: -1 fits int32 but not uint16. The detail digit tells the side, 0 for
// a value too large and 1 for one too small.
TEST(IntegerKernels, NarrowingAndNumeric)
{
    struct Case
    {
        std::int64_t value;
        // The posted text expected from each target; empty means the value fits.
        const char* toInt32;
        const char* toUInt16;
    };
    for (const Case& c : {Case{2147483648LL, "22003/0", "22003/0"}, Case{-2147483649LL, "22003/1", "22003/1"},
                          Case{-1, "", "22003/1"}, Case{65535, "", ""}})
    {
        RecordingListener a;
        RecordingListener b;
        std::int32_t i32 = 7;
        std::uint16_t u16 = 7;
        SQLLEN length = 0;
        ConvertSBigIntToSInteger(&c.value, &i32, length, a);
        // The length is the target's size even in the rows that overflow. It is checked here
        // because the next call is given the same variable.
        EXPECT_EQ(length, 4);
        ConvertSBigIntToUSmallInt(&c.value, &u16, length, b);
        EXPECT_EQ(a.Text(), c.toInt32) << c.value;
        EXPECT_EQ(b.Text(), c.toUInt16) << c.value;
        // The target's content is compared only where nothing was posted; after an overflow the
        // test makes no demand on it.
        if (b.Text().empty())
        {
            EXPECT_EQ(u16, static_cast<std::uint16_t>(c.value));
        }
    }
    // The magnitude is the value times ten to the scale: 123456 at scale 2 is stored as 12345600,
    // which has eight digits and fits precision 10. At precision 5 and scale 0 the six digits no
    // longer fit.
    const std::uint32_t value = 123456;
    SQL_NUMERIC_STRUCT numeric{};
    RecordingListener listener;
    ConvertUIntegerToNumeric(&value, &numeric, 10, 2, listener);
    EXPECT_EQ(listener.Text(), "");
    EXPECT_EQ(numeric.scale, 2);
    std::uint64_t magnitude = 0;
    // The record keeps its magnitude as little-endian bytes, so copying the first eight gives the
    // number directly on a little-endian host.
    std::memcpy(&magnitude, numeric.val, sizeof(magnitude));
    EXPECT_EQ(magnitude, 12345600u);
    ConvertUIntegerToNumeric(&value, &numeric, 5, 0, listener);
    EXPECT_EQ(listener.Text(), "22003/0");
}

// The field holds the magnitude and the sign is kept apart, so -5 becomes day 5 with a true sign.
// Precision 2 admits up to 99, hence 123 is refused with day 0. 1'000'000'000 is refused even at
// precision 10. The smallest 64-bit value is included because its magnitude does not fit the
// signed type it came from.
TEST(IntegerKernels, SingleFieldIntervals)
{
    struct Case
    {
        std::int64_t value;
        std::uint32_t leadingPrecision;
        std::uint32_t day;
        const char* posted;
    };
    for (const Case& c : {Case{-5, 2, 5, ""}, Case{123, 2, 0, "22015/0"}, Case{-123, 2, 0, "22015/1"},
                          Case{1'000'000'000, 10, 0, "22015/0"}, Case{std::numeric_limits<std::int64_t>::min(), 9, 0, "22015/1"}})
    {
        // The record is left uninitialised, so the type, sign and day compared below must be
        // written by the kernel itself, in the overflow rows too.
        SQL_INTERVAL_STRUCT record;
        SQLLEN length = 0;
        RecordingListener listener;
        ConvertSBigIntToDayInterval(&c.value, &record, length, c.leadingPrecision, listener);
        EXPECT_EQ(length, 28);
        EXPECT_EQ(record.interval_type, SQL_IS_DAY);
        EXPECT_EQ(record.interval_sign, c.value < 0 ? SQL_TRUE : SQL_FALSE);
        EXPECT_EQ(record.intval.day_second.day, c.day) << c.value;
        EXPECT_EQ(listener.Text(), c.posted) << c.value;
    }
    const std::uint32_t seven = 7;
    SQL_INTERVAL_STRUCT record;
    SQLLEN length = 0;
    RecordingListener listener;
    ConvertUIntegerToSecondInterval(&seven, &record, length, 2, listener);
    EXPECT_EQ(record.intval.day_second.second, 7u);
    EXPECT_EQ(record.intval.day_second.fraction, 0u);
    // The record from the seconds conversion is used again, so the year check also shows that the
    // interval type is replaced.
    const std::uint8_t bit = 1;
    ConvertBitToYearInterval(&bit, &record, length, 1, 0, listener);
    EXPECT_EQ(record.interval_type, SQL_IS_YEAR);
    EXPECT_EQ(record.intval.year_month.year, 1u);
    EXPECT_EQ(listener.Text(), "");
}

// The width of 3 counts digits only: 5 is padded to 005, and with a sign it becomes -005, four
// characters. A value already wider, such as 12345, is written whole and not shortened to the
// width.
TEST(IntegerKernels, LeadingIntervalField)
{
    struct Case
    {
        std::uint32_t value;
        bool negative;
        bool padding;
        const char* text;
    };
    for (const Case& c : {Case{5, false, false, "5"}, Case{5, false, true, "005"}, Case{5, true, false, "-5"},
                          Case{5, true, true, "-005"}, Case{12345, false, true, "12345"}})
    {
        FormattingFlags flags;
        flags.IntervalZeroPadding = c.padding;
        // The formatter takes no flags as an argument, so the scope object has to stay alive until
        // the call is done.
        FlagsScope scope(flags);
        char buffer[16];
        EXPECT_STREQ(FormatIntervalLeadingField(c.value, c.negative, 3, buffer, sizeof(buffer)), c.text);
    }
}

// Digits before the point must all fit, while those after it may be dropped with 01004. With 5
// bytes, one of them for the terminator, 123.45 would become "123." and the bare point is dropped
// too. With 3 bytes only two digits would fit, so it is refused; without a terminator the same 3
// bytes hold 123. A cut reports the whole text's length, 6, whereas a refusal leaves the capacity
// as it was, even -7.
TEST(ExactNumericKernels, TextCutsOnlyTheFraction)
{
    struct Case
    {
        const char* value;
        SQLLEN capacity;
        bool terminate;
        TextOutcome expected;
    };
    for (const Case& c : {
             Case{"123.45", 7, true, {"123.45", 6, ""}},
             Case{"123.45", 6, true, {"123.4", 6, "01004"}},
             Case{"123.45", 5, true, {"123", 6, "01004"}},
             Case{"123.45", 4, true, {"123", 6, "01004"}},
             Case{"123.45", 3, true, {"untouched", 3, "22003/2"}},
             Case{"123.45", 3, false, {"123", 6, "01004"}},
             Case{"1200", 4, true, {"untouched", 4, "22003/2"}},
             Case{"1200", 5, true, {"1200", 4, ""}},
             // A cut that would leave only the sign delivers no number.
             Case{"-0.5", 3, true, {"untouched", 3, "22003/2"}},
             Case{"123.45", -7, true, {"untouched", -7, "22003/2"}},
         })
    {
        EXPECT_EQ(RunTextKernel(c.capacity, [&](char* t, SQLLEN& l, auto& s)
                          { ConvertExactNumericToChar(Exact(c.value), t, l, s, c.terminate); }),
                  c.expected)
            << c.value << " into " << c.capacity;
    }
}

// One flag decides whether a zero stands before the point, the other whether a zero value drops
// its fraction: 0.00 becomes 0, .00 or 0.00. A cut zero still has to show a digit: .00 with room
// for one character gives 0, not a lone point. Unlike other values, a cut zero may keep its point
// at the end, as in "0." from 3 bytes.
TEST(ExactNumericKernels, ZeroAndLeadingZeroFlags)
{
    struct Case
    {
        const char* value;
        bool leadingZero;
        bool zeroWithoutFraction;
        SQLLEN capacity;
        TextOutcome expected;
    };
    for (const Case& c :
         {Case{"0.5", false, true, 10, {".5", 2, ""}}, Case{"0.5", true, true, 10, {"0.5", 3, ""}},
          Case{"0.00", false, false, 10, {".00", 3, ""}}, Case{"0.00", true, false, 10, {"0.00", 4, ""}},
          Case{"0.00", false, true, 10, {"0", 1, ""}},
          // A cut zero's length is the whole text's.
          Case{"0.00", false, false, 2, {"0", 3, "01004"}}, Case{"0.00", true, false, 2, {"0", 4, "01004"}},
          Case{"0.00", true, false, 3, {"0.", 4, "01004"}}, Case{"0.00", false, false, 3, {".0", 3, "01004"}},
          Case{"0", false, false, 1, {"untouched", 1, "22003/2"}}})
    {
        FormattingFlags flags;
        flags.LeadingZero = c.leadingZero;
        flags.ZeroWithoutFraction = c.zeroWithoutFraction;
        FlagsScope scope(flags);
        EXPECT_EQ(RunTextKernel(c.capacity, [&](char* t, SQLLEN& l, auto& s)
                          { ConvertExactNumericToChar(Exact(c.value), t, l, s, true); }),
                  c.expected)
            << c.value << " into " << c.capacity;
    }
}

TEST(ExactNumericKernels, PlainDecimalTextWritesWhatItsValueWrites)
{
    // Signs, leading zeros, trailing zeros with and without a point, zeros of every scale, a
    // fraction below one, nineteen digits: the text kernel against the value's, into every
    // capacity from none to past the text (cuts of the fraction, 01004, 22003), with and without
    // the terminator and a target, under each setting of the two zero flags.
    const char* const kTexts[] = {"0",
                                  "-0",
                                  "+0",
                                  "000",
                                  "0.00",
                                  "-0.00",
                                  "0.0000",
                                  "5",
                                  "+5",
                                  "-5",
                                  "1200",
                                  "-1200",
                                  "007.50",
                                  "-007.50",
                                  "12.50",
                                  "123.45",
                                  "-123.45",
                                  "0.05",
                                  "-0.05",
                                  "0.5",
                                  "00.001",
                                  "999999.99",
                                  "100.00",
                                  "10",
                                  "1234567890123456789",
                                  "-123456789.0123456789",
                                  "0.000000000000000001"};
    for (const bool leadingZero : {false, true})
    {
        for (const bool zeroWithoutFraction : {false, true})
        {
            FormattingFlags flags;
            flags.LeadingZero = leadingZero;
            flags.ZeroWithoutFraction = zeroWithoutFraction;
            FlagsScope scope(flags);
            for (const char* text : kTexts)
            {
                PlainDecimalText plain;
                // A failed read has to stop the test, since the comparisons below would otherwise
                // run on a value that was not filled in.
                ASSERT_TRUE(ReadPlainDecimalText(text, std::strlen(text), plain)) << text;
                for (const bool terminate : {true, false})
                {
                    // The longest text, -123456789.0123456789, has 21 characters, so 26 leaves
                    // room to spare even with a terminator.
                    for (SQLLEN capacity = -1; capacity <= 26; ++capacity)
                    {
                        // No expected text is written down here: the exact numeric kernel's
                        // outcome is the reference, so a change to its formatting has to be made
                        // in the plain text kernel as well.
                        EXPECT_EQ(
                            RunTextKernel(capacity, [&](char* t, SQLLEN& l, auto& s)
                                          { ConvertPlainDecimalToChar(plain, t, l, s, terminate); }),
                            RunTextKernel(capacity, [&](char* t, SQLLEN& l, auto& s)
                                          { ConvertExactNumericToChar(Exact(text), t, l, s, terminate); }))
                            << text << " into " << capacity << (terminate ? "" : " unterminated")
                            << ", flags " << leadingZero << zeroWithoutFraction;
                    }
                    // Both lengths start from the same value because they are read as well as
                    // written; only then do the two results compare fairly.
                    SQLLEN plainLength = 3;
                    SQLLEN exactLength = 3;
                    RecordingListener plainPosted;
                    RecordingListener exactPosted;
                    ConvertPlainDecimalToChar(plain, nullptr, plainLength, plainPosted, terminate);
                    ConvertExactNumericToChar(Exact(text), nullptr, exactLength, exactPosted, terminate);
                    EXPECT_EQ(plainLength, exactLength) << text << " without a target";
                    EXPECT_EQ(plainPosted.Text(), exactPosted.Text()) << text << " without a target";
                }
            }
        }
    }
}

// Refused are texts with no digit on one side of the point, a second point or sign, an exponent,
// blanks, a comma, and more than nineteen digits. The digits on both sides count together:
// 1234567890.1234567890 has twenty.
TEST(ExactNumericKernels, PlainDecimalTextIsOnlyTheCommonestForm)
{
    for (const char* text : {"", "-", "+", ".5", "-.5", "5.", "1.2.3", "1e3", " 5", "5 ", "0x1", "1,5", "--1",
                             "12345678901234567890", "1234567890.1234567890"})
    {
        PlainDecimalText plain;
        EXPECT_FALSE(ReadPlainDecimalText(text, std::strlen(text), plain)) << text;
    }
    // The parts are kept as written: leading zeros stay in the whole part and trailing zeros in
    // the fraction, while the sign goes only into its own flag.
    PlainDecimalText plain;
    ASSERT_TRUE(ReadPlainDecimalText("-012.340", 8, plain));
    EXPECT_TRUE(plain.negative);
    EXPECT_EQ(std::string(plain.whole, plain.wholeLength), "012");
    EXPECT_EQ(std::string(plain.fraction, plain.fractionLength), "340");
}

// A fraction is cut toward zero and posted as 01S07, with detail 1 when the value was positive and
// 0 when it was negative. Bit and unsigned targets refuse every negative row, even -0.1 whose
// whole part is zero, while the signed target takes it as a cut. Bit takes 1.75 as a cut 1 but
// refuses 2.
TEST(ExactNumericKernels, BitIntegersAndIntervals)
{
    struct Case
    {
        const char* value;
        const char* bit;
        const char* tinyInt;
        const char* unsignedTinyInt;
    };
    for (const Case& c : {Case{"0.25", "01S07/1", "01S07/1", "01S07/1"}, Case{"1.75", "01S07/1", "01S07/1", "01S07/1"},
                          Case{"2", "22003/0", "", ""}, Case{"-0.1", "22003/1", "01S07/0", "22003/1"},
                          Case{"-7.25", "22003/1", "01S07/0", "22003/1"}, Case{"300", "22003/0", "22003/0", "22003/0"},
                          Case{"1", "", "", ""}, Case{"0", "", "", ""}})
    {
        RecordingListener bit;
        RecordingListener tiny;
        RecordingListener utiny;
        std::uint8_t b = 9;
        std::int8_t s8 = 0;
        std::uint8_t u8 = 0;
        SQLLEN length = 0;
        ConvertExactNumericToBit(Exact(c.value), &b, bit);
        ConvertExactNumericToSTinyInt(Exact(c.value), &s8, length, tiny);
        EXPECT_EQ(length, 1);
        ConvertExactNumericToUTinyInt(Exact(c.value), &u8, length, utiny);
        EXPECT_EQ(bit.Text(), c.bit) << c.value;
        EXPECT_EQ(tiny.Text(), c.tinyInt) << c.value;
        EXPECT_EQ(utiny.Text(), c.unsignedTinyInt) << c.value;
    }
    std::int8_t s8 = 0;
    RecordingListener listener;
    // The return value tells whether the whole part fits. A lost fraction does not make it false:
    // -7.25 is delivered as -7.
    EXPECT_FALSE(ConvertExactNumericToSTinyIntNoFraction(Exact("300"), listener, &s8));
    EXPECT_TRUE(ConvertExactNumericToSTinyIntNoFraction(Exact("-7.25"), listener, &s8));
    EXPECT_EQ(s8, -7);

    // For seconds the fraction is counted in units of the fraction precision passed below, here 6:
    // 12.05 gives 12 and 50000. In -12.0000001 the seventh decimal is beyond that precision, so
    // the fraction is 0 and a cut is posted. A day has no fraction field to fill, so 12.5 loses
    // its half.
    struct IntervalCase
    {
        const char* value;
        SQLINTERVAL kind;
        std::uint32_t leadingPrecision;
        std::uint32_t field;
        std::uint32_t fraction;
        const char* posted;
    };
    for (const IntervalCase& c : {IntervalCase{"1000000000", SQL_IS_DAY, 9, 0, 0, "22015/0"},
                                  IntervalCase{"12.5", SQL_IS_DAY, 2, 12, 0, "01S07/1"},
                                  IntervalCase{"-12.5", SQL_IS_DAY, 2, 12, 0, "01S07/0"},
                                  IntervalCase{"-12.0000001", SQL_IS_SECOND, 2, 12, 0, "01S07/0"},
                                  IntervalCase{"12.05", SQL_IS_SECOND, 2, 12, 50000, ""}})
    {
        SQL_INTERVAL_STRUCT record;
        SQLLEN length = 0;
        RecordingListener posted;
        // The fraction precision comes before the leading precision here;
        // ConvertFloatingToInterval takes the two in the opposite order.
        ConvertExactNumericToInterval(Exact(c.value), c.kind, &record, length, 6, c.leadingPrecision, posted);
        EXPECT_EQ(length, 28);
        EXPECT_EQ(posted.Text(), c.posted) << c.value;
        // After a 22015 the record's fields are not compared, and the record was never initialised
        // by the test.
        if (std::string(c.posted).starts_with("22"))
        {
            continue;
        }
        EXPECT_EQ(record.interval_sign, c.value[0] == '-' ? SQL_TRUE : SQL_FALSE);
        EXPECT_EQ(c.kind == SQL_IS_DAY ? record.intval.day_second.day : record.intval.day_second.second, c.field);
        EXPECT_EQ(record.intval.day_second.fraction, c.fraction);
    }
}

TEST(ExactNumericKernels, NumericRecordAndWideText)
{
    SQL_NUMERIC_STRUCT numeric{};
    RecordingListener listener;
    // At scale 2 the value becomes -12.34, stored as magnitude 1234 with sign 0 for negative. The
    // lowest byte is 1234 - 4 * 256 = 210.
    ConvertExactNumericToNumeric(Exact("-12.345"), &numeric, 10, 2, listener);
    EXPECT_EQ(listener.Text(), "01S07/0");
    EXPECT_EQ(numeric.sign, 0);
    EXPECT_EQ(numeric.val[0], 1234 % 256);
    RecordingListener overflow;
    // The precision is checked even without a target: five digits do not fit 3, and the overflow
    // is posted.
    ConvertExactNumericToNumeric(Exact("-12345"), nullptr, 3, 0, overflow);
    EXPECT_EQ(overflow.Text(), "22003/1");

    char wide[16];
    // The filler makes any byte written past the given capacity visible.
    std::memset(wide, '#', sizeof(wide));
    // Six UTF-16 units and the terminator need 14 bytes. At 13 the wide kernel does not cut the
    // fraction as the narrow one would: it posts 22003, zeroes the 13 bytes it was given and
    // leaves the fourteenth alone.
    SQLLEN length = 13;
    RecordingListener tooShort;
    ConvertExactNumericToWChar(Exact("123.45"), wide, length, kEncUtf16Le, tooShort, true);
    EXPECT_EQ(tooShort.Text(), "22003/2");
    EXPECT_EQ(std::string(wide, 13), std::string(13, '\0'));
    EXPECT_EQ(wide[13], '#');
    length = 14;
    RecordingListener whole;
    ConvertExactNumericToWChar(Exact("123.45"), wide, length, kEncUtf16Le, whole, true);
    EXPECT_EQ(whole.Text(), "");
    EXPECT_EQ(length, 12);
}

// A cut fraction is posted as 01S07 here, not as 01004. The length is the whole text's in every
// row, also when nothing is delivered: 123.456 gives 7 even for capacity 3 or -8. One third shows
// fifteen significant digits. NaN and infinity are words that cannot be cut, so they fit whole or
// are refused.
TEST(ApproximateNumericKernels, NarrowText)
{
    struct Case
    {
        double value;
        SQLLEN capacity;
        TextOutcome expected;
    };
    for (const Case& c : {
             Case{123.456, 8, {"123.456", 7, ""}},
             Case{123.456, 6, {"123.4", 7, "01S07/1"}},
             Case{123.456, 3, {"untouched", 7, "22003/2"}},
             Case{-2.5, 3, {"-2", 4, "01S07/0"}},
             Case{1.0 / 3.0, 20, {"0.333333333333333", 17, ""}},
             Case{std::nan(""), 4, {"NaN", 3, ""}},
             Case{std::nan(""), 3, {"untouched", 3, "22003/2"}},
             Case{-INFINITY, 0, {"untouched", 9, "22003/2"}},
             Case{123.456, -8, {"untouched", 7, "22003/2"}},
         })
    {
        EXPECT_EQ(RunTextKernel(c.capacity, [&](char* t, SQLLEN& l, auto& s) { ConvertDoubleToChar(&c.value, t, l, s); }),
                  c.expected)
            << c.value << " into " << c.capacity;
    }
    // The float nearest 0.1 widens to about 0.10000000149, which fifteen digits would show; the
    // text must therefore be made at float precision.
    const float tenth = 0.1f;
    EXPECT_EQ(RunTextKernel(10, [&](char* t, SQLLEN& l, auto& s) { ConvertRealToChar(&tenth, t, l, s); }),
              (TextOutcome{"0.1", 3, ""}));
}

// Only the mantissa may be shortened. Losing the exponent would turn 1.2345e-20 into a number near
// 1, so the exponent is kept whole and the digits in front of it give way.
TEST(ApproximateNumericKernels, ExponentFormKeepsItsExponent)
{
    const double value = 1.2345e-20;
    char whole[32];
    SQLLEN length = sizeof(whole);
    RecordingListener listener;
    ConvertDoubleToChar(&value, whole, length, listener);
    const std::string text(whole);
    // The exponent is taken from the kernel's own full text, so the capacities below do not depend
    // on how many digits it is written with.
    const std::string exponent = text.substr(text.find('e'));
    ASSERT_NE(text.find('e'), std::string::npos) << text;

    // Four more than the exponent leaves three characters for 1.2 and one for the terminator.
    const TextOutcome cut = RunTextKernel(static_cast<SQLLEN>(exponent.size() + 4),
                                    [&](char* t, SQLLEN& l, auto& s) { ConvertDoubleToChar(&value, t, l, s); });
    EXPECT_EQ(cut.text, "1.2" + exponent);
    EXPECT_EQ(cut.posted, "01S07/1");
    // One more than the exponent leaves room for the terminator but for no digit, so nothing is
    // delivered.
    const TextOutcome none = RunTextKernel(static_cast<SQLLEN>(exponent.size() + 1),
                                     [&](char* t, SQLLEN& l, auto& s) { ConvertDoubleToChar(&value, t, l, s); });
    EXPECT_EQ(none.posted, "22003/2");
    EXPECT_EQ(none.text, "untouched");
}

TEST(ApproximateNumericKernels, WideText)
{
    char target[24];
    // Nine characters and the terminator take exactly 20 bytes; the reported 18 leaves the
    // terminator out.
    SQLLEN length = 20;
    RecordingListener listener;
    const double negativeInfinity = -INFINITY;
    ConvertDoubleToWChar(&negativeInfinity, target, length, kEncUtf16Le, listener);
    EXPECT_EQ(length, 18);
    EXPECT_EQ(std::string(target, 20), std::string("-\0I\0N\0F\0I\0N\0I\0T\0Y\0\0\0", 20));

    const double value = 123.456;
    // Ten bytes hold four characters and the terminator. The cut text is "123." with its point
    // kept, unlike the narrow exact numeric text, which drops it.
    length = 10;
    ConvertDoubleToWChar(&value, target, length, kEncUtf16Le, listener);
    EXPECT_EQ(std::string(target, 10), std::string("1\0" "2\0" "3\0.\0\0\0", 10));
    // A cut text's length is the whole text's, as the narrow text's.
    EXPECT_EQ(length, 14);
    EXPECT_EQ(listener.Text(), "01S07/1");
    RecordingListener tooShort;
    // Six bytes hold only two characters and the terminator, which would lose a digit before the
    // point, so it is refused.
    length = 6;
    ConvertDoubleToWChar(&value, target, length, kEncUtf16Le, tooShort);
    EXPECT_EQ(tooShort.Text(), "22003/2");
}

// The range is judged after the fraction is cut: 127.9 is delivered as 127 and -128.9 as -128,
// while 128.0 and -129.0 overflow a signed byte. NaN lies on neither side of the range and gets
// detail 2.
TEST(ApproximateNumericKernels, BitAndIntegers)
{
    struct Case
    {
        double value;
        const char* bit;
        const char* tinyInt;
        std::int8_t tinyValue;
        const char* unsignedTinyInt;
    };
    for (const Case& c : {Case{1.5, "01S07/1", "01S07/1", 1, "01S07/1"}, Case{0.5, "01S07/1", "01S07/1", 0, "01S07/1"},
                          Case{2.0, "22003/0", "", 2, ""}, Case{127.9, "22003/0", "01S07/1", 127, "01S07/1"},
                          Case{128.0, "22003/0", "22003/0", 0, ""}, Case{-128.9, "22003/1", "01S07/0", -128, "22003/1"},
                          Case{-129.0, "22003/1", "22003/1", 0, "22003/1"}, Case{-3.7, "22003/1", "01S07/0", -3, "22003/1"},
                          Case{-0.5, "22003/1", "01S07/0", 0, "22003/1"}, Case{std::nan(""), "22003/2", "22003/2", 0, "22003/2"},
                          Case{INFINITY, "22003/0", "22003/0", 0, "22003/0"}})
    {
        RecordingListener bit;
        RecordingListener tiny;
        RecordingListener utiny;
        std::uint8_t b = 0;
        std::int8_t s8 = 0;
        std::uint8_t u8 = 0;
        ConvertDoubleToBit(&b, bit, c.value);
        ConvertDoubleToSTinyInt(&s8, tiny, c.value);
        ConvertDoubleToUTinyInt(&u8, utiny, c.value);
        EXPECT_EQ(bit.Text(), c.bit) << c.value;
        EXPECT_EQ(tiny.Text(), c.tinyInt) << c.value;
        EXPECT_EQ(utiny.Text(), c.unsignedTinyInt) << c.value;
        // The value is compared for exact and cut results alike, but not after an overflow.
        if (!std::string(c.tinyInt).starts_with("22"))
        {
            EXPECT_EQ(s8, c.tinyValue) << c.value;
        }
    }
    // The largest signed 64-bit value has no exact double; it rounds up to 2^63, which is already
    // too large. A limit test that compares with the rounded maximum would let it through. The
    // smallest value, -2^63, is exact and must pass.
    struct WideCase
    {
        double value;
        const char* posted;
    };
    for (const WideCase& c : {WideCase{9223372036854775808.0, "22003/0"}, WideCase{-9223372036854775808.0, ""},
                              WideCase{18446744073709551616.0, "22003/0"}})
    {
        RecordingListener listener;
        std::int64_t s64 = 0;
        ConvertDoubleToSBigInt(&s64, listener, c.value);
        EXPECT_EQ(listener.Text(), c.posted) << c.value;
    }
    RecordingListener listener;
    std::uint64_t u64 = 0;
    // This is 2^64 - 2048, the largest double below 2^64, so it must convert without loss.
    ConvertDoubleToUBigInt(&u64, listener, 18446744073709549568.0);
    EXPECT_EQ(u64, 18446744073709549568u);
    std::int32_t s32 = 0;
    // A float cannot hold 2147483647 either: the nearest value is 2^31, one too many for the
    // target.
    ConvertRealToSInteger(&s32, listener, 2147483648.0f);
    EXPECT_EQ(listener.Text(), "22003/0");
}

// With a fraction precision of 3, 5.25 seconds give 5 and 250. 12.3 has no exact double, yet it
// must give 300 with nothing posted: the tiny binary remainder does not count as a lost fraction.
// NaN and infinity cannot fill a field and post 22015.
TEST(ApproximateNumericKernels, Intervals)
{
    struct Case
    {
        double value;
        SQLINTERVAL kind;
        std::uint32_t leadingPrecision;
        std::uint32_t field;
        std::uint32_t fraction;
        const char* posted;
    };
    for (const Case& c :
         {Case{12.75, SQL_IS_DAY, 2, 12, 0, "01S07/1"}, Case{-1234.0, SQL_IS_DAY, 3, 0, 0, "22015/1"},
          Case{5.25, SQL_IS_SECOND, 2, 5, 250, ""}, Case{12.3, SQL_IS_SECOND, 2, 12, 300, ""},
          Case{std::nan(""), SQL_IS_DAY, 9, 0, 0, "22015/2"},
          Case{-INFINITY, SQL_IS_HOUR, 9, 0, 0, "22015/1"}})
    {
        SQL_INTERVAL_STRUCT record;
        SQLLEN length = 0;
        RecordingListener listener;
        ConvertFloatingToInterval(&c.value, c.kind, &record, length, c.leadingPrecision, 3, listener);
        EXPECT_EQ(length, 28);
        EXPECT_EQ(listener.Text(), c.posted) << c.value;
        // Lets through the rows with nothing posted and those with 01S07; the 22015 rows are
        // skipped. The hour row is one of them, so reading either day or second is enough below.
        if (c.posted[0] == '\0' || c.posted[0] == '0')
        {
            EXPECT_EQ(c.kind == SQL_IS_DAY ? record.intval.day_second.day : record.intval.day_second.second, c.field);
            EXPECT_EQ(record.intval.day_second.fraction, c.fraction) << c.value;
        }
    }
}
