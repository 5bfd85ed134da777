/*
 * Settles which dates, times, timestamps and GUIDs count as valid and how text turns into them.
 * Time constructors throw on a field out of range, whereas timestamp parsing marks a failure by
 * filling the fields with values that IsValid rejects. Parsing looks at the shape of the text
 * only, so an impossible date in good form still has to go through IsValid. The GUID reader
 * returns false or throws, as its last argument chooses.
 */
#include "support/exceptions/SupportException.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace Orvane::Support;

namespace
{
// Takes the start value by copy, so a test can see which of its fields the text leaves alone.
TDWTimestamp Parse(const std::string& text, TDWTimestamp start = {})
{
    start.ParseDatePart(text.data(), text.size());
    return start;
}

// A failed parse sets each field to the largest value its type holds, and none of these is a
// possible month, day or hour.
bool HasMarkers(const TDWTimestamp& t)
{
    return t.Year == 32767 && t.Month == 65535 && t.Day == 65535 && t.Hour == 65535 && t.Minute == 65535 &&
           t.Second == 65535 && t.Fraction == 4294967295u;
}

std::string GuidText(const TDWGuid& guid)
{
    char buffer[40];
    // Filled with a letter, so the terminator after the 36 characters must come from the call
    // itself.
    std::memset(buffer, 'x', sizeof(buffer));
    guid.ToCharBuffer(buffer, true);
    return buffer;
}
} // namespace

TEST(TDWDate, Validity)
{
    struct Case
    {
        std::int16_t year;
        std::uint16_t month;
        std::uint16_t day;
        bool valid;
    };
    // The leap rule of 4, 100 and 400 works on the negative number too: -4 and -400 are leap
    // years, -100 is not. Year 0 does not exist, and years stop at 9999 on both sides.
    for (const Case& c :
         {Case{2000, 2, 29, true}, Case{-4, 2, 29, true}, Case{-400, 2, 29, true}, Case{-100, 2, 29, false},
          Case{1900, 2, 29, false}, Case{0, 1, 1, false}, Case{9999, 12, 31, true}, Case{-9999, 1, 1, true},
          Case{10000, 1, 1, false}, Case{2021, 13, 1, false}, Case{2021, 0, 1, false},
          Case{2021, 4, 31, false}, Case{2021, 4, 0, false}})
    {
        EXPECT_EQ(TDWDate::IsValid(c.year, c.month, c.day), c.valid)
            << c.year << "-" << c.month << "-" << c.day;
    }
    EXPECT_EQ(TDWDate::GetDaysInMonth(2021, 0), 0);
    EXPECT_TRUE(TDWDate{}.IsValid());
}

TEST(TDWTime, Validity)
{
    // Seconds run to 61, which leaves room for leap seconds, and the fraction stops just below
    // 1000000000.
    EXPECT_NO_THROW(TDWTime(23, 59, 61, 999999999));
    EXPECT_THROW(TDWTime(0, 60, 0, 0), SupportException);
    EXPECT_THROW(TDWTime(24, 0, 0, 0), SupportException);
    EXPECT_THROW(TDWTime(0, 0, 62, 0), SupportException);
    EXPECT_THROW(TDWTime(0, 0, 0, 1000000000), SupportException);
    try
    {
        TDWTimestamp(25, 0, 0, 0);
        FAIL();
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "InvalidDatetimeValue");
        EXPECT_EQ(std::string(GetSqlState(e.GetDiagState())), "22007");
    }
    // A timestamp built from a time alone falls on 1 January 1970.
    const TDWTimestamp epoch(7, 8, 9, 10);
    EXPECT_EQ(epoch.Year, 1970);
    EXPECT_EQ(epoch.Month, 1);
    EXPECT_EQ(epoch.Hour, 7);
    EXPECT_EQ(TDWTime{}.Padding, 0);
}

