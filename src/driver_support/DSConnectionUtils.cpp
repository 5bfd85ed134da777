/*
 * Turns a driver's connection settings into its SSL and user/password structures, and reports to
 * browse-connect or a connection prompt which of those keys are required or optional. The Read
 * methods fill structures that the caller owns, while the Update methods fill a response map. Both
 * sides apply the same rule for EncryptedPWD, so a change to one has to be made in the other.
 * Nothing is kept between calls.
 */
#include "driver_support/DSConnectionUtils.h"

#include "driver_support/DSLog.h"
#include "driver_support/DSProductHelper.h"
#include "dsi/DSIConnection.h"
#include "support/logging/SecretSettingNames.h"
#include "support/text/NarrowStringUtils.h"

#include <algorithm>
#include <unistd.h>

namespace Orvane::DriverSupport
{
using DSI::DSIConnection;
using Support::orvane_wstring;

namespace
{
constexpr const char* kNamespace = "Orvane::DriverSupport";
constexpr const char* kClass = "DSConnectionUtils";
constexpr const char* kDefaultTrustedCerts = "cacerts.pem";

// Null means the key was not found, which callers keep apart from a key that is present with an
// empty value.
const Support::Variant* Find(const DSI::ConnSettingRequestMap& settings, const char16_t* key)
{
    const Support::Variant* value = nullptr;
    return DSIConnection::GetOptionalSetting(orvane_wstring(key), settings, value) ? value : nullptr;
}

// An absent key leaves the field as it was, so the default already in the structure stays in
// force.
void ReadFlag(const DSI::ConnSettingRequestMap& settings, const char16_t* key, bool& field)
{
    if (const Support::Variant* value = Find(settings, key))
    {
        field = value->GetBoolValue();
    }
}


} // namespace

// Each early return leaves the later fields as the caller set them: with SSL off no certificate
// setting is read, and with the system store chosen TrustedCerts is not read.
void DSConnectionUtils::ReadSslConnectionSettings(const DSI::ConnSettingRequestMap& settings, DSSSLSettings& ssl,
                                                  Support::ILogger* logger, bool forceSsl)
{
    LogEntrance(logger, DS_LOG_SITE(kNamespace, kClass, "ReadSslConnectionSettings"));
    // When SSL is forced the setting is not even looked at, so a DSN that turns SSL off has no
    // effect.
    if (forceSsl)
    {
        ssl.SSL = true;
    }
    else
    {
        ReadFlag(settings, u"SSL", ssl.SSL);
    }
    if (!ssl.SSL)
    {
        return;
    }
    ReadFlag(settings, u"AllowSelfSignedServerCert", ssl.AllowSelfSignedServerCert);
    ReadFlag(settings, u"AllowHostNameCNMismatch", ssl.AllowHostNameCNMismatch);
    ReadFlag(settings, u"UseSystemTrustStore", ssl.UseSystemTrustStore);
    if (ssl.UseSystemTrustStore)
    {
        return;
    }
    // The path's own bytes, so that any directory name reaches OpenSSL unchanged.
    const std::string bundle = DSProductHelper::GetModuleDirectoryBytes() + kDefaultTrustedCerts;
    // A path given here replaces the one in the structure. Without the key, a path the caller put
    // there goes into the comparison below.
    if (const Support::Variant* value = Find(settings, u"TrustedCerts"))
    {
        ssl.TrustedCerts = value->GetStringValue();
    }
    // The setup writes the default path into a new DSN: naming it is the same as naming nothing.
    if (ssl.TrustedCerts.empty() || ssl.TrustedCerts == bundle ||
        ssl.TrustedCerts == (DSProductHelper::GetModuleDirectory() + orvane_wstring(kDefaultTrustedCerts)).GetAsUTF8())
    {
        // The default path is recognised both as raw bytes and as UTF-8 text, because the two can
        // differ when a directory name is not valid UTF-8. A path that matches neither skips this
        // block and is kept without checking that the file exists.
        ssl.TrustedCerts.clear();
        // An installed driver ships no bundle: without one beside the library the system's store
        // is trusted.
        if (::access(bundle.c_str(), F_OK) == 0)
        {
            ssl.TrustedCerts = bundle;
        }
        else
        {
            ssl.UseSystemTrustStore = true;
            // This flag keeps the fallback distinguishable from a system store that the settings
            // asked for; TrustedCerts stays empty in both flags' company here.
            ssl.SystemStoreStandsInForBundle = true;
        }
    }
}

void DSConnectionUtils::ReadUidPwdConnectionSettings(const DSI::ConnSettingRequestMap& settings,
                                                     DSUidPwdSettings& uidPwd, Support::ILogger* logger,
                                                     const DSEncryptionSettings& cipher)
{
    LogEntrance(logger, DS_LOG_SITE(kNamespace, kClass, "ReadUidPwdConnectionSettings"));
    uidPwd.UID = DSIConnection::GetRequiredSetting(orvane_wstring(u"UID"), settings).GetStringValue();
    const Support::Variant* encrypted = Find(settings, u"EncryptedPWD");
    // Without a stored password there is nothing to fall back on, so PWD becomes a required
    // setting.
    if (encrypted == nullptr)
    {
        uidPwd.PWD = DSIConnection::GetRequiredSetting(orvane_wstring(u"PWD"), settings).GetStringValue();
        return;
    }
    // A plain password wins over the stored one, so one given for this connection overrides the
    // DSN's, and the cipher is not used.
    if (const Support::Variant* password = Find(settings, u"PWD"))
    {
        uidPwd.PWD = password->GetStringValue();
        return;
    }
    uidPwd.PWD = DecryptStoredPassword(encrypted->GetStringValue(), cipher);
}

void DSConnectionUtils::UpdateSslConnectionSettings(const DSI::ConnSettingRequestMap& in,
                                                    DSI::ConnSettingResponseMap& missing, Support::ILogger* logger)
{
    LogEntrance(logger, DS_LOG_SITE(kNamespace, kClass, "UpdateSslConnectionSettings"));
    for (const char16_t* key :
         {u"SSL", u"AllowSelfSignedServerCert", u"AllowHostNameCNMismatch", u"TrustedCerts", u"UseSystemTrustStore"})
    {
        // None of these keys is demanded, since ReadSslConnectionSettings can do without each of
        // them.
        DSIConnection::VerifyOptionalSetting(orvane_wstring(key), in, missing, true);
    }
}

void DSConnectionUtils::UpdateUidPwdConnectionSettings(const DSI::ConnSettingRequestMap& in,
                                                       DSI::ConnSettingResponseMap& missing, Support::ILogger* logger)
{
    LogEntrance(logger, DS_LOG_SITE(kNamespace, kClass, "UpdateUidPwdConnectionSettings"));
    DSIConnection::VerifyRequiredSetting(orvane_wstring(u"UID"), in, missing, true);
    // The presence test matches the one in ReadUidPwdConnectionSettings. If they differed, a
    // prompt could accept settings that the read then finds incomplete.
    if (Find(in, u"EncryptedPWD") == nullptr)
    {
        DSIConnection::VerifyRequiredSetting(orvane_wstring(u"PWD"), in, missing, true);
    }
    else
    {
        DSIConnection::VerifyOptionalSetting(orvane_wstring(u"PWD"), in, missing, true);
    }
}

void DSConnectionUtils::LogConnectionSettings(Support::ILogger* logger, const DSI::ConnSettingRequestMap& settings,
                                              const std::vector<std::string>* maskedKeys)
{
    const auto site = DS_LOG_SITE(kNamespace, kClass, "LogSettings");
    LogEntrance(logger, site);
    for (const auto& [name, value] : settings)
    {
        const std::string key = name.GetAsUTF8();
        // The caller's list can only add to the built-in secret names, not unmask one of them, and
        // it is matched without regard to case.
        const bool masked =
            Support::IsSecretSettingName(key) ||
            (maskedKeys != nullptr && std::any_of(maskedKeys->begin(), maskedKeys->end(),
                                                  [&](const std::string& masked)
                                                  { return Support::StringEqualsNoCase(masked, key); }));
        LogDebugLine(logger, site, "%s: %s", key.c_str(), masked ? "*****" : value.GetStringValue().c_str());
    }
}
} // namespace Orvane::DriverSupport
