// Piecewise copies into typed values, in one encoding and across encodings, and the hexadecimal
// helpers.
#include "../ThrownError.h"
#include "dsi/results/DSITypeUtilities.h"
#include "support/OdbcTypes.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace Orvane;
using DSI::DSITypeUtilities;
using OrvaneTest::ThrownError;
using Support::EncodingType;

namespace
{
// A variable-length value whose metadata names the encoding it wants.
struct Target
{
    explicit Target(EncodingType encoding, std::int16_t type = SQL_WVARCHAR)
    {
        Support::SqlTypeMetadataFactory::SetupStandardMetadata(metadata, type, false, false);
        // The encoding goes in after the standard set-up, so the caller's choice is what the
        // metadata ends with, whatever the set-up put there for the type.
        metadata.SetEncoding(encoding);
    }
    // Takes the length from the value and not from a terminator, because UTF-16 and UTF-32 text
    // has zero bytes inside it.
    std::string Bytes() { return std::string(static_cast<const char*>(data.GetBuffer()), static_cast<std::size_t>(data.GetLength())); }

    // Declared before data, whose initializer takes its address: members are built in this order
    // and destroyed in reverse, so the metadata outlives the value.
    Support::SqlTypeMetadata metadata;
    Support::SqlVarLengthOwnedType data{&metadata};
};

// Gives the expected bytes by converting the whole text in one step, with no offset or maximum
// involved.
std::string Encode(const std::u16string& text, EncodingType encoding)
{
    return Support::orvane_wstring(text).GetAsString(encoding);
}

// Reads the whole text with pieces of random maxima and returns what came out.
std::string ReadInPieces(const std::u16string& text, EncodingType encoding, std::mt19937& random, int& pieces)
{
    Target target(encoding);
    // A maximum can be smaller than one character, such as 1 byte for UTF-32. If a piece comes
    // back empty, out does not grow and the next draw asks again at the same offset.
    std::uniform_int_distribution<int> maxima(1, 64);
    std::string out;
    bool more = true;
    pieces = 0;
    // The count ends the loop even if the copy keeps reporting more.
    while (more && pieces < 10000)
    {
        // The offset counts bytes already produced in the target's encoding, not characters or
        // bytes of the source.
        more = DSITypeUtilities::CopyWideStringToSqlData(Support::orvane_wstring(text), target.data,
                                                         static_cast<std::int64_t>(out.size()), maxima(random));
        out += target.Bytes();
        ++pieces;
    }
    return out;
}
} // namespace

