/*
 * Pins the edge cases of the text helpers for two string kinds: quoting and joining of
 * orvane_wstring values, and case, trim and escape work on std::string. The orvane_wstring results
 * are compared as UTF-8, with separate null checks where null and empty must differ.
 */
#include "support/text/NarrowStringUtils.h"
#include "support/text/WStringUtils.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Orvane::Support;

TEST(WStringUtils, QuoteEscapesOnlyDoubleQuotes)
{
    EXPECT_EQ(QuoteWString("say \"hi\"").GetAsUTF8(), "\"say \\\"hi\\\"\"");
    // A backslash passes through undoubled, so the text only gains its outer quotes.
    EXPECT_EQ(QuoteWString("a\\b").GetAsUTF8(), "\"a\\b\"");
    EXPECT_EQ(QuoteWString(orvane_wstring()).GetAsUTF8(), "\"\"");
}

TEST(WStringUtils, JoinCountsNullAsEmpty)
{
    const std::vector<orvane_wstring> parts{"a", orvane_wstring(), "c"};
    EXPECT_EQ(JoinWStrings(", ", parts.begin(), parts.end()).GetAsUTF8(), "a, , c");
    EXPECT_EQ(JoinWStrings(orvane_wstring(), parts.begin(), parts.end()).GetAsUTF8(), "ac");
    // An empty range joins to null, whereas two null parts with a null separator join to a string
    // that is empty but not null.
    EXPECT_TRUE(JoinWStrings(",", parts.begin(), parts.begin()).IsNull());
    const std::vector<orvane_wstring> empties{orvane_wstring(), orvane_wstring()};
    const orvane_wstring joined = JoinWStrings(orvane_wstring(), empties.begin(), empties.end());
    EXPECT_FALSE(joined.IsNull());
    EXPECT_TRUE(joined.IsEmpty());
}

TEST(NarrowStringUtils, CaseAndTrimHelpers)
{
    EXPECT_TRUE(StringStartsWithNoCase("Driver=x", "DRIVER"));
    EXPECT_FALSE(StringStartsWithNoCase("Dr", "DRIVER"));
    EXPECT_TRUE(StringEqualsNoCase("UTF-8", "utf-8"));
    EXPECT_FALSE(StringEqualsNoCase("UTF-8", "utf-16"));
    std::string text("a-b-c");
    StringRemoveAll(text, '-');
    EXPECT_EQ(text, "abc");
    // The explicit length 3 keeps the embedded NUL, which comes out as a backslash and a 0, four
    // characters in total.
    EXPECT_EQ(StringEscapeNulls(std::string("a\0b", 3)), "a\\0b");
    StringToUpper(text);
    EXPECT_EQ(text, "ABC");
    StringToLower(text);
    EXPECT_EQ(text, "abc");
    std::string padded("x \t\r\n\v\f");
    StringTrimRight(padded);
    EXPECT_EQ(padded, "x");
    std::string blanks(" \n");
    StringTrimRight(blanks);
    EXPECT_EQ(blanks, "");
}
