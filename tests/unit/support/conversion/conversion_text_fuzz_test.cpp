// Replays the conversion-text fuzz corpus through the fuzz target's own function, then a bounded
// number of deterministic mutations of it, so that every build (the sanitizer one included)
// checks the parsers' properties on the inputs that matter.
#include "../../common/FuzzCorpus.h"
#include "../../../fuzz/ConversionTextFuzzInput.h"

#include <gtest/gtest.h>
#include <random>

namespace
{
void RunInput(const std::string& input)
{
    try
    {
        Orvane::Support::Fuzzing::FuzzConversionTextOnce(reinterpret_cast<const std::uint8_t*>(input.data()),
                                                         input.size());
    }
    catch (const Orvane::Support::Fuzzing::ConversionFinding& finding)
    {
        ADD_FAILURE() << finding.what();
    }
}
} // namespace

TEST(ConversionTextFuzz, CorpusKeepsTheParserProperties)
{
    const std::vector<std::string> corpus = OrvaneTest::ReadFuzzCorpus("conversion_text");
    ASSERT_GT(corpus.size(), 100u);
    for (const std::string& input : corpus)
    {
        RunInput(input);
    }
}

TEST(ConversionTextFuzz, MutationsKeepTheParserProperties)
{
    const std::vector<std::string> corpus = OrvaneTest::ReadFuzzCorpus("conversion_text");
    std::mt19937 random(20261216);
    static const std::string alphabet = "0123456789 -:.{}'dts+eEINFaygu";
    for (int round = 0; round < 3000; ++round)
    {
        RunInput(OrvaneTest::MutateAfterFirst(corpus[random() % corpus.size()], random, alphabet));
    }
}
