// The process-wide object that owns the text-conversion machinery every wide string relies on; it
// lives with the text folder so that wide strings reach their converters without looking up.
#pragma once

#include "support/text/orvane_wstring.h"

#include <memory>
#include <mutex>

namespace Orvane::Support
{
class IWideStringConverter;
class IODBCStringConverter;
class StreamConverterFactory;
class WideStringConverter;
class ODBCStringConverter;

class Platform
{
public:
    // Counted start and stop: the first InitializePlatform creates the object, the matching last
    // UninitializePlatform deletes it. The library's load and unload make these calls.
    static Platform* InitializePlatform();
    static void UninitializePlatform();

    // The process-wide pointer: null before the platform starts and after it stops. Wide strings
    // built without it convert through ICU directly.
    static Platform* GetInstance() noexcept;

    // How many starts are not yet matched by a stop; 0 when no platform exists.
    static int GetInitializeCount();

    // The platform, started on first use when nothing started it yet (it then lives to the end
    // of the process). For the operations that cannot do without it.
    static Platform& Get();

    // Created on the first request, with the driver-manager encoding in force at that moment.
    IODBCStringConverter& GetODBCStringConverter();
    IWideStringConverter& GetWideStringConverter() noexcept;
    StreamConverterFactory& GetStreamConverterFactory() noexcept;
    // The full name of ICU's default locale when the platform was created.
    const orvane_wstring& GetDefaultLocaleName() const noexcept;

    // The host executable's path, the effective user's name ("" when unknown) and the process id
    // (defined with the process services, in support/platform/ProcessInfo.cpp).
    static orvane_wstring GetApplicationPath();
    static orvane_wstring GetCurrentUserName();
    static orvane_wstring GetCurrentProcessIdString();

    // Early diagnostic lines go to standard error while the start-up debug stream is on.
    static void SetDebugStreamEnabled(bool enabled) noexcept;
    static bool IsDebugStreamEnabled() noexcept;
    static void WriteDebugLine(const char* line);

    virtual ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

private:
    Platform();

    std::mutex m_lock; // guards the lazy creation of the ODBC string converter
    std::unique_ptr<ODBCStringConverter> m_odbcStringConverter;
    std::unique_ptr<WideStringConverter> m_wideStringConverter;
    std::unique_ptr<StreamConverterFactory> m_streamConverterFactory;
    orvane_wstring m_defaultLocaleName;
};
} // namespace Orvane::Support
