/*
 * Checks the encoding tables and helpers against ICU itself as well as against fixed values.
 * Encoding values run from 0 to kEncodingCount - 1, so two tests walk that whole range and open an
 * ICU converter for each canonical name, while the others pin chosen names, numbers and sizes.
 * Bare numbers in the case tables are encoding values too, so renumbering the enumeration breaks
 * them.
 */
#include "support/text/EncodingType.h"
#include "support/text/EncodingUtils.h"
#include "support/text/icu/ICUUtils.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

using namespace Orvane::Support;
using Orvane::Support::Testing::ThrownKey;

TEST(EncodingType, EveryCanonicalNameOpensInIcu)
{
    for (std::int32_t e = 0; e < kEncodingCount; ++e)
    {
        const char* name = GetCanonicalEncodingName(static_cast<EncodingType>(e));
        ASSERT_NE(name, nullptr) << e;
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(name, &status);
        EXPECT_NE(converter, nullptr) << e << " " << name;
        // An ambiguous alias still opens a usable converter, so that warning is accepted; any
        // other status fails the test.
        EXPECT_TRUE(status == U_ZERO_ERROR || status == U_AMBIGUOUS_ALIAS_WARNING) << name << u_errorName(status);
        ucnv_close(converter);
    }
    EXPECT_EQ(GetCanonicalEncodingName(kEncInvalid), nullptr);
    // kEncodingCount is one past the last value, so it has no name, just as kEncInvalid has none.
    EXPECT_EQ(GetCanonicalEncodingName(static_cast<EncodingType>(kEncodingCount)), nullptr);
    EXPECT_STREQ(GetCanonicalEncodingName(kEncUtf8), "UTF-8");
    EXPECT_STREQ(GetCanonicalEncodingName(kEncIso8859_1), "latin1");
    EXPECT_STREQ(GetCanonicalEncodingName(kEncIbm5348), "ibm-5348");
    EXPECT_STREQ(GetCanonicalEncodingName(kEncIbm868), "IBM868");
}

TEST(ICUUtils, NameMapHoldsCanonicalNamesAndAliases)
{
    const auto& map = ICUUtils::GetEncodingNameMap();
    // The exact size catches an entry gained or lost, so a deliberate change to the names or
    // aliases has to update it.
    EXPECT_EQ(map.size(), 131u);
    EXPECT_EQ(map.at("LATIN1"), kEncIso8859_1);
    EXPECT_EQ(map.at("SHIFT-JIS"), 18);
    EXPECT_EQ(map.at("WINDOWS-950"), 115);
    EXPECT_EQ(map.at("ISO_2022,LOCALE=JA,VERSION=1"), 17);
}

TEST(ICUUtils, GetEncodingEnumResolvesNamesThroughAliases)
{
    struct Case
    {
        const char* name;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"utf-8", 0}, {"Shift-JIS", 18}, {"ISO-8859-1", 5}, {"UTF-16le", 1}, {"cp1252", 6},
        {"ANSI_X3.4-1968", 7}, {"iso-2022-jp", 24}, {"IBM037", 41}, {"ebcdic-cp-us", 41},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ICUUtils::GetEncodingEnum(c.name), c.expected) << c.name;
    }
    // Windows' name of code page 1252 resolves to the listed name ICU gives first.
    const EncodingType windows = ICUUtils::GetEncodingEnum("windows-1252");
    EXPECT_TRUE(windows == kEncCp1252 || windows == kEncIbm5348);
    EXPECT_EQ(ThrownKey([] { ICUUtils::GetEncodingEnum("no-such-encoding"); }), "EncodingNotRecog");
    // This lookup reports an unknown name through its return value, where GetEncodingEnum throws
    // for the same name.
    EXPECT_EQ(ICUUtils::LookUpEncodingName("no-such-encoding"), kEncInvalid);
}

TEST(EncodingUtils, CodeUnitSizes)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1}, {1, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 1}, {118, 1}};
    for (const auto& [encoding, size] : cases)
    {
        EXPECT_EQ(EncodingUtils::GetCodeUnitSize(static_cast<EncodingType>(encoding)), size) << encoding;
    }
}

TEST(EncodingUtils, MaxCodeUnitsPerChar)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 4}, {1, 2}, {3, 1}, {16, 2}, {84, 1}, {89, 2}, {18, 2}, {41, 1},
        // Stateful and multi-byte code pages take what ICU reports as their largest character.
        {17, 6}, {19, 3}, {22, 8}, {27, 8}, {67, 4},
    };
    for (const auto& [encoding, units] : cases)
    {
        EXPECT_EQ(EncodingUtils::GetMaxCodeUnitsPerChar(static_cast<EncodingType>(encoding)), units) << encoding;
    }
    // Never fewer bytes per character than ICU can write for one code unit.
    for (std::int32_t e = 0; e < kEncodingCount; ++e)
    {
        const auto encoding = static_cast<EncodingType>(e);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(GetCanonicalEncodingName(encoding), &status);
        // ICU counts bytes and the helper counts code units, so the product is what compares:
        // UTF-16 gives 2 * 2 = 4 bytes.
        EXPECT_GE(EncodingUtils::GetMaxCodeUnitsPerChar(encoding) * EncodingUtils::GetCodeUnitSize(encoding),
                  ucnv_getMaxCharSize(converter))
            << e;
        ucnv_close(converter);
    }
}

TEST(EncodingUtils, NulTerminatedLengthCountsWholeUnits)
{
    // The bytes at offsets 3 and 4 are both zero but belong to different units, U+0100 and the
    // terminator. A search that ignored unit boundaries would stop at 3 instead of 4.
    const char utf16be[] = {0, 'a', 0x01, 0, 0, 0};
    EXPECT_EQ(EncodingUtils::GetNulTerminatedLength(utf16be, kEncUtf16Be), 4);
    const char utf32[] = {'a', 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(EncodingUtils::GetNulTerminatedLength(utf32, kEncUtf32Le), 4);
    EXPECT_EQ(EncodingUtils::GetNulTerminatedLength("abc", kEncUtf8), 3);
}
