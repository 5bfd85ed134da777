// Where the event-tracing logger sends its events. The default sink is syslog(3).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvane::Support
{
// The fields of one kind of event.
struct EventDescriptor
{
    std::uint16_t id;
    std::uint8_t version;
    std::uint8_t channel;
    std::uint8_t level; // 1 critical, 2 error, 3 warning, 4 informational
    std::uint8_t opcode;
    std::uint16_t task;
    std::uint64_t keyword;
};

class IEventSink
{
public:
    virtual ~IEventSink() = default;
    // Called when the first event-tracing logger comes, with the identity its events carry (the
    // driver's name; empty when none was given), and when the last one goes.
    virtual void Register(const std::string& identity) = 0;
    virtual void Unregister() = 0;
    // Whether anything takes events of this level.
    virtual bool IsEnabled(std::uint8_t level) = 0;
    // The payload is the message in UTF-16 without its terminator; false when it was not taken.
    virtual bool WriteEvent(const EventDescriptor& descriptor, const std::u16string& payload) = 0;
};

// The syslog sink: writes each event at the matching priority under the user facility. Registering
// opens the log (openlog) with the identity and the process id, so every line names the driver;
// unregistering closes it. While it is open the process's other syslog lines carry that identity
// too: syslog keeps one identity per process.
std::shared_ptr<IEventSink> CreateSyslogEventSink();
} // namespace Orvane::Support
