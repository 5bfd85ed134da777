// Reading, reporting and logging the connection settings that drivers share: the SSL part and
// the user/password part.
#pragma once

#include "dsi/ConnSettingMaps.h"
#include "driver_support/DSSSLSettings.h"
#include "driver_support/DSStoredPassword.h"
#include "driver_support/DSUidPwdSettings.h"
#include "support/logging/ILogger.h"

#include <string>
#include <vector>

namespace Orvane::DriverSupport
{
class DSConnectionUtils
{
public:
    // SSL from the flag "SSL" (or forced on); with SSL on, the certificate flags and, unless the
    // system store is used, "TrustedCerts", by default "cacerts.pem" next to the library, or the
    // system store when there is no such file (also when "TrustedCerts" names that default).
    static void ReadSslConnectionSettings(const DSI::ConnSettingRequestMap& settings, DSSSLSettings& ssl,
                                          Support::ILogger* logger, bool forceSsl);
    // "UID" is required; "PWD" is required unless "EncryptedPWD" is present, which is decrypted
    // with the stored-password cipher when no "PWD" is given.
    static void ReadUidPwdConnectionSettings(const DSI::ConnSettingRequestMap& settings, DSUidPwdSettings& uidPwd,
                                             Support::ILogger* logger, const DSEncryptionSettings& cipher);
    // The SSL keys as optional settings for browse-connect and the connection prompt.
    static void UpdateSslConnectionSettings(const DSI::ConnSettingRequestMap& in, DSI::ConnSettingResponseMap& missing,
                                            Support::ILogger* logger);
    // "UID" required; "PWD" required without "EncryptedPWD", else optional.
    static void UpdateUidPwdConnectionSettings(const DSI::ConnSettingRequestMap& in,
                                               DSI::ConnSettingResponseMap& missing, Support::ILogger* logger);
    // One debug line "key: value" per setting, in map order. The value of a masked key, and of
    // every key Support::IsSecretSettingName names, shows as "*****".
    static void LogConnectionSettings(Support::ILogger* logger, const DSI::ConnSettingRequestMap& settings,
                                      const std::vector<std::string>* maskedKeys = nullptr);
};
} // namespace Orvane::DriverSupport
