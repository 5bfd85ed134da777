// Interval values into text, numbers, integers and other interval kinds, and interval text back.
#include "KernelTestSupport.h"
#include "support/conversion/IntervalKernels.h"
#include "support/conversion/TextToIntervalKernels.h"
#include "support/exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Orvane::Support;
using namespace Orvane::Support::ConversionKernels;
using Orvane::Support::Testing::FlagsScope;
using Orvane::Support::Testing::RecordingListener;

namespace
{
// One interval to format, with the buffer size it gets and the result expected from it.
struct TextCase
{
    SQLINTERVAL kind;
    // From the leading field of the kind downwards, with the fraction last for kinds that end in
    // seconds. The fraction counts units of the precision: 250 at precision 6 is .000250.
    std::vector<std::uint32_t> fields;
    bool negative;
    std::int16_t precision;
    SQLLEN capacity;
    const char* text; // null: nothing written
    // After a cut this is the length of the shortened text; when nothing is written it is the
    // length the whole text would have.
    SQLLEN length;
    const char* posted;
};
} // namespace

TEST(IntervalKernels, TextIsCutOnlyInsideTheFraction)
{
    for (const TextCase& c : {
             // The text "59.000250" has nine characters. Capacity 6 leaves five of them, "59.00";
             // capacity 4 leaves "59.", which loses its point; capacity 2 would split the seconds
             // and is refused. "-7:05.000001" in 5 bytes would end at "-7:0", inside the seconds,
             // so it is refused as well and the needed length 12 is reported.
             TextCase{SQL_IS_DAY_TO_HOUR, {1, 5}, false, 0, 5, "1 05", 4, ""},
             TextCase{SQL_IS_DAY_TO_HOUR, {1, 5}, false, 0, 4, nullptr, 4, "22003/2"},
             TextCase{SQL_IS_YEAR_TO_MONTH, {3, 7}, false, 0, 10, "3-07", 4, ""},
             TextCase{SQL_IS_HOUR_TO_MINUTE, {12, 30}, false, 0, 10, "12:30", 5, ""},
             TextCase{SQL_IS_DAY_TO_SECOND, {1, 5, 9, 7, 250}, false, 6, 20, "1 05:09:07.000250", 17, ""},
             TextCase{SQL_IS_HOUR_TO_SECOND, {12, 0, 1, 500000}, true, 6, 20, "-12:00:01.500000", 16, ""},
             TextCase{SQL_IS_SECOND, {59, 250}, false, 6, 6, "59.00", 5, "01S07/1"},
             // A point left without digits goes too.
             TextCase{SQL_IS_SECOND, {59, 250}, false, 6, 4, "59", 2, "01S07/1"},
             TextCase{SQL_IS_SECOND, {59, 250}, false, 6, 3, "59", 2, "01S07/1"},
             TextCase{SQL_IS_SECOND, {59, 250}, false, 6, 2, nullptr, 9, "22003/2"},
             TextCase{SQL_IS_SECOND, {5, 0}, false, 0, 4, "5", 1, ""},
             // The cut would fall in the seconds, not the fraction.
             TextCase{SQL_IS_MINUTE_TO_SECOND, {7, 5, 1}, true, 6, 5, nullptr, 12, "22003/2"},
             TextCase{SQL_IS_DAY_TO_SECOND, {1, 5, 9, 7, 0}, false, 0, 8, nullptr, 10, "22003/2"},
             TextCase{SQL_IS_DAY_TO_HOUR, {1, 5}, false, 0, -5, nullptr, 4, "22003/2"},
         })
    {
        char buffer[32];
        std::memset(buffer, '#', sizeof(buffer));
        // Goes in as the capacity with the terminator and comes back as a text length without it.
        SQLLEN length = c.capacity;
        RecordingListener listener;
        // The leading precision 2 does not pad here, because the zero-padding flag is off: one day
        // stays "1".
        ConvertIntervalToChar(c.fields.data(), c.negative, c.kind, buffer, length, 2, c.precision, listener);
        EXPECT_EQ(listener.Text(), c.posted) << c.kind << " into " << c.capacity;
        EXPECT_EQ(length, c.length) << c.kind << " into " << c.capacity;
        if (c.text == nullptr)
        {
            EXPECT_EQ(buffer[0], '#');
        }
        else
        {
            EXPECT_STREQ(buffer, c.text);
        }
    }
}

