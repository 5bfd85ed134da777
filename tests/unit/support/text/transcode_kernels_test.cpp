/*
 * Exercises the kernels that convert between seven encodings, addressed by a source and a target
 * index from 0 to 6. The Transcode helpers run one kernel over a private copy of the input and
 * return its status, the bytes consumed and the bytes written, which the tests compare.
 * Hand-written cases fix the rules for malformed, cut and unmappable input and for a full target.
 * Random samples from MakeSample then compare the block kernels with the scalar ones, and valid
 * text with ICU. The switch for the SSSE3 blocks is shared state, so the test that changes it
 * turns it back on at the end.
 */
#include "TextTestSupport.h"
#include "support/text/TranscodeKernels.h"

#include <gtest/gtest.h>
#include <random>
#include <unicode/ucnv.h>
#include <vector>

using namespace Orvane::Support;
using Orvane::Support::Testing::Bytes;

namespace
{
// What one kernel call did: consumed is the source offset it stopped at, and output holds the
// target bytes up to the end it reported. Checking the three together shows that a kernel which
// stops early has kept the characters before the stop and left the rest unread.
struct Outcome
{
    std::int32_t result;
    std::int32_t consumed;
    std::string output;
};

// Runs a kernel once. A negative capacity means ample room, while any other value is the exact
// number of target bytes the kernel is told it may use.
Outcome Transcode(TranscodeKernel kernel, const std::string& input, std::int32_t capacity = -1)
{
    // The buffers take a mutable pointer, so the kernel works on a copy and the caller's input
    // stays as it was.
    std::string in(input);
    // Four bytes per input byte covers the largest growth, one single-byte character to one UTF-32
    // unit. With a given capacity one extra byte is allocated, so that capacity 0 still comes with
    // real storage.
    std::vector<unsigned char> out(capacity < 0 ? input.size() * 4 + 16
                                                : static_cast<std::size_t>(capacity) + 1);
    TranscodeBuffer source{0, static_cast<std::int32_t>(in.size()), static_cast<std::int32_t>(in.size()),
                           reinterpret_cast<unsigned char*>(in.data()), true};
    TranscodeBuffer target{0, 0, capacity < 0 ? static_cast<std::int32_t>(out.size()) : capacity, out.data(),
                           true};
    const std::int32_t result = kernel(source, target);
    return {result, source.begin,
            std::string(reinterpret_cast<char*>(out.data()), static_cast<std::size_t>(target.end))};
}

// Looks the kernel up by index first; the pair must be one that has a kernel.
Outcome Transcode(std::int32_t from, std::int32_t to, const std::string& input, std::int32_t capacity = -1)
{
    TranscodeKernel kernel = GetTranscodeKernel(from, to);
    EXPECT_NE(kernel, nullptr) << from << "->" << to;
    return Transcode(kernel, input, capacity);
}
} // namespace

TEST(TranscodeKernels, TableHasTheKernelPairs)
{
    // Rows are sources and columns are targets, both in index order: UTF-8, UTF-16LE, UTF-16BE,
    // UTF-32LE, UTF-32BE, ISO-8859-1, Windows-1252. An x marks a pair with a kernel. The diagonal
    // is empty, since no encoding converts to itself. A new kernel needs its x here, and the
    // scalar table must gain the same pair.
    const char* expected[7] = {
        ".xxxxxx", // UTF-8 to everything else
        "x.x..xx", // UTF-16LE: UTF-8, the other byte order, the single-byte code pages
        "xx...xx", //
        "x......", // UTF-32: UTF-8 only
        "x......", //
        "xxxxx.x", // ISO-8859-1
        "xxx..x.", // Windows-1252
    };
    for (int s = 0; s < 7; ++s)
    {
        for (int t = 0; t < 7; ++t)
        {
            EXPECT_EQ(GetTranscodeKernel(s, t) != nullptr, expected[s][t] == 'x') << s << "->" << t;
            EXPECT_EQ(GetScalarTranscodeKernel(s, t) != nullptr, expected[s][t] == 'x') << s << "->" << t;
        }
    }
    // An index past the last encoding gives null on either side.
    EXPECT_EQ(GetTranscodeKernel(7, 0), nullptr);
    EXPECT_EQ(GetTranscodeKernel(0, 7), nullptr);
    // Two encodings may share one index, and an encoding without kernels maps to kKernelIndexNone.
    EXPECT_EQ(ToKernelIndex(kEncIbm5348), kEncCp1252);
    EXPECT_EQ(ToKernelIndex(kEncUsAscii), kKernelIndexNone);
    // Bounds are worst cases in bytes. Ten UTF-8 bytes may be ten ASCII characters of 2 bytes
    // each, so 20. Ten UTF-16 bytes are 5 units, at most 3 UTF-8 bytes each, so 15, or 1
    // single-byte character each, so 5. A pair without a kernel gives -1.
    EXPECT_EQ(GetTranscodeBound(0, 1, 10), 20);
    EXPECT_EQ(GetTranscodeBound(1, 0, 10), 15);
    EXPECT_EQ(GetTranscodeBound(1, 5, 10), 5);
    EXPECT_EQ(GetTranscodeBound(7, 1, 10), -1);
}

