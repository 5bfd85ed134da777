// The TLS part of a DSN configuration: its keys, their defaults and the default file of trusted
// certificates. It works on its owner's settings.
#pragma once

#include "driver_support/DSDSNConfiguration.h"

namespace Orvane::DriverSupport
{
class DSSSLConfiguration
{
public:
    // The four settings that are switches.
    enum class Switch
    {
        kSsl,
        kAllowHostNameCNMismatch,
        kAllowSelfSignedServerCert,
        kUseSystemTrustStore,
    };

    DSSSLConfiguration(DSDSNConfiguration& owner, Support::ILogger* logger);

    // "SSL", "TrustedCerts", "AllowHostNameCNMismatch", "AllowSelfSignedServerCert",
    // "UseSystemTrustStore" with their defaults, appended in that order.
    void GetDefaultDriverProperties(DSDefaultProperties& list) const;
    // An absent or empty "TrustedCerts" becomes "cacerts.pem" beside the library.
    void InitializeAfterLoad();
    void FinalizeBeforeSave();

    const Support::orvane_wstring& GetSsl() const;
    void SetSsl(const Support::orvane_wstring& value);
    const Support::orvane_wstring& GetTrustedCerts() const;
    void SetTrustedCerts(const Support::orvane_wstring& value);
    const Support::orvane_wstring& GetAllowHostNameCNMismatch() const;
    void SetAllowAllowHostNameCNMismatch(const Support::orvane_wstring& value);
    const Support::orvane_wstring& GetAllowSelfSignedServerCert() const;
    void SetAllowSelfSignedServerCert(const Support::orvane_wstring& value);
    const Support::orvane_wstring& GetUseSystemTrustStore() const;
    void SetUseSystemTrustStore(const Support::orvane_wstring& value);

    // A switch as a connection reads it (empty, "0", "n", "f", "no", "false": off).
    bool IsOn(Switch which) const;
    // Stores "1" or "0", but keeps the stored text when it already reads so.
    void SetOn(Switch which, bool on);

    Support::ILogger* GetLog() const noexcept { return m_logger; }

private:
    void DefaultTrustedCerts();

    DSDSNConfiguration& m_owner;
    Support::ILogger* m_logger;
};
} // namespace Orvane::DriverSupport
