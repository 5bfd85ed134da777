// Replays the conversion-text fuzz corpus through the fuzz target's own function, then a bounded
// number of deterministic mutations of it, so that every build (the sanitizer one included)
// checks the parsers' properties on the inputs that matter.
#include "../../../fuzz/ConversionTextFuzzInput.h"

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
    const std::filesystem::path folder =
        std::filesystem::path(ORVANE_TESTS_DIR) / "fuzz" / "corpus" / "conversion_text";
    std::vector<std::string> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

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
    const std::vector<std::string> corpus = ReadCorpus();
    ASSERT_GT(corpus.size(), 100u);
    for (const std::string& input : corpus)
    {
        RunInput(input);
    }
}

TEST(ConversionTextFuzz, MutationsKeepTheParserProperties)
{
    const std::vector<std::string> corpus = ReadCorpus();
    std::mt19937 random(20261216);
    static const std::string alphabet = "0123456789 -:.{}'dts+eEINFaygu";
    for (int round = 0; round < 3000; ++round)
    {
        std::string input = corpus[random() % corpus.size()];
        for (int edit = 1 + static_cast<int>(random() % 3); edit > 0 && input.size() > 1; --edit)
        {
            const std::size_t at = 1 + random() % (input.size() - 1);
            switch (random() % 3)
            {
            case 0:
                input[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                input.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            default:
                input.erase(at, 1);
                break;
            }
        }
        RunInput(input);
    }
}