TEST(TranscodeKernels, Utf8Decoding)
{
    struct Case
    {
        std::string input;
        std::int32_t result;
        std::int32_t consumed;
        std::string output; // UTF-16LE
    };
    // On a failure, consumed points at the first byte of the offending sequence and the output
    // keeps what came before: a followed by a lone 0xC3 consumes 1 and writes one unit. The
    // invalid cases include overlong forms (C0 80, F0 80 80 80) and an encoded surrogate (ED A0
    // 80). F0 9F 98 80 is U+1F600, which becomes the pair D83D DE00, stored low byte first.
    const Case cases[] = {
        {Bytes({0xE2, 0x82, 0xAC}), TRANSCODE_OK, 3, Bytes({0xAC, 0x20})},
        {"a" + Bytes({0xC3}), TRANSCODE_INCOMPLETE, 1, "a" + Bytes({0})},
        {Bytes({0xE2, 0x82}), TRANSCODE_INCOMPLETE, 0, ""},
        {Bytes({0xC0, 0x80}), TRANSCODE_INVALID, 0, ""},
        {Bytes({0xED, 0xA0, 0x80}), TRANSCODE_INVALID, 0, ""},
        {Bytes({0xF0, 0x80, 0x80, 0x80}), TRANSCODE_INVALID, 0, ""},
        {Bytes({0xF0, 0x9F, 0x98, 0x80}), TRANSCODE_OK, 4, Bytes({0x3D, 0xD8, 0x00, 0xDE})},
        {Bytes({0xF4, 0x8F, 0xBF, 0xBF}), TRANSCODE_OK, 4, Bytes({0xFF, 0xDB, 0xFF, 0xDF})},
        // Above U+10FFFF: never decoded, whatever the target.
        {Bytes({0xF4, 0x90, 0x80, 0x80}), TRANSCODE_INVALID, 0, ""},
        {Bytes({0xF7, 0xBF, 0xBF, 0xBF}), TRANSCODE_INVALID, 0, ""},
        {Bytes({0xF5}), TRANSCODE_INVALID, 0, ""},
        {Bytes({0x80}), TRANSCODE_INVALID, 0, ""},
        {Bytes({0xE2, 0x41, 0x41}), TRANSCODE_INVALID, 0, ""},
        // A cut sequence whose present bytes are already wrong is invalid, not incomplete.
        {Bytes({0xE2, 0x41}), TRANSCODE_INVALID, 0, ""},
        {Bytes({0xE0, 0x9F}), TRANSCODE_INVALID, 0, ""},
    };
    for (const Case& c : cases)
    {
        const Outcome o = Transcode(0, 1, c.input);
        EXPECT_EQ(o.result, c.result) << testing::PrintToString(c.input);
        EXPECT_EQ(o.consumed, c.consumed) << testing::PrintToString(c.input);
        EXPECT_EQ(o.output, c.output) << testing::PrintToString(c.input);
    }
    // A UTF-32 unit has room for 0x110000, so this refusal has to come from the decoder and not
    // from the target's range.
    EXPECT_EQ(Transcode(0, 3, Bytes({0xF4, 0x90, 0x80, 0x80})).result, TRANSCODE_INVALID);
}

