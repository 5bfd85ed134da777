// The texts of a connect that its login timeout ended, read from the built message file: one
// second in the singular, more in the plural, directly, through a proxy and waiting for a
// Kerberos ticket.
#include "../common/SettingsFixture.h"
#include "dsi/DSIMessageSource.h"
#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/transport/QNLoginTimeout.h"

using namespace Orvane;
using namespace Orvane::Vazedez;

using LoginTimeoutTexts = OrvaneTest::SettingsFixture;

TEST_F(LoginTimeoutTexts, OneSecondReadsInTheSingular)
{
    StartReader(std::string("[Driver]\nERRORMESSAGESPATH=") + ORVANE_LIBRARY_DIR + "\n");
    DSI::DSIMessageSource source;
    source.RegisterMessages("QNMessages", kVazedezComponent);
    DriverSupport::CurlProxy proxy;
    proxy.variable = "http_proxy";
    proxy.address = "127.0.0.1:3128";
    const struct
    {
        std::uint32_t seconds;
        const char* shown;
    } cases[] = {{1, "(1 second) ran out"}, {2, "(2 seconds) ran out"}, {60, "(60 seconds) ran out"}};
    for (const auto& c : cases)
    {
        QNConnectionSettings settings;
        settings.Host = "db.example.com";
        settings.Port = "8765";
        settings.LoginTimeout = c.seconds;
        Support::ErrorException failures[] = {LoginTimedOut(settings, std::nullopt, "Timeout was reached"),
                                              LoginTimedOut(settings, proxy, "Timeout was reached"),
                                              KerberosTicketLoginTimedOut(settings, "HTTP@db.example.com")};
        for (Support::ErrorException& failure : failures)
        {
            const std::string text = failure.GetMessageText(&source, "en-US").GetAsUTF8();
            SCOPED_TRACE(text);
            EXPECT_NE(text.find(std::string("The login timeout ") + c.shown +
                                " while connecting to the server at Host \"db.example.com\", Port 8765"),
                      std::string::npos);
            EXPECT_EQ(text.find('%'), std::string::npos);
            EXPECT_EQ(failure.GetDiagState(), Support::DIAG_TIMEOUT_EXPIRED);
        }
    }
}
