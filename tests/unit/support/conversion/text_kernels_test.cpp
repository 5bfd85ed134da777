// Character data into dates, times, timestamps, GUIDs, numbers and bits.
#include "KernelTestSupport.h"
#include "support/conversion/TextToDateTimeKernels.h"
#include "support/conversion/TextToNumberKernels.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

using namespace Orvane::Support;
using namespace Orvane::Support::ConversionKernels;
using Orvane::Support::Testing::RecordingListener;

namespace
{
// Joins the fields without padding, so 5 January 2024 reads "2024-1-5". The fields start at zero,
// which makes a conversion that stores nothing show up as "0-0-0". What the listener recorded goes
// back through posted, so a caller gets the date and the diagnostic from one conversion.
std::string DateOf(const char* text, bool strict, std::string& posted)
{
    std::int16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    RecordingListener listener;
    ConvertCharToDate(text, std::strlen(text), strict, &year, &month, &day, listener);
    posted = listener.Text();
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}
} // namespace

TEST(TextToDateTimeKernels, Dates)
{
    struct Case
    {
        const char* text;
        bool strict;
        const char* date; // "0-0-0": nothing stored
        // The SQLSTATE the listener recorded, for some results followed by a slash and a detail
        // number; empty when nothing was posted.
        const char* posted;
    };
    // Spaces around a plain date are skipped, but a tab is not, and a space ahead of a {d escape
    // is refused. An escape with one-digit fields fails in both modes, with 22003/2 when lenient
    // and 22018 when strict. A time part other than midnight is dropped: lenient mode warns with
    // 01S07, strict mode posts 22008, and the date is stored both times. Midnight loses nothing,
    // so the {ts row posts nothing. A signed year is accepted, so "-0044" gives -44.
    for (const Case& c : {Case{"2024-02-29", false, "2024-2-29", ""}, Case{"2023-02-29", false, "0-0-0", "22018"},
                          Case{"{d '2024-01-05'}", false, "2024-1-5", ""},
                          Case{"{d '2024-1-5'}", false, "0-0-0", "22003/2"},
                          Case{"{d '2024-1-5'}", true, "0-0-0", "22018"},
                          Case{" {d '2024-01-05'}", false, "0-0-0", "22018"},
                          Case{"   2024-01-05   ", false, "2024-1-5", ""},
                          Case{"2024-01-05 10:00:00", false, "2024-1-5", "01S07/1"},
                          Case{"2024-01-05 10:00:00", true, "2024-1-5", "22008"},
                          Case{"{ts '2024-01-05 00:00:00'}", false, "2024-1-5", ""},
                          Case{"10:11:12", false, "0-0-0", "22018"}, Case{"", false, "0-0-0", "22003/2"},
                          Case{"   ", true, "0-0-0", "22018"}, Case{"-0044-03-15", false, "-44-3-15", ""},
                          Case{"2024-01-05\t", false, "0-0-0", "22018"}})
    {
        std::string posted;
        // This call fills posted, so it has to come before the check of posted below.
        EXPECT_EQ(DateOf(c.text, c.strict, posted), c.date) << c.text;
        EXPECT_EQ(posted, c.posted) << c.text;
    }
}

