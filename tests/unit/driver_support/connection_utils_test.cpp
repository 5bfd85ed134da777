// The shared connection-setting helpers: the settings log hides the user name and every secret key's value.
#include "../common/CapturingLogger.h"
#include "driver_support/DSConnectionUtils.h"

#include <gtest/gtest.h>

using namespace Orvane;
using DriverSupport::DSConnectionUtils;
using Support::orvane_wstring;

// Logs a map of connection settings through a capturing logger and searches the text for leaked
// values. Only Host may appear in clear.
TEST(ConnectionUtils, TheSettingsLogMasksEveryKeyHoldingASecret)
{
    DSI::ConnSettingRequestMap settings;
    for (const auto& [key, value] :
         {std::pair{"UID", "alice"}, std::pair{"pwd", "p1"}, std::pair{"Password", "p2"}, std::pair{"EncryptedPWD", "p3"},
          std::pair{"ProxyPwd", "p4"}, std::pair{"ClientSecret", "p5"}, std::pair{"api_token", "p6"},
          std::pair{"Host", "server"}, std::pair{"Extra", "p7"}})
    {
        settings.emplace(orvane_wstring(key), Support::Variant(orvane_wstring(value)));
    }
    OrvaneTest::CapturingLogger logger;
    // Extra is masked because this list names it; the list says EXTRA and the setting Extra, so
    // the match must ignore case.
    const std::vector<std::string> extra{"EXTRA"};
    DSConnectionUtils::LogConnectionSettings(&logger, settings, &extra);
    const std::string log = logger.AllText();
    // The search is for the bare values, so a key or log text that happened to contain "p1" would
    // fail here too.
    for (const char* secret : {"alice", "p1", "p2", "p3", "p4", "p5", "p6", "p7"})
    {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(log.find("UID: *****"), std::string::npos);
    EXPECT_NE(log.find("Host: server"), std::string::npos);
    EXPECT_NE(log.find("pwd: *****"), std::string::npos);
    EXPECT_NE(log.find("EncryptedPWD: *****"), std::string::npos);
    // One debug entry per setting, nine here: masking hides a value but does not drop its line.
    EXPECT_EQ(logger.Texts(Support::kLogLevelDebug).size(), settings.size());
}
