// Replays the connection-string fuzz corpus through the fuzz target's own function, then seeded
// mutations of it, so every build runs the inputs that matter: each one parses and survives the
// round trips, or ends in a diagnostic.
#include "../../common/FuzzCorpus.h"
#include "../../../fuzz/ConnectionStringFuzzInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace
{
// Both tests take their strings from the same corpus and give them to one runner, which passes the
// bytes to the fuzz function and returns its failure text; an empty text means the input passed.
// The first test runs the entries unchanged, and the second runs 3000 edited copies drawn with a
// fixed seed.
std::vector<std::string> ReadCorpus()
{
    return OrvaneTest::ReadFuzzCorpus("connection_string");
}

std::string RunInput(const std::string& input)
{
    return Orvane::ODBC::Fuzzing::FuzzConnectionStringOnce(reinterpret_cast<const std::uint8_t*>(input.data()),
                                                           input.size());
}

TEST(ConnectionStringFuzzCorpus, EveryInputParsesAndRoundTripsOrIsRejected)
{
    const std::vector<std::string> corpus = ReadCorpus();
    // With an empty corpus the loop below would check nothing and still pass, so a minimum size is
    // demanded first.
    ASSERT_GE(corpus.size(), 20u);
    for (const std::string& input : corpus)
    {
        EXPECT_EQ(RunInput(input), "") << input;
    }
}

TEST(ConnectionStringFuzzCorpus, MutatedInputsParseAndRoundTripOrAreRejected)
{
    // The last four bytes can form a valid UTF-8 pair (C3 A9) or, alone, malformed text.
    static const std::string alphabet = "{};= \t\n\r,*?[]@!()aZ9_\x80\xC3\xA9\xFF";
    const std::vector<std::string> corpus = ReadCorpus();
    // The standard fixes this generator's output for a seed, so a failing round comes back on the
    // next run with the same corpus.
    std::mt19937 random(20240612);
    for (int round = 0; round < 3000; ++round)
    {
        std::string input = corpus[random() % corpus.size()];
        const int edits = 1 + static_cast<int>(random() % 5);
        for (int e = 0; e < edits; ++e)
        {
            // The position may equal the size, so an insert can append: "a=b" gives 0 to 3. Erase
            // and replace skip that end position.
            const std::size_t at = input.empty() ? 0 : random() % (input.size() + 1);
            switch (random() % 3)
            {
            case 0:
                input.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            case 1:
                if (at < input.size())
                {
                    // A count that runs past the end is cut to what is left.
                    input.erase(at, 1 + random() % 4);
                }
                break;
            default:
                if (at < input.size())
                {
                    input[at] = alphabet[random() % alphabet.size()];
                }
                break;
            }
        }
        const std::string failure = RunInput(input);
        ASSERT_EQ(failure, "") << input;
    }
}
} // namespace
