// The golden tables: SQL texts with the parse tree they give, their SQL-92 text (with the row limit
// written as TOP and as LIMIT) and their Vazedez text, or the error the parse ends with.
//
// Each file of golden/ holds records separated by blank lines; '#' starts a comment line.
//   sql: <statement>          (nothing after the colon: the empty statement)
//   tree: <dump>              (the format of Dump in SqlEngineTestSupport.h)
//   sql92: <text> | ! <key>   (the generator fails with that message key)
//   sql92-limit: <text>       (only when it differs from sql92)
//   vazedez: <text> | ! <key>
//   error: <key> | <parameter> | ...
#include "SqlEngineTestSupport.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace
{
using namespace Orvane::SQLEngine;
using namespace Orvane::SQLEngine::Testing;

struct Record
{
    int line = 0;
    std::map<std::string, std::string> fields;
};

std::vector<Record> ReadRecords(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<Record> records;
    Record current;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number)
    {
        if (!text.empty() && text[0] == '#')
        {
            continue;
        }
        if (text.empty())
        {
            if (!current.fields.empty())
            {
                records.push_back(current);
            }
            current = Record{};
            continue;
        }
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos)
        {
            ADD_FAILURE() << path << ":" << number << ": no field name";
            continue;
        }
        if (current.fields.empty())
        {
            current.line = number;
        }
        const std::string value = colon + 1 < text.size() ? text.substr(colon + 2) : "";
        current.fields[text.substr(0, colon)] = value;
    }
    if (!current.fields.empty())
    {
        records.push_back(current);
    }
    return records;
}

std::string ErrorText(const Orvane::Support::ErrorException& e)
{
    std::string text = Key(e);
    for (const std::string& parameter : Parameters(e))
    {
        text += " | " + parameter;
    }
    return text;
}

std::string Generated(const std::function<std::string()>& generate)
{
    try
    {
        return generate();
    }
    catch (const Orvane::Support::ErrorException& e)
    {
        return "! " + Key(e);
    }
}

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
    EXPECT_EQ(fields.at("vazedez"), Generated([root] { return GenerateVazedez(root); }));
}

class GoldenTable : public testing::TestWithParam<const char*>
{
};

TEST_P(GoldenTable, EveryRecordParsesAndGeneratesAsRecorded)
{
    const std::filesystem::path path =
        std::filesystem::path(ORVANE_TESTS_DIR) / "unit" / "sqlengine" / "golden" / GetParam();
    const std::vector<Record> records = ReadRecords(path);
    ASSERT_FALSE(records.empty()) << "no records in " << path;
    for (const Record& record : records)
    {
        CheckRecord(GetParam(), record);
    }
}

INSTANTIATE_TEST_SUITE_P(SqlEngine, GoldenTable,
                         testing::Values("queries.txt", "expressions.txt", "statements.txt", "errors.txt"));
} // namespace
