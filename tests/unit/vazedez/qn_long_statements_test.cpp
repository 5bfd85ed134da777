// The Vazedez generator on statements at the limits of the parser.
#include "../sqlengine/StressStatements.h"
#include "QNGeneratorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvane::SQLEngine;
using namespace Orvane::SQLEngine::Testing;
using Orvane::Vazedez::Testing::GenerateVazedez;

TEST(QNLongStatements, ChainsOfOneOperatorGenerateFlat)
{
    // A chain nests only in the tree, not in the generator: one pair of parentheses for the whole.
    const std::string sql = LongOrChain(20000);
    auto tree = Parse(sql);
    const std::string vazedez = GenerateVazedez(tree->GetRoot());
    EXPECT_EQ(sql.size() + 2, vazedez.size());
    EXPECT_EQ(0u, vazedez.find("SELECT a FROM t WHERE (x = 0 OR x = 1 OR"));
}

TEST(QNLongStatements, TheDeepestAcceptedStatementsFitAWorkerThreadStack)
{
    for (const std::string& sql : DeepestAcceptedStatements())
    {
        EXPECT_EQ(
            "", ParseAndGenerateOnAWorkerStack(sql, [](PSParseNode* root) { return GenerateVazedez(root); }));
    }
}
} // namespace
