/*
 * Moves a DSN's password between its encrypted stored form and the clear form used while the DSN
 * is edited or connected. The user, the password and the stored text live in the owner's settings;
 * this class adds the key names, the save choice and what it remembers from loading.
 * InitializeAfterLoad has to run once the owner's settings are filled, and FinalizeBeforeSave
 * before they are written, because the second decides by what the first remembered.
 */
#include "driver_support/DSUidPwdConfiguration.h"

#include "driver_support/DSLog.h"
#include "driver_support/GetExceptionMessage.h"
#include "support/exceptions/ErrorException.h"

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

#define UIDPWD_SITE(fn) DS_LOG_SITE("Orvane::DriverSupport", "DSUidPwdConfiguration", fn)

DSUidPwdConfiguration::DSUidPwdConfiguration(DSDSNConfiguration& owner, Support::ILogger* logger,
                                             int requestType, DSEncryptionSettings cipher,
                                             const orvane_wstring& storedPasswordKey,
                                             const orvane_wstring& passwordKey, const orvane_wstring& userKey)
    : m_owner(owner), m_logger(logger), m_requestType(requestType), m_cipher(std::move(cipher)),
      m_storedPasswordKey(storedPasswordKey), m_passwordKey(passwordKey), m_userKey(userKey)
{
}

DSUidPwdConfiguration::~DSUidPwdConfiguration() = default;

void DSUidPwdConfiguration::InitializeAfterLoad()
{
    const auto site = UIDPWD_SITE("InitializeAfterLoad");
    LogEntrance(m_logger, site);
    const std::string password = m_passwordKey.GetAsUTF8();
    const std::string stored = m_storedPasswordKey.GetAsUTF8();
    // A password stored before, or given with a setup request (which has no box to tick unless a
    // dialog shows one), is kept.
    const bool setup = m_requestType == kRequestAdd || m_requestType == kRequestConfigure;
    // Decided before the decryption below, which adds the clear key and removes the stored one. A
    // connection request that brings only a clear password leaves the flag false.
    if (m_owner.HasSetting(m_storedPasswordKey) || (setup && m_owner.HasSetting(m_passwordKey)))
    {
        m_savePassword = true;
    }
    if (m_owner.HasSetting(m_passwordKey))
    {
        LogDebugLine(m_logger, site,
                     "The %s attribute exists. Since %s connection attribute takes precedence over %s the %s "
                     "attribute "
                     "will not be read.",
                     password.c_str(), password.c_str(), stored.c_str(), stored.c_str());
        return;
    }
    LogDebugLine(m_logger, site,
                 "The %s attribute does not exist. Checking to see if the %s attribute exists.",
                 password.c_str(), stored.c_str());
    if (!m_owner.HasSetting(m_storedPasswordKey))
    {
        LogDebugLine(m_logger, site, "The %s attribute does not exist.", stored.c_str());
        return;
    }
    // A copy, since the failure path still needs the text and the key itself is removed at the
    // end.
    const orvane_wstring storedText = m_owner.GetSetting(m_storedPasswordKey);
    try
    {
        const std::string plain = DecryptStoredPassword(storedText.GetAsUTF8(), m_cipher);
        SetPwd(orvane_wstring::FromUTF8(plain));
        // Read back from the owner, so that the comparison at save time is with the text as the
        // settings hold it.
        m_storedPassword = GetPwd();
    }
    catch (Support::ErrorException& e)
    {
        // Null without a registered driver; the log line then falls back to the exception's own
        // key or text.
        const orvane_wstring text = GetExceptionMessage(e);
        LogWarningLine(m_logger, site, "Error occurred while decrypting password. Error: %s",
                       (text.IsNull() ? e.GetMessageKeyOrText() : text).GetAsUTF8().c_str());
        m_unreadStoredPassword = storedText;
    }
    // Reached after success and failure alike. After a failure the settings hold neither key, and
    // only m_unreadStoredPassword still has the text.
    m_owner.RemoveSetting(m_storedPasswordKey);
}

void DSUidPwdConfiguration::FinalizeBeforeSave()
{
    LogEntrance(m_logger, UIDPWD_SITE("FinalizeBeforeSave"));
    if (m_requestType != kRequestAdd && m_requestType != kRequestConfigure)
    {
        return;
    }
    if (!m_savePassword)
    {
        m_owner.RemoveSetting(m_storedPasswordKey);
        return;
    }
    if (m_owner.HasSetting(m_passwordKey))
    {
        // A clear password the section held would still win over the one stored now.
        if (!m_storedPassword || !m_storedPassword->IsEqual(GetPwd(), true))
        {
            // With nothing remembered, as when the section already held a clear password at load,
            // the password counts as new.
            m_owner.LetGoOfHandWrittenEntry(m_passwordKey);
        }
        // Encrypted before either key is touched: if this throws, the clear password is still in
        // the settings.
        const std::string stored = EncryptPasswordForStorage(GetPwd().GetAsUTF8(), m_cipher);
        m_owner.SetSetting(m_storedPasswordKey, orvane_wstring(stored));
        m_owner.RemoveSetting(m_passwordKey);
    }
    else if (m_unreadStoredPassword)
    {
        // No password was entered, so the text that could not be decrypted goes back as it was
        // read.
        m_owner.SetSetting(m_storedPasswordKey, *m_unreadStoredPassword);
    }
}

const orvane_wstring& DSUidPwdConfiguration::GetUid() const
{
    return m_owner.GetSetting(m_userKey);
}

void DSUidPwdConfiguration::SetUid(const orvane_wstring& value)
{
    m_owner.SetSetting(m_userKey, value);
}

const orvane_wstring& DSUidPwdConfiguration::GetPwd() const
{
    return m_owner.GetSetting(m_passwordKey);
}

void DSUidPwdConfiguration::SetPwd(const orvane_wstring& value)
{
    m_owner.SetSetting(m_passwordKey, value);
}
} // namespace Orvane::DriverSupport
