// The message files built from the key tables: every key of every table resolves through the
// message source to its own native code and text, in the package of its component.
#include "../common/SettingsFixture.h"
#include "dsi/DSIMessageSource.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace Orvane;

namespace
{
// Compares the messages.txt key tables under the source folders with the message files in
// ORVANE_LIBRARY_DIR, which must have been built before. ReadTable turns one table into its
// package ID, component name and keys, and the first test looks up each key and rebuilds the
// expected text from those parts. The second test fills parameters into a few ODBC messages and
// looks for leftover placeholders. Both load ERRORMESSAGESPATH before they create a source.
struct TableKey
{
    std::string key;
    std::int32_t native;
    std::string text;
};

struct Table
{
    std::string file;
    std::int32_t package = 0;
    std::string component;
    std::vector<TableKey> keys;
};

Table ReadTable(const std::filesystem::path& path)
{
    Table table;
    // A table that cannot be opened yields no lines and so no keys, which the caller's check for
    // an empty table catches.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        // Only a # in the first column marks a comment; further along it is part of the message
        // text.
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "@file")
        {
            words >> table.file;
        }
        else if (first == "@package")
        {
            words >> table.package >> table.component;
        }
        else
        {
            TableKey key{first, 0, {}};
            // Skipping the blanks here lets getline take the rest of the line as the text, inner
            // spaces included: "Key 20 some text" gives 20 and "some text".
            words >> key.native >> std::ws;
            std::getline(words, key.text);
            table.keys.push_back(key);
        }
    }
    return table;
}
} // namespace

using MessageTables = OrvaneTest::SettingsFixture;

TEST_F(MessageTables, EveryKeyOfEveryTableResolvesFromTheBuiltFiles)
{
    StartReader(std::string("[Driver]\nERRORMESSAGESPATH=") + ORVANE_LIBRARY_DIR + "\n");
    Support::OrvaneSettingReader::GetSetting("ERRORMESSAGESPATH");
    DSI::DSIMessageSource source;
    // Components 101 and 110 have files of their own, which the source has to be told of before
    // their keys are looked up.
    source.RegisterMessages("QNMessages", 101);
    source.RegisterMessages("DSMessages", 110);
    int tables = 0;
    for (const auto& layer : std::filesystem::directory_iterator(std::filesystem::path(ORVANE_TESTS_DIR) / ".." / "src"))
    {
        const std::filesystem::path path = layer.path() / "messages.txt";
        if (!std::filesystem::exists(path))
        {
            continue;
        }
        ++tables;
        const Table table = ReadTable(path);
        ASSERT_FALSE(table.keys.empty()) << path;
        for (const TableKey& key : table.keys)
        {
            Support::orvane_wstring text;
            std::int32_t native = 0;
            // No parameters are passed, so the answer must match the table's text as it stands,
            // with any placeholder unfilled.
            source.LoadMessage("en-US", Support::orvane_wstring(key.key), table.package, text, native);
            EXPECT_EQ(native, key.native) << key.key << ": " << text.GetAsUTF8();
            EXPECT_EQ(text.GetAsUTF8(),
                      "[Orvane][" + table.component + "] (" + std::to_string(key.native) + ") " + key.text)
                << path;
        }
    }
    // Keeps the test from passing without having compared anything, should the folder walk find no
    // tables.
    EXPECT_GE(tables, 5);
}

// Texts agree with what their throw sites pass: no placeholder shows up unfilled in an
// application's message, and a parameter that is passed is shown.
TEST_F(MessageTables, OdbcTextsHoldThePlaceholdersTheirThrowSitesFill)
{
    StartReader(std::string("[Driver]\nERRORMESSAGESPATH=") + ORVANE_LIBRARY_DIR + "\n");
    Support::OrvaneSettingReader::GetSetting("ERRORMESSAGESPATH");
    DSI::DSIMessageSource source;
    struct Case
    {
        const char* key;
        std::vector<Support::orvane_wstring> parameters;
        const char* shown; // a part of the text, or "" when nothing is passed
    };
    const Case cases[] = {
        {"InvalidConnStr", {}, ""},
        {"UnknownAttribute", {}, ""},
        {"InvalidDiagIdent", {Support::orvane_wstring("-9")}, "identifier -9."},
    };
    for (const Case& c : cases)
    {
        Support::orvane_wstring text;
        source.LoadMessage("en-US", Support::orvane_wstring(c.key), 1, c.parameters, text);
        const std::string body = text.GetAsUTF8();
        EXPECT_EQ(body.find('%'), std::string::npos) << c.key << ": " << body;
        // An empty shown text is found at position 0 of any body, so this line tests only the
        // cases that pass a parameter.
        EXPECT_NE(body.find(c.shown), std::string::npos) << c.key << ": " << body;
    }
}
