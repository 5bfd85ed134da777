// The driver's dialogs handed to the setup program: what the library sends (the password only on
// the program's standard input), what it takes back (OK with the edited settings, and nothing on
// Cancel, on a failed program or on an answer that is not whole; an answer with a setting the
// dialogs do not take is refused), a connection prompt that cannot be shown ending as cancelled
// with a log line that says why, and a program that can open no window taken as no display. A
// shell script stands in for the program.
#include "../common/CapturingLogger.h"
#include "../driver_support/DSNStoreFixture.h"
#include "driver_support/DSDialogProgram.h"
#include "driver_support/DSDialogTransfer.h"
#include "driver_support/DSSetupException.h"
#include "support/exceptions/ErrorException.h"
#include "vazedez/setup/QNDialogProgram.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Orvane;
using Support::orvane_wstring;
using Vazedez::QNDSNConfiguration;

namespace
{
// Puts a shell script in the place of the setup program by pointing ORVANE_SETUP_PROGRAM at it,
// then drives the dialog functions as the driver would. A test first stores an encoded exchange in
// the answer file, then runs a dialog function; the script saves its input, arguments and
// environment and prints that file back. The test then compares the outcome, the configuration or
// connection settings, the log and the saved files with what was expected. The answer has to be
// written before the dialog function is called, since the script reads it during that call.
class DialogProgramGlue : public OrvaneTest::DSNStoreFixture
{
protected:
    // Both display variables are set explicitly so that the machine running the tests has no say:
    // DISPLAY names a display and WAYLAND_DISPLAY is passed as null. Nothing needs to listen on
    // :99, because the script opens no window.
    DialogProgramGlue()
        : DSNStoreFixture("Orvane", "Orvane Quillon Driver"), m_program(m_directory.File("program")),
          m_variable("ORVANE_SETUP_PROGRAM", m_program.c_str()), m_display("DISPLAY", ":99"),
          m_wayland("WAYLAND_DISPLAY", nullptr)
    {
        // Keeps what it was given, then answers with the prepared answer (or fails without one).
        const std::string dir = m_directory.Path().string();
        // The first cat reads until end of input, so the request is saved whole before any answer
        // is printed. The arguments are written one to a line, which lets a test compare them
        // exactly. The closing exec makes the exit status of the last cat that of the program, so
        // a missing answer file shows as a failed program.
        m_directory.Write("program", "#!/bin/sh\ncat > '" + dir + "/request'\nprintf '%s\\n' \"$@\" > '" +
                                         dir + "/arguments'\nenv > '" + dir + "/environment'\nexec cat '" +
                                         dir + "/answer'\n");
        ::chmod(m_program.c_str(), 0755);
    }

    void Answer(const DriverSupport::DSDialogExchange& answer)
    {
        m_directory.Write("answer", DriverSupport::EncodeDialogExchange(answer));
    }
    // The answer of a user who, in a dialog given the sent settings, typed another host and asked
    // for the password to be saved.
    DriverSupport::DSDialogExchange EditedAnswer(int requestType, bool confirmed,
                                                 const DriverSupport::DSSettingMap& sent)
    {
        DriverSupport::DSDialogExchange answer;
        answer.requestType = requestType;
        answer.confirmed = confirmed;
        // Set even when the answer is not confirmed, so that tests of cancelled or refused answers
        // can check that the password flag was not carried over.
        answer.savePassword = true;
        answer.settings = sent;
        // The edits are laid over the sent settings: Host and PWD replace values that
        // Configuration supplies, while AuthMech and UID are added to them. Only the first entry
        // spells out std::pair, which fixes the element type for the rest.
        for (const auto& [key, value] : {std::pair{"Host", "edited.example"},
                                         {"AuthMech", "1"},
                                         {"UID", "alice"},
                                         {"PWD", "new-secret"}})
        {
            answer.settings.insert_or_assign(orvane_wstring(key), orvane_wstring(value));
        }
        return answer;
    }
    // Builds a fresh configuration on each call, so changes made by one dialog run do not reach
    // the next. The values are ones that pass the answer checks: the tests send them back with
    // EditedAnswer's changes and get kConfirmed. A refusal can therefore be put down to the
    // setting that a test changed on top.
    std::unique_ptr<QNDSNConfiguration> Configuration(int requestType)
    {
        auto configuration =
            std::make_unique<QNDSNConfiguration>(orvane_wstring("Vazedez"), &m_logger, requestType);
        for (const auto& [key, value] : {std::pair{"DSN", "Sales"},
                                         {"Driver", "Vazedez"},
                                         {"Host", "old.example"},
                                         {"Port", "8765"},
                                         {"PWD", "s3cret-Pa55"},
                                         {"LogLevel", "0"},
                                         {"LogPath", ""},
                                         {"LogFileCount", "50"},
                                         {"LogFileSize", "20"}})
        {
            configuration->SetSetting(orvane_wstring(key), orvane_wstring(value));
        }
        return configuration;
    }

