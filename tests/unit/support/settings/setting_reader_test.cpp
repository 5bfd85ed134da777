/*
 * Follows settings from ini text and registry files through to the typed getters. Some tests call
 * the ini and registry readers directly and look at the map they fill; others hand text to
 * StartReader and ask OrvaneSettingReader, which loads the settings when a getter needs them and
 * then tells the registered listeners. An ini file, when there is one, is the sole source;
 * otherwise the user's registry key is taken and the machine key is not merged into it. The reader
 * is reached through static calls, so a test starts it with its own text before asking.
 */
#include "../../common/SettingsFixture.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/ProductException.h"
#include "support/settings/ISettingListener.h"
#include "support/settings/IniFileConfigurationReader.h"
#include "support/settings/RegistryConfigurationReader.h"
#include "support/text/Platform.h"
#include "support/utilities/CaseInsensitiveLess.h"

#include <vector>

using namespace Orvane::Support;
using OrvaneTest::SettingsFixture;

namespace
{
// Keeps each call as one string, name:old->new, so that a test can compare the name, both values
// and the number of calls at once.
class RecordingListener : public ISettingListener
{
public:
    void SettingChanged(const std::string& name, const std::string& oldValue,
                        const std::string& newValue) override
    {
        changes.push_back(name + ":" + oldValue + "->" + newValue);
    }
    std::vector<std::string> changes;
};

using SettingReaderTest = SettingsFixture;

// Writes the content to a file and loads its [Driver] section only. A parse error leaves as a
// ProductException, which ParseErrorLine relies on.
ConfigurationMap LoadIni(const OrvaneTest::TempDirectory& dir, const std::string& content)
{
    dir.Write("test.ini", content);
    ConfigurationMap map;
    IniFileConfigurationReader reader;
    const orvane_wstring section("Driver");
    EXPECT_TRUE(reader.LoadConfiguration(map, orvane_wstring(dir.File("test.ini")), &section));
    return map;
}

// Gives the line, counted from 1, that the parser blames. It returns 0 when the content loads
// without error, which no expected line can equal.
int ParseErrorLine(const OrvaneTest::TempDirectory& dir, const std::string& content)
{
    try
    {
        LoadIni(dir, content);
    }
    catch (const ProductException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "IniParseError");
        // The line number is the second message parameter, as text; at() throws if the parameter
        // is absent.
        return std::stoi(e.GetMessageParameters().at(1).GetAsUTF8());
    }
    return 0;
}
} // namespace

TEST(CaseInsensitiveLess, OrdersWithoutCase)
{
    const CaseInsensitiveLess less;
    // Neither spelling is less than the other, so an ordered container using this comparison
    // treats them as one key.
    EXPECT_FALSE(less("LogLevel", "LOGLEVEL"));
    EXPECT_FALSE(less("LOGLEVEL", "loglevel"));
    // Compared without case, c comes before D. A plain byte comparison would say false, because
    // 'a' (97) is above 'A' (65).
    EXPECT_TRUE(less("abc", "ABD"));
}

TEST_F(SettingReaderTest, IniLinesQuotesCommentsAndSections)
{
    const ConfigurationMap map = LoadIni(m_directory, "top=1\n[Other]\nx=2\n[ driver ]\nno=3\n[Driver]\n"
                                                      "loglevel = \"4\" ; comment\n"
                                                      "Path='a b'\nempty=\nrepeat=1\nrepeat=2 # again\n");
    // The four are loglevel, Path, empty and repeat. top stands before any section, x belongs to
    // [Other], and no is under "[ driver ]", which is not taken as [Driver].
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map.at(orvane_wstring("LOGLEVEL")).GetStringValue(), "4");
    EXPECT_EQ(map.at(orvane_wstring("PATH")).GetStringValue(), "a b");
    // The ini reader stores narrow strings; the registry reader stores kVariantWstring for its
    // values.
    EXPECT_EQ(map.at(orvane_wstring("path")).GetType(), kVariantString);
    EXPECT_EQ(map.at(orvane_wstring("EMPTY")).GetStringValue(), "");
    // The last of two equal names wins, and the comment after the value is cut off together with
    // the space before it.
    EXPECT_EQ(map.at(orvane_wstring("REPEAT")).GetStringValue(), "2");
}

