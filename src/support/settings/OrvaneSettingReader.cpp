/*
 * Keeps one lock-guarded store of settings and answers questions about them. The first GetSetting
 * runs Load, which fills the store from the ini file or the registry through SetSetting, and
 * SetSetting tells the listeners of a changed name. The named getters build on GetSetting, some
 * through helpers that supply a default or turn a failure into an unset value. Initialize has to
 * come first; names, module handle and listeners have an effect only when given before the load,
 * since nothing else here writes a setting.
 */
#include "support/settings/OrvaneSettingReader.h"

#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/ProductException.h"
#include "support/platform/ModuleDirectory.h"
#include "support/platform/threading/CriticalSection.h"
#include "support/settings/ISettingListener.h"
#include "support/settings/IniFileConfigurationReader.h"
#include "support/settings/RegistryConfigurationReader.h"
#include "support/text/Platform.h"
#include "support/text/icu/ICUUtils.h"
#include "support/trace/TraceMacros.h"
#include "support/utilities/CaseInsensitiveLess.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace Orvane::Support
{
namespace
{
// The two maps compare names differently: settings ignores case, listeners does not. The ini
// reader used in Load upper-cases names, so for values from the file a listener under "LOGLEVEL"
// is told and one under "LogLevel" is not. The listeners are not owned and must stay valid while
// registered.
struct SettingStore
{
    std::map<std::string, std::string, CaseInsensitiveLess> settings;
    orvane_wstring iniFileName;
    orvane_wstring registryKey;
    const void* moduleHandle = nullptr;
    orvane_wstring sectionName;
    std::map<std::string, std::vector<ISettingListener*>> listeners;
    bool loaded = false;
};

struct ReaderGlobals
{
    CriticalSection lock;
    std::unique_ptr<SettingStore> store;
};

// Built at the first call, which C++ makes thread-safe, so it is ready even during static
// initialisation.
ReaderGlobals& Globals()
{
    static ReaderGlobals globals;
    return globals;
}

// A name seen for the first time starts as an empty text, so loading an empty value for it counts
// as no change and tells nobody.
void SetSetting(SettingStore& store, const std::string& name, const std::string& value)
{
    std::string& stored = store.settings[name];
    if (stored == value)
    {
        return;
    }
    if (const auto found = store.listeners.find(name); found != store.listeners.end())
    {
        // Runs under the reader lock and while this vector is being walked, so a listener must not
        // register or unregister from here. The stored text keeps the old value until the loop is
        // done.
        for (ISettingListener* listener : found->second)
        {
            listener->SettingChanged(name, stored, value);
        }
    }
    stored = value;
}

void Load(SettingStore& store)
{
    ConfigurationMap map;
    IniFileConfigurationReader iniReader;
    iniReader.SetModuleHandle(store.moduleHandle);
    // The registry is a fallback for a file that cannot be opened, not for one that lacks the
    // section: that leaves the map empty and the registry unread. A parse error passes through
    // without trying the registry.
    if (!iniReader.LoadConfiguration(map, store.iniFileName, &store.sectionName))
    {
        RegistryConfigurationReader registryReader;
        registryReader.LoadConfigurationFromKey(map, "", orvane_wstring("SOFTWARE\\") + store.registryKey,
                                                &store.sectionName);
    }
    for (const auto& [name, value] : map)
    {
        SetSetting(store, name.GetAsUTF8(), value.GetStringValue());
    }
    // Set last, so a load that threw is tried again at the next lookup, while one that ended
    // without finding anything is not repeated.
    store.loaded = true;
}

// The caller passes its own __LINE__, since here it would name this helper. The reason goes only
// to the trace, not into the exception.
[[noreturn]] void ThrowListenerError(const char* operation, int line, const char* reason)
{
    ORVANE_TRACE_ERROR("%s", reason);
    const MessageParameters msgParams{orvane_wstring(operation), orvane_wstring("OrvaneSettingReader"),
                                      orvane_wstring(std::to_string(line))};
    ORVANE_THROW(InvalidOperationException(SupportError(SI_ERR_INVALID_OPR), msgParams));
}

// The encoding getters run during start-up, where a setting that cannot be read must not stop
// the driver: it counts as unset.
std::string SettingOrUnset(const std::string& name)
{
    try
    {
        return OrvaneSettingReader::GetSetting(name);
    }
    catch (...)
    {
        return {};
    }
}

[[noreturn]] void ThrowIllegalEncoding(const char* text)
{
    Platform::WriteDebugLine(text);
    ORVANE_THROW(StartupInitException(orvane_wstring(text)));
}

// A setting that is present but empty gets the fallback too.
std::string ValueOrDefault(const std::string& name, const char* fallback)
{
    const std::string value = OrvaneSettingReader::GetSetting(name);
    return value.empty() ? std::string(fallback) : value;
}
} // namespace

void OrvaneSettingReader::Initialize(const orvane_wstring& iniFileName, const orvane_wstring& registryKey,
                                     const orvane_wstring& sectionName)
{
    ReaderGlobals& globals = Globals();
    CriticalSectionLock lock(globals.lock);
    // The first call wins: later names are ignored until Uninitialize.
    if (globals.store != nullptr)
    {
        return;
    }
    auto store = std::make_unique<SettingStore>();
    store->iniFileName = iniFileName;
    store->registryKey = registryKey;
    store->sectionName = sectionName;
    globals.store = std::move(store);
}

void OrvaneSettingReader::Initialize(const orvane_wstring& registryKey, const orvane_wstring& sectionName)
{
    Initialize(orvane_wstring(std::string{}), registryKey, sectionName);
}

// Drops the listener registrations along with the values, without deleting the listeners. A later
// Initialize starts empty and loads again at the next lookup.
void OrvaneSettingReader::Uninitialize()
{
    ReaderGlobals& globals = Globals();
    CriticalSectionLock lock(globals.lock);
    globals.store.reset();
}

bool OrvaneSettingReader::IsInitialized()
{
    ReaderGlobals& globals = Globals();
    CriticalSectionLock lock(globals.lock);
    return globals.store != nullptr;
}

// Before Initialize there is no store to hold the name and it is silently dropped; the two setters
// below behave the same.
void OrvaneSettingReader::SetIniFileName(const orvane_wstring& iniFileName)
{
    ReaderGlobals& globals = Globals();
    CriticalSectionLock lock(globals.lock);
    if (globals.store != nullptr)
    {
        globals.store->iniFileName = iniFileName;
    }
}

void OrvaneSettingReader::SetRegistryKey(const orvane_wstring& registryKey)
{
    ReaderGlobals& globals = Globals();
    CriticalSectionLock lock(globals.lock);
    if (globals.store != nullptr)
    {
        globals.store->registryKey = registryKey;
    }
}

void OrvaneSettingReader::SetModuleHandle(const void* moduleHandle)
{
    ReaderGlobals& globals = Globals();
    CriticalSectionLock lock(globals.lock);
    if (globals.store != nullptr)
    {
        globals.store->moduleHandle = moduleHandle;
    }
}

std::string OrvaneSettingReader::GetSetting(const std::string& name)
{
    ReaderGlobals& globals = Globals();
    CriticalSectionLock lock(globals.lock);
    if (globals.store == nullptr)
    {
        return {};
    }
    SettingStore& store = *globals.store;
    if (!store.loaded)
    {
        Load(store);
    }
    // operator[] adds an empty entry for an unknown name, so even this lookup can change the map
    // and needs the lock. The text is returned as a copy and stays valid after the lock is
    // released.
    return store.settings[name];
}

// The new listener is not told the present value; one that registers after the load has to ask
// GetSetting.
void OrvaneSettingReader::RegisterListener(ISettingListener* listener, const std::string& name)
{
    ReaderGlobals& globals = Globals();
    CriticalSectionLock lock(globals.lock);
    if (globals.store == nullptr)
    {
        ThrowListenerError("RegisterListener", __LINE__, "No setting reader to register a listener with.");
    }
    std::vector<ISettingListener*>& registered = globals.store->listeners[name];
    if (std::find(registered.begin(), registered.end(), listener) != registered.end())
    {
        ThrowListenerError("RegisterListener", __LINE__,
                           "Attempted to register same <Listener, Key> combination twice.");
    }
    registered.push_back(listener);
}

void OrvaneSettingReader::UnregisterListener(ISettingListener* listener, const std::string& name)
{
    ReaderGlobals& globals = Globals();
    CriticalSectionLock lock(globals.lock);
    const auto found = globals.store != nullptr ? globals.store->listeners.find(name)
                                                : decltype(globals.store->listeners.end()){};
    // The null test must stay first: without a store, found is only a default-made iterator that
    // must not be compared.
    if (globals.store == nullptr || found == globals.store->listeners.end() || found->second.empty())
    {
        ThrowListenerError("UnregisterListener", __LINE__,
                           "Attempted to unregister <Listener, Key> combination which wasn't registered. (No "
                           "listeners on that key)");
    }
    std::vector<ISettingListener*>& registered = found->second;
    const auto position = std::find(registered.begin(), registered.end(), listener);
    if (position == registered.end())
    {
        ThrowListenerError("UnregisterListener", __LINE__,
                           "Attempted to unregister <Listener, Key> combination which wasn't registered.");
    }
    *position = registered.back();
    // The last entry has filled the gap, so taking A out of A, B, C leaves C, B: the order of
    // calls is not kept. An emptied list stays in the map, hence the empty() test above.
    registered.pop_back();
}

EncodingType OrvaneSettingReader::GetDriverManagerEncoding()
{
    Platform::WriteDebugLine("OrvaneSettingReader::GetDriverManagerEncoding()");
    const std::string value = SettingOrUnset("DRIVERMANAGERENCODING");
    if (value.empty())
    {
        Platform::WriteDebugLine("DriverManagerEncoding setting not loaded, using default: UTF-16_LE.");
        return kEncUtf16Le;
    }
    // Matched with case, so "utf-8" ends in the exception below.
    if (value == "UTF-8")
    {
        return kEncUtf8;
    }
    if (value == "UTF-16")
    {
        return kEncUtf16Le;
    }
    if (value == "UTF-32")
    {
        return kEncUtf32Le;
    }
    ThrowIllegalEncoding("DriverManagerEncoding setting is not a legal encoding.");
}

EncodingType OrvaneSettingReader::GetAppCharEncoding()
{
    Platform::WriteDebugLine("OrvaneSettingReader::GetAppCharEncoding()");
    const char* environment = std::getenv("ORVANE_APP_ANSI_ENCODING");
    const std::string value =
        environment != nullptr ? std::string(environment) : SettingOrUnset("ANSIENCODING");
    if (value.empty())
    {
        return kEncInvalid;
    }
    // Handled before ICUUtils, so these two names give the little-endian forms whatever its own
    // mapping says.
    if (value == "UTF-16")
    {
        return kEncUtf16Le;
    }
    if (value == "UTF-32")
    {
        return kEncUtf32Le;
    }
    EncodingType encoding = kEncInvalid;
    // Only an ErrorException is read as an unknown name; other exceptions pass through unchanged.
    try
    {
        encoding = ICUUtils::GetEncodingEnum(value);
    }
    catch (const ErrorException&)
    {
        ThrowIllegalEncoding("ANSIEncoding setting is not a legal encoding.");
    }
    return encoding;
}

std::string OrvaneSettingReader::GetErrorMessagesPath(const std::string& defaultDirectory)
{
    const std::string value = GetSetting("ERRORMESSAGESPATH");
    if (value.empty())
    {
        return EnsureTrailingPathSeparator(defaultDirectory);
    }
    if (!IsRelativePath(value))
    {
        return EnsureTrailingPathSeparator(value);
    }
    // With the default directory "/opt/app" and the value "messages" this gives
    // "/opt/app/messages/".
    return EnsureTrailingPathSeparator(EnsureTrailingPathSeparator(defaultDirectory) + value);
}

// Falls back even when the load itself fails, for instance on a malformed ini file, which the
// plain getters below let through as an exception.
std::string OrvaneSettingReader::GetDriverLocale()
{
    try
    {
        return ValueOrDefault("DriverLocale", "en-US");
    }
    catch (...)
    {
        return "en-US";
    }
}

std::string OrvaneSettingReader::GetLogLevel()
{
    return GetSetting("LogLevel");
}
std::string OrvaneSettingReader::GetLogNamespace()
{
    return GetSetting("LogNamespace");
}
// An unset path becomes "./".
std::string OrvaneSettingReader::GetLogPath()
{
    return EnsureTrailingPathSeparator(ValueOrDefault("LogPath", "."));
}
std::string OrvaneSettingReader::GetLogFileSize()
{
    return GetSetting("LogFileSize");
}
std::string OrvaneSettingReader::GetLogFileCount()
{
    return GetSetting("LogFileCount");
}
std::string OrvaneSettingReader::GetLogType()
{
    return GetSetting("LogType");
}

bool OrvaneSettingReader::GetUseLogPrefix()
{
    std::string value = GetSetting("UseLogPrefix");
    // Only A to Z are lowered, whatever the locale, so "TRUE" and "True" both count as "true";
    // "yes" or an unset value gives false.
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c)
                   { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return value == "true" || value == "1";
}

// Stricter than GetUseLogPrefix: "true" does not switch it on.
bool OrvaneSettingReader::GetTraceToStdErr()
{
    return GetSetting("TRACETOSTDERR") == "1";
}
// This getter and the memory manager ones below return the raw text, with no parsing or range
// check here.
std::string OrvaneSettingReader::GetEncryptSwapFile()
{
    return GetSetting("EncryptSwapFile");
}
std::string OrvaneSettingReader::GetMemoryManagerStrategy()
{
    return GetSetting("MemoryManagerStrategy");
}
std::string OrvaneSettingReader::GetMemoryManagerMemoryLimit()
{
    return GetSetting("MemoryManagerMemoryLimit");
}
std::string OrvaneSettingReader::GetMemoryManagerThresholdPercent()
{
    return GetSetting("MemoryManagerThresholdPercent");
}
std::string OrvaneSettingReader::GetMemoryManagerSwapDiskLimit()
{
    return GetSetting("MemoryManagerSwapDiskLimit");
}

std::string OrvaneSettingReader::EnsureTrailingPathSeparator(const std::string& path)
{
    if (path.empty())
    {
        return path;
    }
    if (path.back() == '/')
    {
        return path;
    }
    // Only the final backslash is changed: "C:\logs\" becomes "C:\logs/".
    if (path.back() == '\\')
    {
        return path.substr(0, path.size() - 1) + "/";
    }
    return path + "/";
}
} // namespace Orvane::Support
