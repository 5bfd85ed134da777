/*
 * Tests the conversions of whole strings: the general converter, which also pools ICU converters,
 * and on top of it the ODBC converter, whose wide side follows the driver manager's encoding. The
 * recurring subjects are what a too small buffer receives, how lengths are counted and how invalid
 * text is replaced. The ODBC tests share a fixture that sets the process-wide encoding before
 * building a converter and restores it afterwards. The last test covers the platform object that
 * hands out the shared ODBC converter.
 */
#include "support/text/ODBCStringConverter.h"
#include "support/text/WideStringConverter.h"
#include "support/text/orvane_wstring.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Orvane::Support;
using Orvane::Support::Testing::Bytes;
using Orvane::Support::Testing::ThrownKey;

namespace
{
// The ODBC marker SQL_NTS for input whose length is found from its terminator.
constexpr std::int32_t kNts = -3;

// Shows a null string as "<null>", so that a comparison does not confuse it with an empty text.
std::string Utf8Of(const orvane_wstring& s)
{
    return s.IsNull() ? "<null>" : s.GetAsUTF8();
}
} // namespace

TEST(WideStringConverter, ConvertToWString)
{
    WideStringConverter converter;
    // The earlier content shows that each call replaces the output and does not leave or extend
    // what was there.
    orvane_wstring out("old");
    converter.ConvertToWString(nullptr, 3, kEncUtf8, out);
    EXPECT_TRUE(out.IsNull());
    converter.ConvertToWString("abc", 0, kEncUtf8, out);
    // A null pointer gives a null string even with length 3, while a valid pointer with length 0
    // gives an empty one.
    EXPECT_FALSE(out.IsNull());
    EXPECT_TRUE(out.IsEmpty());
    converter.ConvertToWString("a\0b\0c", 5, kEncUtf16Le, out);
    // Five bytes are two whole UTF-16 units and half of a third; the odd byte is dropped.
    EXPECT_EQ(out.GetAsWString(), u"ab");
    converter.ConvertToWString("abc", kNts, kEncUtf8, out);
    EXPECT_EQ(Utf8Of(out), "abc");
    // Invalid UTF-8 is left to ICU, which substitutes instead of failing.
    const std::string invalid = "a" + Bytes({0xC0}) + "b";
    converter.ConvertToWString(invalid.data(), 3, kEncUtf8, out);
    EXPECT_EQ(out.GetAsWString(), u"a\uFFFDb");
    // The last byte of the euro sign is missing. The two bytes that are there yield one
    // replacement character together, not one each.
    const std::string cut = "a" + Bytes({0xE2, 0x82});
    converter.ConvertToWString(cut.data(), 3, kEncUtf8, out);
    EXPECT_EQ(out.GetAsWString(), u"a\uFFFD");
    const std::string ebcdic = Bytes({0xC1, 0x40, 0xF1});
    converter.ConvertToWString(ebcdic.data(), 3, kEncIbm037, out);
    EXPECT_EQ(Utf8Of(out), "A 1");
    // The first byte is zero, so a byte-wise search would find an empty text; the length ends at
    // the first unit that is zero as a whole.
    const char be[] = {0, 'h', 0, 'i', 0, 0};
    converter.ConvertToWString(be, kNts, kEncUtf16Be, out);
    EXPECT_EQ(Utf8Of(out), "hi");
}

