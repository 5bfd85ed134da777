// The golden tables of the SQL engine (../sqlengine/GoldenRecords.h): each accepted statement
// gives the Vazedez text recorded for it.
#include "../sqlengine/GoldenRecords.h"
#include "QNGeneratorTestSupport.h"

namespace
{
using namespace Orvane::SQLEngine;
using namespace Orvane::SQLEngine::Testing;
using Orvane::Vazedez::Testing::GenerateVazedez;

void CheckRecord(const std::string& file, const Record& record)
{
    SCOPED_TRACE(file + ":" + std::to_string(record.line));
    const auto& fields = record.fields;
    if (fields.count("error"))
    {
        return; // the parse fails: the SQL-engine test checks how
    }
    ASSERT_TRUE(fields.count("vazedez")) << "an accepted statement records its Vazedez text";
    std::unique_ptr<PSParseTree> tree;
    try
    {
        tree = Parse(fields.at("sql"));
    }
    catch (const Orvane::Support::ErrorException& e)
    {
        FAIL() << "unexpected failure: " << ErrorText(e);
    }
    ASSERT_NE(tree, nullptr);
    PSParseNode* root = tree->GetRoot();
    EXPECT_EQ(fields.at("vazedez"), Generated([root] { return GenerateVazedez(root); }));
}

TEST_P(GoldenTable, EveryAcceptedRecordGeneratesItsVazedezText)
{
    CheckEveryRecord(GetParam(), CheckRecord);
}

INSTANTIATE_TEST_SUITE_P(Vazedez, GoldenTable, testing::ValuesIn(kGoldenFiles));
} // namespace
