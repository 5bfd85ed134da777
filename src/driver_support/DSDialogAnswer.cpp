#include "driver_support/DSDialogAnswer.h"

#include "driver_support/DSLog.h"
#include "driver_support/DSSetupException.h"
#include "driver_support/DSSettingKeys.h"
#include "support/logging/LogLevel.h"

#include <set>

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

#define ANSWER_SITE DS_LOG_SITE("Orvane::DriverSupport", "DSDialogAnswer", "TakeDialogAnswer")

namespace
{
// The value under the key, the empty text for an absent key; present tells which.
orvane_wstring ValueOf(const DSSettingMap& settings, const orvane_wstring& key, bool* present = nullptr)
{
    const auto found = settings.find(key);
    if (present != nullptr)
    {
        *present = found != settings.end();
    }
    return found != settings.end() ? found->second : orvane_wstring(u"");
}

bool Changed(const DSSettingMap& sent, const DSSettingMap& answer, const orvane_wstring& key)
{
    bool wasThere = false;
    bool isThere = false;
    const orvane_wstring before = ValueOf(sent, key, &wasThere);
    const orvane_wstring after = ValueOf(answer, key, &isThere);
    return wasThere != isThere || !before.IsEqual(after, true);
}

bool IsBlank(orvane_wstring text)
{
    text.Trim();
    return text.IsEmpty();
}

// The dialogs' list of levels: "0" (off) to the trace level.
bool IsLevel(const orvane_wstring& text)
{
    const std::u16string digits = text.GetAsWString();
    return digits.size() == 1 && digits[0] >= u'0' && digits[0] <= u'0' + Support::kLogLevelTrace;
}

class AnswerChecker
{
public:
    AnswerChecker(DSDSNConfiguration& configuration, const DSSettingMap& sent, const DSSettingMap& answer)
        : m_configuration(configuration), m_sent(sent), m_answer(answer)
    {
    }

    void Check(const DSAnswerCheck& check)
    {
        CheckName();
        if (Changed(m_sent, m_answer, kDriverKey))
        {
            Refuse(kDriverKey, DSSetupException::kInvalidName);
        }
        if (Changed(m_sent, m_answer, kDescriptionKey) &&
            Value(kDescriptionKey).GetLength() > kLongestDescription)
        {
            Refuse(kDescriptionKey, DSSetupException::kInvalidKeywordValue);
        }
        CheckLogging();
        for (const orvane_wstring& key : ChangedOthers())
        {
            m_key = key;
            check(key, Value(key));
        }
    }

    // The setting being checked, for the log line of a refusal.
    const orvane_wstring& Key() const noexcept { return m_key; }

private:
    orvane_wstring Value(const orvane_wstring& key) const { return ValueOf(m_answer, key); }

    [[noreturn]] void Refuse(const orvane_wstring& key, int code)
    {
        m_key = key;
        throw DSSetupException(code);
    }

    // A new DSN is named as the dialog lets it be named; any other keeps the name it was sent with
    // (the dialog does not let it change).
    void CheckName()
    {
        m_key = kDsnKey;
        if (m_configuration.GetRequestType() != kRequestAdd)
        {
            if (Changed(m_sent, m_answer, kDsnKey))
            {
                Refuse(kDsnKey, DSSetupException::kInvalidKeywordValue);
            }
            return;
        }
        const orvane_wstring name = Value(kDsnKey);
        if (IsBlank(name) || name.GetLength() > kLongestDsnName)
        {
            Refuse(kDsnKey, DSSetupException::kInvalidKeywordValue);
        }
        // Checks the name as the dialog's OK does (setup error 7); the settings are replaced after.
        m_configuration.SetDSN(name);
    }

    void CheckLogging()
    {
        bool changed = false;
        for (const orvane_wstring* key : {&kLogLevelKey, &kLogPathKey, &kLogFileCountKey, &kLogFileSizeKey})
        {
            changed = changed || Changed(m_sent, m_answer, *key);
        }
        if (!changed)
        {
            return;
        }
        if (!IsLevel(Value(kLogLevelKey)))
        {
            Refuse(kLogLevelKey, DSSetupException::kInvalidKeywordValue);
        }
        // The dialog's own checks (setup errors 9 and 8); the settings are replaced after.
        m_key = kLogFileSizeKey;
        m_configuration.SetLogFileSize(Value(kLogFileSizeKey));
        m_key = kLogFileCountKey;
        m_configuration.SetLogFileCount(Value(kLogFileCountKey));
        // The dialog's OK needs all three while the level is above off.
        if (Value(kLogLevelKey).GetAsWString() != u"0")
        {
            for (const orvane_wstring* key : {&kLogPathKey, &kLogFileCountKey, &kLogFileSizeKey})
            {
                if (IsBlank(Value(*key)))
                {
                    Refuse(*key, DSSetupException::kInvalidKeywordValue);
                }
            }
        }
    }

    // The changed keys the shared rules leave to the driver.
    std::set<orvane_wstring, DSI::CaseInsensitiveWLess> ChangedOthers() const
    {
        std::set<orvane_wstring, DSI::CaseInsensitiveWLess> keys;
        for (const DSSettingMap* settings : {&m_sent, &m_answer})
        {
            for (const auto& entry : *settings)
            {
                if (Changed(m_sent, m_answer, entry.first))
                {
                    keys.insert(entry.first);
                }
            }
        }
        for (const orvane_wstring* known : {&kDsnKey, &kDriverKey, &kDescriptionKey, &kLogLevelKey,
                                            &kLogPathKey, &kLogFileCountKey, &kLogFileSizeKey})
        {
            keys.erase(*known);
        }
        return keys;
    }

    DSDSNConfiguration& m_configuration;
    const DSSettingMap& m_sent;
    const DSSettingMap& m_answer;
    orvane_wstring m_key;
};
} // namespace

void TakeDialogAnswer(DSDSNConfiguration& configuration, const DSSettingMap& answer,
                      const DSAnswerCheck& check)
{
    LogEntrance(configuration.GetLog(), ANSWER_SITE);
    const DSSettingMap sent = configuration.GetSettings();
    AnswerChecker checker(configuration, sent, answer);
    try
    {
        checker.Check(check);
    }
    catch (const DSSetupException& e)
    {
        // The checks may have stored a value on the way: nothing of the answer stays.
        configuration.GetSettings() = sent;
        LogErrorLine(configuration.GetLog(), ANSWER_SITE,
                     "The setup program's answer was refused: its setting %s is not one the dialogs take. %s",
                     checker.Key().GetAsUTF8().c_str(), e.GetErrorText().GetAsUTF8().c_str());
        throw;
    }
    configuration.GetSettings() = answer;
}
} // namespace Orvane::DriverSupport
