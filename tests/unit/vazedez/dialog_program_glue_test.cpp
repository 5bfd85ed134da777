// The driver's dialogs handed to the setup program: what the library sends (the password only on
// the program's standard input), what it takes back (OK with the edited settings, and nothing on
// Cancel, on a failed program or on an answer that is not whole), a connection prompt that
// cannot be shown ending as cancelled with a log line that says why, and a program that can open
// no window taken as no display. A shell script stands in for the program.
#include "../common/CapturingLogger.h"
#include "../driver_support/DSNStoreFixture.h"
#include "driver_support/DSDialogProgram.h"
#include "driver_support/DSDialogTransfer.h"
#include "vazedez/setup/QNDialogProgram.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Orvane;
using Support::orvane_wstring;
using Vazedez::QNDSNConfiguration;

namespace
{
class DialogProgramGlue : public OrvaneTest::DSNStoreFixture
{
protected:
    DialogProgramGlue()
        : DSNStoreFixture("Orvane", "Orvane Quillon Driver"), m_program(m_directory.File("program")),
          m_variable("ORVANE_SETUP_PROGRAM", m_program.c_str()), m_display("DISPLAY", ":99"),
          m_wayland("WAYLAND_DISPLAY", nullptr)
    {
        // Keeps what it was given, then answers with the prepared answer (or fails without one).
        const std::string dir = m_directory.Path().string();
        m_directory.Write("program", "#!/bin/sh\ncat > '" + dir + "/request'\nprintf '%s\\n' \"$@\" > '" +
                                         dir + "/arguments'\nenv > '" + dir + "/environment'\nexec cat '" +
                                         dir + "/answer'\n");
        ::chmod(m_program.c_str(), 0755);
    }

    void Answer(const DriverSupport::DSDialogExchange& answer)
    {
        m_directory.Write("answer", DriverSupport::EncodeDialogExchange(answer));
    }
    // The answer of a user who typed another host and asked for the password to be saved.
    DriverSupport::DSDialogExchange EditedAnswer(int requestType, bool confirmed)
    {
        DriverSupport::DSDialogExchange answer;
        answer.requestType = requestType;
        answer.confirmed = confirmed;
        answer.savePassword = true;
        answer.settings = {{orvane_wstring("Host"), orvane_wstring("edited.example")},
                           {orvane_wstring("AuthMech"), orvane_wstring("1")},
                           {orvane_wstring("UID"), orvane_wstring("alice")},
                           {orvane_wstring("PWD"), orvane_wstring("new-secret")}};
        return answer;
    }
    std::unique_ptr<QNDSNConfiguration> Configuration(int requestType)
    {
        auto configuration =
            std::make_unique<QNDSNConfiguration>(orvane_wstring("Vazedez"), &m_logger, requestType);
        configuration->SetSetting(u"DSN", orvane_wstring("Sales"));
        configuration->SetSetting(u"Host", orvane_wstring("old.example"));
        configuration->SetSetting(u"PWD", orvane_wstring("s3cret-Pa55"));
        return configuration;
    }

