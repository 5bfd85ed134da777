/*
 * Pins down how a null orvane_wstring differs from an empty one: both report being empty, yet they
 * compare unequal, and joining text with null leaves the text unchanged.
 */
#include "support/platform/orvane_wstring.h"

#include <gtest/gtest.h>

using Orvane::Support::orvane_wstring;

TEST(OrvaneWString, NullIsDistinctFromEmpty)
{
    const orvane_wstring null;
    const orvane_wstring empty(std::string{});
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.GetBuffer(), nullptr);
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(null.IsEmpty());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(null == empty);
    EXPECT_TRUE(null == orvane_wstring());
    // The casts pick the constructor, since a bare nullptr would suit either pointer type.
    EXPECT_TRUE(orvane_wstring(static_cast<const char*>(nullptr)).IsNull());
    EXPECT_TRUE(orvane_wstring(static_cast<const char16_t*>(nullptr)).IsNull());
}

TEST(OrvaneWString, ConcatenationTreatsNullAsAbsent)
{
    const orvane_wstring null;
    const orvane_wstring abc(u"abc");
    EXPECT_TRUE((null + null).IsNull());
    EXPECT_EQ((null + abc).GetAsWString(), u"abc");
    EXPECT_EQ((abc + null).GetAsWString(), u"abc");
    orvane_wstring target(abc);
    target += null;
    EXPECT_EQ(target.GetAsUTF8(), "abc");
}
