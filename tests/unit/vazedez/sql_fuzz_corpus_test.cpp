// Replays the fuzz corpus through the fuzz target's own function, then a bounded number of
// deterministic mutations of it, so that every build (the sanitizer one included) runs the inputs
// that matter: every failure must be a diagnostic, never a crash, a hang or a leak.
#include "../common/FuzzCorpus.h"
#include "../../fuzz/SqlFuzzInput.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace
{
std::vector<std::string> ReadCorpus()
{
    return OrvaneTest::ReadFuzzCorpus("sql");
}

void RunInput(const std::string& input)
{
    Orvane::SQLEngine::Fuzzing::FuzzSqlOnce(reinterpret_cast<const std::uint8_t*>(input.data()),
                                            input.size());
}

TEST(FuzzCorpus, EveryInputEndsInATreeOrADiagnostic)
{
    const std::vector<std::string> corpus = ReadCorpus();
    ASSERT_GT(corpus.size(), 100u);
    for (const std::string& input : corpus)
    {
        SCOPED_TRACE(input.substr(0, 120));
        EXPECT_NO_THROW(RunInput(input));
    }
}

TEST(FuzzCorpus, MutatedInputsEndInATreeOrADiagnostic)
{
    // Bytes that tend to matter to the scanner and the grammar.
    static const std::string alphabet = "'\"[]`()-*/{},.;?=<>!|+ \n\t0123456789eEaZ_\x80\xC3\xA9\x00";
    const std::vector<std::string> corpus = ReadCorpus();
    std::mt19937 random(20240611);
    for (int round = 0; round < 4000; ++round)
    {
        std::string input = corpus[random() % corpus.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e)
        {
            const std::size_t at = input.empty() ? 0 : random() % (input.size() + 1);
            switch (random() % 4)
            {
            case 0:
                input.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            case 1:
                if (at < input.size())
                {
                    input.erase(at, 1 + random() % 8);
                }
                break;
            case 2:
                if (at < input.size())
                {
                    input[at] = alphabet[random() % alphabet.size()];
                }
                break;
            default:
            {
                // Splice in a piece of another input.
                const std::string& other = corpus[random() % corpus.size()];
                const std::size_t from = other.empty() ? 0 : random() % other.size();
                input.insert(at, other.substr(from, random() % 24));
                break;
            }
            }
        }
        SCOPED_TRACE(input.substr(0, 120));
        ASSERT_NO_THROW(RunInput(input));
    }
}
} // namespace
