// A logger that writes nothing, for code that must log while no driver (and so no driver log)
// exists, such as the report of a failed start-up.
#pragma once

#include "support/logging/ILogger.h"

namespace Orvane::Support
{
class NullLogger : public ILogger
{
public:
    const std::string& GetLocale() const override { return m_locale; }
    LogLevel GetLogLevel() const override { return kLogLevelOff; }
    void LogDebug(const char*, const char*, const char*, const char*, ...) override {}
    void LogError(const char*, const char*, const char*, const char*, ...) override {}
    void LogError(const char*, const char*, const char*, ErrorException&) override {}
    void LogFatal(const char*, const char*, const char*, const char*, ...) override {}
    void LogFunctionEntrance(const char*, const char*, const char*) override {}
    void LogInfo(const char*, const char*, const char*, const char*, ...) override {}
    void LogTrace(const char*, const char*, const char*, const char*, ...) override {}
    void LogWarning(const char*, const char*, const char*, const char*, ...) override {}
    void SetLocale(const std::string& locale) override { m_locale = locale; }
    void SetLogLevel(LogLevel) override {}

    // One shared instance for the process.
    static NullLogger& Instance();

private:
    std::string m_locale = "en-US";
};
} // namespace Orvane::Support
