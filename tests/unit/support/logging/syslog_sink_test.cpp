// The syslog sink opens the log with the driver's identity while event-tracing loggers live and
// closes it after the last one. This program's openlog and closelog note each call and pass it on
// to the C library, so the identity syslog keeps can be read back.
#include "support/logging/EtwLogger.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <syslog.h>
#include <vector>

namespace
{
struct SyslogCalls
{
    std::vector<std::string> opened; // the identity of each openlog; "(none)" for a null one
    int options = 0;
    int facility = 0;
    int closes = 0;
};

SyslogCalls& Calls()
{
    static SyslogCalls calls;
    return calls;
}
} // namespace

extern "C" void openlog(const char* identity, int options, int facility)
{
    Calls().opened.emplace_back(identity != nullptr ? identity : "(none)");
    Calls().options = options;
    Calls().facility = facility;
    using Real = void (*)(const char*, int, int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "openlog"));
    real(identity, options, facility);
}

extern "C" void closelog()
{
    ++Calls().closes;
    using Real = void (*)();
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "closelog"));
    real();
}

using Orvane::Support::EtwLogger;

TEST(SyslogEventSink, OpensTheLogWithTheDriversIdentityWhileLoggersLive)
{
    Calls() = {};
    EtwLogger::SetEventSink(nullptr);
    EtwLogger::SetEventIdentity("OrvaneQuillonDriver");
    {
        EtwLogger first;
        EtwLogger second; // shares the open log
        EXPECT_EQ(Calls().opened, std::vector<std::string>{"OrvaneQuillonDriver"});
        EXPECT_EQ(Calls().options, LOG_PID);
        EXPECT_EQ(Calls().facility, LOG_USER);
        EXPECT_EQ(Calls().closes, 0);
    }
    EXPECT_EQ(Calls().closes, 1);
    EtwLogger::SetEventIdentity("");
    {
        EtwLogger unnamed; // syslog then names the program
    }
    EXPECT_EQ(Calls().opened, (std::vector<std::string>{"OrvaneQuillonDriver", "(none)"}));
    EXPECT_EQ(Calls().closes, 2);
}
