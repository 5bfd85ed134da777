/*
 * Pins the behaviour of the wide string class: null as a state of its own, comparison, editing,
 * tokenizing, raw buffer access and conversion to and from narrow text. Most tests build short
 * strings from narrow or UTF-16 literals and read them back as UTF-8. Two kinds of process-wide
 * state matter: the platform, whose presence selects the conversion path, and the ANSI and driver
 * manager encodings. A test that changes either has to put it back, because the tests share one
 * process.
 */
#include "support/text/orvane_wstring.h"

#include "TextTestSupport.h"
#include "support/text/WStringUtils.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Orvane::Support;
using Orvane::Support::Testing::PlatformScope;
using Orvane::Support::Testing::ThrownKey;

TEST(OrvaneWString, NullIsDistinctFromEmpty)
{
    const orvane_wstring null;
    const orvane_wstring empty(std::string{});
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.GetBuffer(), nullptr);
    EXPECT_EQ(null.GetLength(), 0);
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(null.IsEmpty());
    EXPECT_TRUE(empty.IsEmpty());
    // Both strings have length 0, yet they differ, so code that must tell null from empty has to
    // ask IsNull and not IsEmpty.
    EXPECT_FALSE(null == empty);
    EXPECT_TRUE(null == orvane_wstring());
    EXPECT_TRUE(orvane_wstring(static_cast<const char*>(nullptr)).IsNull());
    EXPECT_TRUE(orvane_wstring(static_cast<const char16_t*>(nullptr)).IsNull());
    // A null pointer wins over the length: the 4 is not used to read anything.
    EXPECT_TRUE(orvane_wstring(static_cast<const void*>(nullptr), 4, kEncUtf8).IsNull());
    EXPECT_TRUE(orvane_wstring("").GetAsUTF8().empty());
    EXPECT_FALSE(orvane_wstring("").IsNull());
}

TEST(OrvaneWString, ConcatenationTreatsNullAsAbsent)
{
    const orvane_wstring null;
    const orvane_wstring abc(u"abc");
    // Only null plus null stays null; one operand with text is enough to make the result that
    // text.
    EXPECT_TRUE((null + null).IsNull());
    EXPECT_EQ((null + abc).GetAsWString(), u"abc");
    EXPECT_EQ((abc + null).GetAsWString(), u"abc");
    EXPECT_EQ((abc + abc).GetAsWString(), u"abcabc");
    EXPECT_EQ(("x" + abc).GetAsUTF8(), "xabc");
    EXPECT_EQ((u"y" + abc).GetAsUTF8(), "yabc");
    orvane_wstring target(abc);
    target += null;
    EXPECT_EQ(target.GetAsUTF8(), "abc");
    orvane_wstring fromNull;
    fromNull += abc;
    EXPECT_EQ(fromNull, abc);
}

TEST(OrvaneWString, CompareOrdersNullFirstAndFoldsCase)
{
    const orvane_wstring null;
    const orvane_wstring upper("ABC");
    const orvane_wstring lower("abc");
    EXPECT_EQ(null.Compare(upper, true), -1);
    EXPECT_EQ(upper.Compare(null, true), 1);
    EXPECT_EQ(null.Compare(null, false), 0);
    // The case-sensitive order follows the character codes: 'A' is 0x41 and 'a' is 0x61, so the
    // upper-case text comes first.
    EXPECT_EQ(upper.Compare(lower, true), -1);
    EXPECT_EQ(upper.Compare(lower, false), 0);
    EXPECT_TRUE(upper.IsEqual(lower, false));
    EXPECT_FALSE(upper.IsEqual(lower, true));
    EXPECT_FALSE(null.IsEqual(lower, false));
    EXPECT_TRUE(lower.StartsWith("ab"));
    EXPECT_FALSE(lower.StartsWith(null));
    // Even the empty prefix does not match a null string, although every non-null text starts with
    // it.
    EXPECT_FALSE(null.StartsWith(""));
}

// The same text, built before the platform starts (ICU's code-page conversion) and after it
// (the converter and its kernels), reads the same.
TEST(OrvaneWString, FallbackAndPlatformConversionsAgree)
{
    const std::string utf8 = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    // The first half needs the fallback path, so no earlier test may have left the platform
    // running.
    ASSERT_EQ(Platform::GetInstance(), nullptr);
    const orvane_wstring before(utf8);
    // Latin-1 has neither the euro sign nor the emoji, so comparing this result later also checks
    // that both paths put the same substitutes in their place.
    const std::string iso = before.GetAsString(kEncIso8859_1);
    const std::string be = before.GetAsString(kEncUtf16Be);
    PlatformScope platform;
    const orvane_wstring after(utf8);
    EXPECT_EQ(before, after);
    EXPECT_EQ(after.GetAsUTF8(), utf8);
    EXPECT_EQ(after.GetAsString(kEncIso8859_1), iso);
    EXPECT_EQ(after.GetAsString(kEncUtf16Be), be);
    // Length counts UTF-16 units: seven for the characters up to the second space, then two for
    // the emoji. Index 7 is therefore its high surrogate, and Char32At joins the pair into one
    // code point.
    EXPECT_EQ(after.GetLength(), 9);
    EXPECT_EQ(after.Char32At(7), 0x1F600);
    EXPECT_EQ(orvane_wstring(be.data(), static_cast<std::int32_t>(be.size()), kEncUtf16Be), after);
}

