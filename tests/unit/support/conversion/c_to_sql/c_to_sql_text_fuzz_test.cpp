// Replays the conversion-text fuzz corpus through the C-to-SQL text fuzz target's own function,
// then deterministic mutations of it, so that every build (the sanitizer one included) checks the
// text members' properties on the inputs that matter.
#include "../../../common/FuzzCorpus.h"
#include "../../../../fuzz/CToSqlTextFuzzInput.h"
#include "../sql_to_c/SqlToCTestSupport.h"

#include <random>

namespace Orvane::Support::Testing
{
namespace
{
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
    const std::vector<std::string> corpus = OrvaneTest::ReadFuzzCorpus("conversion_text");
    ASSERT_GT(corpus.size(), 100u);
    for (const std::string& input : corpus)
    {
        RunInput(input);
    }
    std::mt19937 random(20261215);
    static const std::string alphabet = std::string("0123456789 -:.{}'dtsxX+eEINFaygu") + "\xE9\xFF";
    for (int round = 0; round < 300; ++round)
    {
        RunInput(OrvaneTest::MutateAfterFirst(corpus[random() % corpus.size()], random, alphabet));
    }
}
} // namespace
} // namespace Orvane::Support::Testing
