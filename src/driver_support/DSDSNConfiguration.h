// The settings of one data source while it is set up (or of one connection while it prompts):
// texts under case-insensitive keys, filled from the setup request's attributes, the DSN's section
// of odbc.ini, the driver's registry key and the driver's defaults, edited through getters and
// setters (the setup dialogs), and written back whole or handed to a connection. A driver derives
// its own configuration from it and supplies its keys and defaults.
#pragma once

#include "dsi/ConnSettingMaps.h"
#include "support/logging/ILogger.h"
#include "support/text/orvane_wstring.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Orvane::Support
{
class OdbcInstaller;
}

namespace Orvane::DriverSupport
{
using DSSettingMap = std::map<Support::orvane_wstring, Support::orvane_wstring, DSI::CaseInsensitiveWLess>;
using DSKeySet = std::set<Support::orvane_wstring, DSI::CaseInsensitiveWLess>;
using DSDefaultProperties = std::vector<std::pair<Support::orvane_wstring, Support::orvane_wstring>>;

// What a configuration serves.
enum DSRequestType : int
{
    kRequestConnectionPrompt = 0,
    kRequestAdd = 1,
    kRequestConfigure = 2,
    kRequestRemove = 3,
};

class DSDSNConfiguration
{
public:
    // nonPersistentKeys (not owned, may be null) are never read from odbc.ini into the settings
    // nor written to it from them.
    // installer (not owned) defaults to the process's binding.
    DSDSNConfiguration(const Support::orvane_wstring& driverName, Support::ILogger* logger, int requestType,
                       const DSKeySet* nonPersistentKeys, const Support::OdbcInstaller* installer = nullptr);
    virtual ~DSDSNConfiguration();
    DSDSNConfiguration(const DSDSNConfiguration&) = delete;
    DSDSNConfiguration& operator=(const DSDSNConfiguration&) = delete;

    // The driver's keys with their built-in defaults, in order.
    virtual DSDefaultProperties GetDefaultDriverProperties() = 0;
    // Checks the name (setup error 7) and stores it; a connection prompt keeps its DSN.
    virtual void SetDSN(const Support::orvane_wstring& value);
    virtual void FinalizeBeforeSave() {}
    virtual void InitializeAfterLoad(const DSI::ConnSettingRequestMap&) {}
    virtual void InitializeAfterLoad(const Support::orvane_wstring&) {}
    virtual void FinalizeConnectionSettings(DSI::ConnSettingRequestMap&) {}
    virtual void FinalizeAfterSave() {}

    // A setup request: its attributes ("key=value" items, each ended by a NUL) over the DSN's
    // stored entries, over the registry's values of the defaults, over the defaults; "Driver" is
    // the driver name and the four logging keys come from the registry. An invalid DSN name is
    // setup error 1 (7 for a "DSN" item); a section whose entries cannot be read whole is 4.
    void Load(const Support::orvane_wstring& attributeText);
    // A connection prompt: the logging values and the defaults, under the connection's settings.
    void Load(const DSI::ConnSettingRequestMap& connectionSettings, bool isConnectionDialog);
    // Replaces the DSN's section whole in one step (an entry odbc.ini cannot hold, or a failed
    // write, is setup error 4 and leaves the file as it was), then writes the logging values that
    // were changed.
    void Save();
    // The logging values as they are now count as those loaded (a configuration whose settings
    // were handed over whole, not loaded).
    void RememberLoggingValues();
    // Writes the logging values that were changed into the driver's registry key now, so that a
    // dialog can show a failure while it is open: an ErrorException naming the file and the
    // reason. Written values then count as loaded, so Save does not write them again.
    void WriteChangedLoggingValues();
    // Every setting but the logging keys into the connection's settings (added or replaced).
    void GetConnectionSettings(DSI::ConnSettingRequestMap& connectionSettings);

    const Support::orvane_wstring& GetDSN() const;
    const Support::orvane_wstring& GetDescription() const;
    void SetDescription(const Support::orvane_wstring& value);
    const Support::orvane_wstring& GetLogLevel() const;
    void SetLogLevel(const Support::orvane_wstring& value);
    const Support::orvane_wstring& GetLogPath() const;
    void SetLogPath(const Support::orvane_wstring& value);
    const Support::orvane_wstring& GetLogFileCount() const;
    // An unsigned 32-bit number or empty, else setup error 8.
    void SetLogFileCount(const Support::orvane_wstring& value);
    // Megabytes.
    const Support::orvane_wstring& GetLogFileSize() const;
    // 0 to 4096 or empty, else setup error 9.
    void SetLogFileSize(const Support::orvane_wstring& value);

    int GetRequestType() const noexcept { return m_requestType; }
    bool IsConnectionDialog() const noexcept { return m_isConnectionDialog; }
    Support::ILogger* GetLog() const noexcept { return m_logger; }
    const Support::orvane_wstring& GetDriverName() const noexcept { return m_driverName; }

    // The value, or a shared empty text for an absent key (never inserts).
    const Support::orvane_wstring& GetSetting(const Support::orvane_wstring& key) const;
    void SetSetting(const Support::orvane_wstring& key, const Support::orvane_wstring& value);
    bool HasSetting(const Support::orvane_wstring& key) const;
    void RemoveSetting(const Support::orvane_wstring& key);
    // A switch, read as a connection reads it (empty, "0", "n", "f", "no", "false": off).
    bool GetSwitch(const Support::orvane_wstring& key) const;
    // Stores "1" or "0", but keeps the stored text when it already reads so (a save then writes
    // back what was there).
    void SetSwitch(const Support::orvane_wstring& key, bool on);
    // Every setting (the dialogs' own parts work on it through this).
    DSSettingMap& GetSettings() noexcept { return m_settings; }
    // An entry of a non-persistent key that stood in the DSN's section (written there by hand or
    // by another tool) is not loaded, but Save writes it back as it stood, unless it was let go:
    // a value the configuration stores in its place replaces it.
    void LetGoOfHandWrittenEntry(const Support::orvane_wstring& key);

protected:
    const Support::OdbcInstaller& Installer() const noexcept { return *m_installer; }

private:
    void ParseDSNAttribute(const Support::orvane_wstring& attributeText);
    void LoadDSNDefaults();
    void LoadLoggingProperties();
    void SaveLoggingProperties();
    // The logging keys whose values differ from those loaded, each with the text to store.
    std::vector<std::pair<Support::orvane_wstring, Support::orvane_wstring>> ChangedLoggingValues() const;
    bool IsNonPersistent(const Support::orvane_wstring& key) const;
    void CheckDSNName(const Support::orvane_wstring& name, int code) const;

    DSSettingMap m_settings;
    Support::orvane_wstring m_driverName;
    Support::ILogger* m_logger;
    const DSKeySet* m_nonPersistentKeys;
    const Support::OdbcInstaller* m_installer;
    int m_requestType;
    bool m_isConnectionDialog = false;
    // The logging values as loaded, so that a save writes only what the user changed.
    DSSettingMap m_loadedLogging;
    // The section's entries of non-persistent keys, as they stood (names as spelled there).
    DSSettingMap m_handWrittenEntries;
};

// The driver's registry key (machine-wide): its value of a name, else the default.
Support::orvane_wstring GetDriverRegistryValue(const Support::orvane_wstring& name,
                                               const Support::orvane_wstring& defaultValue);
// Writes a value of the driver's registry key; a failure is logged and is setup error 6.
void SetDriverRegistryValue(const Support::orvane_wstring& name, const Support::orvane_wstring& value,
                            Support::ILogger* logger);
} // namespace Orvane::DriverSupport