TEST(WideStringConverter, ConvertFromWString)
{
    WideStringConverter converter;
    const orvane_wstring abc(u"abc");
    char target[16] = {};
    bool truncated = false;
    // The text needs 6 bytes and the buffer has 5, so two whole units are written, and here the
    // result counts the bytes written.
    EXPECT_EQ(converter.ConvertFromWString(abc, target, 5, kEncUtf16Le, truncated), 4);
    EXPECT_TRUE(truncated);
    // Below the kernel's bound: ICU writes what fits and reports the length the text needs.
    EXPECT_EQ(converter.ConvertFromWString(abc, target, 2, kEncUtf8, truncated), 3);
    EXPECT_TRUE(truncated);
    // The call returned 3 although the buffer holds 2 bytes. A caller has to limit the result to
    // the capacity before using it as the size of what was written.
    EXPECT_EQ(std::string(target, 2), "ab");
    // Nine bytes are the worst case for three UTF-16 units in UTF-8, three bytes each, so the text
    // is certain to fit.
    EXPECT_EQ(converter.ConvertFromWString(abc, target, 9, kEncUtf8, truncated), 3);
    EXPECT_FALSE(truncated);
    EXPECT_EQ(converter.ConvertFromWString(orvane_wstring(), target, 9, kEncUtf8, truncated), 0);
    // A null string has nothing to write, which is not a truncation.
    EXPECT_FALSE(truncated);
    // A lone surrogate is not text the kernel writes; ICU substitutes.
    const orvane_wstring lone(u"a\xD800");
    EXPECT_EQ(converter.ConvertFromWString(lone, target, 16, kEncUtf8, truncated), 4);
    EXPECT_EQ(std::string(target, 4), "a" + Bytes({0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(converter.ConvertFromWString(orvane_wstring(u"\u00E9"), target, 16, kEncIbm037, truncated), 1);
    EXPECT_EQ(static_cast<unsigned char>(target[0]), 0x51);
}

TEST(WideStringConverter, EncodedLengths)
{
    WideStringConverter converter;
    // Three characters but four UTF-16 units, since the emoji is a surrogate pair. The exact
    // lengths follow the characters, the maximum lengths the units.
    const orvane_wstring text(u"a\u20AC\U0001F600");
    EXPECT_EQ(converter.GetEncodedLength(text, kEncUtf8), 1 + 3 + 4);
    EXPECT_EQ(converter.GetEncodedLength(text, kEncUtf16Le), 8);
    // Three bytes per unit cover every case: a surrogate pair takes 4 bytes for its two units,
    // less than the 6 allowed. Hence 4 * 3 = 12, against an exact length of 8.
    EXPECT_EQ(converter.GetMaxEncodedLength(text, kEncUtf8), 12);
    EXPECT_EQ(converter.GetMaxEncodedLength(text, kEncUtf32Be), 16);
    EXPECT_EQ(converter.GetMaxEncodedLength(text, kEncIso8859_1), 4);
    EXPECT_EQ(converter.GetMaxEncodedLength(text, kEncUsAscii),
              converter.GetEncodedLength(text, kEncUsAscii));
    EXPECT_EQ(converter.GetMaxEncodedLength(orvane_wstring(), kEncUtf8), 0);
}

TEST(WideStringConverter, Utf8LengthIsTheLengthOfTheConversion)
{
    // Each piece at every offset around the eight-unit steps of the count, pairs split across
    // them, and unpaired surrogates (whose substitute the conversion chooses). The wide strings
    // convert through the platform's converter, as in the driver.
    const Orvane::Support::Testing::PlatformScope platform;
    WideStringConverter converter;
    const std::u16string pieces[] = {u"a", u"\u00E9", u"\u20AC", u"\U0001F600", u"\U0001F600\u07FF",
                                     u"\xD800", u"\xDC00", u"\xDC00\xD800", u"\u0800\uFFFF"};
    // The longest text has 9 + 3 + 8 = 20 units and needs at most 60 bytes, so no conversion here
    // is cut short by the buffer.
    std::vector<char> target(256);
    for (const std::u16string& piece : pieces)
    {
        // Zero to nine leading units move the piece across the boundary at eight, so that a pair
        // also falls with one half on each side of it.
        for (std::size_t before = 0; before <= 9; ++before)
        {
            for (std::size_t after : {0, 1, 8})
            {
                const orvane_wstring text(std::u16string(before, u'x') + piece + std::u16string(after, u'y'));
                bool truncated = false;
                const std::int32_t converted = converter.ConvertFromWString(
                    text, target.data(), static_cast<std::int32_t>(target.size()), kEncUtf8, truncated);
                SCOPED_TRACE(testing::Message() << "piece " << Utf8Of(orvane_wstring(piece)) << " after "
                                                << before);
                // A caller may size a buffer from GetEncodedLength, so it has to agree with the
                // conversion even where a substitute replaces a lone surrogate.
                EXPECT_EQ(converter.GetEncodedLength(text, kEncUtf8), converted);
                EXPECT_EQ(text.GetAsUTF8(), std::string(target.data(), static_cast<std::size_t>(converted)));
            }
        }
    }
}

TEST(WideStringConverter, AsciiCopies)
{
    WideStringConverter converter;
    unsigned char out[12];
    // Six bytes are exactly enough: two characters and the terminator at two bytes each.
    EXPECT_TRUE(converter.ConvertASCIIToEncoding("ab", 2, out, 6, kEncUtf16Be, true));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), Bytes({0, 'a', 0, 'b', 0, 0}));
    EXPECT_TRUE(converter.ConvertASCIIToEncoding("ab", 2, out, 8, kEncUtf32Le, false));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), Bytes({'a', 0, 0, 0, 'b', 0, 0, 0}));
    // The 0xEE filling shows how far the failing call below writes.
    std::fill(std::begin(out), std::end(out), 0xEE);
    EXPECT_FALSE(converter.ConvertASCIIToEncoding("ab", 2, out, 5, kEncUtf16Le, true));
    // One byte short of the 6 needed, the call fails and clears the 5 bytes it was given, so no
    // partial text remains. The sixth byte lies outside the capacity and must keep its filling.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), Bytes({0, 0, 0, 0, 0, 0xEE}));
    // With a length of -1 the call succeeds even though the capacity is 0 and a terminator is
    // asked for.
    EXPECT_TRUE(converter.ConvertASCIIToEncoding("ab", -1, out, 0, kEncUtf8, true));

    char narrow[8];
    // The second unit is 0x0169, which is not ASCII, but its low byte is 'i'.
    const char wide[] = {'h', 0, 'i', 1};
    // The result reports the non-ASCII unit, yet the low bytes are still written. False therefore
    // does not mean that the target is empty.
    EXPECT_FALSE(converter.ConvertEncodingToASCII(wide, 4, kEncUtf16Le, narrow, 3));
    EXPECT_STREQ(narrow, "hi");
    EXPECT_FALSE(converter.ConvertEncodingToASCII(wide, 4, kEncUtf16Le, narrow, 2));
    // Success takes room for the terminator as well: three characters need 4 bytes.
    EXPECT_TRUE(converter.ConvertEncodingToASCII("xyz", 3, kEncUtf8, narrow, 4));
    EXPECT_STREQ(narrow, "xyz");
}