TEST(TranscodeKernels, Utf16AndUtf32Decoding)
{
    EXPECT_EQ(Transcode(1, 0, Bytes({0x00, 0xDC})).result, TRANSCODE_INVALID);             // lone low
    EXPECT_EQ(Transcode(1, 0, "a" + Bytes({0, 0x3D, 0xD8})).result, TRANSCODE_INCOMPLETE); // high at end
    EXPECT_EQ(Transcode(1, 0, "a" + Bytes({0, 'b'})).result, TRANSCODE_INCOMPLETE);        // trailing byte
    EXPECT_EQ(Transcode(1, 0, Bytes({0x3D, 0xD8, 'a', 0})).result, TRANSCODE_INVALID); // high then not low
    // A surrogate value in UTF-32 does not stop the kernel: it is replaced by U+FFFD, whose UTF-8
    // form is EF BF BD. A lone surrogate in UTF-16 is an error instead.
    EXPECT_EQ(Transcode(3, 0, Bytes({0x00, 0xD8, 0, 0})).output,
              Bytes({0xEF, 0xBF, 0xBD}));                                               // surrogate value
    EXPECT_EQ(Transcode(3, 0, Bytes({0x00, 0x00, 0x20, 0})).result, TRANSCODE_INVALID); // 0x200000
    EXPECT_EQ(Transcode(3, 0, Bytes({0x00, 0x00, 0x11, 0})).result, TRANSCODE_INVALID); // 0x110000
    // 0x10FFFF is the highest code point and still converts.
    EXPECT_EQ(Transcode(3, 0, Bytes({0xFF, 0xFF, 0x10, 0})).output, Bytes({0xF4, 0x8F, 0xBF, 0xBF}));
    // Six bytes are one whole unit and half of the next, so the input counts as cut, not as wrong.
    EXPECT_EQ(Transcode(4, 0, Bytes({0, 0, 0, 'a', 0, 0})).result, TRANSCODE_INCOMPLETE);
    EXPECT_EQ(Transcode(2, 0, Bytes({0, 'a', 0})).result, TRANSCODE_INCOMPLETE);
    EXPECT_EQ(Transcode(2, 1, Bytes({0xD8, 0x3D, 0xDE, 0x00})).output, Bytes({0x3D, 0xD8, 0x00, 0xDE}));
    // Changing the byte order still checks the pairing, so a lone low surrogate is rejected here
    // too.
    EXPECT_EQ(Transcode(1, 2, Bytes({0x00, 0xDE})).result, TRANSCODE_INVALID);
}

TEST(TranscodeKernels, SingleByteTargetsAndSources)
{
    const std::string euro = Bytes({0xE2, 0x82, 0xAC});
    const std::string fHook = Bytes({0xC6, 0x92}); // U+0192
    // A character the target code page lacks is replaced by 0x1A and the conversion carries on.
    // The euro sign has no place in ISO-8859-1 but is 0x80 in Windows-1252.
    EXPECT_EQ(Transcode(0, 5, euro).output, Bytes({0x1A}));
    EXPECT_EQ(Transcode(0, 6, euro).output, Bytes({0x80}));
    EXPECT_EQ(Transcode(0, 6, fHook).output, Bytes({0x83}));
    EXPECT_EQ(Transcode(6, 0, Bytes({0x80})).output, euro);
    // Windows-1252 assigns no character to 0x81, so the byte maps to the control code U+0081 and
    // survives the trip.
    EXPECT_EQ(Transcode(6, 0, Bytes({0x81})).output, Bytes({0xC2, 0x81}));
    // U+0080 and U+009F are replaced because Windows-1252 uses those two bytes for other
    // characters, while U+0081 keeps its byte. From 0xA0 up the code pages agree.
    EXPECT_EQ(Transcode(5, 6, Bytes({0x41, 0x80, 0x81, 0x9F, 0xA0, 0xFF})).output,
              Bytes({0x41, 0x1A, 0x81, 0x1A, 0xA0, 0xFF}));
    EXPECT_EQ(Transcode(6, 5, Bytes({0x80, 0x8D, 0xE9})).output, Bytes({0x1A, 0x8D, 0xE9}));
    EXPECT_EQ(Transcode(5, 0, Bytes({0xE9})).output, Bytes({0xC3, 0xA9}));
    EXPECT_EQ(Transcode(1, 5, Bytes({0xE9, 0, 0xAC, 0x20})).output, Bytes({0xE9, 0x1A}));
    EXPECT_EQ(Transcode(5, 4, Bytes({0xE9})).output, Bytes({0, 0, 0, 0xE9}));
}