TEST(TextToDateTimeKernels, TimesAndTimestamps)
{
    struct Case
    {
        const char* text;
        bool strict;
        // The number of fraction digits the target keeps; 0 keeps whole seconds only.
        std::int16_t precision;
        // In billionths of a second, the unit of the ODBC timestamp fraction: .5 is 500'000'000.
        std::uint32_t fraction;
        const char* posted;
    };
    // At precision 0 the .5 is lost and posts 01S07/1; at precision 1 it fits, and ".500" fits
    // too, because the digits dropped are zeros. In strict mode ".55" at precision 1 posts 22008
    // and still stores the full 550'000'000. Here a space ahead of the escape is accepted, unlike
    // for {d. A second of 61 passes while hour 24 does not. A bare date, a point without digits, a
    // one-digit hour and an escape without quotes are all 22018.
    for (const Case& c : {Case{"10:11:12.5", false, 0, 0, "01S07/1"}, Case{"10:11:12.5", false, 1, 500'000'000, ""},
                          Case{"10:11:12.500", false, 1, 500'000'000, ""},
                          Case{"10:11:12.55", true, 1, 550'000'000, "22008"},
                          Case{" {t '10:11:12'}", false, 0, 0, ""}, Case{"2024-01-05 00:00:00", false, 0, 0, ""},
                          Case{"2024-01-05", false, 0, 0, "22018"}, Case{"10:11:12.", false, 0, 0, "22018"},
                          Case{"1:02:03", false, 0, 0, "22018"}, Case{"23:59:61", false, 0, 0, ""},
                          Case{"24:00:00", false, 0, 0, "22018"}, Case{"", false, 0, 0, "22018"},
                          Case{"{t 10:11:12}", false, 0, 0, "22018"}})
    {
        std::uint16_t hour = 0;
        std::uint16_t minute = 0;
        std::uint16_t second = 0;
        // Starts at zero, so rows that fail before storing anything can expect 0.
        std::uint32_t fraction = 0;
        RecordingListener listener;
        ConvertCharToTime(c.text, std::strlen(c.text), c.strict, c.precision, &hour, &minute, &second, &fraction,
                          listener);
        EXPECT_EQ(listener.Text(), c.posted) << c.text;
        EXPECT_EQ(fraction, c.fraction) << c.text;
    }

    SQL_TIMESTAMP_STRUCT stamp{};
    RecordingListener listener;
    // A time without a date takes the current date, so the expected year has to come from the
    // clock. Only the year is compared, which keeps midnight passing between the two calls from
    // mattering on ordinary days.
    const TDWDate today = TDWDate::Today();
    // The 8 is the text length and the 0 the precision.
    ConvertCharToTimestamp("10:11:12", 8, false, 0, &stamp, listener);
    EXPECT_EQ(listener.Text(), "");
    EXPECT_EQ(stamp.year, today.Year);
    EXPECT_EQ(stamp.hour, 10);
    const char* escaped = "{ts '2024-01-05 10:11:12.123456'}";
    // Precision 3 keeps the milliseconds: .123456 becomes 123'000'000 billionths, and the lost 456
    // posts the truncation warning. The listener is the one used above, which works because the
    // first conversion posted nothing.
    ConvertCharToTimestamp(escaped, std::strlen(escaped), false, 3, &stamp, listener);
    EXPECT_EQ(stamp.fraction, 123'000'000u);
    EXPECT_EQ(listener.Text(), "01S07/1");
    // Needs a listener of its own, since the previous one already holds a warning.
    RecordingListener empty;
    ConvertCharToTimestamp("  ", 2, false, 0, &stamp, empty);
    EXPECT_EQ(empty.Text(), "22003/2");
    RecordingListener dateEscape;
    // The 16 counts the whole escape, braces and quotes included. A {d escape is refused for a
    // timestamp target, although the {ts escape is accepted for a date target.
    ConvertCharToTimestamp("{d '2024-01-05'}", 16, false, 0, &stamp, dateEscape);
    EXPECT_EQ(dateEscape.Text(), "22018");
}

TEST(TextToDateTimeKernels, GuidsAndWideText)
{
    struct Case
    {
        const char* text;
        const char* posted;
    };
    // The three accepted spellings are the {guid '...'} escape, plain braces, and bare digits with
    // spaces around them; letter case does not matter. The failing rows have a "g" in the last
    // digit, no opening quote, or no text, and all three give 22003/2.
    for (const Case& c : {Case{"{guid '01234567-89ab-cdef-0123-456789abcdef'}", ""},
                          Case{"{01234567-89ab-cdef-0123-456789abcdef}", ""},
                          Case{"  01234567-89AB-CDEF-0123-456789ABCDEF ", ""},
                          Case{"{guid '01234567-89ab-cdef-0123-456789abcdeg'}", "22003/2"},
                          Case{"{guid  01234567-89ab-cdef-0123-456789abcdef'}", "22003/2"}, Case{"", "22003/2"}})
    {
        SQLGUID guid{};
        SQLLEN length = 0;
        RecordingListener listener;
        ConvertCharToGuidStruct(c.text, std::strlen(c.text), &guid, length, listener);
        // The length is the fixed size of the GUID structure and is reported for the failing rows
        // as well.
        EXPECT_EQ(length, 16);
        EXPECT_EQ(listener.Text(), c.posted) << c.text;
        // The fields are compared only when nothing was posted. The first field and the last byte
        // together show that both ends of the text landed in the right place.
        if (c.posted[0] == '\0')
        {
            EXPECT_EQ(guid.Data1, 0x01234567u);
            EXPECT_EQ(guid.Data4[7], 0xEF);
        }
    }

    const char16_t date[] = u"2024-01-05 10:00:00";
    SQL_DATE_STRUCT record{};
    SQLLEN length = 0;
    RecordingListener truncated;
    // Lengths are in bytes, and the 2 taken off is the UTF-16 terminator: 20 code units make 40
    // bytes, of which 38 are text. The reported 6 is the size of the three 16-bit date fields.
    ConvertWCharToDate(date, sizeof(date) - 2, kEncUtf16Le, &record, length, truncated);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(record.day, 5);
    EXPECT_EQ(truncated.Text(), "01S07/1");
    RecordingListener nullTarget;
    const char16_t time[] = u"10:11:12.5";
    // A null target must not stop the conversion: the text is still parsed and the lost half
    // second still reported.
    ConvertWCharToTime(time, sizeof(time) - 2, kEncUtf16Le, nullptr, length, nullTarget);
    EXPECT_EQ(nullTarget.Text(), "01S07/1");
    // Built from single units and therefore without a terminator, which is why the full sizeof is
    // passed below. 0xD800 opens a surrogate pair that the '0' after it does not complete, so the
    // text is not valid UTF-16.
    const char16_t surrogate[] = {u'1', 0xD800, u'0'};
    RecordingListener invalid;
    SQL_TIMESTAMP_STRUCT stamp{};
    ConvertWCharToTimestamp(surrogate, sizeof(surrogate), kEncUtf16Le, &stamp, length, 0, invalid);
    EXPECT_EQ(invalid.Text(), "22018");
}