TEST(IntervalKernels, TextWithZeroPaddingAndWideTargets)
{
    FormattingFlags flags;
    flags.IntervalZeroPadding = true;
    {
        // The scope ends with this block, so the wide conversions further down run without
        // padding.
        FlagsScope scope(flags);
        char buffer[16];
        SQLLEN length = sizeof(buffer);
        RecordingListener listener;
        // The 1 after the fields marks a negative value. Padding widens the leading field to the
        // leading precision 3, and the sign comes in front of the zeros: "-001".
        const DayHourIntervalValue value{{1, 5}, 1, {}};
        ConvertDayHourIntervalToChar(value, buffer, length, 3, listener);
        EXPECT_STREQ(buffer, "-001 05");
    }
    const MinuteSecondIntervalValue value{{7, 5, 1}, 0, {}};
    char wide[32];
    // "7:05.000001" has 11 characters, so 22 bytes and 2 for the terminator are an exact fit.
    SQLLEN length = 24;
    RecordingListener whole;
    ConvertMinuteSecondIntervalToWChar(value, wide, length, 2, 6, kEncUtf16Le, whole);
    EXPECT_EQ(whole.Text(), "");
    EXPECT_EQ(length, 22);
    // Ten units, one of them the terminator, leave nine characters: "7:05.0000", 18 bytes. As in
    // narrow text, the returned length is that of the cut text.
    length = 20;
    RecordingListener cut;
    ConvertMinuteSecondIntervalToWChar(value, wide, length, 2, 6, kEncUtf16Le, cut);
    EXPECT_EQ(cut.Text(), "01S07/1");
    EXPECT_EQ(length, 18);
    // The literal is in pieces because \0 followed directly by an octal digit would be read as one
    // longer escape.
    EXPECT_EQ(std::string(wide, 20), std::string("7\0:\0" "0\0" "5\0.\0" "0\0" "0\0" "0\0" "0\0\0\0", 20));

    // A lower field of 100 or more has no text: 22015 by sign for the value, nothing written.
    const DayHourIntervalValue broken{{1, 100}, 1, {}};
    char buffer[16] = "untouched";
    length = sizeof(buffer);
    RecordingListener listener;
    ConvertDayHourIntervalToChar(broken, buffer, length, 2, listener);
    EXPECT_EQ(listener.Text(), "22015/1");
    EXPECT_EQ(std::string(buffer), "untouched");
}