TEST(TDWTimestamp, ParsesDateTimeText)
{
    const TDWTimestamp full = Parse("2012-05-06 07:08:09.5");
    EXPECT_EQ(full.Year, 2012);
    EXPECT_EQ(full.Month, 5);
    EXPECT_EQ(full.Day, 6);
    EXPECT_EQ(full.Hour, 7);
    EXPECT_EQ(full.Minute, 8);
    EXPECT_EQ(full.Second, 9);
    // The fraction counts billionths, so ".5" becomes 500000000.
    EXPECT_EQ(full.Fraction, 500000000u);
    EXPECT_TRUE(full.IsValid());
    EXPECT_EQ(Parse("2012-05-06 07:08:09.123456789").Fraction, 123456789u);
    EXPECT_EQ(Parse("-0044-03-15 00:00:00").Year, -44);

    TDWTimestamp start;
    start.Hour = 11;
    start.Minute = 12;
    // Text that ends after the date leaves the time fields of the start value as they were.
    const TDWTimestamp dateOnly = Parse("2012-05-06", start);
    EXPECT_EQ(dateOnly.Hour, 11);
    EXPECT_EQ(dateOnly.Minute, 12);
    // A blank after the date opens a time part, and an empty one sets the time to zero.
    const TDWTimestamp dateAndBlank = Parse("2012-05-06 ", start);
    EXPECT_EQ(dateAndBlank.Hour, 0);
    EXPECT_EQ(dateAndBlank.Minute, 0);

    // A time without a date takes today's date. Today is read before and after the parse because
    // midnight may fall in between.
    const TDWDate before = TDWDate::Today();
    const TDWTimestamp timeOnly = Parse("07:08:09");
    const TDWDate after = TDWDate::Today();
    EXPECT_TRUE(
        (timeOnly.Year == before.Year && timeOnly.Month == before.Month && timeOnly.Day == before.Day) ||
        (timeOnly.Year == after.Year && timeOnly.Month == after.Month && timeOnly.Day == after.Day));
    EXPECT_EQ(timeOnly.Second, 9);

    // Each text breaks the form in one way, such as a one-digit hour, a point without digits, ten
    // fraction digits or a sign in place of a digit.
    for (const char* bad : {"2012-05-06 7:08:09", "2012-05-06T07:08:09", "2012-5-06", "2012-05-06 07:08:09.",
                            "2012-05-06 07:08:09,5", "2012-05-06 07:08:09.1234567890", "12345", "abcd-ef-gh",
                            "2012-05-06 07-08-09", "+012-05-06", "2012-+5-06"})
    {
        EXPECT_TRUE(HasMarkers(Parse(bad))) << bad;
        EXPECT_FALSE(Parse(bad).IsValid()) << bad;
    }
    TDWTimestamp none;
    none.ParseDatePart(nullptr, 10);
    EXPECT_TRUE(HasMarkers(none));
    // Parsed fields are not judged here: validity is checked separately.
    EXPECT_FALSE(Parse("2012-02-30 00:00:00").IsValid());
    EXPECT_TRUE(Parse("2012-02-29 23:59:61").IsValid());
}

TEST(TDWGuid, ParsesAndWrites)
{
    TDWGuid plain;
    ASSERT_TRUE(plain.Set("{6f9619ff-8b86-d011-b42d-00c04fc964ff}", 38, true));
    TDWGuid blanks;
    ASSERT_TRUE(blanks.Set("  6F9619FF-8B86-D011-B42D-00C04FC964FF  ", 40, true));
    // Braces, outer blanks and letter case leave no trace, not even in the bytes between the
    // fields.
    EXPECT_EQ(std::memcmp(&plain, &blanks, sizeof(TDWGuid)), 0);
    EXPECT_EQ(plain.Data1, 0x6F9619FFu);
    EXPECT_EQ(plain.Data2, 0x8B86);
    EXPECT_EQ(plain.Data3, 0xD011);
    EXPECT_EQ(plain.Data4[0], 0xB4);
    EXPECT_EQ(plain.Data4[7], 0xFF);
    EXPECT_TRUE(plain.Valid);
    EXPECT_EQ(GuidText(plain), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    char unterminated[37];
    // Without a terminator exactly 36 characters may be written, so the byte after them must keep
    // its mark.
    unterminated[36] = 'x';
    plain.ToCharBuffer(unterminated, false);
    EXPECT_EQ(unterminated[36], 'x');
    const SQLGUID record = plain.ToSqlGuid();
    EXPECT_EQ(record.Data1, 0x6F9619FFu);
    EXPECT_EQ(record.Data4[2], 0x00);

    for (const char* bad :
         {"6F9619FF-8B86-D011-B42D-00C04FC964F", "{6F9619FF-8B86-D011-B42D-00C04FC964FF",
          "6F9619FF-8B86-D011-B42D-00C04FC964FG", "6F9619FF+8B86-D011-B42D-00C04FC964FF", "", "{}"})
    {
        // Starts from a valid value, so a failed Set has to clear the flag itself.
        TDWGuid guid = plain;
        EXPECT_FALSE(guid.Set(bad, std::strlen(bad), false)) << bad;
        EXPECT_FALSE(guid.Valid);
    }
    TDWGuid guid;
    try
    {
        guid.Set(" 1234 ", 6, true);
        FAIL();
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "InvalidGuidValue");
        EXPECT_EQ(std::string(GetSqlState(e.GetDiagState())), "22018");
        ASSERT_EQ(e.GetMessageParameters().size(), 1u);
        // The message quotes the text without its outer blanks.
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "1234");
    }
    EXPECT_FALSE(guid.Set(nullptr, 0, false));
}
