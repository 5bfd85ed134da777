// Dates, times, timestamps, binary data and GUIDs as text, and times into records and bytes.
#include "KernelTestSupport.h"
#include "support/conversion/DateTimeKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Orvane::Support;
using namespace Orvane::Support::ConversionKernels;
using namespace Orvane::Support::Testing;

namespace
{
// Fills the fields without checking them, so a test can pass an invalid time such as hour 24. The
// fraction is in nanoseconds: 500'000'000 is half a second.
TDWTime Time(std::uint16_t h, std::uint16_t m, std::uint16_t s, std::uint32_t f)
{
    TDWTime time;
    time.Hour = h;
    time.Minute = m;
    time.Second = s;
    time.Fraction = f;
    return time;
}
} // namespace

TEST(DateTimeKernels, DateText)
{
    struct Case
    {
        TDWDate date;
        // Includes the terminator, while the length reported back does not.
        SQLLEN capacity;
        TextOutcome expected;
    };
    // Ten characters need 11 bytes, and at 10 the date is refused rather than cut. The sign of a
    // negative year adds a character, so that case needs 12. A negative capacity counts as too
    // small and is not taken for a huge unsigned size.
    for (const Case& c : {Case{{2024, 3, 5}, 11, {"2024-03-05", 10, ""}},
                          Case{{2024, 3, 5}, 10, {"untouched", 10, "22003/2"}},
                          Case{{-44, 3, 5}, 12, {"-0044-03-05", 11, ""}},
                          // An invalid date is an error, and its text is still delivered.
                          Case{{2023, 2, 29}, 11, {"2023-02-29", 10, "22008"}},
                          Case{{2024, 3, 5}, -11, {"untouched", 10, "22003/2"}}})
    {
        EXPECT_EQ(RunTextKernel(c.capacity, [&](char* t, SQLLEN& l, auto& s) { ConvertDateToChar(c.date, t, l, s); }),
                  c.expected);
    }
    char wide[32];
    // In wide text the length is in bytes: ten units and a terminator make 22, and 20 comes back.
    SQLLEN length = 22;
    RecordingListener listener;
    ConvertDateToWChar({2024, 3, 5}, wide, length, kEncUtf16Le, listener);
    EXPECT_EQ(length, 20);
    EXPECT_EQ(wide[0], '2');
    EXPECT_EQ(listener.Text(), "");
    // The length is both input and output, so it has to be set again after each call. 21 is one
    // byte short.
    length = 21;
    ConvertDateToWChar({2024, 3, 5}, wide, length, kEncUtf16Le, listener);
    EXPECT_EQ(listener.Text(), "22003/2");
}

