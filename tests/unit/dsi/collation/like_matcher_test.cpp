// LIKE matching of the binary collation, as a table: wildcards, retries, trailing blanks, escapes,
// and code units wider than a byte, where matches may only start on a unit.
#include "../ThrownError.h"
#include "dsi/collation/DSIBinaryCollation.h"
#include "dsi/collation/ILikeMatcher.h"
#include "support/exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvane;
using OrvaneTest::ThrownError;
using Support::EncodingType;

namespace
{
// Runs tables of LIKE patterns through the matcher of the binary collation. Encode turns the
// UTF-16 text of a case into the encoding under test, Compile builds a matcher from pattern and
// escape, and ExpectCases matches the value and compares the answer. Bad escapes are reported
// while the pattern is compiled, before there is a value, so the tests for refused patterns stop
// at Compile.
std::string Encode(const std::u16string& text, EncodingType encoding)
{
    return Support::orvane_wstring(text).GetAsString(encoding);
}

// Pattern and escape lengths are in bytes, and an empty escape means that the pattern has none.
std::unique_ptr<DSI::ILikeMatcher> Compile(const std::string& pattern, const std::string& escape, EncodingType encoding)
{
    return DSI::DSIBinaryCollation::GetInstance()->CreateLikeMatcher(
        pattern.data(), static_cast<std::int32_t>(pattern.size()), escape.data(),
        static_cast<std::int32_t>(escape.size()), encoding);
}

// The escape stands last and has a default, so that cases without one can leave it out.
struct LikeCase
{
    std::u16string pattern;
    std::u16string value;
    bool matches;
    std::u16string escape = u"";
};

void ExpectCases(const std::vector<LikeCase>& cases, EncodingType encoding)
{
    for (const LikeCase& c : cases)
    {
        const std::string pattern = Encode(c.pattern, encoding);
        const std::string value = Encode(c.value, encoding);
        // The encoded escape is a temporary that is gone before Match runs, so a matcher must not
        // keep a pointer to it.
        auto matcher = Compile(pattern, Encode(c.escape, encoding), encoding);
        EXPECT_EQ(matcher->Match(value.data(), static_cast<std::int32_t>(value.size())), c.matches)
            << "encoding " << encoding << ": '" << Support::orvane_wstring(c.value).GetAsUTF8() << "' LIKE '"
            << Support::orvane_wstring(c.pattern).GetAsUTF8() << "'";
    }
}
} // namespace

TEST(DSIBinaryLikeMatcherTest, OneByteUnits)
{
    // An underscore needs a unit to take, so "a_" fails on "a", but a trailing blank will do, as
    // in "a__" on two blanks. In "%a_b" on "xaayb" the a at 1 leads to y where b is wanted, and
    // the a at 2 then fits. "%in%in" finds both in "spinnin", at 2 and 5, while "spinning" has a g
    // left over and "spin" holds just one.
    ExpectCases(
        {
            {u"", u"", true},
            {u"", u"   ", true},
            {u"", u"a", false},
            {u"a%", u"abc", true},
            {u"%c", u"abc", true},
            {u"%b%", u"abc", true},
            {u"a_c", u"abc", true},
            {u"abc", u"abc", true},
            {u"%c", u"abc  ", true},
            {u"%c", u"abcx", false},
            {u"a_", u"ab", true},
            {u"a_", u"a", false},
            {u"a__", u"a  ", true},
            {u"a__", u"a", false},
            {u"%a_", u"aab", true},
            {u"%a_b", u"xaayb", true}, // the second a is found on a retry
            {u"%a_b", u"xaayc", false},
            {u"ab ", u"ab\t", true}, // literals compare without trailing blanks
            {u"ab ", u"abx", false},
            {u"%%a", u"xya", true},
            {u"%a", u"xya", true},
            {u"%%a", u"xyb", false},
            {u"%_", u"", false},
            {u"%_", u"q", true},
            {u"_%", u"q", true},
            {u"_%", u"", false},
            {u"%", u"", true},
            {u"%", u"anything", true},
            {u"EMP%", u"EMPLOYEE", true},
            {u"EMP%", u"DEPT", false},
            {u"%in%in", u"spinning in", true},
            {u"%in%in", u"spinnin", true},
            {u"%in%in", u"spinning", false},
            {u"%in%in", u"spin", false},
            {u"a%b%c", u"axxbyyc", true},
            {u"a%b%c", u"axxcyyb", false},
            {u"_b%", u"abba", true},
        },
        Support::kEncUtf8);
}