TEST(IntervalKernels, NumbersAndIntegers)
{
    SQL_NUMERIC_STRUCT numeric{};
    SQLLEN length = 0;
    struct Case
    {
        std::int16_t precision;
        std::int16_t scale;
        std::uint64_t value;
        const char* posted;
    };
    // The value is 12.5 seconds, a fraction of 5 at interval precision 1. Scale 3 stores it as
    // 12500, scale 0 stores 12 and warns about the lost half, and scale 2 needs the four digits of
    // 1250, too many for precision 3.
    for (const Case& c : {Case{10, 3, 12500, ""}, Case{10, 0, 12, "01S07/1"}, Case{3, 2, 0, "22003/0"}})
    {
        RecordingListener listener;
        ConvertSecondIntervalToNumeric(SecondIntervalValue{{12, 5}, 0, {}}, &numeric, length, 1, c.precision, c.scale,
                                       listener);
        EXPECT_EQ(listener.Text(), c.posted);
        // States beginning with '2' are errors, after which the number is not looked at. An empty
        // state and the 01S07 warning both come with a stored result.
        if (c.posted[0] != '2')
        {
            std::uint64_t value = 0;
            // Takes the low eight bytes of the little-endian magnitude, so it gives the right
            // number on a little-endian host.
            std::memcpy(&value, numeric.val, sizeof(value));
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(numeric.scale, c.scale);
        }
    }
    RecordingListener single;
    // -123 at scale 1 is stored as 1230, whose low byte is 206 and next byte 4. In the numeric
    // record sign 0 means negative, the reverse of the interval's own sign flag.
    ConvertSingleFieldIntervalToNumeric(SingleFieldIntervalValue{{123}, 1, {}}, &numeric, length, 5, 1,
                                        single);
    EXPECT_EQ(numeric.sign, 0);
    EXPECT_EQ(numeric.scale, 1);
    EXPECT_EQ(numeric.val[0], 1230 % 256);
    EXPECT_EQ(numeric.val[1], 1230 / 256);
    // At scale 2 the number becomes 12300, five digits against a precision of 4.
    ConvertSingleFieldIntervalToNumeric(SingleFieldIntervalValue{{123}, 1, {}}, &numeric, length, 4, 2,
                                        single);
    EXPECT_EQ(single.Text(), "22003/1");

    // 99 is a marker that shows whether the failed conversion stored anything.
    std::uint32_t seconds = 99;
    RecordingListener negative;
    ConvertSecondIntervalToULong(SecondIntervalValue{{3, 0}, 1, {}}, &seconds, 4, negative);
    EXPECT_EQ(negative.Text(), "22003/1");
    EXPECT_EQ(seconds, 99u) << "nothing stored after the error";
    RecordingListener fraction;
    // Unlike a wrong sign, a nonzero fraction is only a warning: the whole seconds are stored.
    ConvertSecondIntervalToULong(SecondIntervalValue{{3, 5}, 0, {}}, &seconds, 4, fraction);
    EXPECT_EQ(seconds, 3u);
    EXPECT_EQ(fraction.Text(), "01S07/1");

    struct FieldCase
    {
        std::uint32_t magnitude;
        bool negative;
        const char* tiny;
        const char* unsignedTiny;
    };
    // -128 just fits the signed byte and -129 does not; 128 fits only the unsigned one and 256
    // neither. A zero flagged negative is still refused by the unsigned kernel, which goes by the
    // sign and not by the value. The number after 22003 is 1 for a negative value and 0 otherwise.
    for (const FieldCase& c : {FieldCase{128, true, "", "22003/1"}, FieldCase{129, true, "22003/1", "22003/1"},
                               FieldCase{0, true, "", "22003/1"}, FieldCase{128, false, "22003/0", ""},
                               FieldCase{256, false, "22003/0", "22003/0"}})
    {
        std::int8_t s8 = 0;
        std::uint8_t u8 = 0;
        RecordingListener a;
        RecordingListener b;
        // The return value is true exactly when nothing was posted.
        const bool signedWritten = ConvertIntervalFieldToSTinyInt(c.magnitude, c.negative, &s8, 1, a);
        const bool unsignedWritten = ConvertIntervalFieldToUTinyInt(c.magnitude, c.negative, &u8, 1, b);
        EXPECT_EQ(signedWritten, a.Text().empty());
        EXPECT_EQ(unsignedWritten, b.Text().empty());
        EXPECT_EQ(a.Text(), c.tiny) << c.magnitude;
        EXPECT_EQ(b.Text(), c.unsignedTiny) << c.magnitude;
    }
    std::int32_t s32 = 0;
    RecordingListener shortTarget;
    // Three bytes cannot take a 32-bit integer. The 2 after the state marks a short target,
    // whatever the value.
    EXPECT_FALSE(ConvertIntervalFieldToSInteger(5, false, &s32, 3, shortTarget));
    EXPECT_EQ(shortTarget.Text(), "22003/2");
}

