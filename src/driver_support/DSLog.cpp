#include "driver_support/DSLog.h"

#include "support/trace/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Orvane::DriverSupport
{
namespace
{
enum class LineKind
{
    kDebug,
    kWarning,
};

bool TraceWants(std::int32_t level)
{
    // Unconfigured (255) counts as wanted: the first line configures the facility.
    return (Support::GetTraceWord() & 0xFF) >= level;
}

void WriteLine(LineKind kind, Support::ILogger* logger, const LogSite& site, const char* format,
               va_list args) noexcept
{
    const std::int32_t traceLevel = kind == LineKind::kDebug ? 4 : 3;
    const bool toLogger = logger != nullptr && logger->GetLogLevel() > (kind == LineKind::kDebug ? 4 : 2);
    if (!toLogger && !TraceWants(traceLevel))
    {
        return;
    }
    try
    {
        va_list copy;
        va_copy(copy, args);
        const int length = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (length < 0)
        {
            return;
        }
        std::string text(static_cast<std::size_t>(length), '\0');
        std::vsnprintf(text.data(), text.size() + 1, format, args);
        const std::string name = std::string(site.ns) + "::" + site.cls + "::" + site.fn;
        Support::trace_printf(traceLevel, name.c_str(), site.file, site.line, "%s", text.c_str());
        if (toLogger)
        {
            if (kind == LineKind::kDebug)
            {
                logger->LogDebug(site.ns, site.cls, site.fn, "%s", text.c_str());
            }
            else
            {
                logger->LogWarning(site.ns, site.cls, site.fn, "%s", text.c_str());
            }
        }
    }
    catch (...)
    {
        // A line that cannot be written (memory) is dropped; logging never fails its caller.
    }
}
} // namespace

void LogDebugLine(Support::ILogger* logger, const LogSite& site, const char* format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    WriteLine(LineKind::kDebug, logger, site, format, args);
    va_end(args);
}

void LogWarningLine(Support::ILogger* logger, const LogSite& site, const char* format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    WriteLine(LineKind::kWarning, logger, site, format, args);
    va_end(args);
}

void LogEntrance(Support::ILogger* logger, const LogSite& site) noexcept
{
    try
    {
        if (TraceWants(4))
        {
            const std::string name = std::string(site.ns) + "::" + site.cls + "::" + site.fn;
            Support::trace_printf(4, name.c_str(), site.file, site.line, "Entering function");
        }
        if (logger != nullptr && logger->GetLogLevel() > 5)
        {
            logger->LogFunctionEntrance(site.ns, site.cls, site.fn);
        }
    }
    catch (...)
    {
    }
}
} // namespace Orvane::DriverSupport
