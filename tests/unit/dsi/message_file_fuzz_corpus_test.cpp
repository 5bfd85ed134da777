// Replays the message-file fuzz corpus through the fuzz target's own function, then seeded
// mutations of it and of the test files' shapes: read whole or stopped and resumed at any point,
// with any read sizes, a file gives the same messages and the same end.
#include "../common/FuzzCorpus.h"
#include "../../fuzz/MessageFileFuzzInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace
{
std::vector<std::string> ReadCorpus()
{
    return OrvaneTest::ReadFuzzCorpus("message_files");
}

std::string RunInput(const std::string& input)
{
    return Orvane::DSI::Fuzzing::FuzzMessageFileOnce(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}
} // namespace

TEST(MessageFileFuzzCorpus, EveryInputReadsTheSameWholeOrResumed)
{
    const std::vector<std::string> corpus = ReadCorpus();
    ASSERT_GE(corpus.size(), 4u);
    for (const std::string& input : corpus)
    {
        EXPECT_EQ(RunInput(input), "") << input;
    }
}

TEST(MessageFileFuzzCorpus, MutatedAndLongInputsReadTheSameWholeOrResumed)
{
    static const std::string alphabet = "<>/=\"'&;% \n!-?aZ9\x80\xC3\xA9\xFF";
    const std::vector<std::string> corpus = ReadCorpus();
    std::mt19937 random(20261215);
    for (int round = 0; round < 1500; ++round)
    {
        std::string input = corpus[random() % corpus.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e)
        {
            const std::size_t at = 2 + random() % (input.size() - 1);
            switch (random() % 3)
            {
            case 0:
                input.insert(std::min(at, input.size()), 1, alphabet[random() % alphabet.size()]);
                break;
            case 1:
                if (at < input.size())
                {
                    input.erase(at, 1);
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
        input[0] = static_cast<char>(random());
        input[1] = static_cast<char>(random());
        ASSERT_EQ(RunInput(input), "") << input;
    }
    // Files across several chunks, with messages on every boundary.
    for (int round = 0; round < 20; ++round)
    {
        std::string input = std::string(1, static_cast<char>(1 + round % 3)) + static_cast<char>(random()) +
                            "<Messages><Package DefaultComponent=\"DSI\" ID=\"2\">";
        for (int i = 0; input.size() < 30000; ++i)
        {
            input += "<Error Key=\"K" + std::to_string(i) + "\" NativeErrorCode=\"" + std::to_string(i) + "\">" +
                     std::string(random() % 700, 'x') + "</Error>";
        }
        input += "</Package></Messages>";
        ASSERT_EQ(RunInput(input), "") << round;
    }
}
