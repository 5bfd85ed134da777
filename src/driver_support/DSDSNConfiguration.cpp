/*
 * Holds the settings of one DSN as key/value text and moves them between the installer's attribute
 * list, the DSN's section, the driver's registry key and a connection's settings. When a DSN is
 * loaded, the attribute list goes in first, the stored entries fill the gaps and the defaults come
 * last. Logging values take another path: they belong to the whole machine, are read from the
 * registry, and go back there only if they differ from the snapshot in m_loadedLogging. Saving
 * therefore needs a load before it, or each logging value counts as changed. Entries under
 * non-persistent keys are kept apart in m_handWrittenEntries, so that a save does not lose them.
 */
#include "driver_support/DSDSNConfiguration.h"

#include "driver_support/DSErrors.h"
#include "driver_support/DSLog.h"
#include "driver_support/DSProductHelper.h"
#include "driver_support/DSSetupException.h"
#include "driver_support/DSSettingKeys.h"
#include "support/logging/LogLevel.h"
#include "support/logging/SecretSettingNames.h"
#include "support/platform/OdbcInstaller.h"
#include "support/settings/RegistryConfigurationReader.h"
#include "support/settings/RegistryConfigurationWriter.h"
#include "support/trace/TraceMacros.h"

#include <charconv>
#include <cstring>
#include <odbcinst.h>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::DriverSupport
{
using Support::orvane_wstring;

#define CONFIG_SITE(fn) DS_LOG_SITE("Orvane::DriverSupport", "DSDSNConfiguration", fn)

namespace
{
// Pointers to the shared key objects, not copies: ChangedLoggingValues finds the file size key by
// comparing addresses.
const orvane_wstring* const kLoggingKeys[] = {&kLogLevelKey, &kLogPathKey, &kLogFileCountKey,
                                              &kLogFileSizeKey};
constexpr std::uint64_t kBytesPerMegabyte = 1u << 20;
constexpr std::uint64_t kDefaultLogFileSizeBytes = 20 * kBytesPerMegabyte;
// In bytes this is 4096 * 1048576 = 4294967296, one more than 32 bits can hold, which is why
// ChangedLoggingValues caps the product.
constexpr std::uint64_t kLargestLogFileSizeMegabytes = 4096;
// The logger reads the byte count as an unsigned 32-bit number.
constexpr std::uint64_t kLargestLogFileSizeBytes = 0xFFFFFFFFu;
// What the installer refuses in a DSN name, for a host without its check.
constexpr const char16_t* kForbiddenDsnCharacters = u"[]{}(),;?*=!@\\";

// GetSetting returns a reference, so its answer for an absent key has to outlive the call.
const orvane_wstring& EmptyText()
{
    static const orvane_wstring empty(u"");
    return empty;
}

// Stands in when the constructor gets no key set, so m_nonPersistentKeys can be used without a
// null test.
const DSKeySet& NoKeys()
{
    static const DSKeySet none;
    return none;
}

bool IsLoggingKey(const orvane_wstring& key)
{
    for (const orvane_wstring* logging : kLoggingKeys)
    {
        if (key.IsEqual(*logging, false))
        {
            return true;
        }
    }
    return false;
}

// A decimal number of digits only, at most the limit; none otherwise.
std::optional<std::uint64_t> ParseUnsigned(const orvane_wstring& text, std::uint64_t limit)
{
    const std::string digits = text.GetAsUTF8();
    std::uint64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // from_chars stops at the first character that is not a digit, so "12MB" parses as 12 but
    // leaves stop before end and is refused. A number too large for 64 bits is reported through
    // error.
    if (digits.empty() || digits.front() == '-' || error != std::errc() || stop != end || value > limit)
    {
        return std::nullopt;
    }
    return value;
}

orvane_wstring Decimal(std::uint64_t value)
{
    return orvane_wstring(std::to_string(value));
}

// Readers and writers of the driver's values both build the key here, which keeps them on the same
// place. The names are asked for on each call.
orvane_wstring DriverRegistryKey()
{
    return orvane_wstring(u"SOFTWARE\\") + DSProductHelper::GetVendorName() + orvane_wstring(u"\\") +
           DSProductHelper::GetDriverName() + orvane_wstring(u"\\Driver");
}

// The first item, its value hidden when its key names a secret.
std::string ShownFirstItem(const std::u16string& text)
{
    // With no NUL in the text, find gives npos and substr takes the whole text as the one item.
    const std::u16string item = text.substr(0, text.find(u'\0'));
    const std::size_t equals = item.find(u'=');
    if (equals == std::u16string::npos)
    {
        return orvane_wstring(item).GetAsUTF8();
    }
    const std::string key = orvane_wstring(item.substr(0, equals)).GetAsUTF8();
    return Support::IsSecretSettingName(key) ? key + "=*****" : orvane_wstring(item).GetAsUTF8();
}
} // namespace

// The driver's key is loaded anew on each call, so a value written meanwhile is seen. The default
// applies only when the name is absent; a value stored as empty text comes back empty.
orvane_wstring GetDriverRegistryValue(const orvane_wstring& name, const orvane_wstring& defaultValue)
{
    Support::RegistryConfigurationReader reader;
    reader.SetKeepNameCase(true);
    Support::ConfigurationMap values;
    reader.LoadConfiguration(values, "HKEY_LOCAL_MACHINE", DriverRegistryKey());
    const auto found = values.find(name);
    return found != values.end() ? found->second.GetWStringValue() : defaultValue;
}

// 0, or the errno value of the failure (logged).
int WriteDriverRegistryValue(const orvane_wstring& name, const orvane_wstring& value, Support::ILogger* logger)
{
    const int error = Support::RegistryConfigurationWriter::SetValue(Support::RegistryRoot::LocalMachine,
                                                                     DriverRegistryKey(), name, value);
    if (error != 0)
    {
        LogWarningLine(logger, CONFIG_SITE("SetDriverRegistryValue"),
                       "Error occurred while saving configuration %s=%s. Error message: %s",
                       name.GetAsUTF8().c_str(), value.GetAsUTF8().c_str(), std::strerror(error));
    }
    // The code is returned, not thrown, because the callers raise different errors:
    // SetDriverRegistryValue a setup exception, WriteChangedLoggingValues one that carries the
    // file path and the system's text.
    return error;
}

// The exception carries only its code; the reason for the failure is in the log line written
// before it.
void SetDriverRegistryValue(const orvane_wstring& name, const orvane_wstring& value, Support::ILogger* logger)
{
    if (WriteDriverRegistryValue(name, value, logger) != 0)
    {
        throw DSSetupException(DSSetupException::kRegistryWriteFailed);
    }
}

// Only the addresses of the key set and the installer are kept, so both must outlive this object.
DSDSNConfiguration::DSDSNConfiguration(const orvane_wstring& driverName, Support::ILogger* logger,
                                       int requestType, const DSKeySet* nonPersistentKeys,
                                       const Support::OdbcInstaller* installer)
    : m_driverName(driverName), m_logger(logger),
      m_nonPersistentKeys(nonPersistentKeys != nullptr ? nonPersistentKeys : &NoKeys()),
      m_installer(installer != nullptr ? installer : &Support::OdbcInstaller::Get()),
      m_requestType(requestType)
{
}

DSDSNConfiguration::~DSDSNConfiguration() = default;

// An absent key and an empty value look the same here; HasSetting tells them apart. The reference
// may lead into m_settings, so it must not be used after its key is changed or removed.
const orvane_wstring& DSDSNConfiguration::GetSetting(const orvane_wstring& key) const
{
    const auto found = m_settings.find(key);
    return found != m_settings.end() ? found->second : EmptyText();
}

void DSDSNConfiguration::SetSetting(const orvane_wstring& key, const orvane_wstring& value)
{
    m_settings.insert_or_assign(key, value);
}

bool DSDSNConfiguration::HasSetting(const orvane_wstring& key) const
{
    return m_settings.count(key) != 0;
}

void DSDSNConfiguration::RemoveSetting(const orvane_wstring& key)
{
    m_settings.erase(key);
}

bool DSDSNConfiguration::GetSwitch(const orvane_wstring& key) const
{
    return Support::Variant(GetSetting(key)).GetBoolValue();
}

void DSDSNConfiguration::SetSwitch(const orvane_wstring& key, bool on)
{
    // Text that already means the wanted state is left as written, so a DSN that spells a switch
    // in words is not rewritten to "1" or "0". A missing key is written even when the wanted state
    // is off.
    if (!HasSetting(key) || GetSwitch(key) != on)
    {
        SetSetting(key, orvane_wstring(on ? u"1" : u"0"));
    }
}

// Save writes the entries in this map back to the DSN. Erasing one here is what makes the next
// save drop it from the section.
void DSDSNConfiguration::LetGoOfHandWrittenEntry(const orvane_wstring& key)
{
    m_handWrittenEntries.erase(key);
}

bool DSDSNConfiguration::IsNonPersistent(const orvane_wstring& key) const
{
    return m_nonPersistentKeys->count(key) != 0;
}

// The installer's verdict counts whenever it gives one; the character list decides only without
// it, and would then refuse "Sales[1]" for its brackets. The caller passes the code so that a bad
// new name and a bad keyword value are reported differently.
void DSDSNConfiguration::CheckDSNName(const orvane_wstring& name, int code) const
{
    const std::u16string text = name.GetAsWString();
    const bool valid = m_installer->IsValidDSN(text).value_or(text.find_first_of(kForbiddenDsnCharacters) ==
                                                              std::u16string::npos);
    if (!valid)
    {
        throw DSSetupException(code);
    }
}

void DSDSNConfiguration::SetDSN(const orvane_wstring& value)
{
    LogEntrance(m_logger, CONFIG_SITE("SetDSN"));
    // In a connection dialog the name is neither checked nor changed, and the caller gets no
    // error.
    if (m_isConnectionDialog)
    {
        return;
    }
    CheckDSNName(value, DSSetupException::kInvalidDsnName);
    SetSetting(kDsnKey, value);
}

const orvane_wstring& DSDSNConfiguration::GetDSN() const
{
    return GetSetting(kDsnKey);
}

const orvane_wstring& DSDSNConfiguration::GetDescription() const
{
    return GetSetting(kDescriptionKey);
}

void DSDSNConfiguration::SetDescription(const orvane_wstring& value)
{
    SetSetting(kDescriptionKey, value);
}

const orvane_wstring& DSDSNConfiguration::GetLogLevel() const
{
    return GetSetting(kLogLevelKey);
}

void DSDSNConfiguration::SetLogLevel(const orvane_wstring& value)
{
    SetSetting(kLogLevelKey, value);
}

const orvane_wstring& DSDSNConfiguration::GetLogPath() const
{
    return GetSetting(kLogPathKey);
}

void DSDSNConfiguration::SetLogPath(const orvane_wstring& value)
{
    SetSetting(kLogPathKey, value);
}

const orvane_wstring& DSDSNConfiguration::GetLogFileCount() const
{
    return GetSetting(kLogFileCountKey);
}

// Empty text is accepted and stored as no value. The check comes before the store, so after a
// refusal the old count is still there.
void DSDSNConfiguration::SetLogFileCount(const orvane_wstring& value)
{
    if (!value.IsEmpty() && !ParseUnsigned(value, 0xFFFFFFFFu))
    {
        throw DSSetupException(DSSetupException::kInvalidLogFileCount);
    }
    SetSetting(kLogFileCountKey, value);
}

const orvane_wstring& DSDSNConfiguration::GetLogFileSize() const
{
    return GetSetting(kLogFileSizeKey);
}

// The setting is in megabytes while the registry holds bytes; LoadLoggingProperties and
// ChangedLoggingValues convert. "4096" is accepted and "4097" throws.
void DSDSNConfiguration::SetLogFileSize(const orvane_wstring& value)
{
    if (!value.IsEmpty() && !ParseUnsigned(value, kLargestLogFileSizeMegabytes))
    {
        throw DSSetupException(DSSetupException::kInvalidLogFileSize);
    }
    SetSetting(kLogFileSizeKey, value);
}

// Splits the list at its NULs. For "DSN=Sales", a NUL and "Port=1521", the first item ends at 9
// and the next starts at 10; no NUL follows, so end becomes the size, 19, and start = 20 ends the
// loop. A key given twice keeps its last value.
void DSDSNConfiguration::ParseDSNAttribute(const orvane_wstring& attributeText)
{
    const std::u16string text = attributeText.IsNull() ? std::u16string() : attributeText.GetAsWString();
    LogInfoLine(m_logger, CONFIG_SITE("ParseDSNAttribute"), "%s", ShownFirstItem(text).c_str());
    for (std::size_t start = 0; start < text.size();)
    {
        std::size_t end = text.find(u'\0', start);
        if (end == std::u16string::npos)
        {
            end = text.size();
        }
        const std::u16string item = text.substr(start, end - start);
        start = end + 1;
        // Only the first equals sign separates, so a value may contain more of them. An item
        // without one, such as the empty item before a closing NUL, is skipped.
        const std::size_t equals = item.find(u'=');
        if (equals == std::u16string::npos)
        {
            continue;
        }
        const orvane_wstring key(item.substr(0, equals));
        const orvane_wstring value(item.substr(equals + 1));
        if (key.IsEqual(kDsnKey, true))
        {
            // "DSN=" names no DSN, as a list without the item does; only a name is checked.
            if (!value.IsEmpty())
            {
                SetDSN(value);
            }
        }
        else
        {
            SetSetting(key, value);
        }
    }
}

void DSDSNConfiguration::Load(const orvane_wstring& attributeText)
{
    LogEntrance(m_logger, CONFIG_SITE("Load"));
    // Must come before the parsing: SetDSN ignores the name while the dialog flag is set, and no
    // section would then be read.
    m_isConnectionDialog = false;
    ParseDSNAttribute(attributeText);
    // A copy, because GetDSN refers into m_settings, which changes below.
    const orvane_wstring dsn = GetDSN();
    if (!dsn.IsEmpty())
    {
        CheckDSNName(dsn, DSSetupException::kInvalidKeywordValue);
        Support::OdbcInstaller::Entries entries;
        if (!m_installer->ReadSection(dsn.GetAsWString(), entries))
        {
            // Saving a list that lost names would delete their entries for good.
            LogErrorLine(m_logger, CONFIG_SITE("Load"),
                         "The entries of DSN %s are too many to be read whole.", dsn.GetAsUTF8().c_str());
            throw DSSetupException(DSSetupException::kRequestFailed);
        }
        for (const auto& [name, value] : entries)
        {
            // emplace does not overwrite, so a value from the attribute list wins over the stored
            // one. Non-persistent keys go to the side map, where they do not act as settings but
            // survive the next save.
            const orvane_wstring key(name);
            (IsNonPersistent(key) ? m_handWrittenEntries : m_settings).emplace(key, orvane_wstring(value));
        }
    }
    // Has to follow the reading of the section, since the driver's defaults fill only the keys
    // still missing.
    LoadDSNDefaults();
    InitializeAfterLoad(attributeText);
}

void DSDSNConfiguration::LoadDSNDefaults()
{
    LogEntrance(m_logger, CONFIG_SITE("LoadDefaults"));
    // The driver name and the logging values are set without looking at what is there, so they
    // replace any from the attribute list or the section.
    SetSetting(kDriverKey, m_driverName);
    LoadLoggingProperties();
    for (const auto& [key, defaultValue] : GetDefaultDriverProperties())
    {
        // The registry value is preferred to the built-in default, but neither touches a key that
        // already has a value, even an empty one.
        if (!HasSetting(key))
        {
            SetSetting(key, GetDriverRegistryValue(key, defaultValue));
        }
    }
}

// Fills the settings from a connection instead of a stored DSN: no section is read, and the
// defaults are the built-in ones without the registry. They go in first so that the connection's
// settings, stored after them, win.
void DSDSNConfiguration::Load(const DSI::ConnSettingRequestMap& connectionSettings, bool isConnectionDialog)
{
    LogEntrance(m_logger, CONFIG_SITE("Load"));
    m_isConnectionDialog = isConnectionDialog;
    LoadLoggingProperties();
    for (const auto& [key, defaultValue] : GetDefaultDriverProperties())
    {
        SetSetting(key, defaultValue);
    }
    for (const auto& [key, value] : connectionSettings)
    {
        // Stored directly, not through SetDSN, so a DSN name among the settings is kept in dialog
        // mode too and is not checked. A logging value given here replaces the one from the
        // registry after the snapshot was taken, and so counts as changed.
        SetSetting(key, value.GetWStringValue());
        if (key.IsEqual(kDriverKey, true))
        {
            m_driverName = value.GetWStringValue();
        }
    }
    InitializeAfterLoad(connectionSettings);
}

void DSDSNConfiguration::LoadLoggingProperties()
{
    LogEntrance(m_logger, CONFIG_SITE("LoadLoggingProperties"));
    // The level may be stored as a name or a number; it is turned into the number's text so that
    // the settings hold one form.
    const std::string level = GetDriverRegistryValue(kLogLevelKey, orvane_wstring(u"0")).GetAsUTF8();
    SetSetting(kLogLevelKey, Decimal(static_cast<std::uint64_t>(Support::LogLevelFromString(level))));
    SetSetting(kLogPathKey, GetDriverRegistryValue(kLogPathKey, EmptyText()));
    SetSetting(kLogFileCountKey, GetDriverRegistryValue(kLogFileCountKey, Decimal(50)));
    // Bytes become whole megabytes and the remainder is dropped: 20971520 gives "20", 1572864
    // gives "1", and anything below 1048576 gives "0". Text that is not a 32-bit number gives 20.
    const std::optional<std::uint64_t> bytes = ParseUnsigned(
        GetDriverRegistryValue(kLogFileSizeKey, Decimal(kDefaultLogFileSizeBytes)), 0xFFFFFFFFu);
    SetSetting(kLogFileSizeKey, Decimal(bytes ? *bytes / kBytesPerMegabyte : 20));
    // Taken after all four conversions, so later comparisons are between values in the same form.
    // A size of 1572864 bytes shown as "1" and left alone is thus not rewritten as 1048576.
    RememberLoggingValues();
}

void DSDSNConfiguration::Save()
{
    LogEntrance(m_logger, CONFIG_SITE("Save"));
    // Runs before anything is read, so that settings it changes, the DSN name included, are part
    // of the save.
    FinalizeBeforeSave();
    const std::u16string dsn = GetDSN().GetAsWString();
    // The section is prepared whole and replaces the old one in one step, so a connection that
    // reads the DSN meanwhile sees the old settings or the new ones, never a part.
    DSSettingMap written = m_handWrittenEntries;
    for (const auto& [key, value] : m_settings)
    {
        // Logging values go to the registry, the DSN name is the section's own name, and the
        // driver is handed to WriteDSN separately. Non-persistent settings are left out, so only
        // the hand-written entries under such keys reach the section.
        if (!IsNonPersistent(key) && !IsLoggingKey(key) && !key.IsEqual(kDsnKey, false) &&
            !key.IsEqual(kDriverKey, false))
        {
            written.emplace(key, value);
        }
    }
    Support::OdbcInstaller::Entries entries;
    // The loop goes on after a refusal so that each bad entry gets its log line; the throw after
    // it comes before WriteDSN, which leaves the stored DSN as it was.
    bool refused = false;
    for (const auto& [key, value] : written)
    {
        if (key.IsEmpty())
        {
            LogDebugLine(m_logger, CONFIG_SITE("Save"), "A setting without a name is not written.");
            continue;
        }
        if (!Support::OdbcInstaller::CanWriteEntry(key.GetAsWString(), value.GetAsWString()))
        {
            // A line end would start another entry or section of the file.
            LogErrorLine(m_logger, CONFIG_SITE("Save"),
                         "The entry %s of DSN %s cannot be written: odbc.ini cannot hold its name or value.",
                         key.GetAsUTF8().c_str(), GetDSN().GetAsUTF8().c_str());
            refused = true;
            continue;
        }
        entries.emplace_back(key.GetAsWString(), value.GetAsWString());
    }
    if (refused)
    {
        throw DSSetupException(DSSetupException::kRequestFailed);
    }
    if (const int error = m_installer->WriteDSN(dsn, m_driverName.GetAsWString(), entries); error != 0)
    {
        LogErrorLine(m_logger, CONFIG_SITE("Save"), "The DSN %s could not be written: %s",
                     GetDSN().GetAsUTF8().c_str(), std::strerror(error));
        throw DSSetupException(DSSetupException::kRequestFailed);
    }
    // Comes after the DSN is written, so a failure here does not undo it. FinalizeAfterSave is
    // reached only if neither step throws.
    SaveLoggingProperties();
    FinalizeAfterSave();
}

// Gives the logging values that differ from the snapshot, in the form the registry holds. A key
// missing from the snapshot counts as changed.
std::vector<std::pair<orvane_wstring, orvane_wstring>> DSDSNConfiguration::ChangedLoggingValues() const
{
    std::vector<std::pair<orvane_wstring, orvane_wstring>> changed;
    for (const orvane_wstring* key : kLoggingKeys)
    {
        const orvane_wstring& value = GetSetting(*key);
        const auto loaded = m_loadedLogging.find(*key);
        // The values are machine-wide: a DSN saved without touching them leaves them alone.
        if (loaded != m_loadedLogging.end() && loaded->second.IsEqual(value, true))
        {
            continue;
        }
        if (key != &kLogFileSizeKey)
        {
            changed.emplace_back(*key, value);
            continue;
        }
        // "20" becomes 20971520 bytes. "4096" would be 4294967296 and is cut to 4294967295, the
        // largest the logger can read. Empty text is written as 0.
        const std::uint64_t megabytes = ParseUnsigned(value, kLargestLogFileSizeMegabytes).value_or(0);
        changed.emplace_back(*key, Decimal(std::min(megabytes * kBytesPerMegabyte, kLargestLogFileSizeBytes)));
    }
    return changed;
}

// Clearing first keeps the snapshot to exactly the current values of the logging keys.
void DSDSNConfiguration::RememberLoggingValues()
{
    m_loadedLogging.clear();
    for (const orvane_wstring* key : kLoggingKeys)
    {
        m_loadedLogging.insert_or_assign(*key, GetSetting(*key));
    }
}

// Writes the logging values without saving a DSN. It stops at the first failure, and values
// written before it stay written.
void DSDSNConfiguration::WriteChangedLoggingValues()
{
    LogEntrance(m_logger, CONFIG_SITE("WriteChangedLoggingValues"));
    for (const auto& [key, value] : ChangedLoggingValues())
    {
        if (const int error = WriteDriverRegistryValue(key, value, m_logger); error != 0)
        {
            ORVANE_THROW(MakeDriverSupportError(
                "DSLoggingNotWritten",
                {Support::GetRegistryFilePath(Support::RegistryRoot::LocalMachine),
                 orvane_wstring::FromUTF8(std::strerror(error))}));
        }
    }
    // Reached only when all writes succeeded; after a failure the old snapshot remains, so a new
    // attempt writes the changed values again.
    RememberLoggingValues();
}

void DSDSNConfiguration::SaveLoggingProperties()
{
    LogEntrance(m_logger, CONFIG_SITE("SaveLoggingProperties"));
    try
    {
        // The try encloses the whole loop, so the first value that fails also ends the writing of
        // those after it.
        for (const auto& [key, value] : ChangedLoggingValues())
        {
            SetDriverRegistryValue(key, value, m_logger);
        }
    }
    catch (const DSSetupException& e)
    {
        LogErrorLine(m_logger, CONFIG_SITE("SaveLoggingProperties"), "%s",
                     e.GetErrorText().GetAsUTF8().c_str());
        // A user often has no right to write the machine's key, and the user's DSN is already
        // stored by now, so here the failure is only logged. In the other modes it reaches the
        // caller of Save.
        if (m_installer->GetConfigMode() == ODBC_USER_DSN)
        {
            return;
        }
        throw;
    }
}

// Unlike Save, this hands over the non-persistent settings too and leaves out only the logging
// values. Keys already in the map are overwritten, and others in it stay.
void DSDSNConfiguration::GetConnectionSettings(DSI::ConnSettingRequestMap& connectionSettings)
{
    LogEntrance(m_logger, CONFIG_SITE("GetConnectionSettings"));
    FinalizeBeforeSave();
    for (const auto& [key, value] : m_settings)
    {
        if (!IsLoggingKey(key))
        {
            connectionSettings.insert_or_assign(key, Support::Variant(value));
        }
    }
    // Runs last so that it sees the complete map and its changes are not overwritten by the loop.
    FinalizeConnectionSettings(connectionSettings);
}
} // namespace Orvane::DriverSupport