TEST_F(SettingReaderTest, IniParseErrorsNameTheLine)
{
    EXPECT_EQ(ParseErrorLine(m_directory, "[Driver]\n=value\n"), 2);
    EXPECT_EQ(ParseErrorLine(m_directory, "[Driver]\n\n# note\nnovalue\n"), 4);
    // The semicolon cuts the quoted value, whose closing quote is then gone.
    EXPECT_EQ(ParseErrorLine(m_directory, "[Driver]\nkey=\"a;b\"\n"), 2);
    // A quote inside a value enclosed in the same quotes is an error; it does not end the value
    // early.
    EXPECT_EQ(ParseErrorLine(m_directory, "[Driver]\nkey=\"a\"b\"\n"), 2);
    ConfigurationMap map;
    IniFileConfigurationReader reader;
    // A file that is not there is reported by the return value, not by an exception as a parse
    // error is.
    EXPECT_FALSE(reader.LoadConfiguration(map, orvane_wstring(m_directory.File("missing.ini")), nullptr));
    EXPECT_FALSE(reader.LoadConfiguration(map, orvane_wstring(std::string{}), nullptr));
}

TEST_F(SettingReaderTest, SettingsComeFromTheIniFileCaseInsensitively)
{
    StartReader(
        "[Driver]\nloglevel = \"4\" ; comment\nLogPath=/var/log/x\\\nUseLogPrefix=TRUE\nTRACETOSTDERR=1\n");
    EXPECT_EQ(OrvaneSettingReader::GetLogLevel(), "4");
    EXPECT_EQ(OrvaneSettingReader::GetSetting("LOGLEVEL"), "4");
    // The file's value ends in a backslash, which is replaced by a slash and not followed by one.
    EXPECT_EQ(OrvaneSettingReader::GetLogPath(), "/var/log/x/");
    // TRUE and 1 both read as true, whatever the case of the setting's name.
    EXPECT_TRUE(OrvaneSettingReader::GetUseLogPrefix());
    EXPECT_TRUE(OrvaneSettingReader::GetTraceToStdErr());
    EXPECT_EQ(OrvaneSettingReader::GetDriverLocale(), "en-US");
    EXPECT_EQ(OrvaneSettingReader::GetSetting("Unknown"), "");
}

TEST_F(SettingReaderTest, AnIniFileWithoutTheSectionDecidesAloneAndTheRegistryIsNotRead)
{
    // A decoy: if the registry were read, the level would be 6. The ini file exists, so its lack
    // of a [Driver] section leaves the level unset, and the 2 under [Other] is not used either.
    m_directory.Write("user.ini", "[SOFTWARE\\Vendor\\Driver\\Driver]\nLogLevel=6\n");
    StartReader("[Other]\nLogLevel=2\n");
    EXPECT_EQ(OrvaneSettingReader::GetLogLevel(), "");
}