TEST(IntervalKernels, IntervalToIntervalFoldsWithoutWrapping)
{
    struct Case
    {
        SQLINTERVAL source;
        std::vector<std::uint32_t> fields;
        SQLINTERVAL target;
        // The most digits the target's leading field may have, counted after folding.
        std::uint32_t leadingPrecision;
        std::vector<std::uint32_t> expected; // day, hour, minute, second, fraction or year, month
        const char* posted;
    };
    for (const Case& c : {
             // 1441 minutes are one day and one minute, and the minute is lost in a day-to-hour
             // target. 90061 seconds split into one day, hour, minute and second. Folding down
             // multiplies instead: 2 days 3 hours become 51 hours. For 200'000'000 days the
             // minutes are 288'000'000'000; wrapped to 32 bits that would be 237'191'168, nine
             // digits that would pass the precision check, so this case catches a narrow
             // multiplication.
             Case{SQL_IS_MINUTE, {1441}, SQL_IS_DAY_TO_HOUR, 2, {1, 0, 0, 0, 0}, "01S07/1"},
             Case{SQL_IS_DAY_TO_HOUR, {100, 0}, SQL_IS_SECOND, 6, {}, "22015/0"},
             Case{SQL_IS_DAY_TO_HOUR, {123, 5}, SQL_IS_DAY_TO_MINUTE, 2, {}, "22015/0"},
             Case{SQL_IS_SECOND, {90061, 5}, SQL_IS_DAY_TO_SECOND, 2, {1, 1, 1, 1, 5}, ""},
             Case{SQL_IS_HOUR_TO_SECOND, {49, 30, 0, 7}, SQL_IS_DAY, 2, {2, 0, 0, 0, 0}, "01S07/1"},
             Case{SQL_IS_DAY_TO_SECOND, {2, 3, 4, 5, 6}, SQL_IS_HOUR_TO_MINUTE, 2, {0, 51, 4, 0, 0}, "01S07/1"},
             // Folding days into hours checks the leading precision and never wraps 32 bits.
             Case{SQL_IS_DAY_TO_SECOND, {999'999'999, 0, 0, 0, 0}, SQL_IS_HOUR, 9, {}, "22015/0"},
             Case{SQL_IS_DAY_TO_SECOND, {200'000'000, 0, 0, 0, 0}, SQL_IS_MINUTE, 9, {}, "22015/0"},
             Case{SQL_IS_DAY_TO_SECOND, {4, 0, 0, 0, 0}, SQL_IS_HOUR, 2, {0, 96, 0, 0, 0}, ""},
             Case{SQL_IS_YEAR_TO_MONTH, {2, 6}, SQL_IS_MONTH, 2, {0, 30}, ""},
             Case{SQL_IS_YEAR_TO_MONTH, {2, 6}, SQL_IS_YEAR, 2, {2, 0}, "01S07/1"},
         })
    {
        SQL_INTERVAL_STRUCT record;
        RecordingListener listener;
        ConvertIntervalToInterval(c.fields.data(), false, c.source, c.target, record, c.leadingPrecision, listener);
        EXPECT_EQ(listener.Text(), c.posted) << c.source << " to " << c.target;
        // The target kind is set in the record even when the conversion fails, unlike the text
        // parser below, which leaves the record untouched.
        EXPECT_EQ(record.interval_type, c.target);
        const auto& ds = record.intval.day_second;
        const auto& ym = record.intval.year_month;
        // The number of expected fields picks the union member to read: five for day-time kinds,
        // two for year-month kinds. An empty list belongs to an error and checks no fields.
        if (c.expected.size() == 5)
        {
            EXPECT_EQ((std::vector<std::uint32_t>{ds.day, ds.hour, ds.minute, ds.second, ds.fraction}), c.expected);
        }
        else if (c.expected.size() == 2)
        {
            EXPECT_EQ((std::vector<std::uint32_t>{ym.year, ym.month}), c.expected);
        }
    }
    SQL_INTERVAL_STRUCT record;
    RecordingListener strict;
    // The same 1441 minutes, now with a policy that turns the lost minute into a field overflow
    // error instead of the 01S07 warning. The sign is stored all the same.
    ConvertMinuteIntervalToDayHourInterval(MinuteIntervalValue{{1441}, 1, {}}, record, 2, strict,
                                           DroppedPartPolicy::IntervalFieldOverflow);
    EXPECT_EQ(strict.Text(), "22015/1");
    EXPECT_EQ(record.interval_sign, SQL_TRUE);
}

