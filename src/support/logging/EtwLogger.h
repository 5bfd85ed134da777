// The event-tracing logger: each message becomes one event of an event sink (syslog unless
// another sink is set), with the activity prefix in front; a message no sink takes goes to
// standard error.
#pragma once

#include "support/logging/IEventSink.h"
#include "support/logging/ILogger.h"

#include <cstdarg>
#include <sqltypes.h>

namespace Orvane::Support
{
class EtwLogger : public ILogger
{
public:
    EtwLogger();
    ~EtwLogger() override;
    EtwLogger(const EtwLogger&) = delete;
    EtwLogger& operator=(const EtwLogger&) = delete;

    // The provider identifier the driver hands over (not copied; it lives as long as the process).
    static void SetProviderGuid(const SQLGUID* providerGuid);
    static const SQLGUID* GetProviderGuid();
    // Replaces the sink for the loggers created afterwards; null restores the syslog sink.
    static void SetEventSink(std::shared_ptr<IEventSink> sink);

    // Every payload then starts with the id and ":".
    void SetActivityId(const std::string& activityId);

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
    virtual const EventDescriptor& GetDebugEventDescriptor() const;
    virtual const EventDescriptor& GetErrorEventDescriptor() const;
    virtual const EventDescriptor& GetFatalEventDescriptor() const;
    virtual const EventDescriptor& GetInfoEventDescriptor() const;
    virtual const EventDescriptor& GetTraceEventDescriptor() const;
    virtual const EventDescriptor& GetWarningEventDescriptor() const;
    virtual void WriteEvent(const EventDescriptor& descriptor, const char* ns, const char* cls,
                            const char* fn, const char* format, va_list args);
    virtual void WriteEvent(const EventDescriptor& descriptor, const char* ns, const char* cls,
                            const char* fn, const char* format, ...) __attribute__((format(printf, 6, 7)));

private:
    void Log(LogLevel level, const EventDescriptor& descriptor, const char* ns, const char* cls,
             const char* fn, const char* format, va_list args);

    std::string m_locale;
    std::string m_namespaceFilter;
    std::u16string m_activityPrefix;
    LogLevel m_level;
    std::shared_ptr<IEventSink> m_sink;
};
} // namespace Orvane::Support