TEST_F(SettingReaderTest, RegistryUserKeyWinsOverMachineWithoutMerging)
{
    // Driver and DRIVE are names the registry reader leaves out. DriverX shows that the whole name
    // is compared, not its beginning.
    m_directory.Write("user.ini",
                      "[SOFTWARE\\Vendor\\Driver\\Driver]\nLogLevel=6\nDriver=skipped\nDRIVE=skipped\n"
                      "DriverX=kept\nCount=dword:42\n");
    m_directory.Write("machine.ini", "[SOFTWARE\\Vendor\\Driver\\Driver]\nLogLevel=1\nLogPath=/machine\n");
    // Null means no ini file, which is what lets the registry be read here.
    StartReader(nullptr);
    EXPECT_EQ(OrvaneSettingReader::GetLogLevel(), "6");
    // LogPath stands only in the machine file. Because the user's key exists, that file is not
    // consulted, and the default is returned in place of /machine.
    EXPECT_EQ(OrvaneSettingReader::GetLogPath(), "./");
    EXPECT_EQ(OrvaneSettingReader::GetSetting("Driver"), "");
    EXPECT_EQ(OrvaneSettingReader::GetSetting("DRIVE"), "");
    EXPECT_EQ(OrvaneSettingReader::GetSetting("DriverX"), "kept");
    // The digits after dword: are taken as they stand; read as hexadecimal they would give 66.
    EXPECT_EQ(OrvaneSettingReader::GetSetting("Count"), "42");

    ConfigurationMap map;
    RegistryConfigurationReader registry;
    registry.LoadConfiguration(map, "HKEY_LOCAL_MACHINE", orvane_wstring("SOFTWARE\\Vendor\\Driver\\Driver"));
    EXPECT_EQ(map.at(orvane_wstring("LOGLEVEL")).GetStringValue(), "1");
    EXPECT_EQ(map.at(orvane_wstring("LOGLEVEL")).GetType(), kVariantWstring);
    registry.LoadConfiguration(map, "", orvane_wstring("SOFTWARE\\Missing"));
    // A missing key neither adds to the map nor clears it, so LogLevel and LogPath from the
    // machine key remain.
    EXPECT_EQ(map.size(), 2u);
}

TEST_F(SettingReaderTest, ListenersHearLoadedValuesUnderTheUpperCaseName)
{
    StartReader("[Driver]\nLogLevel=3\n");
    RecordingListener upper;
    RecordingListener mixed;
    OrvaneSettingReader::RegisterListener(&upper, "LOGLEVEL");
    OrvaneSettingReader::RegisterListener(&mixed, "LogLevel");
    // This first getter loads the file and so triggers the calls; the listeners had to be
    // registered before it to hear the value.
    EXPECT_EQ(OrvaneSettingReader::GetLogLevel(), "3");
    EXPECT_EQ(upper.changes, std::vector<std::string>{"LOGLEVEL:->3"});
    // Values are announced under LOGLEVEL and listener names are matched exactly, so a listener
    // registered as LogLevel hears nothing.
    EXPECT_TRUE(mixed.changes.empty());
    // The reader was given the addresses of two local objects, so they are taken out before the
    // test returns.
    OrvaneSettingReader::UnregisterListener(&upper, "LOGLEVEL");
    OrvaneSettingReader::UnregisterListener(&mixed, "LogLevel");
}

TEST_F(SettingReaderTest, WrongListenerRegistrationsFailWithoutEndingTheProcess)
{
    StartReader("[Driver]\n");
    RecordingListener listener;
    RecordingListener other;
    // A registration is the pair of listener and name. The calls below fail for the same pair
    // twice, for the right listener with another name, for another listener with the right name,
    // and for a pair already removed.
    OrvaneSettingReader::RegisterListener(&listener, "A");
    EXPECT_THROW(OrvaneSettingReader::RegisterListener(&listener, "A"), InvalidOperationException);
    EXPECT_THROW(OrvaneSettingReader::UnregisterListener(&listener, "B"), InvalidOperationException);
    EXPECT_THROW(OrvaneSettingReader::UnregisterListener(&other, "A"), InvalidOperationException);
    OrvaneSettingReader::UnregisterListener(&listener, "A");
    EXPECT_THROW(OrvaneSettingReader::UnregisterListener(&listener, "A"), InvalidOperationException);
}

TEST_F(SettingReaderTest, ParseErrorsPropagateAndTheLocaleFallsBack)
{
    StartReader("[Driver]\nbroken\n");
    EXPECT_THROW(OrvaneSettingReader::GetLogLevel(), ProductException);
    EXPECT_THROW(OrvaneSettingReader::GetLogLevel(), ProductException); // parsed again, fails again
    // The locale getter does not pass the parse error on as GetLogLevel does; it returns its
    // default.
    EXPECT_EQ(OrvaneSettingReader::GetDriverLocale(), "en-US");
}