TEST(OrvaneWString, AssignmentKeepsNullAndText)
{
    orvane_wstring s("abc");
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsNull());
    s = std::string("de");
    EXPECT_EQ(s.GetAsUTF8(), "de");
    s = u"fg";
    EXPECT_EQ(s.GetAsUTF8(), "fg");
    s = orvane_wstring();
    EXPECT_TRUE(s.IsNull());
    orvane_wstring moved("xy");
    orvane_wstring to(std::move(moved));
    // Moving from a string leaves it null, not empty, and this state is relied on here after the
    // move.
    EXPECT_TRUE(moved.IsNull());
    EXPECT_EQ(to.GetAsUTF8(), "xy");
}

TEST(OrvaneWString, EditingOperations)
{
    // Tabs count as blanks as well as spaces, and each trim touches its own end only.
    orvane_wstring s("  a-b-c \t");
    s.TrimTrailingBlanks();
    EXPECT_EQ(s.GetAsUTF8(), "  a-b-c");
    s.TrimLeadingBlanks();
    EXPECT_EQ(s.GetAsUTF8(), "a-b-c");
    s.Replace("-", "+");
    EXPECT_EQ(s.GetAsUTF8(), "a+b+c");
    EXPECT_EQ(s.Find("+"), 1);
    // The search starts at index 2, past the match at 1, and the result still counts from the
    // start of the string.
    EXPECT_EQ(s.Find("+", 2), 3);
    EXPECT_EQ(s.Find("z"), -1);
    EXPECT_EQ(s.Find(orvane_wstring()), -1);
    EXPECT_EQ(s.Substr(2, 1).GetAsUTF8(), "b");
    EXPECT_EQ(s.Substr(2).GetAsUTF8(), "b+c");
    // A start past the end gives an empty string, while any range of a null string stays null.
    EXPECT_EQ(s.Substr(10, 5).GetAsUTF8(), "");
    EXPECT_TRUE(orvane_wstring().Substr(0, 1).IsNull());
    s.ToUpper();
    EXPECT_EQ(s.GetAsUTF8(), "A+B+C");
    orvane_wstring spaced(" \n x \r");
    spaced.Trim();
    EXPECT_EQ(spaced.GetAsUTF8(), "x");
    orvane_wstring empty("");
    empty.TrimTrailingBlanks();
    // Trimming must not turn an empty string into a null one, nor may editing give a null string
    // text.
    EXPECT_FALSE(empty.IsNull());
    orvane_wstring null;
    null.Trim();
    null.Replace("a", "b");
    EXPECT_TRUE(null.IsNull());
}

TEST(OrvaneWString, RegexReplace)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        // The top bit limits the call to the first match, as the second case shows: "abcabc"
        // becomes "xabc" instead of "xx".
        std::int32_t flags;
        const char* expected;
    };
    const Case cases[] = {
        {"abcabc", "a.c", "x", 0, "xx"},
        {"abcabc", "a.c", "x", static_cast<std::int32_t>(0x80000000u), "xabc"},
        {"ABCabc", "abc", "x", 0x02, "xx"},
        {"ABCabc", "abc", "x", 0x01, "ABCx"}, // bits outside 0x2E do not reach ICU
        {"key=value", "(\\w+)=(\\w+)", "$2=$1", 0, "value=key"},
    };
    for (const Case& c : cases)
    {
        orvane_wstring s(c.text);
        s.RegexReplace(c.pattern, c.replacement, c.flags);
        EXPECT_EQ(s.GetAsUTF8(), c.expected) << c.text << " " << c.pattern;
    }
    orvane_wstring s("abc");
    EXPECT_EQ(ThrownKey([&] { s.RegexReplace("a(b", "x", 0); }), "ICURegexError");
    // The unclosed group makes the pattern fail to compile, and the text must survive the failed
    // call unchanged.
    EXPECT_EQ(s.GetAsUTF8(), "abc");
    // ThrownKey hands back just the key, so the call is repeated here to reach the parameters, the
    // state and the component of the exception.
    try
    {
        s.RegexReplace("a(b", "x", 0);
    }
    catch (const ErrorException& e)
    {
        ASSERT_EQ(e.GetMessageParameters().size(), 1u);
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "a(b");
        EXPECT_EQ(e.GetDiagState(), DIAG_GENERAL_ERROR);
        EXPECT_EQ(e.GetComponentId(), SUPPORT_ERROR);
    }
}

