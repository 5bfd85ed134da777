/*
 * Checks how many bytes are left once trailing spaces and tabs are cut from text in a given
 * encoding. The table test gets its trimmer from CreateTrailingBlankTrimmer, so it covers the
 * choice by encoding as well, while the second test builds trimmers directly to pin null, empty
 * and too-short input.
 */
#include "support/text/TrailingBlankTrimmer.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

using namespace Orvane::Support;
using Orvane::Support::Testing::Bytes;

namespace
{
std::int32_t TrimmedLength(EncodingType encoding, const std::string& text)
{
    // Declared before the trimmer, so it is destroyed after it.
    Orvane::Support::Testing::PlatformScope platform;
    const auto trimmer = CreateTrailingBlankTrimmer(encoding);
    return trimmer->Trim(text.data(), static_cast<std::int32_t>(text.size())).second;
}
} // namespace

TEST(TrailingBlankTrimmer, TrimsBlanksInEachEncoding)
{
    struct Case
    {
        EncodingType encoding;
        std::string text;
        std::int32_t expected;
    };
    // Lengths are in bytes and only whole units count: the 9-byte UTF-32BE text is treated as 8
    // bytes, loses its 4-byte tab and leaves 4. In the EUC-JP text the two-byte character after x
    // stays, so 1 + 2 = 3.
    const Case cases[] = {
        {kEncUtf8, "ab \t ", 2},
        {kEncUtf8, "   ", 0},
        {kEncUtf16Le, Bytes({'a', 0, ' ', 0, '\t', 0}), 2},
        {kEncUtf16Le, Bytes({'a', 0, ' ', 0, '\t', 0, ' '}), 2}, // 7 bytes: works on 6
        {kEncUtf16Le, Bytes({0, ' ', 'a', 0}), 4},               // U+2000 is not a blank
        {kEncUtf16Be, Bytes({0, 'a', 0, ' '}), 2},
        {kEncUtf32Le, Bytes({'a', 0, 0, 0, ' ', 0, 0, 0}), 4},
        {kEncUtf32Be, Bytes({0, 0, 0, 'a', 0, 0, 0, '\t', 0}), 4},
        {kEncIbm037, Bytes({0xC1, 0x40, 0x05, 0x40}), 1},  // EBCDIC space 0x40 and tab 0x05
        {kEncIbm037, Bytes({0xC1, 0x20}), 2},              // 0x20 is no blank in EBCDIC
        {static_cast<EncodingType>(19), "x\xA4\xA2  ", 3}, // EUC-JP
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TrimmedLength(c.encoding, c.text), c.expected) << c.encoding << testing::PrintToString(c.text);
    }
}

TEST(TrailingBlankTrimmer, NullAndEmptyInput)
{
    Orvane::Support::Testing::PlatformScope platform;
    const std::string spaces = "  ";
    SingleByteBlankTrimmer single;
    // An all-blank text keeps its start pointer and gets length 0.
    EXPECT_EQ(single.Trim(spaces.data(), 2), std::make_pair(static_cast<const void*>(spaces.data()), 0));
    EXPECT_EQ(single.Trim(nullptr, 5).first, nullptr);
    Utf16LEBlankTrimmer wide;
    // One byte cannot hold a UTF-16 unit, so the usable length is 0.
    EXPECT_EQ(wide.Trim(spaces.data(), 1).second, 0);
    ConvertingBlankTrimmer converting(kEncIbm037);
    EXPECT_EQ(converting.Trim(spaces.data(), 0), std::make_pair(static_cast<const void*>(spaces.data()), 0));
    EXPECT_EQ(converting.Trim(nullptr, 3).second, 0);
}
