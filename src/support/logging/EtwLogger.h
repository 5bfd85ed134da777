// The event-tracing logger: each message becomes one event of an event sink (syslog unless
// another sink is set), with the activity prefix in front; a message no sink takes goes to
// standard error.
#pragma once

#include "support/logging/IEventSink.h"
#include "support/logging/LoggerBase.h"

#include <cstdarg>
#include <sqltypes.h>

namespace Orvane::Support
{
class EtwLogger : public LoggerBase
{
public:
    EtwLogger();
    ~EtwLogger() override;
    EtwLogger(const EtwLogger&) = delete;
    EtwLogger& operator=(const EtwLogger&) = delete;

    // The provider identifier the driver hands over (not copied; it lives as long as the process).
    static void SetProviderGuid(const SQLGUID* providerGuid);
    static const SQLGUID* GetProviderGuid();
    // The identity the sink gives its events (syslog's ident), taken at the next registration.
    static void SetEventIdentity(const std::string& identity);
    // Replaces the sink for the loggers created afterwards; null restores the syslog sink.
    static void SetEventSink(std::shared_ptr<IEventSink> sink);

    // Every payload then starts with the id and ":".
    void SetActivityId(const std::string& activityId);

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

protected:
    // Each level's message becomes an event of that level's descriptor.
    void LogMessage(LogLevel level, const char* ns, const char* cls, const char* fn, const char* format,
                    va_list args) override;

private:
    std::u16string m_activityPrefix;
    std::shared_ptr<IEventSink> m_sink;
};
} // namespace Orvane::Support
