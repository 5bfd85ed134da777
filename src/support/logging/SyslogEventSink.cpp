/*
 * Passes events to the process's syslog connection, taking the priority from the descriptor's
 * level and the text from the payload, converted to UTF-8; the other descriptor fields are not
 * written.
 */
#include "support/logging/IEventSink.h"
#include "support/text/orvane_wstring.h"

#include <string>
#include <syslog.h>

namespace Orvane::Support
{
namespace
{
int Priority(std::uint8_t level)
{
    switch (level)
    {
    case 1:
        return LOG_CRIT;
    case 2:
        return LOG_ERR;
    case 3:
        return LOG_WARNING;
    // Informational events and any unlisted level both come here.
    default:
        return LOG_INFO;
    }
}

class SyslogEventSink : public IEventSink
{
public:
    void Register(const std::string& identity) override
    {
        // openlog keeps the pointer, not the text: the sink holds the text until closelog.
        m_identity = identity;
        ::openlog(m_identity.empty() ? nullptr : m_identity.c_str(), LOG_PID, LOG_USER);
    }
    void Unregister() override { ::closelog(); }

    // With a mask up to LOG_ERR, level 2 gives true and level 3 gives false.
    bool IsEnabled(std::uint8_t level) override
    {
        // setlogmask(0) reads the process's mask without changing it.
        return (::setlogmask(0) & LOG_MASK(Priority(level))) != 0;
    }

    bool WriteEvent(const EventDescriptor& descriptor, const std::u16string& payload) override
    {
        const std::string text = orvane_wstring(payload).GetAsUTF8();
        ::syslog(LOG_USER | Priority(descriptor.level), "%s", text.c_str());
        // syslog returns nothing, so a failed delivery cannot be reported here.
        return true;
    }

private:
    std::string m_identity;
};
} // namespace

std::shared_ptr<IEventSink> CreateSyslogEventSink()
{
    return std::make_shared<SyslogEventSink>();
}
} // namespace Orvane::Support