TEST(TranscodeKernels, FullTargetStopsBeforeTheCharacter)
{
    // The a fills both bytes, so the euro sign stays unread and consumed is 1. A caller can empty
    // the target and resume from there.
    const Outcome o = Transcode(0, 1, "a" + Bytes({0xE2, 0x82, 0xAC}), 2);
    EXPECT_EQ(o.result, TRANSCODE_TARGET_FULL);
    EXPECT_EQ(o.consumed, 1);
    EXPECT_EQ(o.output, "a" + Bytes({0}));
    // The surrogate pair needs 4 bytes. With 3 the kernel writes nothing, since half a pair would
    // be malformed UTF-16.
    const Outcome pair = Transcode(0, 1, Bytes({0xF0, 0x9F, 0x98, 0x80}), 3);
    EXPECT_EQ(pair.result, TRANSCODE_TARGET_FULL);
    EXPECT_EQ(pair.output, "");
}

// An empty value may come with no storage at all (a null pointer and a zero length).
TEST(TranscodeKernels, EmptySpansWithoutStorageConvertToNothing)
{
    for (std::int32_t s = 0; s < 7; ++s)
    {
        for (std::int32_t t = 0; t < 7; ++t)
        {
            // Table and scalar kernels alike must report success and leave the offsets at 0.
            for (TranscodeKernel kernel : {GetTranscodeKernel(s, t), GetScalarTranscodeKernel(s, t)})
            {
                if (kernel == nullptr)
                {
                    continue;
                }
                TranscodeBuffer source;
                TranscodeBuffer target;
                EXPECT_EQ(kernel(source, target), TRANSCODE_OK) << s << "->" << t;
                EXPECT_EQ(source.begin, 0);
                EXPECT_EQ(target.end, 0);
            }
        }
    }
}

TEST(TranscodeKernels, BigEndianSourcesUseStackOrHeapScratch)
{
    // Large inputs of two sizes go through the big-endian kernel and must give the same UTF-8 as
    // their little-endian twins.
    for (const std::size_t size : {std::size_t(100000), std::size_t(200000)})
    {
        std::string le;
        for (std::size_t i = 0; i < size / 2; ++i)
        {
            // Units run from 0x20 to 0xD01F, below the surrogates, so each one is a valid
            // character by itself. For i = 1 the unit is 0x20 + 7919 = 0x1F0F, pushed as 0F 1F.
            // 7919 shares no factor with 0xD000, so values repeat only after 0xD000 units.
            const char16_t unit = static_cast<char16_t>(0x20 + (i * 7919) % 0xD000);
            le.push_back(static_cast<char>(unit & 0xFF));
            le.push_back(static_cast<char>(unit >> 8));
        }
        std::string be(le);
        SwapBytes16(reinterpret_cast<unsigned char*>(be.data()), be.size());
        const Outcome fromBe = Transcode(2, 0, be);
        const Outcome fromLe = Transcode(1, 0, le);
        EXPECT_EQ(fromBe.result, TRANSCODE_OK);
        EXPECT_EQ(fromBe.consumed, static_cast<std::int32_t>(size));
        EXPECT_EQ(fromBe.output, fromLe.output);
    }
}

TEST(TranscodeKernels, ByteSwapsAndCompact)
{
    // Twenty bytes are one 16-byte block and one more unit, so the tail is checked as well.
    std::string s = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    SwapBytes32(reinterpret_cast<unsigned char*>(s.data()), s.size());
    EXPECT_EQ(s, Bytes({4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13, 20, 19, 18, 17}));
    // A last byte without a partner stays in place.
    std::string odd = Bytes({1, 2, 3});
    SwapBytes16(reinterpret_cast<unsigned char*>(odd.data()), odd.size());
    EXPECT_EQ(odd, Bytes({2, 1, 3}));
    unsigned char storage[4] = {'a', 'b', 'c', 'd'};
    // Bytes 1 to 3 hold the live data bc. Compact moves them to the front and returns how far they
    // moved, so a second call returns 0.
    TranscodeBuffer span{1, 3, 4, storage, true};
    EXPECT_EQ(span.Compact(), 1);
    EXPECT_EQ(span.begin, 0);
    EXPECT_EQ(span.end, 2);
    EXPECT_EQ(storage[0], 'b');
    EXPECT_EQ(span.Compact(), 0);
}

