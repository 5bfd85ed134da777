// The process-wide store of driver-wide settings. It loads every setting at the first lookup:
// from a section of the ini file when that file can be opened, otherwise from the registry key
// SOFTWARE\<key>\<section> (current user, else machine). All operations take the reader lock.
// Before Initialize (and after Uninitialize) every setting reads as unset.
#pragma once

#include "support/text/EncodingType.h"
#include "support/text/orvane_wstring.h"

#include <string>

namespace Orvane::Support
{
class ISettingListener;

class OrvaneSettingReader
{
public:
    // Creates the process-wide reader when there is none; otherwise does nothing.
    static void Initialize(const orvane_wstring& iniFileName, const orvane_wstring& registryKey,
                           const orvane_wstring& sectionName);
    static void Initialize(const orvane_wstring& registryKey, const orvane_wstring& sectionName);
    // Deletes the reader (process shutdown).
    static void Uninitialize();
    static bool IsInitialized();

    // Replace the names; settings already loaded are not read again.
    static void SetIniFileName(const orvane_wstring& iniFileName);
    static void SetRegistryKey(const orvane_wstring& registryKey);
    static void SetModuleHandle(const void* moduleHandle);

    // The value (case-insensitive name); "" for a setting that is not set.
    static std::string GetSetting(const std::string& name);

    // A listener is told (under the reader lock) when the setting of exactly this name changes.
    // Registering the same pair twice, or unregistering a pair that is not registered, throws
    // InvalidOperationException.
    static void RegisterListener(ISettingListener* listener, const std::string& name);
    static void UnregisterListener(ISettingListener* listener, const std::string& name);

    // "UTF-8", "UTF-16" (also when unset) or "UTF-32" exactly; anything else throws
    // StartupInitException. A setting that cannot be read counts as unset.
    static EncodingType GetDriverManagerEncoding();
    // ORVANE_APP_ANSI_ENCODING when set (even empty), else ANSIENCODING: kEncInvalid when empty
    // (the process's own narrow encoding is derived later), else the named encoding; a name that
    // is no encoding throws StartupInitException.
    static EncodingType GetAppCharEncoding();

    static std::string GetErrorMessagesPath(const std::string& defaultDirectory);
    static std::string GetDriverLocale();
    static std::string GetLogLevel();
    static std::string GetLogNamespace();
    static std::string GetLogPath();
    static std::string GetLogFileSize();
    static std::string GetLogFileCount();
    static std::string GetLogType();
    static bool GetUseLogPrefix();
    static bool GetTraceToStdErr();
    static std::string GetEncryptSwapFile();
    static std::string GetMemoryManagerStrategy();
    static std::string GetMemoryManagerMemoryLimit();
    static std::string GetMemoryManagerThresholdPercent();
    static std::string GetMemoryManagerSwapDiskLimit();

    // A final "\" becomes "/", a text ending in neither gets "/"; an empty text stays empty.
    static std::string EnsureTrailingPathSeparator(const std::string& path);
};
} // namespace Orvane::Support