    OrvaneTest::CapturingLogger m_logger;
    std::string m_program;
    OrvaneTest::ScopedEnvironment m_variable;
    OrvaneTest::ScopedEnvironment m_display;
    OrvaneTest::ScopedEnvironment m_wayland;
};

TEST_F(DialogProgramGlue, OkReplacesTheSettingsAndThePasswordTravelsOnlyOnStandardInput)
{
    Answer(EditedAnswer(DriverSupport::kRequestConfigure, true));
    const auto configuration = Configuration(DriverSupport::kRequestConfigure);
    ASSERT_EQ(Vazedez::RunMainDialog(*configuration, false), Vazedez::QNDialogOutcome::kConfirmed);
    EXPECT_EQ(configuration->GetHost().GetAsUTF8(), "edited.example");
    EXPECT_FALSE(configuration->HasSetting(u"DSN")) << "the answer's settings replace the old ones whole";
    EXPECT_TRUE(configuration->GetUidPwdConfiguration().GetEncryptPwd());

    const auto request = DriverSupport::DecodeDialogExchange(m_directory.Read("request"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->requestType, DriverSupport::kRequestConfigure);
    EXPECT_EQ(request->settings.at(orvane_wstring("PWD")).GetAsUTF8(), "s3cret-Pa55");
    EXPECT_EQ(m_directory.Read("arguments"), "--exchange\n");
    EXPECT_EQ(m_directory.Read("environment").find("s3cret"), std::string::npos);
}

TEST_F(DialogProgramGlue, CancelAFailedProgramOrAnAnswerNotWholeLeaveTheConfigurationAsItWas)
{
    const std::string whole =
        DriverSupport::EncodeDialogExchange(EditedAnswer(DriverSupport::kRequestAdd, true));
    const std::pair<const char*, std::string> answers[] = {
        {"cancelled", DriverSupport::EncodeDialogExchange(EditedAnswer(DriverSupport::kRequestAdd, false))},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"for another request",
         DriverSupport::EncodeDialogExchange(EditedAnswer(DriverSupport::kRequestConfigure, true))},
        {"nothing (the program failed)", ""},
    };
    for (const auto& [what, answer] : answers)
    {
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
    Answer(EditedAnswer(DriverSupport::kRequestConnectionPrompt, true));
    DSI::ConnSettingRequestMap settings{{orvane_wstring("Port"), Support::Variant(orvane_wstring("1234"))}};
    int window = 0;
    ASSERT_TRUE(Vazedez::PromptForConnectionSettings(settings, &window, true, &m_logger));
    EXPECT_EQ(settings.at(orvane_wstring("Host")).GetWStringValue().GetAsUTF8(), "edited.example");
    EXPECT_EQ(settings.at(orvane_wstring("Port")).GetWStringValue().GetAsUTF8(), "1234")
        << "the connection's own settings are never removed";
    const auto request = DriverSupport::DecodeDialogExchange(m_directory.Read("request"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->requestType, DriverSupport::kRequestConnectionPrompt);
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
    EXPECT_EQ(Vazedez::RunMainDialog(*configuration, false), Vazedez::QNDialogOutcome::kNoDisplay);
    EXPECT_TRUE(Vazedez::ShowDSNConfigurationDialog(nullptr, *configuration))
        << "the setup goes on as without a window: it saves what it was given";
    EXPECT_EQ(configuration->GetHost().GetAsUTF8(), "old.example");
    EXPECT_NE(m_logger.AllText().find("could open no window"), std::string::npos) << m_logger.AllText();

    OrvaneTest::CapturingLogger logger;
    DSI::ConnSettingRequestMap settings{{orvane_wstring("Port"), Support::Variant(orvane_wstring("1234"))}};
    int window = 0;
    EXPECT_FALSE(Vazedez::PromptForConnectionSettings(settings, &window, false, &logger));
    EXPECT_EQ(settings.size(), 1U);
    EXPECT_NE(logger.AllText().find("could open no window"), std::string::npos) << logger.AllText();
}

TEST_F(DialogProgramGlue, APromptThatCannotBeShownEndsAsCancelledAndSaysWhy)
{
    Answer(EditedAnswer(DriverSupport::kRequestConnectionPrompt, true));
    int window = 0;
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
        OrvaneTest::CapturingLogger logger;
        DSI::ConnSettingRequestMap settings{
            {orvane_wstring("Port"), Support::Variant(orvane_wstring("1234"))}};
        EXPECT_FALSE(Vazedez::PromptForConnectionSettings(settings, c.window, false, &logger)) << c.what;
        EXPECT_EQ(settings.size(), 1U) << c.what;
        EXPECT_NE(logger.AllText().find(c.reason), std::string::npos) << c.what << ": " << logger.AllText();
    }
}
} // namespace
