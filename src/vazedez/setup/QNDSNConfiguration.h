// The driver's DSN configuration: its keys and defaults, the TLS part and the user and password
// part, the credentials kept for the chosen authentication mechanism, and the typed accessors the
// setup dialogs use. It serves the setup entry and a connection that prompts (request type 0).
#pragma once

#include "driver_support/DSDSNConfiguration.h"
#include "driver_support/DSSSLConfiguration.h"
#include "driver_support/DSUidPwdConfiguration.h"

#include <memory>

namespace Orvane::Vazedez
{
class QNDSNConfiguration : public DriverSupport::DSDSNConfiguration
{
public:
    // installer (not owned) defaults to the process's binding; the stored-password key material
    // to the driver-wide settings.
    QNDSNConfiguration(const Support::orvane_wstring& driverName, Support::ILogger* logger, int requestType,
                       const Support::OdbcInstaller* installer = nullptr);
    QNDSNConfiguration(const Support::orvane_wstring& driverName, Support::ILogger* logger, int requestType,
                       const Support::OdbcInstaller* installer, DriverSupport::DSEncryptionSettings cipher);
    ~QNDSNConfiguration() override;

    DriverSupport::DSDefaultProperties GetDefaultDriverProperties() override;
    // AuthMech 1 and 2 keep the user and (when asked, encrypted) password; any other drops "UID",
    // "PWD" and "EncryptedPWD", also a "PWD" the section held in the clear.
    void FinalizeBeforeSave() override;
    void InitializeAfterLoad(const DSI::ConnSettingRequestMap&) override;
    void InitializeAfterLoad(const Support::orvane_wstring&) override;

    DriverSupport::DSSSLConfiguration& GetSSLConfiguration() noexcept { return m_ssl; }
    DriverSupport::DSUidPwdConfiguration& GetUidPwdConfiguration() noexcept { return m_uidPwd; }

    const Support::orvane_wstring& GetHost() const { return GetSetting(u"Host"); }
    void SetHost(const Support::orvane_wstring& value) { SetSetting(u"Host", value); }
    const Support::orvane_wstring& GetPort() const { return GetSetting(u"Port"); }
    void SetPort(const Support::orvane_wstring& value) { SetSetting(u"Port", value); }
    const Support::orvane_wstring& GetHTTPPath() const { return GetSetting(u"HTTPPath"); }
    void SetHTTPPath(const Support::orvane_wstring& value) { SetSetting(u"HTTPPath", value); }
    const Support::orvane_wstring& GetAuthMech() const { return GetSetting(u"AuthMech"); }
    void SetAuthMech(const Support::orvane_wstring& value) { SetSetting(u"AuthMech", value); }
    const Support::orvane_wstring& GetConnectionSyncInterval() const
    {
        return GetSetting(u"ConnectionSyncInterval");
    }
    void SetConnectionSyncInterval(const Support::orvane_wstring& value)
    {
        SetSetting(u"ConnectionSyncInterval", value);
    }
    const Support::orvane_wstring& GetArrayColumnLength() const { return GetSetting(u"ArrayColumnLength"); }
    void SetArrayColumnLength(const Support::orvane_wstring& value)
    {
        SetSetting(u"ArrayColumnLength", value);
    }
    const Support::orvane_wstring& GetBinaryParameterLength() const
    {
        return GetSetting(u"BinaryParameterLength");
    }
    void SetBinaryParameterLength(const Support::orvane_wstring& value)
    {
        SetSetting(u"BinaryParameterLength", value);
    }
    const Support::orvane_wstring& GetDecimalParameterPrecision() const
    {
        return GetSetting(u"DecimalParameterPrecision");
    }
    void SetDecimalParameterPrecision(const Support::orvane_wstring& value)
    {
        SetSetting(u"DecimalParameterPrecision", value);
    }
    const Support::orvane_wstring& GetDecimalParameterScale() const
    {
        return GetSetting(u"DecimalParameterScale");
    }
    void SetDecimalParameterScale(const Support::orvane_wstring& value)
    {
        SetSetting(u"DecimalParameterScale", value);
    }
    const Support::orvane_wstring& GetRowsFetchPerBlock() const { return GetSetting(u"RowsFetchPerBlock"); }
    void SetRowsFetchPerBlock(const Support::orvane_wstring& value)
    {
        SetSetting(u"RowsFetchPerBlock", value);
    }
    bool GetEnableDoubleBuffer() const { return GetSwitch(u"EnableDoubleBuffer"); }
    void SetEnableDoubleBuffer(bool value) { SetSwitch(u"EnableDoubleBuffer", value); }
    bool GetUseUnicodeSqlCharacterTypes() const { return GetSwitch(u"UseUnicodeSqlCharacterTypes"); }
    void SetUseUnicodeSqlCharacterTypes(bool value) { SetSwitch(u"UseUnicodeSqlCharacterTypes", value); }
    bool GetCheckSelectStmtHint() const { return GetSwitch(u"CheckSelectStmtHint"); }
    void SetCheckSelectStmtHint(bool value) { SetSwitch(u"CheckSelectStmtHint", value); }

private:
    DriverSupport::DSSSLConfiguration m_ssl;
    DriverSupport::DSUidPwdConfiguration m_uidPwd;
};

// The setup entry's hook: a new configuration of this driver.
std::unique_ptr<DriverSupport::DSDSNConfiguration>
CreateDSNConfiguration(const Support::orvane_wstring& driverName, Support::ILogger* logger, int requestType);
} // namespace Orvane::Vazedez
