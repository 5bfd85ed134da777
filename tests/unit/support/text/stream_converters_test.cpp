/*
 * Exercises the converters that turn a source buffer into a target encoding piece by piece. The
 * factory picks a plain copy, a kernel or a general converter from the pair of encodings; the
 * caller then sets a source, and keeps setting targets and calling Convert until HasMoreData is
 * false. Converters keep state between these calls, such as a character cut between two sources or
 * bytes that did not fit a target. In NUL-terminated mode each target also has to hold a
 * terminator, which the returned byte count leaves out.
 */
#include "support/text/StreamConverterFactory.h"

#include "TextTestSupport.h"
#include "support/text/KernelStreamConverter.h"
#include "support/text/WideStreamBlitter.h"
#include "support/text/WideStreamConverter.h"

#include <gtest/gtest.h>

#include <random>

using namespace Orvane::Support;
using Orvane::Support::Testing::Bytes;
using Orvane::Support::Testing::ThrownKey;

namespace
{
// The ODBC marker SQL_NTS, which asks for the length to be found from the terminator.
constexpr std::int32_t kNts = -3;

std::unique_ptr<IStreamConverter> Make(EncodingType s, EncodingType t, bool nul)
{
    return StreamConverterFactory().CreateConverter(s, t, nul);
}

// Converts the whole source through targets of the given size; the pieces joined.
std::string Stream(IStreamConverter& converter, const std::string& source, std::int32_t targetSize,
                   std::int32_t terminator)
{
    converter.SetSource(source.data(), static_cast<std::int32_t>(source.size()));
    std::string out;
    // The bound ends the loop if a converter never reports completion, so that such an error shows
    // as a wrong result and not as a hang.
    for (int guard = 0; guard < 100000; ++guard)
    {
        // The '#' filling makes the terminator check below meaningful: zero bytes found there must
        // have been written by the converter.
        std::string target(static_cast<std::size_t>(targetSize), '#');
        converter.SetTarget(target.data(), targetSize);
        const std::int32_t n = converter.Convert(true);
        out += target.substr(0, static_cast<std::size_t>(n));
        if (terminator > 0 && n + terminator <= targetSize)
        {
            EXPECT_EQ(target.substr(static_cast<std::size_t>(n), static_cast<std::size_t>(terminator)),
                      std::string(static_cast<std::size_t>(terminator), '\0'));
        }
        if (!converter.HasMoreData())
        {
            break;
        }
    }
    return out;
}
} // namespace

