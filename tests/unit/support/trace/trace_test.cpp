/*
 * Checks the trace writer and the step-point handshake by what they leave behind: lines in a
 * temporary file and bytes on a socket pair. The fixture puts a level, flags and a file path into
 * an environment variable, then resets the tracer, which takes up the setting at its first trace
 * call. Reading the lines back resets it again, so a test makes its trace calls and looks at the
 * trace word before it asks for the text. The step-point tests use no fixture and play the host
 * end of the socket themselves.
 */
#include "../../common/TempDirectory.h"
#include "support/exceptions/SupportException.h"
#include "support/trace/StepPoint.h"
#include "support/trace/Trace.h"
#include "support/trace/TraceErrnoNames.h"
#include "support/trace/TraceMacros.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Orvane::Support;
using OrvaneTest::ScopedEnvironment;
using OrvaneTest::TempDirectory;

namespace
{
// Points "TR4CE" at a file for one test and drops the configuration around it.
class TraceToFile : public testing::Test
{
protected:
    void Configure(const std::string& settings)
    {
        // For "4" the variable holds 4, a colon and the file path; flag letters follow the level
        // directly, as in "1n".
        m_environment = std::make_unique<ScopedEnvironment>(
            "TR4CE", (settings + ":" + m_directory.File("trace.txt")).c_str());
        trace_reset_for_tests();
    }
    std::string Lines()
    {
        trace_reset_for_tests(); // closes the file, so everything is on disk
        return m_directory.Read("trace.txt");
    }
    void TearDown() override
    {
        // The variable goes before the reset: in the other order a trace call in between could
        // configure itself from this test's file again.
        m_environment.reset();
        trace_reset_for_tests();
    }

private:
    TempDirectory m_directory;
    std::unique_ptr<ScopedEnvironment> m_environment;
};

// Throws from a function with its own name, so that a test can look for that name in the trace
// line.
void ThrowTraced()
{
    ORVANE_THROW(SupportException(SupportError(SI_ERR_SEM_INIT)));
}
} // namespace

TEST(TraceErrnoNames, TableAndNumbering)
{
    EXPECT_EQ(kTraceErrnoNames.size(), 108u);
    // The sign is ignored, so -2 reads as 2. ECONNREFUSED has the same name under the platform's
    // number and under 10061, and a number without an entry, such as 20000, gives "Eunknown".
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {1, "EPERM"},
        {-2, "ENOENT"},
        {34, "ERANGE"},
        {10035, "EWOULDBLOCK"},
        {10061, "ECONNREFUSED"},
        {10072, "10072"},
        {10101, "EDISCON"},
        {10107, "EREFUSED"},
        {20000, "Eunknown"},
        {ECONNREFUSED, "ECONNREFUSED"},
        {ECONNRESET, "ECONNRESET"},
        {EDEADLK, "Eunknown"},
    };
    for (const auto& [number, name] : cases)
    {
        EXPECT_STREQ(trace_errno_name(number), name) << number;
    }
}

TEST(TraceFunctionName, QualifiedNameFromSignature)
{
    // The return type, the parameters and a trailing const go. Blanks and commas inside angle
    // brackets must not split the name, and operator() keeps its own parentheses.
    const std::pair<const char*, const char*> cases[] = {
        {"void Orvane::Support::Thread::Start()", "Orvane::Support::Thread::Start"},
        {"Orvane::Support::Semaphore::Semaphore(int)", "Orvane::Support::Semaphore::Semaphore"},
        {"std::map<int, int> Orvane::A<B, C>::Get(int) const", "Orvane::A<B, C>::Get"},
        {"bool Orvane::X::operator()(int)", "Orvane::X::operator()"},
        {"void (anonymous namespace)::Helper(int)", "(anonymous namespace)::Helper"},
        {"void {anonymous}::Helper(int)", "{anonymous}::Helper"},
    };
    char buffer[128];
    for (const auto& [pretty, name] : cases)
    {
        EXPECT_STREQ(trace_function_name(pretty, buffer, sizeof buffer), name);
    }
}

