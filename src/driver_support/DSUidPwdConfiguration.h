// The user and password part of a DSN configuration: the clear password never reaches odbc.ini;
// when the user asks to save it, it is stored encrypted under the stored-password key. It works on
// its owner's settings.
#pragma once

#include "driver_support/DSDSNConfiguration.h"
#include "driver_support/DSStoredPassword.h"

#include <optional>

namespace Orvane::DriverSupport
{
class DSUidPwdConfiguration
{
public:
    DSUidPwdConfiguration(DSDSNConfiguration& owner, Support::ILogger* logger, int requestType,
                          DSEncryptionSettings cipher, const Support::orvane_wstring& storedPasswordKey,
                          const Support::orvane_wstring& passwordKey, const Support::orvane_wstring& userKey);
    virtual ~DSUidPwdConfiguration();

    void GetDefaultDriverProperties(DSDefaultProperties&) const {}
    // Without a clear password, a stored one is decrypted into it (a failure is logged and leaves
    // none); either way the stored key leaves the settings. Saving the password starts on when
    // one was stored, or when a setup request gives one.
    void InitializeAfterLoad();
    // Adding and configuring only: saving on stores the password encrypted in place of the clear
    // one, and a password other than the one stored before also replaces a clear one that stood
    // in the section; saving off drops the stored one (a clear one the section held stays).
    void FinalizeBeforeSave();

    const Support::orvane_wstring& GetUid() const;
    void SetUid(const Support::orvane_wstring& value);
    const Support::orvane_wstring& GetPwd() const;
    void SetPwd(const Support::orvane_wstring& value);
    void SetEncryptPwd(bool save) noexcept { m_savePassword = save; }
    bool GetEncryptPwd() const noexcept { return m_savePassword; }

    Support::ILogger* GetLog() const noexcept { return m_logger; }

private:
    DSDSNConfiguration& m_owner;
    Support::ILogger* m_logger;
    int m_requestType;
    DSEncryptionSettings m_cipher;
    Support::orvane_wstring m_storedPasswordKey;
    Support::orvane_wstring m_passwordKey;
    Support::orvane_wstring m_userKey;
    bool m_savePassword = false;
    // A stored text that could not be decrypted (another user's key file, say): written back
    // unchanged unless a new password replaces it, so a save never loses it unasked.
    std::optional<Support::orvane_wstring> m_unreadStoredPassword;
    // The password the stored text was decrypted to, to tell a new password from it.
    std::optional<Support::orvane_wstring> m_storedPassword;
};
} // namespace Orvane::DriverSupport
