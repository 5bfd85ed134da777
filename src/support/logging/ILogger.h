// The logging interface of every layer. Namespace, class and function are narrow texts such as
// "Orvane::ODBC", "Statement", "SQLCloseCursor"; formats are C format strings.
#pragma once

#include "support/logging/LogLevel.h"

#include <string>

// The implicit this pointer counts as argument 1, so the format is argument 5 and its values start
// at 6; the compiler then checks each call's values against its format text. A method with another
// parameter list needs other numbers.
#define ORVANE_LOG_FORMAT __attribute__((format(printf, 5, 6)))

namespace Orvane::Support
{
class ErrorException;

class ILogger
{
public:
    virtual ~ILogger() = default;

    // LoggerBase and NullLogger return a reference to their own member, so a later SetLocale shows
    // through it and it must not outlive the logger.
    virtual const std::string& GetLocale() const = 0;
    virtual LogLevel GetLogLevel() const = 0;
    virtual void LogDebug(const char* ns, const char* cls, const char* fn, const char* format,
                          ...) ORVANE_LOG_FORMAT = 0;
    virtual void LogError(const char* ns, const char* cls, const char* fn, const char* format,
                          ...) ORVANE_LOG_FORMAT = 0;
    virtual void LogError(const char* ns, const char* cls, const char* fn, ErrorException& exception) = 0;
    virtual void LogFatal(const char* ns, const char* cls, const char* fn, const char* format,
                          ...) ORVANE_LOG_FORMAT = 0;
    // LoggerBase writes this as a trace-level line, so it shows only at kLogLevelTrace.
    virtual void LogFunctionEntrance(const char* ns, const char* cls, const char* fn) = 0;
    virtual void LogInfo(const char* ns, const char* cls, const char* fn, const char* format,
                         ...) ORVANE_LOG_FORMAT = 0;
    virtual void LogTrace(const char* ns, const char* cls, const char* fn, const char* format,
                          ...) ORVANE_LOG_FORMAT = 0;
    virtual void LogWarning(const char* ns, const char* cls, const char* fn, const char* format,
                            ...) ORVANE_LOG_FORMAT = 0;
    virtual void SetLocale(const std::string& locale) = 0;
    virtual void SetLogLevel(LogLevel level) = 0;
};
} // namespace Orvane::Support