TEST(WideStringConverter, ConcurrentCallsUseTheirOwnPooledConverters)
{
    WideStringConverter converter;
    EXPECT_EQ(converter.GetIdleConverterCount(kEncIbm037), 0u);
    {
        // Both are borrowed at the same time, so they must be different converters. Leaving the
        // block returns them to the pool, which then holds two idle ones.
        AutoPoolConverter first(converter, kEncIbm037);
        AutoPoolConverter second(converter, kEncIbm037);
        EXPECT_NE(first.Get(), second.Get());
    }
    EXPECT_EQ(converter.GetIdleConverterCount(kEncIbm037), 2u);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&converter] {
            for (int i = 0; i < 200; ++i)
            {
                orvane_wstring out;
                converter.ConvertToWString("\xC1\xC2", 2, kEncIbm037, out);
                // In a thread, ASSERT_EQ leaves just this lambda; the other threads and the test
                // go on.
                ASSERT_EQ(out.GetAsUTF8(), "AB");
            }
        });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    // Each thread borrows one converter at a time, so no more than four are ever out at once. The
    // pool grows only when it has no idle one to lend, which keeps the count within 4 after 800
    // calls.
    EXPECT_LE(converter.GetIdleConverterCount(kEncIbm037), 4u);
}

// Gives each test its own wide converter and a way to choose the driver manager's encoding, a
// process-wide setting that has to be saved and restored around the test.
class ODBCStringConverterTest : public testing::Test
{
protected:
    // Restoring it here and not in the test bodies covers a test that a failed ASSERT ends early.
    void TearDown() override { orvane_wstring::SetDriverManagerEncoding(m_saved); }

    // The encoding is set before the converter is built, so the converter works with the requested
    // one from the start. A second call changes the setting for the whole process.
    ODBCStringConverter Make(EncodingType dm)
    {
        orvane_wstring::SetDriverManagerEncoding(dm);
        return ODBCStringConverter(m_wide);
    }

    // As a member it lives longer than the converters that Make builds on it inside a test body.
    WideStringConverter m_wide;
    // Read while the fixture is constructed, before the test body can change the setting.
    EncodingType m_saved = orvane_wstring::GetDriverManagerEncoding();
};

