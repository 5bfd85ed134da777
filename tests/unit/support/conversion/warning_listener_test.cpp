// The listener keeps the most severe result of a conversion; the owning holder and the
// character buffers the wide kernels go through.
#include "KernelTestSupport.h"
#include "support/conversion/CharacterBuffers.h"
#include "support/conversion/SimpleWarningListener.h"
#include "support/text/EncodingType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Orvane::Support;
using namespace Orvane::Support::ConversionKernels;
using Orvane::Support::Testing::Describe;

TEST(SimpleWarningListener, KeepsTheMostSevereResult)
{
    struct Case
    {
        // Pointers only, so the results have to stay alive while the cases are run.
        std::vector<const ConversionResult*> posted;
        const char* kept;
    };
    const ConversionResult& truncated = ConversionResult::MAKE_FRACTIONAL_TRUNCATION(1);
    const ConversionResult& outOfRange = ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(0);
    const ConversionResult& cut = ConversionResult::STRING_RIGHT_TRUNCATION();
    const ConversionResult& invalid = ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
    // The first two rows post the same pair in both orders, so the outcome depends on severity and
    // not on which came last. String truncation outranks fractional truncation, and an invalid
    // character value outranks a number out of range.
    for (const Case& c : {Case{{&truncated, &outOfRange}, "22003/0"}, Case{{&outOfRange, &truncated}, "22003/0"},
                          Case{{&truncated, &cut}, "01004"}, Case{{&outOfRange, &invalid}, "22018"},
                          Case{{&invalid, &cut, &truncated}, "22018"}})
    {
        SimpleWarningListener listener;
        for (const ConversionResult* result : c.posted)
        {
            listener.PostResult(*result);
        }
        // Stops the test here, because the next line dereferences the pointer.
        ASSERT_NE(listener.GetResult(), nullptr);
        EXPECT_EQ(Describe(*listener.GetResult()), c.kept);
        // SQLSTATE class 22 is an error and class 01 a warning, so the expected state also tells
        // what HasError has to answer.
        EXPECT_EQ(listener.HasError(), std::string(c.kept).starts_with("22"));
    }
}

TEST(SimpleWarningListener, HandsOverACopyAndKeepsNothing)
{
    SimpleWarningListener listener;
    // Taking from a listener that was never posted to gives null.
    EXPECT_EQ(listener.TakeResult(), nullptr);
    listener.PostResult(ConversionResult::STRING_RIGHT_TRUNCATION());
    auto result = listener.TakeResult();
    ASSERT_NE(result, nullptr);
    // The address must differ from the shared result while the value is equal: the caller owns and
    // later deletes what it takes, and the shared object must not be deleted.
    EXPECT_NE(result.get(), &ConversionResult::STRING_RIGHT_TRUNCATION());
    EXPECT_EQ(*result, ConversionResult::STRING_RIGHT_TRUNCATION());
    // Taking empties the listener, so the same result cannot be handed over twice.
    EXPECT_EQ(listener.GetResult(), nullptr);
}

TEST(SimpleWarningListener, CustomResultsAreJudgedByTheirState)
{
    // Neither state comes from a ready-made result, so the verdict can rest only on the SQLSTATE:
    // 01S99 is a warning by its class, HY000 is not.
    const ConversionResult warning(SqlState("01S99"), orvane_wstring("Custom"), 3);
    const ConversionResult error(SqlState("HY000"), orvane_wstring("Custom"), 3);
    EXPECT_TRUE(IsWarningResult(warning));
    EXPECT_FALSE(IsWarningResult(error));
    SimpleWarningListener listener;
    listener.PostResult(error);
    // Posted after the error, and must not displace it.
    listener.PostResult(warning);
    EXPECT_TRUE(listener.HasError());
}