TEST(TextToNumberKernels, Integers)
{
    struct Case
    {
        const char* text;
        bool strict;
        const char* tinyInt;
        // Expected in the signed 8-bit target; 0 where nothing is stored.
        std::int8_t value;
        const char* unsignedTinyInt;
        const char* bigInt;
    };
    // Each text goes to three targets, because the same value can fit one and not another. "300"
    // is too large for both 8-bit types but fits 64 bits; "-3.7" truncates to -3 for signed
    // targets and is out of range for the unsigned one. After 22003 a 0 marks a value too high, a
    // 1 one too low and a 2 NaN. Strict mode turns the lost fraction into 22001 yet still stores
    // 3. "INFIN" counts as infinity, while "in" is too short. "1e2" is the integer 100.
    for (const Case& c : {
             Case{"  42  ", false, "", 42, "", ""},
             Case{"3.7", false, "01S07/1", 3, "01S07/1", "01S07/1"},
             Case{"-3.7", false, "01S07/0", -3, "22003/1", "01S07/0"},
             Case{"3.7", true, "22001", 3, "22001", "22001"},
             Case{"300", false, "22003/0", 0, "22003/0", ""},
             Case{"-1", false, "", -1, "22003/1", ""},
             Case{"inf", false, "22003/0", 0, "22003/0", "22003/0"},
             Case{"INFIN", false, "22003/0", 0, "22003/0", "22003/0"},
             Case{"-inf", false, "22003/1", 0, "22003/1", "22003/1"},
             Case{"nan", false, "22003/2", 0, "22003/2", "22003/2"},
             Case{"in", false, "22018", 0, "22018", "22018"},
             Case{"12abc", false, "22018", 0, "22018", "22018"},
             Case{"", false, "22018", 0, "22018", "22018"},
             Case{"-", false, "22018", 0, "22018", "22018"},
             Case{"+", false, "22018", 0, "22018", "22018"},
             Case{"1e2", false, "", 100, "", ""},
             Case{"99999999999999999999", false, "22003/0", 0, "22003/0", "22003/0"},
             Case{"\t7", false, "22018", 0, "22018", "22018"},
         })
    {
        // One listener for each target, so that a result posted for one type cannot hide that of
        // another.
        RecordingListener tiny;
        RecordingListener utiny;
        RecordingListener big;
        std::int8_t s8 = 0;
        std::uint8_t u8 = 0;
        std::int64_t s64 = 0;
        const std::size_t n = std::strlen(c.text);
        ConvertCharToSTinyInt(c.text, n, c.strict, &s8, tiny);
        ConvertCharToUTinyInt(c.text, n, c.strict, &u8, utiny);
        ConvertCharToSBigInt(c.text, n, c.strict, &s64, big);
        EXPECT_EQ(tiny.Text(), c.tinyInt) << "'" << c.text << "'";
        EXPECT_EQ(utiny.Text(), c.unsignedTinyInt) << "'" << c.text << "'";
        EXPECT_EQ(big.Text(), c.bigInt) << "'" << c.text << "'";
        EXPECT_EQ(s8, c.value) << "'" << c.text << "'";
    }
    // The lowest 64-bit value. Its magnitude is one more than INT64_MAX, so parsing the digits as
    // a positive signed number and negating afterwards would overflow.
    const char16_t wide[] = u"-9223372036854775808";
    std::int64_t s64 = 0;
    SQLLEN length = 0;
    RecordingListener listener;
    ConvertWCharToSBigInt(wide, sizeof(wide) - 2, &s64, length, kEncUtf16Le, listener);
    EXPECT_EQ(s64, INT64_MIN);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(listener.Text(), "");
}

