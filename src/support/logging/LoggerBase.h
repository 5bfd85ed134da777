// The level and namespace filtering shared by the loggers: a message passes when the logger's
// level is at least its own and its namespace begins with the filter.
#pragma once

#include "support/logging/ILogger.h"

#include <cstdarg>

namespace Orvane::Support
{
class LoggerBase : public ILogger
{
public:
    // Level, namespace filter and locale from the LogLevel, LogNamespace and DriverLocale settings.
    LoggerBase();

    const std::string& GetLocale() const override { return m_locale; }
    LogLevel GetLogLevel() const override { return m_level; }
    void LogDebug(const char* ns, const char* cls, const char* fn, const char* format,
                  ...) override ORVANE_LOG_FORMAT;
    void LogError(const char* ns, const char* cls, const char* fn, const char* format,
                  ...) override ORVANE_LOG_FORMAT;
    void LogError(const char* ns, const char* cls, const char* fn, ErrorException& exception) override;
    void LogFatal(const char* ns, const char* cls, const char* fn, const char* format,
                  ...) override ORVANE_LOG_FORMAT;
    void LogFunctionEntrance(const char* ns, const char* cls, const char* fn) override;
    void LogInfo(const char* ns, const char* cls, const char* fn, const char* format,
                 ...) override ORVANE_LOG_FORMAT;
    void LogTrace(const char* ns, const char* cls, const char* fn, const char* format,
                  ...) override ORVANE_LOG_FORMAT;
    void LogWarning(const char* ns, const char* cls, const char* fn, const char* format,
                    ...) override ORVANE_LOG_FORMAT;
    void SetLocale(const std::string& locale) override { m_locale = locale; }
    void SetLogLevel(LogLevel level) override { m_level = level; }

    virtual void SetLogNamespace(const std::string& filter) { m_namespaceFilter = filter; }

protected:
    virtual void LogMessage(LogLevel level, const char* ns, const char* cls, const char* fn,
                            const char* format, va_list args) = 0;

private:
    bool Passes(LogLevel level, const char* ns) const;
    void Log(LogLevel level, const char* ns, const char* cls, const char* fn, const char* format,
             va_list args);

    LogLevel m_level;
    std::string m_namespaceFilter;
    std::string m_locale;
};

// True when the logger's level lets the level through and the namespace begins with the filter.
bool LogFilterPasses(LogLevel loggerLevel, const std::string& filter, LogLevel level, const char* ns);

// The text of an exception for a log line: the registered driver's message in the locale, or
// the unformatted text when no driver is registered.
std::string LogTextOfException(ErrorException& exception, const std::string& locale);
} // namespace Orvane::Support