TEST(DSITypeUtilitiesTest, ByteCopiesInPieces)
{
    const std::string bytes = "0123456789";
    // The result says whether bytes remain after the piece: 4 from offset 4 leave "89", while 6
    // reach the end exactly and leave nothing. A maximum of -1 means no maximum; 0 writes nothing
    // but still reports more.
    const struct
    {
        std::int64_t offset;
        std::int64_t maxSize;
        const char* written;
        bool more;
    } cases[] = {
        {4, 4, "4567", true},    {4, 6, "456789", false}, {4, -1, "456789", false}, {0, 0, "", true},
        {10, -1, "", false},     {10, 3, "", false},
        // An offset past the end reads nothing (it used to copy a negative length).
        {11, -1, "", false},     {4'000'000'000LL, 8, "", false},
    };
    for (const auto& c : cases)
    {
        Target target(Support::kEncUtf8, SQL_VARBINARY);
        // Starts as null so that the last check shows the copy cleared it, even where the piece is
        // empty.
        target.data.SetNull(true);
        EXPECT_EQ(DSITypeUtilities::CopyBytesToSqlData(bytes.data(), 10, target.data, c.offset, c.maxSize), c.more)
            << c.offset << "/" << c.maxSize;
        EXPECT_EQ(target.Bytes(), c.written) << c.offset << "/" << c.maxSize;
        EXPECT_FALSE(target.data.IsNull());
    }
    Target target(Support::kEncUtf8, SQL_VARBINARY);
    // A null source makes the value null and reports nothing more, although a length of 10 is
    // passed.
    EXPECT_FALSE(DSITypeUtilities::CopyBytesToSqlData(nullptr, 10, target.data, 0, -1));
    EXPECT_TRUE(target.data.IsNull());
    EXPECT_TRUE(DSITypeUtilities::CopyStringToSqlData("abcdef", target.data, 1, 2));
    EXPECT_EQ(target.Bytes(), "bc");
}

TEST(DSITypeUtilitiesTest, SameEncodingPiecesEndOnCodeUnits)
{
    const std::string text = Encode(u"ABCDE", Support::kEncUtf16Le);
    Target target(Support::kEncUtf16Le);
    // Five bytes hold two whole UTF-16 units and half of a third, so the piece is cut to 4 bytes
    // and the next one starts at offset 4.
    EXPECT_TRUE(DSITypeUtilities::CopyTextToSqlData(text.data(), 10, Support::kEncUtf16Le, target.data, 0, 5));
    EXPECT_EQ(target.Bytes(), text.substr(0, 4));
    EXPECT_FALSE(DSITypeUtilities::CopyTextToSqlData(text.data(), 10, Support::kEncUtf16Le, target.data, 4, -1));
    EXPECT_EQ(target.Bytes(), text.substr(4));
    EXPECT_FALSE(DSITypeUtilities::CopyTextToSqlData(text.data(), 10, Support::kEncUtf16Le, target.data, 12, 4));
    EXPECT_EQ(target.data.GetLength(), 0);

    // "SYSTEM TABLE" read as a table type is.
    const Support::orvane_wstring systemTable(u"SYSTEM TABLE");
    // Offset and maximum are bytes here too: 8 bytes are the four units of "SYST", and the rest
    // starts at byte 8.
    EXPECT_TRUE(DSITypeUtilities::CopyWideStringToSqlData(systemTable, target.data, 0, 8));
    EXPECT_EQ(target.Bytes(), Encode(u"SYST", Support::kEncUtf16Le));
    EXPECT_FALSE(DSITypeUtilities::CopyWideStringToSqlData(systemTable, target.data, 8, -1));
    EXPECT_EQ(target.Bytes(), Encode(u"EM TABLE", Support::kEncUtf16Le));

    // A default-constructed string is null, not empty, and gives a null value at each of these
    // offsets; the empty string below gives a non-null value of length 0.
    for (std::int64_t offset : {0, 6, 1000})
    {
        target.data.SetNull(false);
        EXPECT_FALSE(DSITypeUtilities::CopyWideStringToSqlData(Support::orvane_wstring(), target.data, offset, -1));
        EXPECT_TRUE(target.data.IsNull());
    }
    EXPECT_FALSE(DSITypeUtilities::CopyWideStringToSqlData(Support::orvane_wstring(u""), target.data, 0, -1));
    EXPECT_FALSE(target.data.IsNull());
    EXPECT_EQ(target.data.GetLength(), 0);
}

TEST(DSITypeUtilitiesTest, ConvertsWholeTextsAcrossEncodings)
{
    // The characters take one to four bytes in UTF-8, and the last one needs a surrogate pair in
    // UTF-16.
    const std::u16string text = u"Gr\u00FC\u00DFe \u6771\u4EAC \U0001F600";
    for (EncodingType encoding : {Support::kEncUtf8, Support::kEncUtf32Le, Support::kEncUtf16Be})
    {
        Target target(encoding);
        EXPECT_FALSE(DSITypeUtilities::CopyWideStringToSqlData(Support::orvane_wstring(text), target.data, 0, -1));
        EXPECT_EQ(target.Bytes(), Encode(text, encoding)) << encoding;
    }
    // A UTF-8 source into UTF-16.
    const std::string utf8 = Encode(text, Support::kEncUtf8);
    Target wide(Support::kEncUtf16Le);
    EXPECT_FALSE(DSITypeUtilities::CopyTextToSqlData(utf8.data(), static_cast<std::int64_t>(utf8.size()),
                                                     Support::kEncUtf8, wide.data, 0, -1));
    EXPECT_EQ(wide.Bytes(), Encode(text, Support::kEncUtf16Le));
}

TEST(DSITypeUtilitiesTest, RandomPiecesReassembleTheText)
{
    std::u16string text;
    for (int i = 0; i < 200; ++i)
    {
        // One repeat is 1+2+3+4+1 = 11 bytes in UTF-8, so the whole text is 2200 bytes there.
        text += u"a\u00E9\u6771\U0001F600 ";
    }
    // The fixed seed makes a failure repeatable; the generator is shared by the rounds, so each
    // continues the sequence with other cuts.
    std::mt19937 random(17);
    for (EncodingType encoding : {Support::kEncUtf8, Support::kEncUtf32Le, Support::kEncUtf16Le})
    {
        for (int round = 0; round < 3; ++round)
        {
            int pieces = 0;
            EXPECT_EQ(ReadInPieces(text, encoding, random, pieces), Encode(text, encoding)) << encoding;
            // Even at 64 bytes a piece, 2200 bytes need 35 pieces, so this guards against a copy
            // that ignores the maximum.
            EXPECT_GT(pieces, 10) << encoding;
        }
    }
}

TEST(DSITypeUtilitiesTest, PiecesNeverExceedTheMaximum)
{
    const std::u16string text(100, u'\u6771'); // three bytes each in UTF-8
    Target target(Support::kEncUtf8);
    std::int64_t offset = 0;
    bool more = true;
    // Nothing bounds this loop, so each piece must make progress: the maximum has to leave room
    // for at least one character, here 3 of 7 bytes.
    while (more)
    {
        more = DSITypeUtilities::CopyWideStringToSqlData(Support::orvane_wstring(text), target.data, offset, 7);
        EXPECT_LE(target.data.GetLength(), 7);
        offset += target.data.GetLength();
    }
    EXPECT_EQ(offset, 300);
}

TEST(DSITypeUtilitiesTest, EstimatesInSixtyFourBits)
{
    // The results allow four bytes for each source code unit: 10 bytes of UTF-16 are 5 units,
    // giving 20, and 8 bytes of UTF-32 are 2 units, giving 8. The middle case exceeds 32 bits.
    EXPECT_EQ(DSITypeUtilities::EstimateConvertedSize(10, Support::kEncUtf16Le, Support::kEncUtf8), 20);
    EXPECT_EQ(DSITypeUtilities::EstimateConvertedSize(3'000'000'000LL, Support::kEncUtf8, Support::kEncUtf16Le),
              12'000'000'000LL);
    EXPECT_EQ(DSITypeUtilities::EstimateConvertedSize(8, Support::kEncUtf32Le, Support::kEncUtf16Le), 8);
}

TEST(DSITypeUtilitiesTest, HexText)
{
    const unsigned char bytes[] = {0x00, 0xAB, 0xFF};
    char text[6];
    // The returned pointer is one past the last digit; no terminator is written, since text has
    // room for the six digits alone.
    EXPECT_EQ(DSITypeUtilities::BinaryToHexString(bytes, 3, text), text + 6);
    EXPECT_EQ(std::string(text, 6), "00ABFF");

    unsigned char out[4] = {0x11, 0x11, 0x11, 0x11};
    // The length counts digits, not bytes, and both letter cases are accepted.
    DSITypeUtilities::HexStringToBinary("0aFf", 4, out);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(ThrownError([&] { DSITypeUtilities::HexStringToBinary("abc", 3, out); }),
              "DSIHexToBinaryConversionOddLengthError");
    EXPECT_EQ(ThrownError([&] { DSITypeUtilities::HexStringToBinary("120G", 4, out); }),
              "DSIHexToBinaryConversionInvalidCharacterError:G");
    EXPECT_EQ(out[0], 0x12); // the byte before the bad digit was written
}
