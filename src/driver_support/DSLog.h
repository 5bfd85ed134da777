// One line to both diagnostic channels: the trace facility and a logger (when there is one), each
// filtered by its own level. Debug lines trace at level 4 and reach the logger above level 4, info
// lines trace at level 4 and reach it above level 3, warnings trace at level 3 and reach it above
// level 2, errors trace at level 1 and reach it above level 1; function entrances trace "Entering
// function" at level 4 and reach the logger at trace level.
#pragma once

#include "support/logging/ILogger.h"

namespace Orvane::DriverSupport
{
struct LogSite
{
    const char* ns;
    const char* cls;
    const char* fn;
    const char* file;
    int line;
};

void LogDebugLine(Support::ILogger* logger, const LogSite& site, const char* format, ...) noexcept
    __attribute__((format(printf, 3, 4)));
void LogInfoLine(Support::ILogger* logger, const LogSite& site, const char* format, ...) noexcept
    __attribute__((format(printf, 3, 4)));
void LogErrorLine(Support::ILogger* logger, const LogSite& site, const char* format, ...) noexcept
    __attribute__((format(printf, 3, 4)));
void LogWarningLine(Support::ILogger* logger, const LogSite& site, const char* format, ...) noexcept
    __attribute__((format(printf, 3, 4)));
void LogEntrance(Support::ILogger* logger, const LogSite& site) noexcept;
} // namespace Orvane::DriverSupport

#define DS_LOG_SITE(ns, cls, fn) (::Orvane::DriverSupport::LogSite{ns, cls, fn, __FILE__, __LINE__})
