// The golden tables (GoldenRecords.h): each statement gives the parse tree and the SQL-92 text
// (with the row limit written as TOP and as LIMIT) recorded for it, or the error recorded.
#include "GoldenRecords.h"

namespace
{
using namespace Orvane::SQLEngine;
using namespace Orvane::SQLEngine::Testing;

void CheckRecord(const std::string& file, const Record& record)
{
    SCOPED_TRACE(file + ":" + std::to_string(record.line));
    const auto& fields = record.fields;
    ASSERT_TRUE(fields.count("sql")) << "a record starts with sql:";
    std::unique_ptr<PSParseTree> tree;
    try
    {
        tree = Parse(fields.at("sql"));
    }
    catch (const Orvane::Support::ErrorException& e)
    {
        ASSERT_TRUE(fields.count("error")) << "unexpected failure: " << ErrorText(e);
        EXPECT_EQ(fields.at("error"), ErrorText(e));
        return;
    }
    ASSERT_FALSE(fields.count("error")) << "the statement was accepted";
    ASSERT_NE(tree, nullptr);
    PSParseNode* root = tree->GetRoot();
    EXPECT_EQ(fields.at("tree"), Dump(root));
    const std::string sql92 = fields.at("sql92");
    EXPECT_EQ(sql92, Generated([root] { return GenerateSql92(root, false); }));
    const std::string sql92Limit = fields.count("sql92-limit") ? fields.at("sql92-limit") : sql92;
    EXPECT_EQ(sql92Limit, Generated([root] { return GenerateSql92(root, true); }));
}

TEST_P(GoldenTable, EveryRecordParsesAndGeneratesAsRecorded)
{
    CheckEveryRecord(GetParam(), CheckRecord);
}

INSTANTIATE_TEST_SUITE_P(SqlEngine, GoldenTable, testing::ValuesIn(kGoldenFiles));
} // namespace