TEST_F(TraceToFile, LevelFourWritesEntryLinesEndingWithTheSourceFile)
{
    Configure("4");
    // The reset has only cleared the word; the setting is read by the trace call below.
    EXPECT_EQ(GetTraceWord(), kTraceNotConfigured);
    trace_printf(4, "Orvane::X::Y", "/src/support/Thing.cpp", 12, "Entering function");
    // Level 5 is above the configured 4, so this call leaves no line.
    trace_printf(5, "Orvane::X::Y", "/src/support/Thing.cpp", 13, "too detailed");
    EXPECT_EQ(GetTraceWord(), 4);
    EXPECT_EQ(Lines(), "Orvane::X::Y:12\tEntering function Thing.cpp\n");
}

TEST_F(TraceToFile, FlagLettersRaiseTheWordAndShapeTheLine)
{
    Configure("1n");
    EXPECT_THROW(ThrowTraced(), SupportException);
    // The flag bit lifts the word above 3, so callers write entry lines too.
    ORVANE_TRACE_ENTRY();
    EXPECT_EQ(GetTraceWord(), 1 | kTraceFlagNoFile);
    const std::string lines = Lines();
    EXPECT_NE(lines.find("ThrowTraced:"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\tThrowing: SupportException(SupportError(SI_ERR_SEM_INIT))\t\n"),
              std::string::npos)
        << lines;
    // Without the file name the tab before the line end stays.
    EXPECT_NE(lines.find("Entering function\t\n"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("trace_test.cpp"), std::string::npos);
}

TEST_F(TraceToFile, FormatEndingInColonSpaceGetsTheErrnoName)
{
    Configure("1");
    errno = ENOENT;
    trace_printf(1, "f", "x.cpp", 1, "open failed: ");
    EXPECT_EQ(Lines(), "f:1\topen failed: ENOENT x.cpp\n");
}

TEST_F(TraceToFile, LongMessagesAreWrittenWhole)
{
    Configure("1n");
    const std::string big(20000, 'x');
    // A null function name is written as "(?)".
    trace_printf(1, nullptr, "x.cpp", 7, "%s", big.c_str());
    EXPECT_EQ(Lines(), "(?):7\t" + big + "\t\n");
}

TEST_F(TraceToFile, AbsentOrZeroLevelTurnsTracingOff)
{
    Configure("0");
    trace_printf(1, "f", "x.cpp", 1, "never");
    // Zero means configured and off, which differs from kTraceNotConfigured.
    EXPECT_EQ(GetTraceWord(), 0);
    EXPECT_EQ(Lines(), "");
}

namespace
{
// Answers every step point with the given byte.
void Answer(int socket, unsigned char reply, int count)
{
    char buffer[1000];
    for (int i = 0; i < count; ++i)
    {
        // A closed or failed socket ends the loop early, so the thread running it can still be
        // joined.
        if (::recv(socket, buffer, sizeof buffer, 0) <= 0)
        {
            return;
        }
        ::send(socket, &reply, 1, MSG_NOSIGNAL);
    }
}
} // namespace

TEST(StepPoint, AcknowledgedStepsGoOnAndAnyOtherReplyClosesTheSocket)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    StepPointContext context{pair[0], "host:"};
    std::thread host(
        [&]
        {
            char buffer[1000];
            const ssize_t n = ::recv(pair[1], buffer, sizeof buffer, 0);
            // The prefix has 5 characters, the step name 26, and the terminator is sent too: 32
            // bytes.
            EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)),
                      std::string("host:GetConnectionLock_SQLFetch\0", 32));
            const unsigned char ok = 0;
            ::send(pair[1], &ok, 1, MSG_NOSIGNAL);
            // Only a zero byte acknowledges a step; the 7 makes the second call close its socket
            // and store -1.
            Answer(pair[1], 7, 1);
        });
    trace_step_point(&context, "GetConnectionLock_SQLFetch");
    EXPECT_EQ(context.socket, pair[0]);
    trace_step_point(&context, "FreeConnectionLock_SQLFetch");
    EXPECT_EQ(context.socket, -1);
    trace_step_point(&context, "SetCancelable_SQLFetch"); // sends nothing
    // The thread still uses pair[1], so it has to finish before that end is closed.
    host.join();
    ::close(pair[1]);
    trace_step_point(nullptr, "ignored");
}

TEST(StepPoint, AClosedPeerNeverRaisesSigpipe)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ::close(pair[1]);
    const auto previous = std::signal(SIGPIPE, SIG_DFL); // a raised SIGPIPE would end the test
    StepPointContext context{pair[0], ""};
    trace_step_point(&context, "GetConnectionLock_SQLExecute");
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(context.socket, -1);
    EXPECT_EQ(sock_send(-1, "x", 1), -1);
}
