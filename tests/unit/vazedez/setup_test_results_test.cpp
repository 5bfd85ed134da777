// The connection test of the setup, against the local query server through the driver's own
// objects: the success text with its versions, bitness and locale, the server's or the
// connection's message on failure, the busy cursor meanwhile, the main dialog's "Test..."
// button that stores the typed values first, and a server that never answers: the test's time
// limit and a cancel from another thread end it.
#include "../common/QueryServerProcess.h"
#include "LoopbackPort.h"
#include "SetupDialogTestSupport.h"
#include "driver_support/DSDialogUtils.h"
#include "driver_support/dialogs/DSTestResultDialog.h"
#include "support/text/Platform.h"
#include "vazedez/setup/QNMainDialog.h"
#include "vazedez/setup/QNSetupRuntime.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace Orvane;
using namespace OrvaneTest;
using DriverSupport::DSDialog;
using DriverSupport::DSTestResultDialog;
using DriverSupport::kIdOk;
using M = Vazedez::QNMainDialog;

namespace
{

class ConnectionTest : public SetupDialogs
{
protected:
    ConnectionTest()
    {
        // The driver's messages are built beside the library, not beside the test.
        WriteDriverKey("ERRORMESSAGESPATH=" ORVANE_LIBRARY_DIR "\n");
        m_runtime = std::make_unique<Vazedez::QNSetupRuntime>();
    }
    ~ConnectionTest() override { m_runtime.reset(); }

    // The result text of a test on the configuration.
    std::string ResultOf(DriverSupport::DSDSNConfiguration& configuration)
    {
        std::string text;
        m_host.On(DSTestResultDialog::kResourceId,
                  [&](DSDialog& d)
                  {
                      EXPECT_EQ(U(d.GetTitle()), "Test Results");
                      EXPECT_TRUE(d.Get(DSTestResultDialog::kResultText).Has(DriverSupport::kStyleReadOnly));
                      text = U(d.GetText(DSTestResultDialog::kResultText));
                      d.UserPress(kIdOk);
                  });
        EXPECT_TRUE(DSTestResultDialog::Show(m_host, nullptr, configuration));
        return text;
    }

    std::unique_ptr<Vazedez::QNSetupRuntime> m_runtime;
};
} // namespace

TEST_F(ConnectionTest, AReachableServerGivesTheSuccessTextWithItsDetails)
{
    QueryServerProcess server;
    auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=T", "Host=127.0.0.1"});
    configuration->SetPort(W(server.PortText().c_str()));
    const std::string text = ResultOf(*configuration);
    const std::string locale = U(Support::Platform::Get().GetDefaultLocaleName());
    EXPECT_EQ(
        text.rfind(
            "SUCCESS! \n\nSuccessfully connected to data source!\n\nODBC Version: 03.80\nDriver Version: ",
            0),
        0u)
        << text;
    EXPECT_NE(text.find("\nBitness: 64-bit\nLocale: " + locale), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("Locale: " + locale)) << text;
    EXPECT_EQ(m_host.cursor, (std::vector<bool>{true, false}));
}

