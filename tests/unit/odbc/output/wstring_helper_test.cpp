// The one text writer: whole characters, a terminator, the cut as a flag and as 01004, buffer
// lengths in bytes or characters, both text forms, and the lengths that reject a write.
#include "../OdbcTestSupport.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/output/OrvaneWStringHelper.h"
#include "odbc/output/OutputValue.h"
#include "support/exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace Orvane::ODBC;
using namespace Orvane::Support;

// Checks how text and its length are written into an application's buffer. DoExtract gets a
// string, a text form and a buffer filled with # marks, and the tests then compare the buffer, the
// truncation flag and the DiagManager, which must agree about a cut. GetOutputLength and
// WriteOutputLength cover the other half: the length reported and the width at which it is stored.
// The fixture's DiagManager keeps its warnings between calls, so a test that loops over cases
// clears it first.
class WStringHelperTest : public testing::Test
{
protected:
    DiagManager m_diag{std::make_shared<OrvaneTest::RecordingMessageSource>(), orvane_wstring(""),
                       orvane_wstring("")};
};

TEST_F(WStringHelperTest, WideOutputKeepsWholeCharactersAndATerminator)
{
    struct Case
    {
        const char16_t* text; // null: a null string
        bool inCharacters;
        // Counts UTF-16 units when inCharacters is true and bytes otherwise, so 4 characters and 8
        // bytes describe the same room for "abc" and its terminator.
        std::int32_t bufferLength;
        const char16_t* written;
        bool truncated;
    };
    const Case cases[] = {
        {u"abc", true, 4, u"abc", false}, // the string and its terminator exactly
        {u"abc", true, 3, u"ab", true},   // one unit short
        {u"abc", false, 8, u"abc", false},
        {u"abc", false, 7, u"ab", true}, // an odd byte is never half a unit
        {u"abc", true, 1, u"", true},
        {u"a\U0001F600", true, 3, u"a", true}, // never half a surrogate pair
        {nullptr, true, 4, u"", false},        // a null string writes an empty one
        {u"", true, 1, u"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bufferLength << (c.inCharacters ? " characters" : " bytes"));
        // A warning left by an earlier cut would make HasWarning true for a case that fits.
        m_diag.Clear();
        char16_t buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        // Starts as the opposite of the expected value, so the check fails if DoExtract leaves the
        // flag unwritten.
        bool truncated = !c.truncated;
        OrvaneWStringHelper::DoExtract(TextForm::kWide, orvane_wstring(c.text), c.inCharacters, buffer,
                                       c.bufferLength, &m_diag, &truncated);
        EXPECT_EQ(std::u16string(buffer), c.written);
        EXPECT_EQ(truncated, c.truncated);
        EXPECT_EQ(m_diag.HasWarning(), c.truncated);
        // Index of the first unit after the terminator: 4 for "abc", 1 for an empty result. The
        // longest expected text is three units, so the index stays inside the eight-unit buffer.
        const std::size_t unitsLeft = std::u16string(c.written).size() + 1;
        EXPECT_EQ(buffer[unitsLeft], u'#'); // nothing past the terminator
    }
}

TEST_F(WStringHelperTest, AZeroLengthBufferGetsNothingAndCountsAsACut)
{
    char16_t buffer[2] = {u'#', u'#'};
    bool truncated = false;
    OrvaneWStringHelper::DoExtract(TextForm::kWide, orvane_wstring("x"), true, buffer, 0, &m_diag, &truncated);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(buffer[0], u'#');
    // Five characters of SQLSTATE and the terminator.
    SQLWCHAR state[6];
    ASSERT_EQ(m_diag.GetDiagRec(1, state, nullptr, nullptr, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(state)), u"01004");
}

TEST_F(WStringHelperTest, ANullBufferReceivesNothingAndIsNoCut)
{
    bool truncated = true;
    // The length of -1 is accepted here because there is no buffer to measure; with a real buffer
    // the same value is rejected.
    OrvaneWStringHelper::DoExtract(TextForm::kWide, orvane_wstring("abc"), true, nullptr, -1, &m_diag, &truncated);
    EXPECT_FALSE(truncated);
    EXPECT_FALSE(m_diag.HasWarning());
}

TEST_F(WStringHelperTest, NegativeBufferLengthsAreRejectedWithoutAWrite)
{
    // SQL_NTS included: it would size the write from whatever the application's buffer holds.
    for (const std::int32_t length : {SQL_NTS, -1, -4, std::numeric_limits<std::int32_t>::min()})
    {
        // Both forms run the same length check, so neither may reach the buffer before it throws.
        for (const TextForm form : {TextForm::kWide, TextForm::kAnsi})
        {
            char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
            try
            {
                OrvaneWStringHelper::DoExtract(form, orvane_wstring("abc"), true, buffer, length, &m_diag, nullptr);
                // Without this line a call that accepted the length would pass the test unnoticed.
                ADD_FAILURE() << length;
            }
            catch (const ErrorException& e)
            {
                EXPECT_EQ(e.GetDiagState(), DIAG_INVALID_STR_OR_BUFFER_LENGTH);
                EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "InvalidStrOrBuffLen");
            }
            EXPECT_EQ(buffer[0], u'#');
        }
    }
}