TEST_F(SettingReaderTest, ErrorMessagesPathAndSeparators)
{
    StartReader("[Driver]\nERRORMESSAGESPATH=messages/\n");
    // A relative path is appended to the given directory, with a slash put between them. An
    // absolute path, as in the next case, replaces the directory, and without the setting the
    // directory itself is the answer.
    EXPECT_EQ(OrvaneSettingReader::GetErrorMessagesPath("/opt/lib"), "/opt/lib/messages/");
    StartReader("[Driver]\nERRORMESSAGESPATH=/srv/m\n");
    EXPECT_EQ(OrvaneSettingReader::GetErrorMessagesPath("/opt/lib"), "/srv/m/");
    StartReader("[Driver]\n");
    EXPECT_EQ(OrvaneSettingReader::GetErrorMessagesPath("/opt/lib/"), "/opt/lib/");
    // A name without a separator gains a slash, one that ends in a slash stays as it is, and a
    // closing backslash is replaced, so "a\" gives "a/".
    const std::pair<const char*, const char*> cases[] = {{"", ""}, {"a", "a/"}, {"a/", "a/"}, {"a\\", "a/"}};
    for (const auto& [in, out] : cases)
    {
        EXPECT_EQ(OrvaneSettingReader::EnsureTrailingPathSeparator(in), out);
    }
}

TEST(SettingReaderAbsent, EverySettingReadsUnset)
{
    // Takes the reader away altogether; the getters must then answer with their defaults and not
    // fail.
    OrvaneSettingReader::Uninitialize();
    EXPECT_EQ(OrvaneSettingReader::GetLogLevel(), "");
    EXPECT_EQ(OrvaneSettingReader::GetLogPath(), "./");
    EXPECT_EQ(OrvaneSettingReader::GetDriverLocale(), "en-US");
}

namespace
{
// The text of the StartupInitException the call throws; "" when it throws none.
template <typename Call> std::string StartupError(Call call)
{
    try
    {
        // Only StartupInitException is caught, so an exception of another type leaves this
        // function and fails the test that called it.
        call();
    }
    catch (const StartupInitException& e)
    {
        return e.GetMessageKeyOrText().GetAsUTF8();
    }
    return "";
}
} // namespace

TEST_F(SettingReaderTest, DriverManagerEncodingNamesAreExact)
{
    const OrvaneTest::ScopedEnvironment noOverride("ORVANE_APP_ANSI_ENCODING", nullptr);
    const std::pair<const char*, EncodingType> legal[] = {
        {"", kEncUtf16Le}, {"UTF-8", kEncUtf8}, {"UTF-16", kEncUtf16Le}, {"UTF-32", kEncUtf32Le}};
    for (const auto& [text, encoding] : legal)
    {
        StartReader(std::string("[Driver]\nDRIVERMANAGERENCODING=") + text + "\n");
        EXPECT_EQ(OrvaneSettingReader::GetDriverManagerEncoding(), encoding) << text;
    }
    // Case and spelling must match exactly here, unlike for the application encoding, where utf-8
    // and latin1 are accepted.
    for (const char* text : {"utf-8", "UTF-16LE", "UTF8", "latin1"})
    {
        StartReader(std::string("[Driver]\nDRIVERMANAGERENCODING=") + text + "\n");
        EXPECT_EQ(StartupError([] { OrvaneSettingReader::GetDriverManagerEncoding(); }),
                  "DriverManagerEncoding setting is not a legal encoding.")
            << text;
    }
}

