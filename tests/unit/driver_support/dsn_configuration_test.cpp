// The DSN configuration store through unixODBC's installer: where each setting comes from, what a
// save writes (the section whole, nothing taken for written that was not, nothing lost that the
// section held by hand), the machine-wide logging values, and the setters' checks.
#include "../common/CapturingLogger.h"
#include "DSNStoreFixture.h"
#include "driver_support/DSDSNConfiguration.h"
#include "driver_support/DSSetupException.h"
#include "support/platform/OdbcInstaller.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace Orvane;
using DriverSupport::DSSetupException;
using Support::orvane_wstring;

namespace
{
// The concrete configuration that the tests drive. It supplies two default properties, hands the
// base a key set holding PWD, and counts the calls of FinalizeAfterSave, so that a test can tell a
// completed save from a refused one.
class TestConfiguration : public DriverSupport::DSDSNConfiguration
{
public:
    // Keys() is called while the base is still being built, so it has to be static and touch no
    // member. The base receives the set's address, which stays valid because the set is a
    // function-local static.
    explicit TestConfiguration(int requestType = DriverSupport::kRequestAdd,
                               const Support::OdbcInstaller* installer = nullptr,
                               Support::ILogger* logger = nullptr)
        : DSDSNConfiguration(orvane_wstring("Test Driver"), logger, requestType, &Keys(), installer)
    {
    }
    // Both names turn up in sections that a test never gave them to: a save writes defaults as
    // well, so Port=8765 appears wherever nothing else sets a port.
    DriverSupport::DSDefaultProperties GetDefaultDriverProperties() override
    {
        return {{orvane_wstring("Host"), orvane_wstring("localhost")},
                {orvane_wstring("Port"), orvane_wstring("8765")}};
    }
    // The tests expect 1 after a save that went through and 0 after one that threw.
    void FinalizeAfterSave() override { ++finalizedAfterSave; }

    int finalizedAfterSave = 0;

private:
    static const DriverSupport::DSKeySet& Keys()
    {
        static const DriverSupport::DSKeySet keys{orvane_wstring("PWD")};
        return keys;
    }
};

// "k=v" items, each ended by a NUL, as the setup entry hands them over.
orvane_wstring Attributes(std::initializer_list<const char*> items)
{
    // The text is collected in a u16string because that keeps its length: {"DSN=Mine", "Host=h"}
    // becomes DSN=Mine, NUL, Host=h, NUL, and a plain C string would end at the first NUL.
    std::u16string text;
    for (const char* item : items)
    {
        text += orvane_wstring(item).GetAsWString() + u'\0';
    }
    return orvane_wstring(text);
}

std::string Text(const orvane_wstring& text)
{
    return text.GetAsUTF8();
}

// Runs the body and gives the code of the setup exception it throws, or -1 when it returns
// normally; -1 is no setup code, so the two cannot be confused. An exception of another type
// passes through and fails the test.
int SetupCode(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const DSSetupException& e)
    {
        return e.GetCode();
    }
    return -1;
}

// An alias of the fixture that gives the tests in this file their suite name.
class DSNStore : public OrvaneTest::DSNStoreFixture
{
};
} // namespace