    // What a connection prompt sends for the connection's settings.
    DriverSupport::DSSettingMap PromptSent(const DSI::ConnSettingRequestMap& settings)
    {
        // A throwaway configuration of the prompt kind loads the connection's settings and gives
        // them back in the form an answer carries, so EditedAnswer can start from them.
        QNDSNConfiguration configuration(orvane_wstring(""), &m_logger,
                                         DriverSupport::kRequestConnectionPrompt);
        configuration.Load(settings, true);
        return configuration.GetSettings();
    }

    OrvaneTest::CapturingLogger m_logger;
    // Must stay declared before m_variable, whose initializer reads this string.
    std::string m_program;
    OrvaneTest::ScopedEnvironment m_variable;
    OrvaneTest::ScopedEnvironment m_display;
    OrvaneTest::ScopedEnvironment m_wayland;
};

TEST_F(DialogProgramGlue, OkReplacesTheSettingsAndThePasswordTravelsOnlyOnStandardInput)
{
    const auto configuration = Configuration(DriverSupport::kRequestConfigure);
    DriverSupport::DSDialogExchange answer =
        EditedAnswer(DriverSupport::kRequestConfigure, true, configuration->GetSettings());
    answer.settings.insert_or_assign(orvane_wstring("Port"), orvane_wstring("9000"));
    // Added after the answer was copied from the settings, so the configuration has this key and
    // the answer lacks it. A merge would keep it; its absence after OK shows that the whole map
    // was replaced.
    configuration->SetSetting(u"TrustedCerts", orvane_wstring("/old/ca.pem"));
    Answer(answer);
    ASSERT_EQ(Vazedez::RunMainDialog(*configuration, false), Vazedez::QNDialogOutcome::kConfirmed);
    EXPECT_EQ(configuration->GetHost().GetAsUTF8(), "edited.example");
    EXPECT_EQ(configuration->GetPort().GetAsUTF8(), "9000");
    EXPECT_FALSE(configuration->HasSetting(u"TrustedCerts"))
        << "the answer's settings replace the old ones whole";
    // The answer's savePassword arrives as the configuration's encrypt flag.
    EXPECT_TRUE(configuration->GetUidPwdConfiguration().GetEncryptPwd());

    // The request file holds what the script read on standard input. The old password must be
    // there, since the dialog needs the current settings, while the exact match on the arguments
    // and the search of the environment show that it went by neither of those ways. The search
    // uses just the start of the password, so a partial copy would be found too.
    const auto request = DriverSupport::DecodeDialogExchange(m_directory.Read("request"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->requestType, DriverSupport::kRequestConfigure);
    EXPECT_EQ(request->settings.at(orvane_wstring("PWD")).GetAsUTF8(), "s3cret-Pa55");
    EXPECT_EQ(m_directory.Read("arguments"), "--exchange\n");
    EXPECT_EQ(m_directory.Read("environment").find("s3cret"), std::string::npos);
}

TEST_F(DialogProgramGlue, CancelAFailedProgramOrAnAnswerNotWholeLeaveTheConfigurationAsItWas)
{
    // Copied by value, because the temporary configuration it comes from is gone at the end of
    // this statement.
    const DriverSupport::DSSettingMap sent = Configuration(DriverSupport::kRequestAdd)->GetSettings();
    const std::string whole =
        DriverSupport::EncodeDialogExchange(EditedAnswer(DriverSupport::kRequestAdd, true, sent));
    // Each answer lacks one thing that a usable one needs. The first is complete but not
    // confirmed, the second is half of a good encoding, the third is complete and confirmed but
    // carries kRequestConfigure where kRequestAdd was sent, and the last is empty. They all end as
    // kCancelled and not as an exception, unlike a whole answer with an unacceptable setting.
    const std::pair<const char*, std::string> answers[] = {
        {"cancelled",
         DriverSupport::EncodeDialogExchange(EditedAnswer(DriverSupport::kRequestAdd, false, sent))},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"for another request",
         DriverSupport::EncodeDialogExchange(EditedAnswer(DriverSupport::kRequestConfigure, true, sent))},
        {"nothing (the program failed)", ""},
    };
    for (const auto& [what, answer] : answers)
    {
        // Written directly and not through Answer, which takes an exchange and encodes it; the cut
        // and empty texts are not encodings of one.
        m_directory.Write("answer", answer);
        const auto configuration = Configuration(DriverSupport::kRequestAdd);
        EXPECT_EQ(Vazedez::RunMainDialog(*configuration, false), Vazedez::QNDialogOutcome::kCancelled)
            << what;
        EXPECT_EQ(configuration->GetHost().GetAsUTF8(), "old.example") << what;
        EXPECT_FALSE(configuration->GetUidPwdConfiguration().GetEncryptPwd()) << what;
    }
}

TEST_F(DialogProgramGlue, APromptOnOkWritesTheEditedSettingsIntoTheConnections)
{
    // Only Port is set, so a Host found afterwards must have come from the answer.
    DSI::ConnSettingRequestMap settings{{orvane_wstring("Port"), Support::Variant(orvane_wstring("1234"))}};
    Answer(EditedAnswer(DriverSupport::kRequestConnectionPrompt, true, PromptSent(settings)));
    // Its address serves as the parent window. Being non-null is what counts here: a null window
    // ends the prompt as cancelled.
    int window = 0;
    ASSERT_TRUE(Vazedez::PromptForConnectionSettings(settings, &window, true, &m_logger));
    EXPECT_EQ(settings.at(orvane_wstring("Host")).GetWStringValue().GetAsUTF8(), "edited.example");
    EXPECT_EQ(settings.at(orvane_wstring("Port")).GetWStringValue().GetAsUTF8(), "1234")
        << "the connection's own settings are never removed";
    const auto request = DriverSupport::DecodeDialogExchange(m_directory.Read("request"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->requestType, DriverSupport::kRequestConnectionPrompt);
    // The third argument of the prompt call reaches the program as requiredOnly.
    EXPECT_TRUE(request->requiredOnly);
    EXPECT_EQ(request->settings.at(orvane_wstring("Port")).GetAsUTF8(), "1234");
}

TEST_F(DialogProgramGlue, AProgramThatOpensNoWindowCountsAsNoDisplay)
{
    // As the program ends when its toolkit cannot open the display (a Wayland one without the
    // toolkit's plugin, an X display that is not there).
    m_directory.Write("program", "#!/bin/sh\ncat > /dev/null\necho 'no window' >&2\nexit " +
                                     std::to_string(DriverSupport::kDialogProgramNoDisplay) + "\n");
    const auto configuration = Configuration(DriverSupport::kRequestAdd);
    // The program's exit status alone tells this case apart from a failed program, which would
    // give kCancelled. The two callers below then treat it differently: the DSN setup reports
    // success and keeps its settings, while the connection prompt returns false.
    EXPECT_EQ(Vazedez::RunMainDialog(*configuration, false), Vazedez::QNDialogOutcome::kNoDisplay);
    EXPECT_TRUE(Vazedez::ShowDSNConfigurationDialog(nullptr, *configuration))
        << "the setup goes on as without a window: it saves what it was given";
    EXPECT_EQ(configuration->GetHost().GetAsUTF8(), "old.example");
    EXPECT_NE(m_logger.AllText().find("could open no window"), std::string::npos) << m_logger.AllText();

    // A separate logger, since m_logger already holds the same words from the calls above and
    // would satisfy the check by itself.
    OrvaneTest::CapturingLogger logger;
    DSI::ConnSettingRequestMap settings{{orvane_wstring("Port"), Support::Variant(orvane_wstring("1234"))}};
    int window = 0;
    EXPECT_FALSE(Vazedez::PromptForConnectionSettings(settings, &window, false, &logger));
    EXPECT_EQ(settings.size(), 1U);
    EXPECT_NE(logger.AllText().find("could open no window"), std::string::npos) << logger.AllText();
}

TEST_F(DialogProgramGlue, APromptThatCannotBeShownEndsAsCancelledAndSaysWhy)
{
    // A confirmed answer lies ready on purpose. If the program were started in one of these cases,
    // its Host and other settings would be there to take, and the checks for a false return and a
    // single setting would catch it.
    Answer(EditedAnswer(DriverSupport::kRequestConnectionPrompt, true, {}));
    int window = 0;
    // Each case takes away one condition and leaves the others in place, so the logged reason can
    // be tied to it. A null display means DISPLAY is not set, and WAYLAND_DISPLAY is already unset
    // by the fixture. A null program means the fixture's working script is used.
    const struct
    {
        const char* what;
        void* window;
        const char* display;
        const char* program;
        const char* reason;
    } cases[] = {
        {"no window", nullptr, ":99", nullptr, "gave no window"},
        {"no display", &window, nullptr, nullptr, "no display"},
        {"no program", &window, ":99", "/nowhere/vazedezodbc-setup", "is not beside the driver library"},
    };
    for (const auto& c : cases)
    {
        const OrvaneTest::ScopedEnvironment display("DISPLAY", c.display);
        const OrvaneTest::ScopedEnvironment program("ORVANE_SETUP_PROGRAM",
                                                    c.program != nullptr ? c.program : m_program.c_str());
        // New for each case, so a reason logged by an earlier one cannot match.
        OrvaneTest::CapturingLogger logger;
        DSI::ConnSettingRequestMap settings{
            {orvane_wstring("Port"), Support::Variant(orvane_wstring("1234"))}};
        EXPECT_FALSE(Vazedez::PromptForConnectionSettings(settings, c.window, false, &logger)) << c.what;
        EXPECT_EQ(settings.size(), 1U) << c.what;
        EXPECT_NE(logger.AllText().find(c.reason), std::string::npos) << c.what << ": " << logger.AllText();
    }
}

TEST_F(DialogProgramGlue, AnAnswerTheDialogsCouldNotHaveGivenIsRefusedAndChangesNothing)
{
    using E = DriverSupport::DSSetupException;
    // The request type is used for both the configuration and the answer; if they differed, the
    // answer would be dropped as cancelled before its settings mattered. The first change must be
    // the setting that the log is expected to name.
    struct Case
    {
        int request;
        std::vector<std::pair<const char*, const char*>> changes;
        int code;
    };
    // Several values sit just past a limit or are wrong only in context. The long DSN has 34
    // characters, where ODBC's SQL_MAX_DSN_LENGTH is 32. "Renamed" is well formed but is not the
    // "Sales" that was sent. LogFileSize 4097 is one above the 4096 accepted at the end of this
    // test, and LogFileCount 4294967296 is 2 to the power 32, which would wrap to 0 in a 32-bit
    // number. LogLevel 5 is refused here because LogPath is empty, so LogPath comes first as the
    // setting to be named.
    const Case cases[] = {
        {DriverSupport::kRequestAdd, {{"DSN", "Bad(Name)"}}, E::kInvalidDsnName},
        {DriverSupport::kRequestAdd, {{"DSN", " "}}, E::kInvalidKeywordValue},
        {DriverSupport::kRequestAdd,
         {{"DSN", "n123456789012345678901234567890123"}},
         E::kInvalidKeywordValue},
        {DriverSupport::kRequestConfigure, {{"DSN", "Renamed"}}, E::kInvalidKeywordValue},
        {DriverSupport::kRequestConfigure, {{"Driver", "Another Driver"}}, E::kInvalidName},
        {DriverSupport::kRequestConfigure, {{"LogFileSize", "4097"}}, E::kInvalidLogFileSize},
        {DriverSupport::kRequestConfigure, {{"LogFileCount", "4294967296"}}, E::kInvalidLogFileCount},
        {DriverSupport::kRequestConfigure, {{"LogLevel", "7"}}, E::kInvalidKeywordValue},
        {DriverSupport::kRequestConfigure, {{"LogPath", ""}, {"LogLevel", "5"}}, E::kInvalidKeywordValue},
        {DriverSupport::kRequestConfigure, {{"Host", "  "}}, E::kInvalidKeywordValue},
        {DriverSupport::kRequestConfigure, {{"Port", "80a"}}, E::kInvalidKeywordValue},
        {DriverSupport::kRequestConfigure, {{"AuthMech", "4"}}, E::kInvalidKeywordValue},
    };
    for (const Case& c : cases)
    {
        const auto configuration = Configuration(c.request);
        const DriverSupport::DSSettingMap before = configuration->GetSettings();
        DriverSupport::DSDialogExchange answer = EditedAnswer(c.request, true, before);
        for (const auto& [key, value] : c.changes)
        {
            answer.settings.insert_or_assign(orvane_wstring(key), orvane_wstring(value));
        }
        Answer(answer);
        const std::string what = std::string(c.changes[0].first) + "=" + c.changes[0].second;
        try
        {
            // A refusal leaves this call as an exception, so reaching the next line means that the
            // answer was accepted.
            Vazedez::RunMainDialog(*configuration, false);
            ADD_FAILURE() << what << " was taken";
        }
        catch (const E& e)
        {
            EXPECT_EQ(e.GetCode(), c.code) << what;
        }
        // The answer also carries a new Host, UID and password, all acceptable. Equality with the
        // earlier copy shows that one bad setting holds back the good ones too, so the checks must
        // finish before anything is applied.
        EXPECT_EQ(configuration->GetSettings(), before) << what;
        EXPECT_FALSE(configuration->GetUidPwdConfiguration().GetEncryptPwd()) << what;
        EXPECT_NE(m_logger.AllText().find("The setup program's answer was refused: its setting " +
                                          std::string(c.changes[0].first)),
                  std::string::npos)
            << what << ": " << m_logger.AllText();
    }

    // What the logging dialog takes is taken.
    const auto configuration = Configuration(DriverSupport::kRequestConfigure);
    DriverSupport::DSDialogExchange answer =
        EditedAnswer(DriverSupport::kRequestConfigure, true, configuration->GetSettings());
    // Counterparts of the refused cases: level 5 passes once a path is given, and 4096 is accepted
    // where 4097 was not.
    for (const auto& [key, value] : {std::pair{"LogLevel", "5"},
                                     {"LogPath", "/var/log/q"},
                                     {"LogFileCount", "3"},
                                     {"LogFileSize", "4096"}})
    {
        answer.settings.insert_or_assign(orvane_wstring(key), orvane_wstring(value));
    }
    Answer(answer);
    ASSERT_EQ(Vazedez::RunMainDialog(*configuration, false), Vazedez::QNDialogOutcome::kConfirmed);
    EXPECT_EQ(configuration->GetLogFileSize().GetAsUTF8(), "4096");
}

TEST_F(DialogProgramGlue, APromptAnswerThatRenamesTheDriverIsAConnectError)
{
    // Driver is present from the start, so the answer changes an existing value and does not
    // merely add one.
    DSI::ConnSettingRequestMap settings{
        {orvane_wstring("Driver"), Support::Variant(orvane_wstring("Vazedez"))},
        {orvane_wstring("Port"), Support::Variant(orvane_wstring("1234"))}};
    DriverSupport::DSDialogExchange answer =
        EditedAnswer(DriverSupport::kRequestConnectionPrompt, true, PromptSent(settings));
    answer.settings.insert_or_assign(orvane_wstring("Driver"), orvane_wstring("/tmp/other.so"));
    Answer(answer);
    int window = 0;
    try
    {
        // Here the refusal surfaces as an ErrorException with a message key, whereas RunMainDialog
        // reports one as a DSSetupException with a code.
        Vazedez::PromptForConnectionSettings(settings, &window, false, &m_logger);
        ADD_FAILURE() << "the answer was taken";
    }
    catch (Support::ErrorException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "QNDialogAnswerRefused");
    }
    // Neither the renamed driver nor the acceptable Host from the same answer may reach the
    // connection: a refused answer is dropped whole.
    EXPECT_EQ(settings.at(orvane_wstring("Driver")).GetWStringValue().GetAsUTF8(), "Vazedez");
    EXPECT_EQ(settings.count(orvane_wstring("Host")), 0U);
}
} // namespace