TEST_F(ODBCStringConverterTest, Utf16TargetKeepsWholeCharactersAndTerminator)
{
    struct Case
    {
        std::u16string text;
        // Capacity in UTF-16 units including the terminator; the written count leaves the
        // terminator out.
        std::int32_t chars;
        std::int32_t written;
        bool truncated;
        std::u16string expected;
    };
    // "abc" needs four units with its terminator, so a capacity of 3 leaves room for "ab". In the
    // fourth case two units remain beside the terminator, but 'a' leaves just one of them, and the
    // pair is dropped whole.
    const Case cases[] = {
        {u"abc", 3, 2, true, u"ab"},
        {u"abc", 4, 3, false, u"abc"},
        {u"abc", 1, 0, true, u""},
        {u"a\U0001F600", 3, 1, true, u"a"}, // never half a surrogate pair
        {u"a\U0001F600", 4, 3, false, u"a\U0001F600"},
        {u"a\xD800z", 4, 3, false, u"a\uFFFDz"}, // ICU substitutes the unpaired surrogate
    };
    ODBCStringConverter converter = Make(kEncUtf16Le);
    for (const Case& c : cases)
    {
        char16_t buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        bool truncated = false;
        const std::int32_t n = converter.ConvertWStringToSQLWCHARString(orvane_wstring(c.text), buffer, c.chars,
                                                                        false, truncated);
        EXPECT_EQ(n, c.written);
        EXPECT_EQ(truncated, c.truncated);
        // Reading the buffer up to its first zero unit also proves that a terminator was written,
        // since the rest is filled with '#'.
        EXPECT_EQ(std::u16string(buffer), c.expected);
    }
    char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
    bool truncated = false;
    // With no capacity there is no room even for a terminator: the buffer stays untouched and the
    // text counts as truncated.
    EXPECT_EQ(converter.ConvertWStringToSQLWCHARString(orvane_wstring(u"abc"), buffer, 0, false, truncated), 0);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(converter.ConvertWStringToSQLWCHARString(orvane_wstring(), buffer, 4, false, truncated), 0);
    EXPECT_FALSE(truncated);
    // A null string leaves an empty, terminated text in the buffer.
    EXPECT_EQ(buffer[0], 0);
    // With the flag set, capacity and result are in bytes: 8 bytes hold three units and the
    // terminator, and 6 is the length without it.
    EXPECT_EQ(converter.ConvertWStringToSQLWCHARString(orvane_wstring(u"abc"), buffer, 8, true, truncated), 6);
}

TEST_F(ODBCStringConverterTest, NtsIsNoOutputBufferLength)
{
    ODBCStringConverter converter = Make(kEncUtf16Le);
    // The buffer holds a terminated text, so a call that took SQL_NTS as a request to measure it
    // would find a capacity of 3 and write.
    char16_t buffer[4] = {u'x', u'x', u'x', 0};
    bool truncated = false;
    EXPECT_EQ(ThrownKey([&] {
                  converter.ConvertWStringToSQLWCHARString(orvane_wstring(u"abcdef"), buffer, kNts, false, truncated);
              }),
              "ICUConvErrNotRecog");
    // The length has to be refused before the first write, not after it.
    EXPECT_EQ(buffer[0], u'x');
    EXPECT_EQ(ThrownKey([&] {
                  converter.ConvertWStringToSQLWCHARString(orvane_wstring(u"a"), buffer, -5, false, truncated);
              }),
              "ICUConvErrNotRecog");
}

