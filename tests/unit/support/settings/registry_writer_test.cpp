// The registry writer: what it writes, the reader reads back unchanged, beside the lines that were
// there; values the file cannot hold and places that cannot be written are refused.
#include "../../common/TempDirectory.h"
#include "support/settings/RegistryConfigurationWriter.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace Orvane::Support;

namespace
{
// Written in mixed case, while the first test's file spells the same section in lower case.
const orvane_wstring kKey("SOFTWARE\\Vendor\\Driver\\Driver");

ConfigurationMap ReadKey(const char* root)
{
    RegistryConfigurationReader reader;
    reader.SetKeepNameCase(true);
    ConfigurationMap map;
    reader.LoadConfiguration(map, root, kKey);
    return map;
}
} // namespace

TEST(RegistryWriter, ValuesReadBackBesideTheLinesAlreadyThere)
{
    OrvaneTest::TempDirectory directory;
    OrvaneTest::ScopedEnvironment registry("ORVANE_REGISTRY_DIR", directory.Path().c_str());
    // The section and the logLEVEL line differ in case from the names the test writes, so the
    // writer has to match both without regard to case or it would add a second section or a second
    // line. LogLevel also stands under [Other], where it must stay 9.
    directory.Write("machine.ini",
                    "; kept\n[Other]\nLogLevel=9\n\n[software\\vendor\\driver\\driver]\nlogLEVEL=1\n"
                    "Port=1\n[Last]\nX=1\n");
    // Covers values that a plain name=value line could change on the way back, such as outer
    // spaces and quotes that belong to the value. Port already has a line, so 8765 must replace
    // the 1.
    const std::pair<const char*, const char*> values[] = {{"LogLevel", "4"},
                                                          {"LogPath", " /tmp/with space "},
                                                          {"Quoted", "\"a\""},
                                                          {"Empty", ""},
                                                          {"Port", "8765"}};
    for (const auto& [name, value] : values)
    {
        ASSERT_EQ(RegistryConfigurationWriter::SetValue(RegistryRoot::LocalMachine, kKey,
                                                        orvane_wstring(name), orvane_wstring(value)),
                  0)
            << name;
    }
    ConfigurationMap map = ReadKey("HKEY_LOCAL_MACHINE");
    // LogLevel and Port replace their old lines and the other three are added, which makes five. A
    // leftover duplicate line would not show in the map, so the file text is searched as well.
    ASSERT_EQ(map.size(), std::size(values));
    for (const auto& [name, value] : values)
    {
        EXPECT_EQ(map.at(orvane_wstring(name)).GetStringValue(), value) << name;
    }
    const std::string text = directory.Read("machine.ini");
    EXPECT_NE(text.find("; kept\n[Other]\nLogLevel=9\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Last]\nX=1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("logLEVEL"), std::string::npos) << "one line per value";
}

TEST(RegistryWriter, AMissingFileAndSectionAreCreated)
{
    OrvaneTest::TempDirectory directory;
    // The folder itself does not exist yet, so the writer has to create it before the file and the
    // section.
    OrvaneTest::ScopedEnvironment registry("ORVANE_REGISTRY_DIR", (directory.Path() / "new").c_str());
    ASSERT_EQ(RegistryConfigurationWriter::SetValue(RegistryRoot::CurrentUser, kKey,
                                                    orvane_wstring("LogFileCount"), orvane_wstring("50")),
              0);
    EXPECT_EQ(ReadKey("").at(orvane_wstring("LogFileCount")).GetStringValue(), "50");
    EXPECT_TRUE(ReadKey("HKEY_LOCAL_MACHINE").empty()) << "the user's root only";
}

TEST(RegistryWriter, WhatTheFileCannotHoldOrWhereItCannotBeWrittenIsRefused)
{
    OrvaneTest::TempDirectory directory;
    OrvaneTest::ScopedEnvironment registry("ORVANE_REGISTRY_DIR", directory.Path().c_str());
    // A semicolon or a hash would start a comment and a line break would end the value. The last
    // value holds both kinds of quotes and ends in a space, which leaves neither kind free to
    // enclose it.
    for (const char* value : {"a;b", "a#b", "two\nlines", "\"'both'\" "})
    {
        EXPECT_EQ(RegistryConfigurationWriter::SetValue(RegistryRoot::LocalMachine, kKey, orvane_wstring("V"),
                                                        orvane_wstring(value)),
                  EINVAL)
            << value;
    }
    EXPECT_EQ(RegistryConfigurationWriter::SetValue(RegistryRoot::LocalMachine, kKey, orvane_wstring(""),
                                                    orvane_wstring("1")),
              EINVAL);
    directory.Write("blocker", "");
    // A plain file stands where the folder should be, so not even a privileged user can create
    // machine.ini beneath it.
    OrvaneTest::ScopedEnvironment blocked("ORVANE_REGISTRY_DIR", directory.File("blocker").c_str());
    EXPECT_NE(RegistryConfigurationWriter::SetValue(RegistryRoot::LocalMachine, kKey, orvane_wstring("V"),
                                                    orvane_wstring("1")),
              0)
        << "a folder that is a file";
}