TEST(StreamConverterFactory, ChoosesTheCheapestConverter)
{
    EXPECT_NE(dynamic_cast<WideStreamBlitter*>(Make(kEncUtf8, kEncUtf8, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<WideStreamBlitter*>(Make(kEncUsAscii, kEncUtf8, false).get()), nullptr);
    // Code page 1252 and UTF-8 keep the ASCII bytes as they are, so a copy is already the
    // conversion.
    EXPECT_NE(dynamic_cast<WideStreamBlitter*>(Make(kEncUsAscii, kEncCp1252, false).get()), nullptr);
    // ASCII is not copied byte for byte into EBCDIC, UTF-16 or HZ (whose '~' is an escape).
    EXPECT_NE(dynamic_cast<WideStreamConverter*>(Make(kEncUsAscii, kEncIbm037, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<WideStreamConverter*>(Make(kEncUsAscii, kEncUtf16Le, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<WideStreamConverter*>(Make(kEncUsAscii, static_cast<EncodingType>(67), false).get()), nullptr);
    EXPECT_NE(dynamic_cast<KernelStreamConverter*>(Make(kEncUtf8, kEncUtf16Le, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<KernelStreamConverter*>(Make(kEncIbm5348, kEncUtf8, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<WideStreamConverter*>(Make(kEncIbm037, kEncUtf8, false).get()), nullptr);
    EXPECT_TRUE(Make(kEncUsAscii, kEncUtf8, false)->HasEncodings(kEncUsAscii, kEncUtf8));
    const std::string ascii = "AB~";
    auto toEbcdic = Make(kEncUsAscii, kEncIbm037, false);
    // Letters and '~' have other codes in EBCDIC: 0x41 becomes 0xC1 and 0x7E becomes 0xA1, so a
    // wrongly chosen copy would show.
    EXPECT_EQ(Stream(*toEbcdic, ascii, 8, 0), Bytes({0xC1, 0xC2, 0xA1}));
}

TEST(StreamConverters, KernelSplitsACharacterAcrossTargets)
{
    auto converter = Make(kEncUtf8, kEncUtf16Le, false);
    const std::string source = "a" + Bytes({0xE2, 0x82, 0xAC});
    converter->SetSource(source.data(), 4);
    // The whole output is 61 00 AC 20. Three bytes take 'a' and the low byte of the euro sign, and
    // the converter holds back 0x20 for the next target.
    char target[3];
    converter->SetTarget(target, 3);
    EXPECT_EQ(converter->Convert(true), 3);
    // The source is used up by now, but the held byte still counts as more data.
    EXPECT_TRUE(converter->HasMoreData());
    EXPECT_EQ(std::string(target, 3), "a" + Bytes({0, 0xAC}));
    converter->SetTarget(target, 3);
    EXPECT_EQ(converter->Convert(true), 1);
    EXPECT_FALSE(converter->HasMoreData());
    EXPECT_EQ(target[0], 0x20);
}

TEST(StreamConverters, KernelNeverSplitsWhenNulTerminating)
{
    auto converter = Make(kEncUtf8, kEncUtf16Le, true);
    const std::string source = "a" + Bytes({0xE2, 0x82, 0xAC});
    converter->SetSource(source.data(), 4);
    char target[5];
    converter->SetTarget(target, 5);
    // Two of the five bytes are kept for the terminator. The remaining three hold one whole unit,
    // so the euro sign waits for the next target instead of being split.
    EXPECT_EQ(converter->Convert(true), 2);
    EXPECT_TRUE(converter->HasMoreData());
    EXPECT_EQ(std::string(target, 4), "a" + Bytes({0, 0, 0}));
    converter->SetTarget(target, 5);
    EXPECT_EQ(converter->Convert(true), 2);
    EXPECT_FALSE(converter->HasMoreData());
    EXPECT_EQ(std::string(target, 4), Bytes({0xAC, 0x20, 0, 0}));
}

TEST(StreamConverters, CharacterCutBetweenSourcesIsCarried)
{
    for (const bool nul : {false, true})
    {
        auto converter = Make(kEncUtf8, kEncUtf16Le, nul);
        const std::string first = "a" + Bytes({0xF0, 0x9F});
        const std::string second = Bytes({0x98, 0x80}) + "b";
        char target[16];
        converter->SetSource(first.data(), 3);
        converter->SetTarget(target, 16);
        // The first source ends after two of the emoji's four bytes. They are kept, not refused,
        // and only 'a' is delivered.
        EXPECT_EQ(converter->Convert(true), 2);
        converter->SetSource(second.data(), 3);
        converter->SetTarget(target, 16);
        // The carried bytes join 0x98 0x80 from the new source: four bytes for the surrogate pair
        // and two for 'b' make 6.
        EXPECT_EQ(converter->Convert(true), 6);
        EXPECT_EQ(std::string(target, 6), Bytes({0x3D, 0xD8, 0x00, 0xDE, 'b', 0}));
    }
    auto converter = Make(kEncUtf8, kEncUtf16Le, false);
    const std::string invalid = "x" + Bytes({0xC0});
    converter->SetSource(invalid.data(), 2);
    char target[8];
    converter->SetTarget(target, 8);
    // 0xC0 cannot begin any valid UTF-8 character, so it is an error at once and not a cut
    // character waiting for more input.
    EXPECT_EQ(ThrownKey([&] { converter->Convert(true); }), "InvalidCharacterInText");
}

TEST(StreamConverters, CountingTheFullLength)
{
    auto converter = Make(kEncIso8859_1, kEncUtf16Le, true);
    const std::string source(3000, 'x');
    converter->SetSource(source.data(), 3000);
    std::string target(100, '\0');
    converter->SetTarget(target.data(), 100);
    std::int32_t total = converter->Convert(true);
    // 3000 Latin-1 characters need 6000 bytes of UTF-16; 100 bytes less the two-byte terminator
    // deliver 98 of them.
    EXPECT_EQ(total, 98);
    std::string scratch(1024, '\0');
    int full = 0;
    for (;;)
    {
        converter->SetTarget(scratch.data(), 1024);
        // Convert(false) gives -1 once the rest fits the target and leaves that rest unread, so
        // the Convert(true) after the loop can still deliver it. Any other result stands for a
        // full target of 1024 - 2 = 1022 bytes.
        if (converter->Convert(false) == -1)
        {
            break;
        }
        total += 1022;
        ++full;
    }
    const std::int32_t last = converter->Convert(true);
    EXPECT_EQ(full, 5);
    EXPECT_EQ(last, 792);
    // The sum is 98 + 5 * 1022 + 792 = 6000, the full length without terminators.
    EXPECT_EQ(total + last, 6000);
}

TEST(StreamConverters, BlitterNeedsRoomForTheTerminator)
{
    auto converter = Make(kEncUtf16Le, kEncUtf16Le, true);
    const std::u16string source = u"ab";
    converter->SetSource(source.data(), 4);
    char target[1] = {'#'};
    converter->SetTarget(target, 1);
    // A single byte cannot hold the two-byte terminator, so nothing is written and the source
    // stays pending.
    EXPECT_EQ(converter->Convert(true), 0);
    EXPECT_EQ(target[0], '#');
    EXPECT_TRUE(converter->HasMoreData());
}

TEST(StreamConverters, NtsSourceAndRejectedNtsTarget)
{
    auto converter = Make(kEncUtf8, kEncUtf8, false);
    EXPECT_EQ(converter->SetSource("abc", kNts), 3);
    char target[4];
    // A length found from a terminator makes sense for input only; a target has to state its real
    // capacity.
    EXPECT_EQ(ThrownKey([&] { converter->SetTarget(target, kNts); }), "InvalidArgument");
}

// Every converter delivers the same text whatever the sizes of the targets, splitting nothing in
// NUL-terminated mode, and agrees with a conversion in one piece.
TEST(StreamConverters, PiecesJoinToTheWholeConversion)
{
    // The literal is broken after \x9F because the following 'e' is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 12 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 fin";
    Orvane::Support::Testing::PlatformScope platform;
    const orvane_wstring wide = orvane_wstring::FromUTF8(text);
    struct Pair
    {
        EncodingType source;
        EncodingType target;
    };
    const Pair pairs[] = {{kEncUtf8, kEncUtf16Le}, {kEncUtf8, kEncUtf32Be}, {kEncUtf16Le, kEncUtf8},
                          {kEncUtf16Be, kEncUtf16Le}, {kEncUtf8, static_cast<EncodingType>(19)},
                          {kEncUtf16Le, static_cast<EncodingType>(17)}, {kEncUtf8, kEncCp1252}};
    for (const Pair& p : pairs)
    {
        const std::string source = wide.GetAsString(p.source);
        // Code page 1252 lacks the Japanese characters and the emoji, so the pieces have to agree
        // with the whole on substitutes too.
        const std::string whole = wide.GetAsString(p.target);
        const std::int32_t terminator = p.target == kEncUtf32Be ? 4 : (p.target == kEncUtf16Le ? 2 : 1);
        for (const bool nul : {false, true})
        {
            // Without a terminator even one byte per target must work. With one, a target needs
            // room for a whole character as well, or no call could advance: UTF-32 takes 4 + 4 = 8
            // bytes, so 9 is enough. Steps of 3 mix odd and even sizes.
            for (std::int32_t size = nul ? 9 : 1; size <= 40; size += 3)
            {
                auto converter = Make(p.source, p.target, nul);
                EXPECT_EQ(Stream(*converter, source, size, nul ? terminator : 0), whole)
                    << p.source << "->" << p.target << " nul " << nul << " size " << size;
            }
        }
    }
}