TEST_F(ODBCStringConverterTest, Utf8TargetLeavesOutACharacterThatDoesNotFit)
{
    ODBCStringConverter converter = Make(kEncUtf8);
    const orvane_wstring text(u"ab\u20AC");
    // The text takes 5 bytes and a terminator, so 6 is the first length that fits it whole.
    for (std::int32_t length = 1; length <= 7; ++length)
    {
        char buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        bool truncated = false;
        const std::int32_t n = converter.ConvertWStringToSQLWCHARString(text, buffer, length, true, truncated);
        // Below 6 the terminator takes one byte and the euro sign needs three in one piece. Length
        // 5 leaves 4 bytes, "ab" uses two, and the other two stay unused, so the result is 2.
        const std::int32_t expected = length >= 6 ? 5 : std::min(length - 1, 2);
        EXPECT_EQ(n, expected) << length;
        EXPECT_EQ(truncated, length < 6) << length;
        EXPECT_EQ(buffer[n], '\0') << length;
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), text.GetAsUTF8().substr(0, static_cast<std::size_t>(n)));
    }
    // After a truncation the next call starts clean.
    char buffer[8];
    bool truncated = false;
    EXPECT_EQ(converter.ConvertWStringToSQLWCHARString(orvane_wstring(u"xy"), buffer, 8, true, truncated), 2);
    EXPECT_STREQ(buffer, "xy");
    // The full length of the text in bytes, without the terminator and regardless of any buffer.
    EXPECT_EQ(converter.GetLengthAsSQLWCHARString(text, true), 5);
}

// An unpaired high surrogate at the end of a text gets the target encoding's substitute in that
// text, and the next text converts from a clean state.
TEST_F(ODBCStringConverterTest, UnpairedSurrogateStaysInItsOwnText)
{
    struct Case
    {
        EncodingType encoding;
        std::u16string text;
        std::int32_t capacity; // bytes
        std::string expected;
        bool truncated;
        std::string next; // "AB" converted right after
    };
    // With 4 bytes of UTF-8, 'x' and the terminator leave 2 for a substitute that needs 3, so it
    // is left out. With 4 bytes of UTF-16, 'x' and the terminator use up everything. Latin-1
    // cannot express U+FFFD and gets its own substitute, 0x1A.
    const Case cases[] = {
        {kEncUtf8, u"x\xD800", 16, "x" + Bytes({0xEF, 0xBF, 0xBD}), false, "AB"},
        {kEncUtf8, u"a\xD800" u"b", 16, "a" + Bytes({0xEF, 0xBF, 0xBD}) + "b", false, "AB"},
        {kEncUtf8, u"\xD800", 16, Bytes({0xEF, 0xBF, 0xBD}), false, "AB"},
        // The substitute does not fit: the text is cut before it.
        {kEncUtf8, u"x\xD800", 4, "x", true, "AB"},
        {kEncUtf16Le, u"x\xD800", 16, Bytes({'x', 0, 0xFD, 0xFF}), false, Bytes({'A', 0, 'B', 0})},
        {kEncUtf16Le, u"x\xD800", 4, Bytes({'x', 0}), true, Bytes({'A', 0, 'B', 0})},
        {kEncIso8859_1, u"x\xD800", 16, "x" + Bytes({0x1A}), false, "AB"},
    };
    for (const Case& c : cases)
    {
        ODBCStringConverter converter = Make(c.encoding);
        // The terminator is as wide as the target's code unit, so UTF-16 needs two zero bytes
        // behind the text.
        const std::size_t unit = c.encoding == kEncUtf16Le ? 2 : 1;
        char buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        bool truncated = false;
        const orvane_wstring text(c.text);
        const std::int32_t n = converter.ConvertWStringToSQLWCHARString(text, buffer, c.capacity, true, truncated);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), c.expected) << c.encoding << " " << c.capacity;
        EXPECT_EQ(std::string(buffer + n, unit), std::string(unit, '\0'));
        EXPECT_EQ(truncated, c.truncated);
        // The length function measures the whole text, so it can match the written count only when
        // nothing was cut.
        if (!c.truncated)
        {
            EXPECT_EQ(converter.GetLengthAsSQLWCHARString(text, true), n) << c.encoding;
        }
        std::fill(std::begin(buffer), std::end(buffer), '#');
        // The same converter is used again on purpose: a high surrogate kept from the first text
        // would change or precede "AB" here.
        const std::int32_t m =
            converter.ConvertWStringToSQLWCHARString(orvane_wstring(u"AB"), buffer, 16, true, truncated);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(m)), c.next) << c.encoding;
        EXPECT_FALSE(truncated);
    }
}

