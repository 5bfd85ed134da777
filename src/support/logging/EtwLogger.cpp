/*
 * Turns each log message into one event for an event sink. LogMessage picks the descriptor for the
 * level, and WriteEvent builds a line of local time, thread number, class and function, formats it
 * and puts the activity prefix in front. What the sink does not take is written to standard error.
 * The loggers share a process-wide Registration, whose lock guards the logger count, the sink and
 * the identity: the first living logger registers its sink and the last one to go unregisters its
 * own.
 */
#include "support/logging/EtwLogger.h"

#include "support/logging/LoggerBase.h"
#include "support/platform/Clock.h"
#include "support/platform/ProcessInfo.h"
#include "support/platform/threading/CriticalSection.h"
#include "support/settings/OrvaneSettingReader.h"
#include "support/utilities/FormatText.h"

#include <atomic>
#include <cstdio>
#include <memory>

namespace Orvane::Support
{
namespace
{
constexpr std::uint64_t kKeywordBit63 = 0x8000000000000000ull;
// The four descriptors differ only in their first and fourth values. Debug and trace messages use
// kInfoEvent too, so by descriptor a sink cannot tell them from info messages.
constexpr EventDescriptor kInfoEvent{0, 0, 16, 4, 0, 0, kKeywordBit63};
constexpr EventDescriptor kErrorEvent{1, 0, 16, 2, 0, 0, kKeywordBit63};
constexpr EventDescriptor kFatalEvent{2, 0, 16, 1, 0, 0, kKeywordBit63};
constexpr EventDescriptor kWarningEvent{3, 0, 16, 3, 0, 0, kKeywordBit63};

// The living loggers share one registration with the sink.
struct Registration
{
    CriticalSection lock;
    std::uint32_t livingLoggers = 0;
    std::shared_ptr<IEventSink> sink;
    std::string identity;
    // Atomic, since the provider functions read and set it without taking the lock.
    std::atomic<const SQLGUID*> providerGuid{nullptr};
};

Registration& TheRegistration()
{
    // Built at first use, so a logger created during static initialization finds it ready. A
    // static logger's constructor calls this function, so the registration is finished first and
    // destroyed after that logger.
    static Registration registration;
    return registration;
}

std::shared_ptr<IEventSink> CurrentSink(Registration& registration)
{
    // The caller must hold the registration's lock. The default sink is created only when a logger
    // needs one, and is then kept for the loggers that follow.
    if (registration.sink == nullptr)
    {
        registration.sink = CreateSyslogEventSink();
    }
    return registration.sink;
}

} // namespace

EtwLogger::EtwLogger() : m_activityPrefix(u"00000000-0000-0000-0000-000000000000:")
{
    Registration& registration = TheRegistration();
    CriticalSectionLock lock(registration.lock);
    // The logger keeps its own shared reference, so a later SetEventSink neither changes nor
    // destroys the sink it uses.
    m_sink = CurrentSink(registration);
    // The count is tested before it is raised: only a change from 0 to 1 registers, and only a
    // change from 1 to 0 in the destructor unregisters.
    if (registration.livingLoggers++ == 0)
    {
        m_sink->Register(registration.identity);
    }
}

EtwLogger::~EtwLogger()
{
    Registration& registration = TheRegistration();
    CriticalSectionLock lock(registration.lock);
    if (--registration.livingLoggers == 0)
    {
        m_sink->Unregister();
    }
}

void EtwLogger::SetProviderGuid(const SQLGUID* providerGuid)
{
    TheRegistration().providerGuid.store(providerGuid);
}

const SQLGUID* EtwLogger::GetProviderGuid()
{
    return TheRegistration().providerGuid.load();
}

void EtwLogger::SetEventIdentity(const std::string& identity)
{
    Registration& registration = TheRegistration();
    CriticalSectionLock lock(registration.lock);
    registration.identity = identity;
}

void EtwLogger::SetEventSink(std::shared_ptr<IEventSink> sink)
{
    Registration& registration = TheRegistration();
    CriticalSectionLock lock(registration.lock);
    registration.sink = std::move(sink);
}

void EtwLogger::SetActivityId(const std::string& activityId)
{
    m_activityPrefix = orvane_wstring(activityId + ":").GetAsWString();
}

const EventDescriptor& EtwLogger::GetDebugEventDescriptor() const
{
    return kInfoEvent;
}
const EventDescriptor& EtwLogger::GetErrorEventDescriptor() const
{
    return kErrorEvent;
}
const EventDescriptor& EtwLogger::GetFatalEventDescriptor() const
{
    return kFatalEvent;
}
const EventDescriptor& EtwLogger::GetInfoEventDescriptor() const
{
    return kInfoEvent;
}
const EventDescriptor& EtwLogger::GetTraceEventDescriptor() const
{
    return kInfoEvent;
}
const EventDescriptor& EtwLogger::GetWarningEventDescriptor() const
{
    return kWarningEvent;
}

void EtwLogger::LogMessage(LogLevel level, const char* ns, const char* cls, const char* fn, const char* format,
                           va_list args)
{
    // The lambda returns a reference, so no descriptor is copied. The getters are virtual, which
    // lets a derived class give a level its own descriptor.
    const EventDescriptor& descriptor = [&]() -> const EventDescriptor& {
        switch (level)
        {
        case kLogLevelFatal:
            return GetFatalEventDescriptor();
        case kLogLevelError:
            return GetErrorEventDescriptor();
        case kLogLevelWarning:
            return GetWarningEventDescriptor();
        case kLogLevelInfo:
            return GetInfoEventDescriptor();
        case kLogLevelDebug:
            return GetDebugEventDescriptor();
        default:
            return GetTraceEventDescriptor();
        }
    }();
    WriteEvent(descriptor, ns, cls, fn, format, args);
}

void EtwLogger::WriteEvent(const EventDescriptor& descriptor, const char* ns, const char* cls, const char* fn,
                           const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Since args is a va_list, overload resolution prefers the va_list form to the variadic one;
    // otherwise this function would call itself.
    WriteEvent(descriptor, ns, cls, fn, format, args);
    va_end(args);
}

void EtwLogger::WriteEvent(const EventDescriptor& descriptor, const char*, const char* cls, const char* fn,
                           const char* format, va_list args)
{
    const WallClockTime now = ReadWallClock();
    const std::tm local = ToLocalTime(now.seconds);
    char stamp[64];
    const std::size_t stampLength = std::strftime(stamp, sizeof stamp, "%b %d %H:%M:%S", &local);
    std::string line(stamp, stampLength);
    line += " " + std::to_string(GetCurrentThreadNumber()) + " ";
    // These names become part of the format string, so each '%' is doubled: "operator%" goes in as
    // "operator%%" and comes out as "operator%". A null name adds nothing.
    for (const char* part : {cls, "::", fn, " "})
    {
        for (const char* p = part != nullptr ? part : ""; *p != '\0'; ++p)
        {
            line += *p == '%' ? std::string("%%") : std::string(1, *p);
        }
    }
    line += format != nullptr ? format : "";
    const std::string message = FormatText(line.c_str(), args);
    // The prefix is added after formatting, so a '%' in an activity id is never read as a
    // conversion.
    const std::u16string payload = m_activityPrefix + orvane_wstring(message).GetAsWString();
    // WriteEvent is asked only when the level is enabled; a disabled level and a refused event
    // both lead to standard error.
    if (m_sink->IsEnabled(descriptor.level) && m_sink->WriteEvent(descriptor, payload))
    {
        return;
    }
    std::fputs(orvane_wstring(m_activityPrefix).GetAsUTF8().c_str(), stderr);
    std::fputs(message.c_str(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}
} // namespace Orvane::Support