TEST(DateTimeKernels, TimeAndTimestampText)
{
    struct Case
    {
        TDWTime time;
        std::int16_t precision;
        // When set, a zero fraction is still printed, to the given precision.
        bool fractionFlag;
        SQLLEN capacity;
        TextOutcome expected;
    };
    // "10:11:12.120" needs 13 bytes. At 11 it is cut to "10:11:12.1" and the full length 12 is
    // reported; at 9 no fraction digit would be left, and the result is an error with nothing
    // written. Digits beyond the precision also post 01004, however large the buffer, as with
    // 123'456'789 at precision 3.
    for (const Case& c : {Case{Time(10, 11, 12, 0), 3, false, 20, {"10:11:12", 8, ""}},
                          Case{Time(10, 11, 12, 0), 3, true, 20, {"10:11:12.000", 12, ""}},
                          Case{Time(10, 11, 12, 120'000'000), 3, false, 13, {"10:11:12.120", 12, ""}},
                          Case{Time(10, 11, 12, 120'000'000), 3, false, 11, {"10:11:12.1", 12, "01004"}},
                          Case{Time(10, 11, 12, 120'000'000), 3, false, 9, {"untouched", 12, "22003/2"}},
                          Case{Time(10, 11, 12, 123'456'789), 3, false, 20, {"10:11:12.123", 12, "01004"}},
                          Case{Time(10, 11, 12, 500'000'000), 0, false, 20, {"10:11:12", 8, ""}}})
    {
        FormattingFlags flags;
        flags.TimeFraction = c.fractionFlag;
        // The kernel takes no flags argument; they reach it through this scope, which lasts for
        // one case.
        FlagsScope scope(flags);
        EXPECT_EQ(RunTextKernel(c.capacity, [&](char* t, SQLLEN& l, auto& s) { ConvertTimeToChar(c.time, c.precision, t, l, s); }),
                  c.expected)
            << c.capacity;
    }
    TDWTimestamp stamp;
    stamp.Year = 2024;
    stamp.Month = 3;
    stamp.Day = 5;
    stamp.Hour = 10;
    stamp.Minute = 11;
    stamp.Second = 12;
    stamp.Fraction = 500'000'000;
    EXPECT_EQ(RunTextKernel(27, [&](char* t, SQLLEN& l, auto& s) { ConvertTimestampToChar(stamp, 6, t, l, s); }),
              (TextOutcome{"2024-03-05 10:11:12.500000", 26, ""}));

    // A wide timestamp is whole or nothing.
    char wide[64];
    // The text has 26 characters, so 52 bytes hold all of it but leave no room for the two-byte
    // terminator.
    SQLLEN length = 2 * 27 - 2;
    RecordingListener shortTarget;
    ConvertTimestampToWChar(stamp, 6, wide, length, kEncUtf16Le, shortTarget);
    EXPECT_EQ(shortTarget.Text(), "22003/2");
    length = 2 * 27;
    RecordingListener whole;
    ConvertTimestampToWChar(stamp, 6, wide, length, kEncUtf16Le, whole);
    EXPECT_EQ(whole.Text(), "");
    EXPECT_EQ(length, 52);

    // A field too wide for its digits has no text: 22008 for the value, nothing written.
    TDWTime late;
    late.Hour = 100;
    EXPECT_EQ(RunTextKernel(20, [&](char* t, SQLLEN& l, auto& s) { ConvertTimeToChar(late, 0, t, l, s); }),
              (TextOutcome{"untouched", 20, "22008"}));
    // Five year digits do not fit the four of the format. The length keeps its input value, which
    // shows that it is not updated on this error.
    stamp.Year = 10000;
    length = sizeof(wide);
    RecordingListener farYear;
    ConvertTimestampToWChar(stamp, 6, wide, length, kEncUtf16Le, farYear);
    EXPECT_EQ(farYear.Text(), "22008");
    EXPECT_EQ(length, static_cast<SQLLEN>(sizeof(wide)));
}

