// The TLS part of a DSN configuration: its keys, their defaults and the default file of trusted
// certificates. It works on its owner's settings.
#pragma once

#include "driver_support/DSDSNConfiguration.h"

namespace Orvane::DriverSupport
{
class DSSSLConfiguration
{
public:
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

    Support::ILogger* GetLog() const noexcept { return m_logger; }

private:
    void DefaultTrustedCerts();

    DSDSNConfiguration& m_owner;
    Support::ILogger* m_logger;
};
} // namespace Orvane::DriverSupport
