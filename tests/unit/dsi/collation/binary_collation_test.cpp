// The binary collation: byte order without trailing blanks in each code-unit width, and the
// MurmurHash3_x64_128 hash it keys on, checked against the published reference values.
#include "dsi/DSILoadTimeConstants.h"
#include "dsi/collation/DSIBinaryCollation.h"
#include "dsi/collation/IComparator.h"
#include "dsi/collation/IHasher.h"
#include "dsi/collation/MurmurHash3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Orvane;
using Support::EncodingType;

namespace
{
// Holds the binary collation to fixed results: how it orders strings, which identifier it carries
// and what its hasher returns. Utf16 takes the bytes as they lie in memory, which is UTF-16LE on a
// little-endian host, and Compare passes such bytes to a new comparator. MurmurHash3 is checked on
// its own against known digests, so the hasher test can use it to work out expected values.
// Comparator and hasher must drop the same trailing blanks, or strings that compare equal would
// get different hashes.
std::string Utf16(const std::u16string& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), 2 * text.size());
}

// Lengths are in bytes for the wide encodings too, and they come from the strings, so zero bytes
// inside the text do not end it.
std::int32_t Compare(EncodingType encoding, const std::string& a, const std::string& b)
{
    auto comparator = DSI::DSIBinaryCollation::GetInstance()->CreateComparator(encoding);
    return comparator->Compare(a.data(), static_cast<std::int32_t>(a.size()), b.data(),
                               static_cast<std::int32_t>(b.size()));
}
} // namespace

TEST(DSIBinaryCollationTest, ComparesBytesWithoutTrailingBlanks)
{
    const struct
    {
        EncodingType encoding;
        std::string first;
        std::string second;
        // Compared for equality, so the comparator has to return exactly -1, 0 or 1 and not just
        // the right sign.
        std::int32_t order;
    } cases[] = {
        {Support::kEncUtf8, "abc", "abc  ", 0},
        {Support::kEncUtf8, "abc\t", "abc ", 0},
        {Support::kEncUtf8, "ab", "abc", -1},
        {Support::kEncUtf8, "abc", "ab", 1},
        {Support::kEncUtf8, "abd", "abc", 1},
        {Support::kEncUtf8, "\xE9", "z", 1}, // unsigned bytes
        {Support::kEncUtf8, "", "  ", 0},
        {Support::kEncUtf8, "a b", "a", 1}, // only trailing blanks go
        {Support::kEncUtf16Le, Utf16(u"a  "), Utf16(u"a"), 0},
        {Support::kEncUtf16Le, Utf16(u"ab") + "x", Utf16(u"ab"), 0}, // the odd byte goes first
        {Support::kEncUtf16Le, Utf16(u"a\u2000"), Utf16(u"a"), 1},   // U+2000 is no blank
        {Support::kEncUtf16Be, std::string("\0a\0 ", 4), std::string("\0a", 2), 0},
        {Support::kEncUtf32Le, std::string("a\0\0\0 \0\0\0", 8), std::string("a\0\0\0", 4), 0},
    };
    // A tab counts as a blank like the space. U+2000 is stored as 00 20 in UTF-16LE, so trimming
    // by bytes instead of units would find a space there. The strings with zero bytes are given
    // their length, because a plain literal would stop at the first zero.
    for (const auto& c : cases)
    {
        EXPECT_EQ(Compare(c.encoding, c.first, c.second), c.order) << c.first << " | " << c.second;
    }
}

TEST(DSIBinaryCollationTest, IdentifierIsTheLoadTimeConstant)
{
    auto collation = DSI::DSIBinaryCollation::GetInstance();
    const Support::TDWGuid id = collation->GetCollationId();
    // The text form has 36 characters, and the last place is for the terminator.
    char text[37];
    id.ToCharBuffer(text, true);
    EXPECT_STREQ(text, "2AD49772-9E07-4671-8B5E-957A00EA36C7");
    // The identifier has to be one object, not a new one per call, and the collation is likewise a
    // shared instance.
    EXPECT_EQ(&DSI::DSILoadTimeConstants::BinaryCollationId(), &DSI::DSILoadTimeConstants::BinaryCollationId());
    EXPECT_EQ(collation, DSI::DSIBinaryCollation::GetInstance());
    EXPECT_TRUE(collation->IsSameCollation(*collation));
}