TEST_F(SettingReaderTest, AppCharEncodingFromTheEnvironmentFirstThenTheSetting)
{
    struct Case
    {
        const char* environment; // null: not set
        const char* setting;
        EncodingType expected;
    };
    // Without the variable the setting decides, and latin1 and ISO-8859-1 name the same encoding.
    // With CP1252 in the variable the UTF-8 in the setting is ignored.
    const Case cases[] = {
        {nullptr, "", kEncInvalid},         {nullptr, "UTF-16", kEncUtf16Le},
        {nullptr, "UTF-32", kEncUtf32Le},   {nullptr, "utf-8", kEncUtf8},
        {nullptr, "latin1", kEncIso8859_1}, {nullptr, "ISO-8859-1", kEncIso8859_1},
        {"CP1252", "UTF-8", kEncCp1252},    {"", "UTF-8", kEncInvalid}, // set but empty still wins
    };
    for (const Case& c : cases)
    {
        // Lives for one pass of the loop, so the variable is in place while the getter runs and
        // each case has its own.
        const OrvaneTest::ScopedEnvironment environment("ORVANE_APP_ANSI_ENCODING", c.environment);
        StartReader(std::string("[Driver]\nANSIENCODING=") + c.setting + "\n");
        EXPECT_EQ(OrvaneSettingReader::GetAppCharEncoding(), c.expected)
            << (c.environment ? c.environment : "(unset)") << " / " << c.setting;
    }
    // The reader is not started again and still holds the legal UTF-8 of the last case, so the
    // error can only come from the variable, although the message names the setting. It also shows
    // that the variable is read when the getter is called.
    const OrvaneTest::ScopedEnvironment environment("ORVANE_APP_ANSI_ENCODING", "no-such-encoding");
    EXPECT_EQ(StartupError([] { OrvaneSettingReader::GetAppCharEncoding(); }),
              "ANSIEncoding setting is not a legal encoding.");
}

TEST_F(SettingReaderTest, EncodingGettersTreatAnUnreadableSettingAsUnset)
{
    // The variable goes before the setting, so a value inherited from the shell would change the
    // result of GetAppCharEncoding.
    const OrvaneTest::ScopedEnvironment noOverride("ORVANE_APP_ANSI_ENCODING", nullptr);
    StartReader("[Driver]\nDRIVERMANAGERENCODING=UTF-8\nbroken\n");
    // UTF-8 stands on a good line above the broken one, yet the default comes back: a file that
    // fails to parse supplies no settings at all, and this getter does not pass the error on.
    EXPECT_EQ(OrvaneSettingReader::GetDriverManagerEncoding(), kEncUtf16Le);
    EXPECT_EQ(OrvaneSettingReader::GetAppCharEncoding(), kEncInvalid);
}

TEST_F(SettingReaderTest, EncodingGettersWriteToTheDebugStream)
{
    const OrvaneTest::ScopedEnvironment noOverride("ORVANE_APP_ANSI_ENCODING", nullptr);
    StartReader("[Driver]\nANSIENCODING=bogus\n");
    Platform::SetDebugStreamEnabled(true);
    testing::internal::CaptureStderr();
    OrvaneSettingReader::GetDriverManagerEncoding();
    // The bogus name makes the getter throw after it has written its lines; StartupError catches
    // that so the test can go on to compare them.
    StartupError([] { OrvaneSettingReader::GetAppCharEncoding(); });
    const std::string written = testing::internal::GetCapturedStderr();
    // The switch is shared by the whole process, so it is turned off before the comparison and
    // stays off whatever the outcome.
    Platform::SetDebugStreamEnabled(false);
    EXPECT_EQ(written, "OrvaneSettingReader::GetDriverManagerEncoding()\n"
                       "DriverManagerEncoding setting not loaded, using default: UTF-16_LE.\n"
                       "OrvaneSettingReader::GetAppCharEncoding()\n"
                       "ANSIEncoding setting is not a legal encoding.\n");
    // The same getter again with the stream off must write nothing.
    testing::internal::CaptureStderr();
    OrvaneSettingReader::GetDriverManagerEncoding();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