TEST(DateTimeKernels, BinaryAndGuid)
{
    const unsigned char bytes[] = {0x0A, 0xFF};
    EXPECT_EQ(RunTextKernel(5, [&](char* t, SQLLEN& l, auto& s) { ConvertBinaryToChar(bytes, 2, t, l, s); }),
              (TextOutcome{"0AFF", 4, ""}));
    // Three characters would fit before the terminator, but a byte is written as a whole pair of
    // digits or not at all. The length still tells the full four.
    EXPECT_EQ(RunTextKernel(4, [&](char* t, SQLLEN& l, auto& s) { ConvertBinaryToChar(bytes, 2, t, l, s); }),
              (TextOutcome{"0A", 4, "01004"}));
    EXPECT_EQ(RunTextKernel(0, [&](char* t, SQLLEN& l, auto& s) { ConvertBinaryToChar(bytes, 2, t, l, s); }),
              (TextOutcome{"untouched", 4, "01004"}));

    char wide[16];
    std::memset(wide, '#', sizeof(wide));
    // Eight bytes are four units. One is the terminator and one pair of digits takes two, so the
    // last unit stays '#'. The 8 returned is the full text length, four characters of two bytes,
    // and only happens to equal the capacity.
    SQLLEN length = 8;
    RecordingListener cut;
    ConvertBinaryToWChar(bytes, 2, wide, length, kEncUtf16Le, cut);
    EXPECT_EQ(cut.Text(), "01004");
    EXPECT_EQ(length, 8);
    EXPECT_EQ(std::string(wide, 8), std::string("0\0A\0\0\0##", 8));

    const char source[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    char copy[8];
    std::memset(copy, '#', sizeof(copy));
    length = 4;
    RecordingListener copied;
    // Binary data gets no terminator: all 4 bytes are filled from the source and the fifth stays
    // '#'.
    ConvertBinaryToBinary(source, 10, copy, length, copied);
    EXPECT_EQ(std::string(copy, 5), "0123#");
    EXPECT_EQ(length, 10);
    EXPECT_EQ(copied.Text(), "01004");
    length = 8;
    RecordingListener piece;
    // A negative source length of -3 yields a length of 3 and posts 01004, although three bytes
    // fit the target.
    ConvertBinaryToBinary(source, -3, copy, length, piece);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(piece.Text(), "01004");

    TDWGuid guid;
    ASSERT_TRUE(guid.Set("01234567-89ab-cdef-0123-456789abcdef", 36, false));
    char guidText[80];
    length = 2 * 37 - 1;
    RecordingListener tooShort;
    ConvertGuidToWChar(guid, guidText, length, kEncUtf16Le, tooShort);
    EXPECT_EQ(tooShort.Text(), "22003/2");
    length = 2 * 37;
    RecordingListener fits;
    ConvertGuidToWChar(guid, guidText, length, kEncUtf16Le, fits);
    EXPECT_EQ(length, 72);
    // Byte 22 is character 11, the 'a' of "89ab" in the source: the text comes out in upper case.
    EXPECT_EQ(guidText[22], 'A');
}

TEST(DateTimeKernels, TimeIntoRecordsAndBytes)
{
    SQL_TIME_STRUCT time{};
    SQLLEN length = 0;
    RecordingListener fraction;
    // The record has three 16-bit fields and none for the fraction, so the half second is lost
    // with a warning while the rest is stored.
    ConvertTimeToTimeStruct(Time(10, 11, 12, 500'000'000), &time, length, fraction);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(time.second, 12);
    EXPECT_EQ(fraction.Text(), "01S07/1");
    RecordingListener overflow;
    ConvertTimeToTimeStruct(Time(24, 0, 0, 0), &time, length, overflow);
    EXPECT_EQ(overflow.Text(), "22008");

    SQL_TIMESTAMP_STRUCT stamp{};
    RecordingListener cut;
    // The kernel supplies the current date. Taking it before and after the call keeps the test
    // from failing when midnight falls in between.
    const TDWDate before = TDWDate::Today();
    ConvertTimeToTimestamp(Time(10, 11, 12, 123'456'789), &stamp, length, 3, cut);
    const TDWDate after = TDWDate::Today();
    EXPECT_EQ(length, 16);
    EXPECT_EQ(stamp.fraction, 123'000'000u);
    EXPECT_EQ(cut.Text(), "01S07/1");
    EXPECT_TRUE(stamp.day == before.Day || stamp.day == after.Day);

    unsigned char bytes[16];
    std::memset(bytes, 0xEE, sizeof(bytes));
    length = 16;
    RecordingListener clean;
    ConvertTimeToBinary(Time(13, 45, 30, 500'000'000), bytes, length, clean);
    EXPECT_EQ(length, 10);
    // Hour, minute and second as 16-bit little-endian numbers, then the fraction in 32 bits:
    // 500'000'000 is 0x1DCD6500, stored as 00 65 CD 1D. That makes 10 bytes with no padding, and
    // the remaining 0xEE bytes must be untouched.
    const unsigned char expected[16] = {0x0D, 0, 0x2D, 0, 0x1E, 0, 0x00, 0x65, 0xCD, 0x1D,
                                        0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof(bytes)), 0);
    length = 9;
    RecordingListener tooShort;
    ConvertTimeToBinary(Time(13, 45, 30, 0), bytes, length, tooShort);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(tooShort.Text(), "22003/2");
}
