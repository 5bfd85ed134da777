/*
 * Formats one printf-style line and hands the finished text to the trace facility and, when its
 * level allows, to a logger. The variadic entry points only collect their arguments and pass a
 * line kind to one shared writer, which looks up both thresholds and leaves before formatting when
 * neither channel wants the line. Function entrances take a path of their own, as they carry no
 * text to format. Nothing thrown on the way reaches the caller.
 */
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
    kInfo,
    kWarning,
    kError,
};

// The trace level of a line and the logger level above which the logger gets it.
struct LineLevels
{
    std::int32_t trace;
    Support::LogLevel loggerAbove;
};

// The trace bound is inclusive and the logger bound exclusive: an info line needs a trace level of
// 4 or more, but a logger level strictly above kLogLevelWarning.
LineLevels LevelsOf(LineKind kind)
{
    switch (kind)
    {
    case LineKind::kDebug:
        return {4, Support::kLogLevelInfo};
    case LineKind::kInfo:
        return {4, Support::kLogLevelWarning};
    case LineKind::kWarning:
        return {3, Support::kLogLevelError};
    default:
        return {1, Support::kLogLevelFatal};
    }
}

// Only the low byte of the trace word is compared: with 3 there, a warning (3) passes and an info
// line (4) does not.
bool TraceWants(std::int32_t level)
{
    // Unconfigured (255) counts as wanted: the first line configures the facility.
    return (Support::GetTraceWord() & 0xFF) >= level;
}

void WriteLine(LineKind kind, Support::ILogger* logger, const LogSite& site, const char* format,
               va_list args) noexcept
{
    const LineLevels levels = LevelsOf(kind);
    const std::int32_t traceLevel = levels.trace;
    const bool toLogger = logger != nullptr && logger->GetLogLevel() > levels.loggerAbove;
    if (!toLogger && !TraceWants(traceLevel))
    {
        return;
    }
    try
    {
        // Measuring the length uses up a va_list, so that pass gets a copy and args stays fresh
        // for the second one.
        va_list copy;
        va_copy(copy, args);
        const int length = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        // A negative length reports a formatting error; cast to size_t it would ask for a huge
        // string.
        if (length < 0)
        {
            return;
        }
        std::string text(static_cast<std::size_t>(length), '\0');
        // The size counts the terminating null, which lands on the string's own terminator: a
        // 5-character line writes 6 bytes and text.size() stays 5.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
        const std::string name = std::string(site.ns) + "::" + site.cls + "::" + site.fn;
        // The finished text goes through "%s", so that a percent sign in it is not read as a
        // conversion.
        Support::trace_printf(traceLevel, name.c_str(), site.file, site.line, "%s", text.c_str());
        if (toLogger)
        {
            switch (kind)
            {
            case LineKind::kDebug:
                logger->LogDebug(site.ns, site.cls, site.fn, "%s", text.c_str());
                break;
            case LineKind::kInfo:
                logger->LogInfo(site.ns, site.cls, site.fn, "%s", text.c_str());
                break;
            case LineKind::kWarning:
                logger->LogWarning(site.ns, site.cls, site.fn, "%s", text.c_str());
                break;
            case LineKind::kError:
                logger->LogError(site.ns, site.cls, site.fn, "%s", text.c_str());
                break;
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

void LogInfoLine(Support::ILogger* logger, const LogSite& site, const char* format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    WriteLine(LineKind::kInfo, logger, site, format, args);
    va_end(args);
}

void LogErrorLine(Support::ILogger* logger, const LogSite& site, const char* format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    WriteLine(LineKind::kError, logger, site, format, args);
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
        // Tested apart from the trace level, since either channel can be on without the other.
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