// The verification procedure published with SMHasher: hash the keys {}, {0}, {0,1}, ...
// {0..254} with seeds 256, 255, ... 1, hash the concatenated 16-byte results with seed 0, and
// read the first four bytes as a little-endian number.
TEST(MurmurHash3Test, MatchesTheSMHasherVerificationValue)
{
    std::vector<unsigned char> key(256);
    std::vector<unsigned char> hashes(256 * 16);
    for (int i = 0; i < 256; ++i)
    {
        key[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
        // The length is i, so the key of the first round is empty and the last one ends with 254.
        // The byte just stored is first hashed in the next round.
        const auto h = DSI::MurmurHash3_x64_128(key.data(), static_cast<std::size_t>(i), static_cast<std::uint32_t>(256 - i));
        // Shifting writes the low byte first whatever the byte order of the host. The first half
        // goes to 16 * i and the second half 8 bytes further on.
        for (int b = 0; b < 8; ++b)
        {
            hashes[static_cast<std::size_t>(16 * i + b)] = static_cast<unsigned char>(h[0] >> (8 * b));
            hashes[static_cast<std::size_t>(16 * i + 8 + b)] = static_cast<unsigned char>(h[1] >> (8 * b));
        }
    }
    const auto final = DSI::MurmurHash3_x64_128(hashes.data(), hashes.size(), 0);
    // The low 32 bits of the first half are its first four bytes read as little-endian.
    EXPECT_EQ(static_cast<std::uint32_t>(final[0]), 0x6384BA69u);
}

TEST(MurmurHash3Test, KnownDigests)
{
    // With no input and seed 0 nothing is mixed in, so both halves stay 0.
    EXPECT_EQ(DSI::MurmurHash3_x64_128("", 0, 0), (std::array<std::uint64_t, 2>{0, 0}));
    const char fox[] = "The quick brown fox jumps over the lazy dog";
    // The terminator is not part of the hashed text.
    const auto h = DSI::MurmurHash3_x64_128(fox, sizeof fox - 1, 0);
    EXPECT_EQ(h[0], 0xe34bbc7bbc071b6cULL);
    EXPECT_EQ(h[1], 0x7a433ca9c49a9347ULL);
}

TEST(DSIBinaryHasherTest, HashesWithoutTrailingBlanksAndTheSeed)
{
    auto hasher = DSI::DSIBinaryCollation::GetInstance()->CreateHasher(Support::kEncUtf8);
    const std::uint64_t abc = hasher->Hash("abc", 3);
    // The hasher returns the first 64 bits of the digest and drops the second half.
    EXPECT_EQ(abc, DSI::MurmurHash3_x64_128("abc", 3, 0)[0]);
    EXPECT_EQ(hasher->Hash("abc ", 4), abc);
    EXPECT_EQ(hasher->Hash("abc\t", 4), abc);
    EXPECT_NE(hasher->Hash("abd", 3), abc);
    // A null pointer gives the seed itself, whatever the length says: 0 here, and 77 once the seed
    // has been set.
    EXPECT_EQ(hasher->Hash(nullptr, 3), 0u);
    hasher->SetSeed(77);
    EXPECT_EQ(hasher->Hash(nullptr, 0), 77u);
    // The new seed and the trimming work together: the five bytes hash like "abc" under seed 77.
    EXPECT_EQ(hasher->Hash("abc  ", 5), DSI::MurmurHash3_x64_128("abc", 3, 77)[0]);

    auto wide = DSI::DSIBinaryCollation::GetInstance()->CreateHasher(Support::kEncUtf16Le);
    const std::string a = Utf16(u"a");
    const std::string aBlank = Utf16(u"a ");
    // The length is in bytes: 4 for the two units, of which 2 remain once the blank unit is
    // dropped.
    EXPECT_EQ(wide->Hash(aBlank.data(), 4), DSI::MurmurHash3_x64_128(a.data(), 2, 0)[0]);
}