TEST(TextToNumberKernels, DoublesAndFloats)
{
    struct Case
    {
        const char* text;
        bool isDouble;
        double value; // NaN: nothing stored
        const char* posted;
    };
    // The limits are those of the target type: 3.5e38 is beyond a float though well within a
    // double. Infinity written out is a value and is stored silently, whereas a finite number that
    // overflows is 22003. Trailing spaces are accepted after digits but not after INFINITY.
    for (const Case& c : {
             Case{"1e400", true, NAN, "22003/0"},
             Case{"-1e400", true, NAN, "22003/1"},
             Case{"1e-320", true, 1e-320, ""}, // subnormal results are kept
             Case{"2.5  ", true, 2.5, ""},
             Case{"3.4028234663852886e38", false, FLT_MAX, ""}, // the largest float itself
             Case{"3.5e38", false, NAN, "22003/0"},
             Case{"-3.5e38", false, NAN, "22003/1"},
             Case{"1e-40", false, static_cast<double>(1e-40f), ""},
             Case{"-INFINITY", false, -INFINITY, ""},
             Case{"INFINITY ", true, NAN, "22018"},
             Case{"12abc", true, NAN, "22018"},
             Case{"", true, NAN, "22018"},
             Case{"\t1", true, NAN, "22018"},
         })
    {
        // Both targets start as NaN, a value no row expects to be stored, so an untouched target
        // can be recognised.
        double d = NAN;
        float f = NAN;
        RecordingListener listener;
        // The cast to void* gives both branches of the conditional a common type; double* and
        // float* have none.
        ConvertCharToDouble(c.text, std::strlen(c.text), c.isDouble ? static_cast<void*>(&d) : &f, 8, listener,
                            c.isDouble);
        EXPECT_EQ(listener.Text(), c.posted) << c.text;
        const double stored = c.isDouble ? d : static_cast<double>(f);
        // NaN compares unequal even to itself, so these rows need a test of their own.
        if (std::isnan(c.value))
        {
            EXPECT_TRUE(std::isnan(stored)) << c.text;
        }
        else
        {
            EXPECT_EQ(stored, c.value) << c.text;
        }
    }
}

TEST(TextToNumberKernels, NumericAndBit)
{
    struct Case
    {
        const char* text;
        const char* numeric;
        const char* bit;
    };
    // The cases keep only a pointer into this string, so it has to outlive the loop.
    const std::string tooManyDigits(200, '9');
    // The numeric target has precision 5 and scale 2, which leaves three digits before the point.
    // "12.345" and "0.125" therefore lose their third decimal, and "123456" is out of range. The
    // two kernels grade bad text differently: empty text is 22018 for a numeric but 22003/2 for a
    // bit, and 200 nines are the other way round.
    for (const Case& c : {Case{"12.345", "01S07/1", "22003/0"}, Case{"1", "", ""}, Case{"0.5", "", "01S07/1"}, Case{"0.125", "01S07/1", "01S07/1"},
                          Case{"NaN", "22003/2", "22003/2"}, Case{"-INFINITY", "22003/1", "22003/2"},
                          Case{"", "22018", "22003/2"}, Case{"x", "22018", "22018"}, Case{"123456", "22003/0", "22003/0"},
                          Case{tooManyDigits.c_str(), "22003/2", "22018"}})
    {
        SQL_NUMERIC_STRUCT numeric{};
        std::uint8_t bit = 7;
        RecordingListener n;
        RecordingListener b;
        ConvertCharToNumeric(c.text, std::strlen(c.text), &numeric, 5, 2, n);
        ConvertCharToBit(c.text, std::strlen(c.text), &bit, b);
        EXPECT_EQ(n.Text(), c.numeric) << c.text;
        EXPECT_EQ(b.Text(), c.bit) << c.text;
    }
    TDWExactNumericType value;
    std::int16_t digits = 0;
    RecordingListener listener;
    // The 9 includes the two trailing spaces. The digit count is 3, for 1, 2 and 5; neither the
    // exponent nor the spaces add to it, although the value is -12500.
    ASSERT_TRUE(ParseCharToExactNumeric("-12.5e3  ", 9, value, digits, listener));
    EXPECT_EQ(digits, 3);
}
