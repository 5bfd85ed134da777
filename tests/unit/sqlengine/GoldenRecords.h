// The records of the golden tables in golden/, read by the SQL-engine test (parse trees and
// SQL-92 text) and by the Vazedez test (the Vazedez text of the same statements).
//
// Each file holds records separated by blank lines; '#' starts a comment line.
//   sql: <statement>          (nothing after the colon: the empty statement)
//   tree: <dump>              (the format of Dump in SqlEngineTestSupport.h)
//   sql92: <text> | ! <key>   (the generator fails with that message key)
//   sql92-limit: <text>       (only when it differs from sql92)
//   vazedez: <text> | ! <key>
//   error: <key> | <parameter> | ...
#pragma once

#include "SqlEngineTestSupport.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace Orvane::SQLEngine::Testing
{
inline constexpr const char* kGoldenFiles[] = {"queries.txt", "expressions.txt", "statements.txt",
                                               "errors.txt"};

inline std::filesystem::path GoldenPath(const char* file)
{
    return std::filesystem::path(ORVANE_TESTS_DIR) / "unit" / "sqlengine" / "golden" / file;
}

struct Record
{
    int line = 0;
    std::map<std::string, std::string> fields;
};

inline std::vector<Record> ReadRecords(const std::filesystem::path& path)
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

inline std::string ErrorText(const Orvane::Support::ErrorException& e)
{
    std::string text = Key(e);
    for (const std::string& parameter : Parameters(e))
    {
        text += " | " + parameter;
    }
    return text;
}

inline std::string Generated(const std::function<std::string()>& generate)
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

// Reads one golden file and checks each of its records; a file without records fails.
inline void CheckEveryRecord(const char* file,
                             const std::function<void(const std::string&, const Record&)>& check)
{
    const std::filesystem::path path = GoldenPath(file);
    const std::vector<Record> records = ReadRecords(path);
    ASSERT_FALSE(records.empty()) << "no records in " << path;
    for (const Record& record : records)
    {
        check(file, record);
    }
}

// The test of one golden file, instantiated for every file of kGoldenFiles.
class GoldenTable : public testing::TestWithParam<const char*>
{
};
} // namespace Orvane::SQLEngine::Testing