namespace
{
// Encodes one code point by size class, from one to four bytes: U+20AC gives E2 82 AC. It does not
// check for surrogates or values above U+10FFFF, so the caller must pass valid code points if the
// result is to be valid UTF-8.
std::string EncodeUtf8(char32_t cp)
{
    std::string out;
    if (cp < 0x80)
    {
        out += char(cp);
    }
    else if (cp < 0x800)
    {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    else
    {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

// Text for each source encoding: long ASCII runs, runs of two-byte characters, CJK, emoji, and
// the adversarial bytes (invalid and cut sequences, lone surrogates) at random places.
std::string MakeSample(std::mt19937& rng, std::int32_t sourceIndex, bool adversarial)
{
    // One kind is drawn per run: 0 to 3 printable ASCII, 4 and 5 U+0080 to U+07FF, 6 CJK, 7 emoji,
    // 8 and 9 anything up to U+00FF. No range touches the surrogates, so a sample without junk is
    // valid text.
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> runLength(1, 40);
    std::string out;
    // The size is tested between runs, so a sample has at least 600 bytes and ends on a whole
    // character unless junk came last.
    while (out.size() < 600)
    {
        const int k = kind(rng);
        const int n = runLength(rng);
        for (int i = 0; i < n; ++i)
        {
            char32_t cp = 0;
            if (k < 4)
            {
                cp = 0x20 + rng() % 0x5F;
            }
            else if (k < 6)
            {
                cp = 0x80 + rng() % 0x780;
            }
            else if (k < 7)
            {
                cp = 0x4E00 + rng() % 0x5000;
            }
            else if (k < 8)
            {
                cp = 0x1F300 + rng() % 0x300;
            }
            else
            {
                cp = rng() % 0x100;
            }
            switch (sourceIndex)
            {
            case 0:
                out += EncodeUtf8(cp);
                break;
            case 1:
            case 2:
            {
                std::u16string units;
                if (cp >= 0x10000)
                {
                    // U+1F300 becomes D83C DF00. The low half can skip the subtraction because
                    // 0x10000 is a multiple of 0x400 and leaves the low ten bits unchanged.
                    units += char16_t(0xD800 + ((cp - 0x10000) >> 10));
                    units += char16_t(0xDC00 + (cp & 0x3FF));
                }
                else
                {
                    units += char16_t(cp);
                }
                for (char16_t u : units)
                {
                    out += char(sourceIndex == 1 ? u & 0xFF : u >> 8);
                    out += char(sourceIndex == 1 ? u >> 8 : u & 0xFF);
                }
                break;
            }
            case 3:
            case 4:
                for (int b = 0; b < 4; ++b)
                {
                    const int shift = sourceIndex == 3 ? 8 * b : 8 * (3 - b);
                    out += char((cp >> shift) & 0xFF);
                }
                break;
            default:
                // Single-byte sources keep just the low byte, so larger code points turn into
                // arbitrary bytes, which the two code pages accept.
                out += char(cp & 0xFF);
                break;
            }
        }
        // About one run in ten is followed by junk. The list is the same for every source, and
        // pieces of odd length also shift the unit boundaries of the UTF-16 or UTF-32 text after
        // them.
        if (adversarial && kind(rng) == 0)
        {
            const std::string junk[] = {Bytes({0xC0}),
                                        Bytes({0xE2, 0x82}),
                                        Bytes({0xED, 0xA0, 0x80}),
                                        Bytes({0xF4, 0x90, 0x80, 0x80}),
                                        Bytes({0x00, 0xDC}),
                                        Bytes({0xDC, 0x00}),
                                        Bytes({0x00, 0xD8}),
                                        Bytes({0x00, 0xD8, 0x00, 0xD8}),
                                        Bytes({0x80}),
                                        Bytes({0xFF, 0xFF, 0x11, 0x00}),
                                        Bytes({0xE0, 0x9F, 0xBF}),
                                        Bytes({0xC3, 0xC3}),
                                        Bytes({0xE4, 0xB8})};
            out += junk[rng() % std::size(junk)];
        }
    }
    return out;
}
} // namespace

namespace
{
// Declared ahead so that the test can come before the body; both blocks reopen the same unnamed
// namespace.
void ExpectSimdMatchesScalar();
} // namespace

// The 16-byte blocks must write exactly what the scalar loop writes and stop where it stops, on
// every kernel, for every capacity; with the SSSE3 blocks and with the SSE2 ones alone.
TEST(TranscodeKernels, SimdBlocksMatchScalarKernels)
{
    for (const bool ssse3 : {true, false})
    {
        SCOPED_TRACE(ssse3 ? "SSSE3" : "SSE2");
        EnableSsse3TranscodeBlocks(ssse3);
        // A fatal assertion in the helper returns from the helper alone, so the second mode still
        // runs and the switch is still restored below.
        ExpectSimdMatchesScalar();
    }
    EnableSsse3TranscodeBlocks(true);
}

namespace
{
void ExpectSimdMatchesScalar()
{
    // Seeding inside the helper gives both block modes the same samples.
    std::mt19937 rng(20240611);
    for (std::int32_t s = 0; s < 7; ++s)
    {
        for (std::int32_t t = 0; t < 7; ++t)
        {
            TranscodeKernel simd = GetTranscodeKernel(s, t);
            TranscodeKernel scalar = GetScalarTranscodeKernel(s, t);
            // The table test requires both tables to have the same gaps, so one null check is
            // enough.
            if (simd == nullptr)
            {
                continue;
            }
            // Odd rounds add junk, and every third round has ample room. As 2 and 3 share no
            // factor, each mix of the two settings occurs.
            for (int round = 0; round < 60; ++round)
            {
                const std::string sample = MakeSample(rng, s, round % 2 == 1);
                // Dropping 0 to 7 leading bytes can start the input in the middle of a character,
                // so even rounds may meet malformed text too.
                const std::int32_t offset = static_cast<std::int32_t>(rng() % 8);
                const std::string input = sample.substr(static_cast<std::size_t>(offset));
                // Other rounds draw a capacity from 0 to twice the input size, so the target can
                // fill up at any point inside a block.
                const std::int32_t capacity =
                    round % 3 == 0 ? -1 : static_cast<std::int32_t>(rng() % (input.size() * 2 + 1));
                const Outcome a = Transcode(simd, input, capacity);
                const Outcome b = Transcode(scalar, input, capacity);
                ASSERT_EQ(a.result, b.result) << s << "->" << t << " round " << round;
                ASSERT_EQ(a.consumed, b.consumed) << s << "->" << t << " round " << round;
                ASSERT_EQ(a.output, b.output) << s << "->" << t << " round " << round;
            }
        }
    }
}

} // namespace

// Valid text converts exactly as ICU converts it.
TEST(TranscodeKernels, ValidTextMatchesIcu)
{
    std::mt19937 rng(7);
    // ICU converter names in kernel index order, so that one index selects the same encoding on
    // both sides.
    const char* names[7] = {"UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE", "latin1", "cp1252"};
    for (std::int32_t s = 0; s < 7; ++s)
    {
        const std::string input = MakeSample(rng, s, false);
        for (std::int32_t t = 0; t < 7; ++t)
        {
            if (GetTranscodeKernel(s, t) == nullptr || t >= 5)
            {
                continue; // ICU substitutes differently for what a single-byte target lacks
            }
            // Four bytes per input byte is enough for each target tested here. ICU returns the
            // length it wrote, and the string is cut to it before the comparison.
            std::string expected(input.size() * 4 + 8, '\0');
            UErrorCode status = U_ZERO_ERROR;
            const std::int32_t n =
                ucnv_convert(names[t], names[s], expected.data(), static_cast<std::int32_t>(expected.size()),
                             input.data(), static_cast<std::int32_t>(input.size()), &status);
            ASSERT_TRUE(U_SUCCESS(status));
            expected.resize(static_cast<std::size_t>(n));
            const Outcome o = Transcode(s, t, input);
            EXPECT_EQ(o.result, TRANSCODE_OK) << s << "->" << t;
            EXPECT_EQ(o.output, expected) << s << "->" << t;
        }
    }
}