TEST_F(WStringHelperTest, AnsiOutputCutsOnlyBetweenCharacters)
{
    struct Case
    {
        const char* utf8;
        // For the ANSI form the length counts bytes even though the call passes true for
        // characters: "a" and e acute need 3 bytes plus the terminator, so 4 fits and 3 cuts.
        std::int32_t bufferLength;
        const char* written;
        bool truncated;
    };
    const Case cases[] = {
        {"abc", 4, "abc", false},
        {"abc", 3, "ab", true},
        {"a\xC3\xA9", 4, "a\xC3\xA9", false},
        {"a\xC3\xA9", 3, "a", true},                 // the two bytes of e acute stay together
        {"\xF0\x9F\x98\x80z", 4, "", true},          // so do the four of an emoji
        {"\xF0\x9F\x98\x80z", 5, "\xF0\x9F\x98\x80", true},
        {"", 1, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        char buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        bool truncated = !c.truncated;
        // The expected bytes are UTF-8, so the table relies on UTF-8 being the ANSI encoding. The
        // null DiagManager shows that a cut can be reported through the flag alone.
        OrvaneWStringHelper::DoExtract(TextForm::kAnsi, orvane_wstring::FromUTF8(c.utf8), true, buffer,
                                       c.bufferLength, nullptr, &truncated);
        EXPECT_STREQ(buffer, c.written);
        EXPECT_EQ(truncated, c.truncated);
        // In the case cut to "a" with length 3, this is the third byte: it lay within the buffer's
        // length but had no room for the whole character, and it must stay untouched.
        EXPECT_EQ(buffer[std::strlen(c.written) + 1], '#');
    }
    // The terminator is not counted. The same two characters give 3 bytes as ANSI text, 2 units as
    // wide text and 4 bytes as wide text.
    EXPECT_EQ(OrvaneWStringHelper::GetOutputLength(TextForm::kAnsi, orvane_wstring::FromUTF8("a\xC3\xA9"), true), 3);
    EXPECT_EQ(OrvaneWStringHelper::GetOutputLength(TextForm::kWide, orvane_wstring::FromUTF8("a\xC3\xA9"), true), 2);
    EXPECT_EQ(OrvaneWStringHelper::GetOutputLength(TextForm::kWide, orvane_wstring::FromUTF8("a\xC3\xA9"), false), 4);
    EXPECT_EQ(OrvaneWStringHelper::GetOutputLength(TextForm::kWide, orvane_wstring(), false), 0);
}

TEST(OutputLength, LengthsAreWrittenAtTheirOwnWidthAndClamped)
{
    OrvaneTest::FilledBuffer buffer;
    // 40000 does not fit a 16-bit length. Plain narrowing would turn it negative, so the largest
    // value, 32767, is stored.
    WriteOutputLength(reinterpret_cast<SQLSMALLINT*>(buffer.data()), 40000);
    EXPECT_EQ(buffer.WrittenPrefix(), 2u);
    EXPECT_EQ(buffer.As<SQLSMALLINT>(), 32767);
    OrvaneTest::FilledBuffer wide;
    // This value is 2 to the power 32, whose low 32 bits are zero, so a write that passed through
    // a 32-bit type would store 0.
    WriteOutputLength(reinterpret_cast<SQLLEN*>(wide.data()), 0x100000000LL);
    EXPECT_EQ(wide.WrittenPrefix(), 8u);
    EXPECT_EQ(wide.As<SQLLEN>(), 0x100000000LL);
    WriteOutputLength(static_cast<SQLINTEGER*>(nullptr), 5); // a null pointer is simply skipped
}
} // namespace