TEST(TextToIntervalKernels, ParsesFoldsAndChecks)
{
    struct Case
    {
        const char* text;
        SQLINTERVAL kind;
        // Digits kept in the fraction, which is also the unit it is stored in: ".5" is 500 at
        // precision 3 and 5 at precision 1.
        std::int16_t precision;
        std::uint32_t leadingPrecision;
        std::vector<std::uint32_t> expected; // day, hour, minute, second, fraction or year, month; empty: not stored
        const char* posted;
    };
    // The target kind decides what a text means. A lone "5" fills the leading field, while "12:30"
    // is minutes and seconds for one target and hours and minutes for another; into seconds it
    // folds to 12 * 60 + 30 = 750, which needs a leading precision of 3.
    for (const Case& c : {
             // Hours past 23 carry, so "1 25:00:00" is 2 days 1 hour, but months past 11 are
             // refused. Trailing spaces are accepted; leading spaces and a plus sign are not.
             // Dropped fraction digits warn only when they are not zero: "0.500" passes at
             // precision 1, "0.012" does not at 2. "99 23:00" is 2399 hours, four digits against a
             // precision of 2.
             Case{"5", SQL_IS_DAY_TO_SECOND, 6, 2, {5, 0, 0, 0, 0}, ""},
             Case{"5", SQL_IS_HOUR_TO_SECOND, 6, 2, {0, 5, 0, 0, 0}, ""},
             Case{"5", SQL_IS_SECOND, 6, 2, {0, 0, 0, 5, 0}, ""},
             Case{"1 25:00:00", SQL_IS_DAY_TO_HOUR, 0, 2, {2, 1, 0, 0, 0}, ""},
             Case{"1 02:30", SQL_IS_DAY_TO_HOUR, 0, 2, {1, 2, 0, 0, 0}, "01S07/1"},
             Case{"12:30", SQL_IS_MINUTE_TO_SECOND, 0, 2, {0, 0, 12, 30, 0}, ""},
             Case{"12:30", SQL_IS_HOUR_TO_MINUTE, 0, 2, {0, 12, 30, 0, 0}, ""},
             Case{"12:30", SQL_IS_SECOND, 0, 3, {0, 0, 0, 750, 0}, ""},
             Case{"12:30.5", SQL_IS_MINUTE_TO_SECOND, 3, 2, {0, 0, 12, 30, 500}, ""},
             Case{"-1 02:03:04.123456", SQL_IS_DAY_TO_SECOND, 3, 2, {1, 2, 3, 4, 123}, "01S07/0"},
             Case{"-1 02:03:04.123456", SQL_IS_DAY_TO_SECOND, 6, 2, {1, 2, 3, 4, 123456}, ""},
             Case{"0.012", SQL_IS_SECOND, 2, 2, {0, 0, 0, 0, 1}, "01S07/1"},
             Case{"0.500", SQL_IS_SECOND, 1, 2, {0, 0, 0, 0, 5}, ""},
             Case{"1234567890", SQL_IS_DAY, 0, 9, {}, "22015/0"},
             Case{"-1234567890", SQL_IS_DAY, 0, 9, {}, "22015/1"},
             Case{"123", SQL_IS_DAY, 0, 2, {}, "22015/0"},
             Case{"1 2:345", SQL_IS_DAY_TO_MINUTE, 0, 2, {}, "22018"},
             Case{"1.1234567890", SQL_IS_SECOND, 6, 2, {}, "22015/2"},
             Case{" 5", SQL_IS_DAY, 0, 2, {}, "22018"},
             Case{"+5", SQL_IS_DAY, 0, 2, {}, "22018"},
             Case{"5  ", SQL_IS_DAY, 0, 2, {5, 0, 0, 0, 0}, ""},
             Case{"", SQL_IS_DAY, 0, 2, {}, "22018"},
             Case{"-", SQL_IS_HOUR, 0, 2, {}, "22018"},
             Case{"1:", SQL_IS_HOUR_TO_MINUTE, 0, 2, {}, "22018"},
             // Folding into a coarser target checks the leading precision too, in 64 bits.
             Case{"99 23:00", SQL_IS_HOUR, 0, 2, {}, "22015/0"},
             Case{"999999999 23:59:59", SQL_IS_SECOND, 0, 9, {}, "22015/0"},
             Case{"2-11", SQL_IS_YEAR_TO_MONTH, 0, 2, {2, 11}, ""},
             Case{"2-12", SQL_IS_YEAR_TO_MONTH, 0, 2, {}, "22018"},
             Case{"2-6", SQL_IS_MONTH, 0, 2, {0, 30}, ""},
             Case{"2-6", SQL_IS_YEAR, 0, 2, {2, 0}, "01S07/1"},
             Case{"2", SQL_IS_MONTH, 0, 2, {0, 2}, ""},
             Case{"-3", SQL_IS_YEAR_TO_MONTH, 0, 2, {3, 0}, ""},
         })
    {
        SQL_INTERVAL_STRUCT record;
        // The pattern makes an untouched record recognisable after an error.
        std::memset(&record, 0xAB, sizeof(record));
        SQLLEN length = 0;
        RecordingListener listener;
        ConvertCharToInterval(c.text, std::strlen(c.text), c.kind, &record, length, c.precision, c.leadingPrecision,
                              listener);
        // The size of the interval record, reported for failed texts too.
        EXPECT_EQ(length, 28);
        EXPECT_EQ(listener.Text(), c.posted) << "'" << c.text << "' to " << c.kind;
        if (c.expected.empty())
        {
            std::uint32_t type = 0;
            // Copied as raw bytes because the fill pattern is not a value of the enumeration.
            std::memcpy(&type, &record.interval_type, sizeof(type));
            EXPECT_EQ(type, 0xABABABABu) << "nothing stored for '" << c.text << "'";
            continue;
        }
        EXPECT_EQ(record.interval_type, c.kind);
        // The sign comes from the text's first character and is kept apart from the fields, which
        // hold magnitudes.
        EXPECT_EQ(record.interval_sign, c.text[0] == '-' ? SQL_TRUE : SQL_FALSE);
        const auto& ds = record.intval.day_second;
        const auto& ym = record.intval.year_month;
        if (c.expected.size() == 5)
        {
            EXPECT_EQ((std::vector<std::uint32_t>{ds.day, ds.hour, ds.minute, ds.second, ds.fraction}), c.expected)
                << c.text;
        }
        else
        {
            EXPECT_EQ((std::vector<std::uint32_t>{ym.year, ym.month}), c.expected) << c.text;
        }
    }
}

TEST(TextToIntervalKernels, WideText)
{
    const char16_t text[] = u"3 04:05:06.7";
    SQL_INTERVAL_STRUCT record;
    SQLLEN length = 0;
    RecordingListener listener;
    // The source length is in bytes, and the 2 taken off is the terminator. At precision 1 the
    // ".7" is stored as 7.
    ConvertWCharToDaySecondInterval(text, sizeof(text) - 2, kEncUtf16Le, &record, length, 1, 2, listener);
    EXPECT_EQ(listener.Text(), "");
    EXPECT_EQ(record.intval.day_second.fraction, 7u);
    // U+0663 is a digit in Unicode but not an ASCII one, and the parser refuses it. The listener
    // can be used again because the first call posted nothing.
    const char16_t notLatin[] = u"3\u0663";
    ConvertWCharToDayInterval(notLatin, sizeof(notLatin) - 2, kEncUtf16Le, &record, length, 0, 2, listener);
    EXPECT_EQ(listener.Text(), "22018");
}