TEST_F(ODBCStringConverterTest, ArgumentsToWideStrings)
{
    ODBCStringConverter converter = Make(kEncUtf16Le);
    // The output starts with text so that the null result further down cannot be a leftover of its
    // initial state.
    orvane_wstring out("old");
    converter.ConvertSQLWCHARStringToWString(u"hello", kNts, false, out);
    EXPECT_EQ(Utf8Of(out), "hello");
    converter.ConvertSQLWCHARStringToWString(u"hello", 2, false, out);
    EXPECT_EQ(Utf8Of(out), "he");
    // The same length of 2 now means bytes, which is one UTF-16 unit, so just "h" is read.
    converter.ConvertSQLWCHARStringToWString(u"hello", 2, true, out);
    EXPECT_EQ(Utf8Of(out), "h");
    converter.ConvertSQLWCHARStringToWString(nullptr, 2, true, out);
    EXPECT_TRUE(out.IsNull());
    converter.ConvertSQLCHARStringToWString("narrow", kNts, false, out);
    EXPECT_EQ(Utf8Of(out), "narrow");
    // Length 0 gives an empty text even though the pointer leads to characters.
    converter.ConvertSQLCHARStringToWString("narrow", 0, false, out);
    EXPECT_EQ(Utf8Of(out), "");
    // SQL_NTS and the explicit 10 measure the same text. The bound is 22 UTF-16 units, or 44 bytes
    // when the third argument asks for bytes.
    EXPECT_EQ(converter.GetSQLCHARToSQLWCHARMaxBufferLength("0123456789", kNts, true, true), 44);
    EXPECT_EQ(converter.GetSQLCHARToSQLWCHARMaxBufferLength("0123456789", 10, false, true), 22);
    EXPECT_EQ(ThrownKey([&] { converter.GetSQLCHARToSQLWCHARMaxBufferLength(nullptr, 1, true, true); }),
              "InvalidNullParam");
    // Negative lengths other than SQL_NTS, and capacities beyond 32 bits, are refused, not wrapped.
    for (const std::int32_t length : {-1, -4, INT32_MAX, INT32_MAX / 2})
    {
        EXPECT_EQ(ThrownKey([&] { converter.GetSQLCHARToSQLWCHARMaxBufferLength("abc", length, true, true); }),
                  "TextLengthOutOfRange")
            << length;
    }
    EXPECT_EQ(converter.GetLengthAsSQLWCHARString(orvane_wstring(u"abc"), false), 3);
    // A null string has length 0 here, without an error.
    EXPECT_EQ(converter.GetLengthAsSQLWCHARString(orvane_wstring(), true), 0);
}

TEST_F(ODBCStringConverterTest, Utf32DriverManager)
{
    ODBCStringConverter converter = Make(kEncUtf32Le);
    char32_t buffer[4] = {};
    bool truncated = false;
    // Each character is one unit in UTF-32, so the emoji counts once and the result is 2, where
    // UTF-16 would give 3.
    EXPECT_EQ(converter.ConvertWStringToSQLWCHARString(orvane_wstring(u"a\U0001F600"), buffer, 4, false, truncated), 2);
    EXPECT_FALSE(truncated);
    EXPECT_EQ(buffer[1], U'\U0001F600');
    EXPECT_EQ(buffer[2], 0u);
    // In bytes this is two units of four.
    EXPECT_EQ(converter.GetLengthAsSQLWCHARString(orvane_wstring(u"a\U0001F600"), true), 8);
}

TEST(PlatformCore, OdbcConverterIsCreatedOnceAcrossThreads)
{
    Orvane::Support::Testing::PlatformScope scope;
    IODBCStringConverter* seen[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The threads may all make the first request at the same moment, which is when a second
        // converter could be created. Each writes its own slot of the array, so the slots need no
        // lock.
        threads.emplace_back([&seen, &scope, t] { seen[t] = &scope.Get().GetODBCStringConverter(); });
    }
    for (std::thread& t : threads)
    {
        // The array may be read only after every thread has finished.
        t.join();
    }
    for (IODBCStringConverter* s : seen)
    {
        EXPECT_EQ(s, seen[0]);
    }
    // A second initialization returns the running instance and has to be matched by its own
    // shutdown.
    EXPECT_EQ(Platform::InitializePlatform(), &scope.Get());
    Platform::UninitializePlatform();
    // One shutdown undoes just the second initialization. The platform stays until the scope's
    // destructor makes the last call, so the scope's reference is still valid here.
    EXPECT_EQ(Platform::GetInstance(), &scope.Get());
}