TEST(OwnedConversionResult, ResetWithTheHeldResultKeepsIt)
{
    OwnedConversionResult owned(ConversionResult::CreateStrRightTrunc());
    ConversionResult* held = owned.Get();
    // Deleting the old result before storing the new one would leave the holder with a dangling
    // pointer here, since both are the same object.
    owned.Reset(held);
    EXPECT_EQ(owned.Get(), held);
    // release() gives up ownership, so the holder has to take over the raw pointer and delete it
    // in the end.
    owned.Assign(ConversionResult::CreateInvalidCharValForCast().release());
    ASSERT_NE(owned.Get(), nullptr);
    EXPECT_EQ(*owned.Get(), ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
}

TEST(CharacterBuffers, WidensIntoEveryCodeUnitWidth)
{
    struct Case
    {
        EncodingType encoding;
        SQLLEN capacity;
        bool tooSmall;
        // Bytes the whole text needs without its terminator, reported even when the target is too
        // small.
        SQLLEN length;
        // What the start of the target must hold afterwards; its size also marks where writing has
        // to stop.
        std::string bytes;
    };
    using namespace std::string_literals;
    // "12.5" takes 8 bytes in UTF-16 plus 2 for the terminator, so a capacity of 10 is just enough
    // and 9 is too small. In that case all 9 bytes are zeroed and no partial text is left. UTF-32
    // needs 16 + 4 and UTF-8 4 + 1. The s suffix keeps the embedded zeros, at which a plain
    // literal would be cut.
    for (const Case& c : {
             Case{kEncUtf16Le, 10, false, 8, "1\0002\000.\0005\000\0\0"s},
             Case{kEncUtf16Le, 9, true, 8, std::string(9, '\0')},
             Case{kEncUtf32Be, 20, false, 16, "\0\0\0001\0\0\0002\0\0\0.\0\0\0005\0\0\0\0"s},
             Case{kEncUtf8, 5, false, 4, "12.5\0"s},
             Case{kEncUtf16Le, -4, true, 8, ""},   // a negative capacity is none, not its magnitude
             Case{kEncUtf16Le, -20, true, 8, ""},
         })
    {
        char target[32];
        // The fill makes any byte written beyond the expected ones visible.
        std::memset(target, 'x', sizeof(target));
        // Goes in as the capacity in bytes and comes back as the length needed.
        SQLLEN length = c.capacity;
        EXPECT_EQ(ConvertCharToWCharBuffer("12.5", 4, target, length, c.encoding), c.tooSmall) << c.capacity;
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(std::string(target, c.bytes.size()), c.bytes);
        EXPECT_EQ(target[c.bytes.size()], 'x') << "nothing written past the capacity";
    }
    SQLLEN length = 10;
    // Without a target the call only measures: it does not count as too small and still reports 8.
    EXPECT_FALSE(ConvertCharToWCharBuffer("12.5", 4, nullptr, length, kEncUtf16Le));
    EXPECT_EQ(length, 8);
}

TEST(CharacterBuffers, NarrowsOnlyLatinOneText)
{
    struct Case
    {
        std::string bytes;
        EncodingType encoding;
        const char* narrow; // null: the narrowing fails
    };
    using namespace std::string_literals;
    // U+00E9 fits one byte, U+043A does not and fails the whole conversion. In the three-byte row
    // the odd last byte is dropped, leaving "A". UTF-8 input is passed through byte for byte, even
    // when it is not valid UTF-8. Empty text succeeds with an empty string, which is different
    // from the null of a failure.
    for (const Case& c : {Case{"A\0\xE9\0"s, kEncUtf16Le, "A\xE9"}, Case{"A\0:\x04"s, kEncUtf16Le, nullptr},
                          Case{"\0A\0B"s, kEncUtf16Be, "AB"}, Case{"A\0B"s, kEncUtf16Le, "A"},
                          Case{"\x3D\xD8"s, kEncUtf16Le, nullptr}, // a lone surrogate
                          Case{"\xFF\xFE"s, kEncUtf8, "\xFF\xFE"}, Case{""s, kEncUtf16Le, ""}})
    {
        OwnedCharArray out;
        ConvertWCharToCharBuffer(out, c.bytes.data(), c.bytes.size(), c.encoding);
        if (c.narrow == nullptr)
        {
            EXPECT_EQ(out.Data, nullptr);
            EXPECT_EQ(out.Size, 0u);
            continue;
        }
        ASSERT_NE(out.Data, nullptr);
        EXPECT_EQ(std::string(out.Data.get(), out.Length()), c.narrow);
        // The terminator lies just past Length(), which does not count it.
        EXPECT_EQ(out.Data[out.Length()], '\0');
    }
}

TEST(CharacterBuffers, FixedWordsFitWholeOrNotAtAll)
{
    Orvane::Support::Testing::RecordingListener listener;
    char target[8] = "xxxxxxx";
    // "NaN" needs four bytes with its terminator, so with three nothing is written and the length
    // stays as it was.
    SQLLEN length = 3;
    CopyStringToCharBuffer("NaN", target, length, listener);
    EXPECT_EQ(listener.Text(), "22003/2");
    EXPECT_EQ(length, 3);
    EXPECT_EQ(target[0], 'x');
    length = 4;
    Orvane::Support::Testing::RecordingListener clean;
    CopyStringToCharBuffer("NaN", target, length, clean);
    EXPECT_STREQ(target, "NaN");
    EXPECT_EQ(clean.Text(), "");
    EXPECT_EQ(FinishIntegralIntervalField(), 0);
}
