// Replays the conversion-text fuzz corpus through the C-to-SQL text fuzz target's own function,
// then deterministic mutations of it, so that every build (the sanitizer one included) checks the
// text members' properties on the inputs that matter.
#include "../../../../fuzz/CToSqlTextFuzzInput.h"
#include "../sql_to_c/SqlToCTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace Orvane::Support::Testing
{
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
        Fuzzing::FuzzCToSqlTextOnce(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
    catch (const Fuzzing::ConversionFinding& finding)
    {
        ADD_FAILURE() << finding.what() << " for '" << input << "'";
    }
}

class CToSqlTextFuzz : public SqlToCTest
{
};

TEST_F(CToSqlTextFuzz, CorpusAndMutationsKeepTheTextProperties)
{
    const std::vector<std::string> corpus = ReadCorpus();
    ASSERT_GT(corpus.size(), 100u);
    for (const std::string& input : corpus)
    {
        RunInput(input);
    }
    std::mt19937 random(20261215);
    static const std::string alphabet = std::string("0123456789 -:.{}'dtsxX+eEINFaygu") + "\xE9\xFF";
    for (int round = 0; round < 300; ++round)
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
} // namespace
} // namespace Orvane::Support::Testing