// Each source holds values that a higher one overrides and values that must be ignored, so one
// load shows the whole order of precedence.
TEST_F(DSNStore, AttributesWinOverTheStoredSectionOverTheRegistryOverTheDefaults)
{
    // PWD and LogLevel are traps here: the clear password must not be read at all, and the
    // section's LogLevel=6 must lose to the driver key's value.
    WriteOdbcIni("[Mine]\nDriver=Other\nHost=stored-host\nPort=1111\nPWD=clear\nStored=kept\nLogLevel=6\n");
    // Port=2222 loses to the section's 1111 in the first load and wins over the default 8765 in
    // the second. 1048575 is one byte short of a megabyte, so the size in whole megabytes is 0.
    WriteDriverKey("Port=2222\nLogLevel=LOG_DEBUG\nLogFileSize=1048575\n");
    TestConfiguration configuration;
    // The list mixes good and bad items: a repeated Host, a value holding a second equals sign
    // (only the first one splits the item), an item without one, and a LogPath that has no effect
    // because logging values come from the driver key.
    configuration.Load(
        Attributes({"DSN=Mine", "Host=first", "Host=given", "Extra=a=b", "no equals", "LogPath=x"}));
    const std::pair<const char*, const char*> expected[] = {
        {"Host", "given"}, // the later item wins over the earlier one and over odbc.ini
        {"Port", "1111"},  // odbc.ini over the registry's default
        {"Stored", "kept"}, {"Extra", "a=b"},       {"Driver", "Test Driver"},
        {"LogLevel", "5"},                                                // the registry's, by name
        {"LogPath", ""},    {"LogFileCount", "50"}, {"LogFileSize", "0"}, // 1048575 bytes, rounded down
        {"DSN", "Mine"},
    };
    // The key is added to the message because the loop shares one expectation among all the rows.
    for (const auto& [key, value] : expected)
    {
        EXPECT_EQ(Text(configuration.GetSetting(orvane_wstring(key))), value) << key;
    }
    // Asks for the setting's presence, not its text, since an empty text would not tell a missing
    // entry from an empty one.
    EXPECT_FALSE(configuration.HasSetting(orvane_wstring("PWD")))
        << "a clear password is never read from odbc.ini";
    EXPECT_FALSE(configuration.HasSetting(orvane_wstring("no equals")));

    // The section New does not exist, so what lies below odbc.ini shows through: Port comes from
    // the driver key, and Host, which that key lacks, from the built-in defaults.
    TestConfiguration fresh;
    fresh.Load(Attributes({"DSN=New"}));
    EXPECT_EQ(Text(fresh.GetSetting(orvane_wstring("Port"))), "2222") << "the registry's value of a default";
    EXPECT_EQ(Text(fresh.GetSetting(orvane_wstring("Host"))), "localhost");
}

TEST_F(DSNStore, WithoutARegistryKeyTheLoggingValuesAreTheirDefaults)
{
    struct Case
    {
        const char* key; // the registry key's lines
        const char* level;
        const char* size;
    };
    // The rows are an empty key, values at or past a limit, and text that is no number or level
    // name. 1048576 bytes make exactly 1 MB, level 9 is lowered to 6, and unreadable values give
    // the defaults 20 and 0.
    const Case cases[] = {
        {"", "0", "20"},
        {"LogFileSize=1048576\nLogLevel=9\n", "6", "1"},
        {"LogFileSize=lots\nLogLevel=nonsense\n", "0", "20"},
    };
    for (const Case& c : cases)
    {
        WriteDriverKey(c.key);
        // A new configuration for each row, so that nothing loaded from the row before can carry
        // over.
        TestConfiguration configuration;
        configuration.Load(Attributes({"DSN=Mine"}));
        EXPECT_EQ(Text(configuration.GetLogLevel()), c.level) << c.key;
        EXPECT_EQ(Text(configuration.GetLogFileSize()), c.size) << c.key;
        EXPECT_EQ(Text(configuration.GetLogFileCount()), "50");
        EXPECT_EQ(Text(configuration.GetLogPath()), "");
    }
}

TEST_F(DSNStore, ASaveWritesTheSectionWholeAndNothingThatMustNotBeThere)
{
    // The section holds what a careless rewrite would lose: a comment, a key to be removed, and a
    // password in lower case with blanks around its equals sign.
    WriteOdbcIni("[Mine]\nDriver=Test Driver\n# the user's note\nHost=old\nGone=1\npwd = clear\n");
    {
        TestConfiguration configuration;
        // The item without a name and the given PWD must not reach the file, whereas UID is an
        // ordinary setting and must.
        configuration.Load(Attributes({"DSN=Mine", "=no key", "PWD=secret", "UID=alice"}));
        // Gone was loaded from the section, so the save has to delete its line; merely not writing
        // it would leave the old entry standing.
        configuration.RemoveSetting(orvane_wstring("Gone"));
        configuration.SetSetting(orvane_wstring("Host"), orvane_wstring("new"));
        configuration.Save();
        EXPECT_EQ(configuration.finalizedAfterSave, 1);
    }
    // Port stands in neither the section nor the attributes: the save adds it from the defaults.
    // DSN is missing because it names the section.
    std::map<std::string, std::string> expected{
        {"Driver", "Test Driver"}, {"Host", "new"}, {"Port", "8765"}, {"UID", "alice"}, {"pwd", "clear"}};
    EXPECT_EQ(OdbcIniSections()["Mine"], expected)
        << "no given PWD, DSN, logging key or nameless entry; Gone is gone; the section's own clear "
           "password stays";
    // Host has to be changed in place, so the note still stands directly above it.
    EXPECT_NE(OdbcIniText().find("# the user's note\nHost=new\n"), std::string::npos) << OdbcIniText();
    EXPECT_NE(OdbcIniText().find("\npwd = clear\n"), std::string::npos) << "as it stood: " << OdbcIniText();
    EXPECT_TRUE(DriverKey().empty()) << "unchanged logging values are not written";

    // The load skips the clear password, so this save does not know its value, yet it must leave
    // the line alone.
    TestConfiguration again;
    again.Load(Attributes({"DSN=Mine"}));
    again.Save();
    EXPECT_EQ(OdbcIniSections()["Mine"], expected) << "opening and saving changes nothing";

    // A configuration that stores a value of its own in its place lets it go.
    TestConfiguration replacing;
    replacing.Load(Attributes({"DSN=Mine"}));
    // The name is given in upper case and the entry is written as pwd, so the match ignores case.
    // Without this call the save keeps the line, as the one before it showed.
    replacing.LetGoOfHandWrittenEntry(orvane_wstring("PWD"));
    replacing.Save();
    expected.erase("pwd");
    EXPECT_EQ(OdbcIniSections()["Mine"], expected);
}