TEST_F(ConnectionTest, NothingListeningGivesFailedWithTheConnectionsMessage)
{
    auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=T", "Host=127.0.0.1"});
    const LoopbackPort refusing(LoopbackPort::Kind::kRefusing);
    const std::string port = refusing.PortText();
    configuration->SetPort(W(port.c_str()));
    const std::string text = ResultOf(*configuration);
    ASSERT_EQ(text.rfind("FAILED!\n\n", 0), 0u) << text;
    const std::string message = text.substr(9);
    // The message an application would get for it, with the transport's reason.
    EXPECT_EQ(message.rfind("[Orvane][Vazedez] (50137) No query server answered at Host \"127.0.0.1\", Port " + port + " (",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("port " + port), std::string::npos) << message;
    EXPECT_EQ(text.find("ODBC Version"), std::string::npos) << text;
    EXPECT_EQ(m_host.cursor, (std::vector<bool>{true, false}));
}

TEST_F(ConnectionTest, TheServersRefusalOfTheLoginIsShown)
{
    QueryServerProcess server({"--user", "ann", "--password", "s3cret"});
    for (const auto& [password, success] : {std::pair{"s3cret", true}, {"wrong", false}})
    {
        // The saved password travels encrypted and is decrypted by the connection.
        auto configuration =
            Configuration(DriverSupport::kRequestAdd, {"DSN=T", "Host=127.0.0.1", "AuthMech=1", "UID=ann"});
        configuration->SetPort(W(server.PortText().c_str()));
        configuration->GetUidPwdConfiguration().SetPwd(W(password));
        configuration->GetUidPwdConfiguration().SetEncryptPwd(true);
        const std::string text = ResultOf(*configuration);
        EXPECT_EQ(text.rfind(success ? "SUCCESS! " : "FAILED!", 0), 0u) << password << ": " << text;
        EXPECT_EQ(text.find("HTTP 401") != std::string::npos, !success) << text;
    }
}

TEST_F(ConnectionTest, TheMainDialogsTestButtonStoresWhatWasTypedAndTestsIt)
{
    QueryServerProcess server;
    auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=T", "Host=nowhere.invalid"});
    std::string text;
    m_host.On(DSTestResultDialog::kResourceId,
              [&](DSDialog& d)
              {
                  EXPECT_EQ(d.GetParent()->GetResourceId(), M::kResourceId);
                  text = U(d.GetText(DSTestResultDialog::kResultText));
                  d.UserClose();
              });
    m_host.On(M::kResourceId,
              [&](DSDialog& d)
              {
                  d.UserType(M::kHost, W("127.0.0.1"));
                  d.UserType(M::kPort, W(server.PortText().c_str()));
                  d.UserPress(M::kTest);
                  d.UserClose();
              });
    EXPECT_FALSE(M::Show(m_host, nullptr, *configuration, false));
    EXPECT_EQ(text.rfind("SUCCESS! ", 0), 0u) << text;
    // Stored by the test, though the dialog was cancelled.
    EXPECT_EQ(Setting(*configuration, "Host"), "127.0.0.1");
    EXPECT_EQ(Setting(*configuration, "Port"), server.PortText());
}

namespace
{
// The state and message of the failure of a test on the settings.
std::pair<Support::DiagState, std::string> FailureOf(const DSI::ConnSettingRequestMap& settings,
                                                     std::uint32_t seconds, DriverSupport::DSConnectionTestCancel* cancel)
{
    try
    {
        DriverSupport::TestConnection(settings, seconds, cancel);
    }
    catch (Support::ErrorException& e)
    {
        return {e.GetDiagState(), U(DriverSupport::DSDialogUtils::GetErrorMessageText(e))};
    }
    return {Support::DIAG_GENERAL_ERROR, "connected"};
}
} // namespace

TEST_F(ConnectionTest, ATestOfASilentServerEndsAtItsLimitOrAtOnceWhenCanceled)
{
    using Clock = std::chrono::steady_clock;
    LoopbackPort silent(LoopbackPort::Kind::kSilent);
    auto configuration = Configuration(DriverSupport::kRequestAdd, {"DSN=T", "Host=127.0.0.1"});
    configuration->SetPort(W(silent.PortText().c_str()));
    DSI::ConnSettingRequestMap settings;
    configuration->GetConnectionSettings(settings);

    // The limit: the login timeout ends the connect.
    Clock::time_point start = Clock::now();
    const auto [limited, limitedText] = FailureOf(settings, 1, nullptr);
    EXPECT_EQ(limited, Support::DIAG_TIMEOUT_EXPIRED) << limitedText;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));

    // A cancel from another thread while the connect waits, and one that comes before it began.
    for (const bool first : {false, true})
    {
        DriverSupport::DSConnectionTestCancel cancel;
        if (first)
        {
            cancel.Cancel();
        }
        start = Clock::now();
        std::thread canceler(
            [&cancel, first]
            {
                if (!first)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    cancel.Cancel();
                }
            });
        const auto [state, text] = FailureOf(settings, 30, &cancel);
        canceler.join();
        EXPECT_EQ(state, Support::DIAG_OPERATION_CANCELED) << first << ": " << text;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << first;
    }
}

TEST_F(ConnectionTest, TheDialogsTestTakesTheDSNsLoginTimeout)
{
    LoopbackPort silent(LoopbackPort::Kind::kSilent);
    auto configuration =
        Configuration(DriverSupport::kRequestAdd, {"DSN=T", "Host=127.0.0.1", "LoginTimeout=1"});
    configuration->SetPort(W(silent.PortText().c_str()));
    const auto start = std::chrono::steady_clock::now();
    const std::string text = ResultOf(*configuration);
    EXPECT_EQ(text.rfind("FAILED!", 0), 0u) << text;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << text;
}