TEST(DSIBinaryLikeMatcherTest, Escapes)
{
    // Backslashes are doubled for C++: the third pattern is an escaped backslash followed by an
    // escaped percent sign and matches the text a\%. In "%\\%" the first percent sign is still a
    // wildcard and the second a literal, so "100" without the sign fails.
    ExpectCases(
        {
            {u"a\\%", u"a%", true, u"\\"},
            {u"a\\%", u"ab", false, u"\\"},
            {u"a\\\\\\%", u"a\\%", true, u"\\"},
            {u"a\\_b", u"a_b", true, u"\\"},
            {u"a\\_b", u"axb", false, u"\\"},
            {u"%\\%", u"100%", true, u"\\"},
            {u"%\\%", u"100", false, u"\\"},
            {u"a!%b%", u"a%bcd", true, u"!"},
            {u"a%", u"abc", true, u""}, // no escape at all
        },
        Support::kEncUtf8);

    // The first three are refused for the escape itself, though the pattern "a" does not use it:
    // it may be neither wildcard nor longer than one unit. The last two have a valid escape that
    // stands at the end of the pattern or before an ordinary character.
    const struct
    {
        std::u16string pattern;
        std::u16string escape;
        const char* error;
    } refused[] = {
        {u"a", u"%", "InvalidEscapeChar:%"},
        {u"a", u"_", "InvalidEscapeChar:_"},
        {u"a", u"\\\\", "InvalidEscapeChar:\\\\"},
        {u"a\\", u"\\", "InvalidEscapeSequence"},
        {u"a\\b", u"\\", "InvalidEscapeSequence"},
    };
    for (const auto& r : refused)
    {
        EXPECT_EQ(ThrownError([&] { Compile(Encode(r.pattern, Support::kEncUtf8), Encode(r.escape, Support::kEncUtf8),
                                            Support::kEncUtf8); }),
                  r.error);
    }
    try
    {
        Compile("a\\", "\\", Support::kEncUtf8);
        // Reached if Compile does not throw; without it the test would pass with nothing checked.
        ADD_FAILURE();
    }
    catch (const Support::ErrorException& e)
    {
        // The diagnostic state is checked on the exception itself, as the texts compared above do
        // not show it.
        EXPECT_EQ(e.GetDiagState(), Support::DIAG_INVALID_ESC_SQNCE);
    }
}

TEST(DSIBinaryLikeMatcherTest, WideUnits)
{
    // An underscore takes one unit, not one byte: "a__" fails on two units although they fill at
    // least four bytes.
    const std::vector<LikeCase> cases = {
        {u"a_c", u"abc", true},
        {u"a_", u"a\u6771", true},
        {u"a__", u"a\u6771", false},
        {u"%c", u"abc  ", true},
        {u"\u6771%", u"\u6771\u4EAC", true},
        {u"%\u4EAC", u"\u6771\u4EAC", true},
        // The code units 41 00 of A stand at an odd offset in U+4140 U+0100; no unit is an A.
        {u"%A%", u"\u4140\u0100", false},
        {u"%A%", u"\u4100A", true},
        {u"_A", u"\u4140\u0100", false},
        {u"%\u0141", u"\u4100\u0041", false},
        // The escape's bytes 5C 00 straddle the units of U+5C41 U+4100: no escape there.
        {u"\u5C41\u4100", u"\u5C41\u4100", true, u"\\"},
        {u"\u5C41\\%", u"\u5C41%", true, u"\\"},
    };
    // The characters used lie below U+10000 and take one unit in each of these encodings, so the
    // same answers must hold for both byte orders and for four-byte units. The byte values quoted
    // in the table are those of UTF-16LE.
    for (EncodingType encoding : {Support::kEncUtf16Le, Support::kEncUtf16Be, Support::kEncUtf32Le})
    {
        ExpectCases(cases, encoding);
    }
    // The escape must be exactly one unit of the encoding; its bytes are shown as text of the
    // encoding, not read as narrow text.
    EXPECT_EQ(ThrownError([&] {
                  // Two units make four bytes; a check for more than one byte would also refuse
                  // the valid escapes in the table.
                  Compile(Encode(u"a", Support::kEncUtf16Le), Encode(u"!!", Support::kEncUtf16Le), Support::kEncUtf16Le);
              }),
              "InvalidEscapeChar:!!");
    EXPECT_EQ(ThrownError([&] {
                  // The wildcard has to be recognised as a whole unit, here 25 00.
                  Compile(Encode(u"a", Support::kEncUtf16Le), Encode(u"%", Support::kEncUtf16Le), Support::kEncUtf16Le);
              }),
              "InvalidEscapeChar:%");
    EXPECT_EQ(ThrownError([&] {
                  // The escape is the last unit of the pattern and has nothing to escape.
                  Compile(Encode(u"a\\", Support::kEncUtf16Le), Encode(u"\\", Support::kEncUtf16Le), Support::kEncUtf16Le);
              }),
              "InvalidEscapeSequence");
}