TEST_F(DSNStore, EveryKeyOfALongSectionIsReadAndKept)
{
    std::string section = "[Long]\nDriver=Test Driver\n";
    // More names than the first read's 4,096 characters hold.
    constexpr int kKeys = 130;
    // The name has 32 characters. 130 of them with their numbers come to 4,160 + 280 = 4,440
    // characters, and to 4,570 with one terminator each, which is more than 4,096.
    const std::string name = "AQuiteLongSettingNameOfThisTest_";
    for (int i = 0; i < kKeys; ++i)
    {
        section += name + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    WriteOdbcIni(section);
    TestConfiguration configuration;
    configuration.Load(Attributes({"DSN=Long"}));
    configuration.Save();
    const auto written = OdbcIniSections()["Long"];
    // The first and the last key show that both ends of the list were read. The exact count after
    // them also rules out stray entries, such as a name cut short at a buffer's end.
    EXPECT_EQ(written.count(name + "0"), 1u);
    EXPECT_EQ(written.count(name + std::to_string(kKeys - 1)), 1u);
    EXPECT_EQ(written.size(), kKeys + 3u) << "every key, Driver, Host and Port";
}

TEST_F(DSNStore, TextBeyondAsciiIsStoredAsUtf8AndReadBackUnchanged)
{
    // A letter beyond ASCII, one beyond Latin-1, CJK and a character outside the BMP, in the DSN's
    // name, a key and values.
    const std::string dsn = "Z\u00FCrich \u0141\u00F3d\u017A";
    // The last character, U+1F4CA, takes two UTF-16 units and four UTF-8 bytes, so a conversion
    // that treats each unit by itself would damage it.
    const std::string description = "J\u00FCrgen's \u76EE\u9332 \U0001F4CA";
    const std::string catalog = "\u76EE\u9332";
    // Attributes() is not used here because it passes its items to the plain constructor, whereas
    // these bytes have to be decoded with FromUTF8.
    std::u16string items;
    for (const std::string& item :
         {"DSN=" + dsn, "Description=" + description, "Catalog=" + catalog, "Gr\u00F6\u00DFe=" + catalog})
    {
        items += orvane_wstring::FromUTF8(item).GetAsWString() + u'\0';
    }
    TestConfiguration configuration;
    configuration.Load(orvane_wstring(items));
    configuration.Save();
    const auto sections = OdbcIniSections();
    // An assertion that stops the test, because sections.at() below would throw if the section
    // were missing.
    ASSERT_EQ(sections.count(dsn), 1u) << OdbcIniText();
    const auto& written = sections.at(dsn);
    EXPECT_EQ(written.at("Description"), description) << "UTF-8 in the file, not one byte per unit";
    EXPECT_EQ(written.at("Catalog"), catalog);
    EXPECT_EQ(written.at("Gr\u00F6\u00DFe"), catalog);

    // This configuration is given nothing but the DSN, so the description and the catalog it
    // returns can have come from the file alone.
    TestConfiguration again(DriverSupport::kRequestConfigure);
    again.Load(orvane_wstring(orvane_wstring::FromUTF8("DSN=" + dsn).GetAsWString() + u'\0'));
    EXPECT_EQ(Text(again.GetSetting(orvane_wstring("Description"))), description);
    EXPECT_EQ(Text(again.GetSetting(orvane_wstring::FromUTF8("Gr\u00F6\u00DFe"))), catalog);

    // A lone surrogate has no UTF-8 form: the save fails rather than writing something else.
    again.SetSetting(orvane_wstring("Description"), orvane_wstring(u"a\xD800"
                                                                   u"b"));
    // The literal above is in two pieces because b is a hexadecimal digit: written together,
    // \xD800b would be read as one escape.
    EXPECT_EQ(SetupCode([&] { again.Save(); }), DSSetupException::kRequestFailed);
}

namespace
{
// The odbc.ini that an installer of UnwritableIniName names.
std::string& UnwritableIni()
{
    // A static reached through a function, since the installer's entries are plain function
    // pointers and cannot capture the path of the running test.
    static std::string path;
    return path;
}

// Answers the installer's question for the ini file's name with the path last put into
// UnwritableIni(), and returns 1 for success, so the failure comes later, when the file is
// written.
int UnwritableIniName(char* name, int)
{
    std::snprintf(name, 4096, "%s", UnwritableIni().c_str());
    return 1;
}
} // namespace

TEST_F(DSNStore, AFailedWriteIsASetupErrorAndLeavesTheFileAsItWas)
{
    // The exact text matters: every case compares the file with it after the refused save.
    WriteOdbcIni("[Mine]\nDriver=Test Driver\nHost=kept\n");
    // A file in a folder that cannot be made: the folder's name is a file.
    m_directory.Write("blocker", "");
    // Has to be set before a save uses the installer, because UnwritableIniName reads the path at
    // the time of the call.
    UnwritableIni() = m_directory.File("blocker/odbc.ini");
    // A copy of the real installer in which the two name functions are replaced. Replacing both
    // makes the write fail whichever file the configuration mode selects.
    Support::OdbcInstaller unwritable = Support::OdbcInstaller::Get();
    unwritable.m_userIniFileName = &UnwritableIniName;
    unwritable.m_systemIniFileName = &UnwritableIniName;
    struct Case
    {
        const char* name;
        // Null leaves the configuration with its default installer.
        const Support::OdbcInstaller* installer;
        // Runs between the load and the save; the last case changes nothing, as there the file
        // itself is the obstacle.
        std::function<void(TestConfiguration&)> edit;
    };
    // The first four rows are refused for their content. Written as it stands, the first would
    // become two lines, Host=h and AuthMech=0, so a value could set a key of its own.
    const Case cases[] = {
        {"a line end in a value would start another entry", nullptr,
         [](TestConfiguration& c) { c.SetSetting(orvane_wstring("Host"), orvane_wstring("h\nAuthMech=0")); }},
        {"a line end in a name", nullptr,
         [](TestConfiguration& c) { c.SetSetting(orvane_wstring("Odd\rKey"), orvane_wstring("1")); }},
        {"a name that starts a section", nullptr,
         [](TestConfiguration& c) { c.SetSetting(orvane_wstring("[Other]"), orvane_wstring("1")); }},
        {"a name holding =", nullptr,
         [](TestConfiguration& c) { c.SetSetting(orvane_wstring("a=b"), orvane_wstring("1")); }},
        {"a file that cannot be written", &unwritable, [](TestConfiguration&) {}},
    };
    for (const Case& c : cases)
    {
        // A logger for each case, so the error found below belongs to this save.
        OrvaneTest::CapturingLogger logger;
        TestConfiguration configuration(DriverSupport::kRequestConfigure, c.installer, &logger);
        configuration.Load(Attributes({"DSN=Mine"}));
        c.edit(configuration);
        EXPECT_EQ(SetupCode([&] { configuration.Save(); }), DSSetupException::kRequestFailed) << c.name;
        // The step after a save must not run when the save has failed.
        EXPECT_EQ(configuration.finalizedAfterSave, 0) << c.name;
        EXPECT_FALSE(logger.Texts(Support::kLogLevelError).empty()) << "the refusal is logged: " << c.name;
        // Host is unchanged and no Port line has appeared, although a save that succeeds would add
        // the default port: nothing of the section stays behind from a refused save.
        EXPECT_EQ(OdbcIniText(), "[Mine]\nDriver=Test Driver\nHost=kept\n") << c.name;
    }
}

TEST_F(DSNStore, LoggingValuesAreWrittenMachineWideOnlyWhenChanged)
{
    // The level is stored by name. It must still read LOG_DEBUG afterwards, although the
    // configuration itself shows it as 5.
    WriteDriverKey("LogLevel=LOG_DEBUG\nLogFileCount=7\n");
    TestConfiguration configuration;
    configuration.Load(Attributes({"DSN=Mine"}));
    // Given in megabytes and stored in bytes: 4096 * 1048576 is 4294967296, one more than 32 bits
    // hold, so 4294967295 is written.
    configuration.SetLogFileSize(orvane_wstring("4096"));
    configuration.SetLogPath(orvane_wstring("/var/log/vqs"));
    configuration.Save();
    const std::map<std::string, std::string> expected{{"LogLevel", "LOG_DEBUG"},
                                                      {"LogFileCount", "7"},
                                                      {"LogFileSize", "4294967295"},
                                                      {"LogPath", "/var/log/vqs"}};
    EXPECT_EQ(DriverKey(), expected)
        << "4096 MB is the largest byte count the logger reads; the rest unchanged";
    TestConfiguration again;
    again.Load(Attributes({"DSN=Mine"}));
    // An ordinary size is converted exactly: 3 * 1048576 = 3145728.
    again.SetLogFileSize(orvane_wstring("3"));
    again.Save();
    EXPECT_EQ(DriverKey().at("LogFileSize"), "3145728");
}

TEST_F(DSNStore, ARegistryThatCannotBeWrittenFailsOnlyASystemSave)
{
    m_directory.Write("blocker", "");
    // The registry directory is set to the path of a regular file, so no key can be created below
    // it.
    OrvaneTest::ScopedEnvironment blocked("ORVANE_REGISTRY_DIR", m_directory.File("blocker").c_str());
    // A local struct because C++ allows no function definitions inside a function, and the
    // installer takes plain function pointers.
    struct Mode
    {
        // The comma expression stores the mode and then returns 1 for success. 1 is ODBC's user
        // mode and the 2 below its system mode.
        static int User(std::uint16_t* mode) { return *mode = 1, 1; }
        static int System(std::uint16_t* mode) { return *mode = 2, 1; }
    };
    // In user mode the failure is tolerated, which SetupCode reports as -1. In system mode the
    // save throws code 6, whose text speaks of an error writing to the registry.
    for (const auto& [mode, code] : {std::pair{&Mode::User, -1}, std::pair{&Mode::System, 6}})
    {
        Support::OdbcInstaller installer = Support::OdbcInstaller::Get();
        installer.m_getConfigMode = mode;
        // The DSN goes to the user's file in either mode here: the mode is for the registry.
        installer.m_systemIniFileName = installer.m_userIniFileName;
        OrvaneTest::CapturingLogger logger;
        TestConfiguration configuration(DriverSupport::kRequestAdd, &installer, &logger);
        configuration.Load(Attributes({"DSN=Mine"}));
        // This change is what makes the save write to the registry; unchanged logging values are
        // not written, and both modes would then succeed.
        configuration.SetLogLevel(orvane_wstring("3"));
        EXPECT_EQ(SetupCode([&] { configuration.Save(); }), code);
        EXPECT_EQ(OdbcIniSections()["Mine"].at("Host"), "localhost") << "the DSN is written in both modes";
        // The failure is logged in user mode too, where no exception reports it.
        EXPECT_FALSE(logger.Texts(Support::kLogLevelError).empty());
    }
}

TEST_F(DSNStore, NamesAndLoggingValuesAreChecked)
{
    struct Case
    {
        std::function<void(TestConfiguration&)> body;
        int code;
    };
    // 65536 MB are 2^36 bytes, which a 32-bit product would turn into 0 and let through, so the
    // range check must not rely on one. 4294967296 is the first count past 32 bits. The last three
    // rows are the accepted edges, an empty size among them.
    const Case cases[] = {
        {[](TestConfiguration& c) { c.Load(Attributes({"DSN=a[b"})); }, DSSetupException::kInvalidDsnName},
        {[](TestConfiguration& c) { c.Load(Attributes({"dsn=a{b"})); },
         DSSetupException::kInvalidKeywordValue},
        {[](TestConfiguration& c) { c.SetLogFileSize(orvane_wstring("4097")); },
         DSSetupException::kInvalidLogFileSize},
        {[](TestConfiguration& c) { c.SetLogFileSize(orvane_wstring("65536")); },
         DSSetupException::kInvalidLogFileSize},
        {[](TestConfiguration& c) { c.SetLogFileSize(orvane_wstring("-1")); },
         DSSetupException::kInvalidLogFileSize},
        {[](TestConfiguration& c) { c.SetLogFileCount(orvane_wstring("x")); },
         DSSetupException::kInvalidLogFileCount},
        {[](TestConfiguration& c) { c.SetLogFileCount(orvane_wstring("4294967296")); },
         DSSetupException::kInvalidLogFileCount},
        {[](TestConfiguration& c) { c.SetLogFileSize(orvane_wstring("4096")); }, -1},
        {[](TestConfiguration& c) { c.SetLogFileSize(orvane_wstring("")); }, -1},
        {[](TestConfiguration& c) { c.SetLogFileCount(orvane_wstring("4294967295")); }, -1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        // The setters change the object, so each case starts with a new one.
        TestConfiguration configuration;
        EXPECT_EQ(SetupCode([&] { cases[i].body(configuration); }), cases[i].code) << "case " << i;
    }
}

TEST_F(DSNStore, AConnectionPromptKeepsItsDSNAndHandsBackAllButTheLoggingKeys)
{
    // A port that an ordinary load would take from here; in a prompt the built-in 8765 has to win.
    WriteDriverKey("Port=2222\n");
    DSI::ConnSettingRequestMap connection;
    connection.emplace(orvane_wstring("DSN"), Support::Variant(orvane_wstring("Mine")));
    connection.emplace(orvane_wstring("Host"), Support::Variant(orvane_wstring("h")));
    connection.emplace(orvane_wstring("Kept"), Support::Variant(orvane_wstring("k")));
    TestConfiguration configuration(DriverSupport::kRequestConnectionPrompt);
    configuration.Load(connection, true);
    EXPECT_EQ(Text(configuration.GetSetting(orvane_wstring("Port"))), "8765")
        << "no registry value in a prompt";
    // The new name must not come back in the connection's map, which keeps the DSN it was opened
    // with.
    configuration.SetDSN(orvane_wstring("Other"));
    configuration.SetSetting(orvane_wstring("Host"), orvane_wstring("edited"));
    // The caller's map loses the entry, so its return shows that GetConnectionSettings writes from
    // what Load copied.
    connection.erase(orvane_wstring("Kept"));
    configuration.GetConnectionSettings(connection);
    EXPECT_EQ(connection.at(orvane_wstring("DSN")).GetStringValue(), "Mine");
    EXPECT_EQ(connection.at(orvane_wstring("Host")).GetStringValue(), "edited");
    // The connection named no port; the default is handed back along with the settings it did
    // name.
    EXPECT_EQ(connection.at(orvane_wstring("Port")).GetStringValue(), "8765");
    EXPECT_EQ(connection.count(orvane_wstring("LogLevel")), 0u);
    EXPECT_EQ(connection.at(orvane_wstring("Kept")).GetStringValue(), "k") << "the configuration's own copy";
}

TEST_F(DSNStore, SwitchesReadAsAConnectionReadsThemAndKeepTheirTextWhenUnchanged)
{
    TestConfiguration configuration;
    const std::pair<const char*, bool> readings[] = {{"1", true},  {"yes", true}, {"true", true},
                                                     {"0", false}, {"no", false}, {"False", false},
                                                     {"n", false}, {"", false}};
    // Each text is read as a switch and then set to the state it already has. The text must
    // survive that: yes does not become 1, and an empty text does not become 0.
    for (const auto& [text, on] : readings)
    {
        configuration.SetSetting(orvane_wstring("SSL"), orvane_wstring(text));
        EXPECT_EQ(configuration.GetSwitch(orvane_wstring("SSL")), on) << text;
        configuration.SetSwitch(orvane_wstring("SSL"), on);
        EXPECT_EQ(Text(configuration.GetSetting(orvane_wstring("SSL"))), text) << "kept";
    }
    // A real change replaces the text: yes, switched off, becomes 0.
    configuration.SetSetting(orvane_wstring("SSL"), orvane_wstring("yes"));
    configuration.SetSwitch(orvane_wstring("SSL"), false);
    EXPECT_EQ(Text(configuration.GetSetting(orvane_wstring("SSL"))), "0");
}

TEST_F(DSNStore, TheLoggedFirstItemHidesEverySecret)
{
    // The secret comes first because the first item is the one that is logged. The spellings cover
    // another case and two further password keys.
    for (const char* item : {"pWd=hunter2", "Password=hunter2", "EncryptedPWD=hunter2"})
    {
        OrvaneTest::CapturingLogger logger;
        TestConfiguration configuration(DriverSupport::kRequestAdd, nullptr, &logger);
        configuration.Load(Attributes({item, "DSN=Mine"}));
        EXPECT_EQ(logger.AllText().find("hunter2"), std::string::npos) << item;
        // Without this check an empty log would pass the one above; the mask shows that the item
        // was logged with its value hidden.
        EXPECT_NE(logger.AllText().find("=*****"), std::string::npos) << item;
    }
}
