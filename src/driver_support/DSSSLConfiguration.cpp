/*
 * Gives named access to five TLS settings that are kept by the owning configuration; reads and
 * writes here are passed on to it under fixed keys. A setting can be reached as text, and all but
 * the certificate path also as an on/off switch through KeyOf, with the same key in both cases.
 * The class also supplies the default values and fills in an empty certificate path after a load
 * and again before a save.
 */
#include "driver_support/DSSSLConfiguration.h"

#include "driver_support/DSLog.h"
#include "driver_support/DSProductHelper.h"

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

#define SSL_SITE(fn) DS_LOG_SITE("Orvane::DriverSupport", "DSSSLConfiguration", fn)

namespace
{
// Built once and shared by all accessors, so that a lookup constructs no key string and KeyOf can
// return a reference.
const orvane_wstring kSsl(u"SSL");
const orvane_wstring kTrustedCerts(u"TrustedCerts");
const orvane_wstring kAllowHostNameCNMismatch(u"AllowHostNameCNMismatch");
const orvane_wstring kAllowSelfSignedServerCert(u"AllowSelfSignedServerCert");
const orvane_wstring kUseSystemTrustStore(u"UseSystemTrustStore");

// The switch has no default, so that compilers can warn when a new enumerator is not handled; the
// last case breaks out to the final return, which gives every path a result.
const orvane_wstring& KeyOf(DSSSLConfiguration::Switch which)
{
    switch (which)
    {
    case DSSSLConfiguration::Switch::kSsl:
        return kSsl;
    case DSSSLConfiguration::Switch::kAllowHostNameCNMismatch:
        return kAllowHostNameCNMismatch;
    case DSSSLConfiguration::Switch::kAllowSelfSignedServerCert:
        return kAllowSelfSignedServerCert;
    case DSSSLConfiguration::Switch::kUseSystemTrustStore:
        break;
    }
    return kUseSystemTrustStore;
}

orvane_wstring DefaultTrustedCertsPath()
{
    // The directory already ends with "/", so "/opt/driver/" gives "/opt/driver/cacerts.pem". When
    // the directory is unknown it is empty, and the result is the bare file name.
    return DSProductHelper::GetModuleDirectory() + orvane_wstring(u"cacerts.pem");
}
} // namespace

DSSSLConfiguration::DSSSLConfiguration(DSDSNConfiguration& owner, Support::ILogger* logger)
    : m_owner(owner), m_logger(logger)
{
}

void DSSSLConfiguration::GetDefaultDriverProperties(DSDefaultProperties& list) const
{
    LogEntrance(m_logger, SSL_SITE("GetDefaultDriverProperties"));
    const orvane_wstring off(u"0");
    list.emplace_back(kSsl, off);
    list.emplace_back(kTrustedCerts, DefaultTrustedCertsPath());
    list.emplace_back(kAllowHostNameCNMismatch, off);
    list.emplace_back(kAllowSelfSignedServerCert, off);
    // This default comes from the product file, so building the list can trigger the loading of
    // that file.
    list.emplace_back(kUseSystemTrustStore,
                      orvane_wstring(DSProductHelper::GetUseSystemTrustStore() ? u"1" : u"0"));
}

void DSSSLConfiguration::DefaultTrustedCerts()
{
    // Only an empty path is replaced; one that was configured stays as it is.
    if (m_owner.GetSetting(kTrustedCerts).IsEmpty())
    {
        m_owner.SetSetting(kTrustedCerts, DefaultTrustedCertsPath());
    }
}

void DSSSLConfiguration::InitializeAfterLoad()
{
    LogEntrance(m_logger, SSL_SITE("InitializeAfterLoad"));
    DefaultTrustedCerts();
}

void DSSSLConfiguration::FinalizeBeforeSave()
{
    LogEntrance(m_logger, SSL_SITE("FinalizeBeforeSave"));
    // A path emptied since the load is filled in again here, before the settings are saved.
    DefaultTrustedCerts();
}

bool DSSSLConfiguration::IsOn(Switch which) const
{
    return m_owner.GetSwitch(KeyOf(which));
}

void DSSSLConfiguration::SetOn(Switch which, bool on)
{
    m_owner.SetSwitch(KeyOf(which), on);
}

// The text getters return the owner's reference without copying, so how long it stays valid
// depends on the owner.
const orvane_wstring& DSSSLConfiguration::GetSsl() const
{
    return m_owner.GetSetting(kSsl);
}

// The text is passed on as given; SetOn is the way to pass a plain on or off.
void DSSSLConfiguration::SetSsl(const orvane_wstring& value)
{
    m_owner.SetSetting(kSsl, value);
}

const orvane_wstring& DSSSLConfiguration::GetTrustedCerts() const
{
    return m_owner.GetSetting(kTrustedCerts);
}

void DSSSLConfiguration::SetTrustedCerts(const orvane_wstring& value)
{
    m_owner.SetSetting(kTrustedCerts, value);
}

const orvane_wstring& DSSSLConfiguration::GetAllowHostNameCNMismatch() const
{
    return m_owner.GetSetting(kAllowHostNameCNMismatch);
}

void DSSSLConfiguration::SetAllowAllowHostNameCNMismatch(const orvane_wstring& value)
{
    m_owner.SetSetting(kAllowHostNameCNMismatch, value);
}

const orvane_wstring& DSSSLConfiguration::GetAllowSelfSignedServerCert() const
{
    return m_owner.GetSetting(kAllowSelfSignedServerCert);
}

void DSSSLConfiguration::SetAllowSelfSignedServerCert(const orvane_wstring& value)
{
    m_owner.SetSetting(kAllowSelfSignedServerCert, value);
}

const orvane_wstring& DSSSLConfiguration::GetUseSystemTrustStore() const
{
    return m_owner.GetSetting(kUseSystemTrustStore);
}

void DSSSLConfiguration::SetUseSystemTrustStore(const orvane_wstring& value)
{
    m_owner.SetSetting(kUseSystemTrustStore, value);
}
} // namespace Orvane::DriverSupport
