/*
 * Formats a message line once and sends it to the trace and, if a driver is registered and its log
 * level admits it, to the driver log. The three public functions differ only in the log level and
 * trace level they pass to Write.
 */
#include "dsi/MessageLog.h"

#include "dsi/DriverRegistration.h"
#include "dsi/IDriver.h"
#include "support/logging/ILogger.h"
#include "support/trace/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Orvane::DSI
{
namespace
{
// Text beyond 1023 characters is cut off, as the buffer also holds the ending null.
std::string Format(const char* format, va_list args)
{
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

void Write(Support::LogLevel level, int traceLevel, const char* cls, const char* fn, const char* format,
           va_list args) noexcept
{
    try
    {
        const std::string line = Format(format, args);
        IDriver* driver = GetRegisteredDriver();
        // With no driver, level 1 stays 1, while 3 and 4 both become 3. The line goes through "%s"
        // so that a '%' in it is not read as a format again.
        Support::trace_printf(driver != nullptr ? traceLevel : (traceLevel > 1 ? 3 : 1), fn, __FILE__, __LINE__, "%s",
                              line.c_str());
        if (driver == nullptr)
        {
            return;
        }
        Support::ILogger* log = driver->GetDriverLog();
        // Higher levels admit more detail. The trace above is written whatever the log level is.
        if (log == nullptr || log->GetLogLevel() < level)
        {
            return;
        }
        switch (level)
        {
        case Support::kLogLevelError:
            log->LogError("Orvane::DSI", cls, fn, "%s", line.c_str());
            break;
        case Support::kLogLevelWarning:
            log->LogWarning("Orvane::DSI", cls, fn, "%s", line.c_str());
            break;
        default:
            log->LogDebug("Orvane::DSI", cls, fn, "%s", line.c_str());
            break;
        }
    }
    catch (...)
    {
        // A line that cannot be written is dropped: logging never ends a lookup.
    }
}
} // namespace

void LogMessageError(const char* cls, const char* fn, const char* format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    // Write is noexcept, so va_end is reached even when formatting or logging throws inside it.
    Write(Support::kLogLevelError, 1, cls, fn, format, args);
    va_end(args);
}

void LogMessageWarning(const char* cls, const char* fn, const char* format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    Write(Support::kLogLevelWarning, 3, cls, fn, format, args);
    va_end(args);
}

void LogMessageDebug(const char* cls, const char* fn, const char* format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    Write(Support::kLogLevelDebug, 4, cls, fn, format, args);
    va_end(args);
}
} // namespace Orvane::DSI
