// Runs the conversions' fuzz function on seeded random inputs, so that every build (the sanitizer
// one included) checks its properties: number-like text, text in several encodings, raw bytes.
#include "../../../fuzz/TextNumberFuzzInput.h"

#include <gtest/gtest.h>
#include <random>

namespace
{
std::string NumberLike(std::mt19937& random)
{
    static const std::string alphabet = "0123456789000999..+-eE \t{}-abcdefABCDEF:";
    std::string text;
    const std::size_t length = random() % 60;
    for (std::size_t i = 0; i < length; ++i)
    {
        text.push_back(alphabet[random() % alphabet.size()]);
    }
    return text;
}

// Two selector bytes, then characters of one to four UTF-8 bytes, now and then a stray byte.
std::string TextLike(std::mt19937& random)
{
    static const char* pieces[] = {"a", "Z", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xE6\x97\xA5",
                                   "\xF0\x9F\x98\x80", "\x80", "\xFF", "\x00", "\xED\xA0\x80", "\xC3"};
    std::string text;
    for (int i = 0; i < 4; ++i)
    {
        text.push_back(static_cast<char>(random()));
    }
    const std::size_t count = random() % 80;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::size_t pick = random() % (sizeof(pieces) / sizeof(pieces[0]));
        text.append(pick == 9 ? std::string(1, '\0') : std::string(pieces[pick]));
    }
    return text;
}

std::string RawBytes(std::mt19937& random)
{
    std::string bytes(random() % 200, '\0');
    for (char& b : bytes)
    {
        b = static_cast<char>(random());
    }
    return bytes;
}

TEST(TextNumberFuzz, SeededInputsKeepTheConversionProperties)
{
    std::mt19937 random(20261215);
    for (int round = 0; round < 6000; ++round)
    {
        const std::string input =
            round % 3 == 0 ? NumberLike(random) : (round % 3 == 1 ? TextLike(random) : RawBytes(random));
        try
        {
            Orvane::Support::Fuzzing::FuzzTextAndNumbersOnce(
                reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        }
        catch (const Orvane::Support::Fuzzing::FuzzFinding& finding)
        {
            FAIL() << finding.what() << " (round " << round << ")";
        }
    }
}
} // namespace