// Collects all tokens of a text. GetNextToken moves the position past the delimiter it found and
// sets it to -1 with the last token, so the loop stores that token before it stops. A null token
// is recorded as "<null>" to keep it apart from an empty one.
std::vector<std::string> Tokens(const char* text, const char* delimiter)
{
    std::vector<std::string> out;
    const orvane_wstring s(text);
    std::int32_t position = 0;
    while (position != -1)
    {
        const orvane_wstring token = s.GetNextToken(position, delimiter);
        out.push_back(token.IsNull() ? "<null>" : token.GetAsUTF8());
    }
    return out;
}

TEST(OrvaneWString, GetNextToken)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Tokens("a,b,,c", ","), (V{"a", "b", "", "c"}));
    // Nothing follows the last comma, so the final token is null, whereas the gap between two
    // commas above is an empty token.
    EXPECT_EQ(Tokens("a,b,", ","), (V{"a", "b", "<null>"}));
    // A backslash directly before the delimiter is dropped and the delimiter stays in the token,
    // so this text has two tokens, not three.
    EXPECT_EQ(Tokens("a\\,b,c", ","), (V{"a,b", "c"}));
    EXPECT_EQ(Tokens("a\\,b\\,c", ","), (V{"a,b,c"}));
    // A backslash earlier in the token does not escape a later delimiter.
    EXPECT_EQ(Tokens("a\\b,c", ","), (V{"a\\b", "c"}));
    EXPECT_EQ(Tokens("a::b", "::"), (V{"a", "b"}));
    EXPECT_EQ(Tokens("a\\,", ","), (V{"a,"}));
    std::int32_t position = 0;
    EXPECT_TRUE(orvane_wstring().GetNextToken(position, ",").IsNull());
    // A null string also ends the walk, so a loop that waits for -1 terminates.
    EXPECT_EQ(position, -1);
}

TEST(OrvaneWString, AcquireAndReleaseBuffer)
{
    orvane_wstring s;
    char16_t* buffer = s.AcquireBuffer(10);
    buffer[0] = u'h';
    buffer[1] = u'i';
    buffer[2] = 0;
    s.ReleaseBuffer(-3); // SQL_NTS
    EXPECT_EQ(s.GetAsUTF8(), "hi");
    s.AcquireBuffer(4);
    // The length is in bytes: 3 bytes hold one whole UTF-16 unit and half of another, so one unit
    // remains.
    s.ReleaseBuffer(3); // an odd last byte is not part of the text
    EXPECT_EQ(s.GetLength(), 1);
    orvane_wstring null;
    null.ReleaseBuffer(4);
    EXPECT_TRUE(null.IsNull());
}

TEST(OrvaneWString, ProcessEncodings)
{
    const EncodingType ansi = orvane_wstring::GetAnsiEncoding();
    // This setting decides how narrow literals are read: under Latin-1 the single byte 0xE9 is a
    // whole character, which UTF-8 would not accept. The saved value is put back below for the
    // tests that follow.
    orvane_wstring::InitializeAnsiEncoding(kEncIso8859_1);
    EXPECT_EQ(orvane_wstring("\xE9").GetAsWString(), u"\u00E9");
    EXPECT_EQ(orvane_wstring(u"\u00E9").GetAsAnsiString(), "\xE9");
    // The C locale's ASCII means UTF-8.
    orvane_wstring::InitializeAnsiEncoding(kEncInvalid);
    EXPECT_EQ(orvane_wstring::GetAnsiEncoding(), kEncUtf8);
    orvane_wstring::InitializeAnsiEncoding(ansi);
    const EncodingType dm = orvane_wstring::GetDriverManagerEncoding();
    orvane_wstring::SetDriverManagerEncoding(kEncUtf16Le);
    EXPECT_EQ(orvane_wstring::GetDriverManagerEncoding(), kEncUtf16Le);
    orvane_wstring::SetDriverManagerEncoding(dm);
}

TEST(OrvaneWString, HashAndOrderFollowEquality)
{
    const std::hash<orvane_wstring> hash;
    // Strings that compare equal must hash alike whichever constructor built them, or lookups in
    // hashed containers would miss.
    EXPECT_EQ(hash(orvane_wstring("k")), hash(orvane_wstring(u"k")));
    EXPECT_TRUE(orvane_wstring() < orvane_wstring(""));
    EXPECT_TRUE(orvane_wstring("a") < orvane_wstring("b"));
}
