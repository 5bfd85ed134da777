/*
 * Reports step points over a socket that the host lends to the calling thread, and holds that
 * thread until the peer answers or the exchange fails. LookUpStepKey fetches the host's
 * thread-specific key, GetCurrentStepPointContext reads the thread's context through it, and
 * trace_step_point does one send and one receive. The key is shared by all threads through two
 * atomics, while the socket stays in the host's context. The socket helpers turn failures into the
 * codes of getSockErr and write trace lines.
 */
#include "support/trace/StepPoint.h"

#include "support/trace/Trace.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Orvane::Support
{
namespace
{
constexpr std::size_t kStepMessageSize = 1000;

struct StepKey
{
    // Kept apart from the key because pthread_key_t has no value reserved for "no key".
    std::atomic<bool> present{false};
    std::atomic<pthread_key_t> key{0};
};

StepKey& TheStepKey() noexcept
{
    static StepKey stepKey;
    return stepKey;
}

// Drops the flag bits so that thresholds see the level alone. Before configuration it gives 255,
// which passes each threshold here, so the first trace call is reached and configures the
// facility.
int LevelByte() noexcept
{
    return GetTraceWord() & 0xFF;
}
} // namespace

void LookUpStepKey() noexcept
{
    StepKey& stepKey = TheStepKey();
    void* symbol = ::dlsym(RTLD_DEFAULT, "Orvane_GetStepKey");
    if (symbol == nullptr)
    {
        stepKey.present.store(false);
        return;
    }
    const auto getKey = reinterpret_cast<GetStepKeyFunction>(symbol);
    // The key is stored before the flag, so a thread that sees the flag set also finds this key.
    stepKey.key.store(getKey());
    stepKey.present.store(true);
}

void ClearStepKey() noexcept
{
    TheStepKey().present.store(false);
}

StepPointContext* GetCurrentStepPointContext() noexcept
{
    StepKey& stepKey = TheStepKey();
    if (!stepKey.present.load())
    {
        return nullptr;
    }
    return static_cast<StepPointContext*>(::pthread_getspecific(stepKey.key.load()));
}

void trace_step_point(StepPointContext* context, const char* stepName) noexcept
{
    if (context == nullptr || context->socket == -1)
    {
        return;
    }
    // A prefix and name that do not fit are cut; the message always ends in its NUL.
    char message[kStepMessageSize];
    std::size_t length = 0;
    for (const char* part : {context->prefix, stepName})
    {
        // Stops at 999 characters, which leaves the last byte for the NUL; a null part adds
        // nothing.
        for (const char* p = part; p != nullptr && *p != '\0' && length + 1 < kStepMessageSize; ++p)
        {
            message[length++] = *p;
        }
    }
    message[length++] = '\0';

    bool acknowledged = false;
    if (sock_send(context->socket, message, length) >= 0)
    {
        unsigned char reply = 0xFF;
        // A closed connection (0 bytes) or a receive error counts as a refusal, just like a
        // non-zero byte.
        acknowledged = sock_recv(context->socket, &reply, 1) == 1 && reply == 0;
    }
    if (!acknowledged)
    {
        sock_close(context->socket);
        context->socket = -1;
    }
}

std::int64_t sock_send(std::int32_t socket, const void* data, std::size_t length) noexcept
{
    ssize_t result = 0;
    for (;;)
    {
        errno = 0;
        result = ::send(socket, data, length, MSG_NOSIGNAL);
        if (result >= 0 || errno != EINTR)
        {
            break;
        }
    }
    if (result < 0)
    {
        const int error = errno;
        if (LevelByte() != 0)
        {
            trace_printf(1, "sock_send", __FILE__, __LINE__, "[%d]: %d", static_cast<int>(length), error);
        }
        // Tracing may have changed errno, and getSockErr chooses its code from it.
        errno = error;
        result = getSockErr();
    }
    if (LevelByte() > 1)
    {
        // The blank at the end of the format makes trace_vprintf append the name of errno.
        sock_trace_printf(2, "sock_send", __FILE__, __LINE__, "< skt=%d size=%d > %d ", socket,
                          static_cast<int>(length), static_cast<int>(result));
    }
    return result;
}

std::int64_t sock_recv(std::int32_t socket, void* buffer, std::size_t size) noexcept
{
    ssize_t result = 0;
    for (;;)
    {
        errno = 0;
        result = ::recv(socket, buffer, size, 0);
        if (result >= 0 || errno != EINTR)
        {
            break;
        }
    }
    if (result < 0)
    {
        result = getSockErr();
    }
    if (LevelByte() > 1)
    {
        sock_trace_printf(2, "sock_recv", __FILE__, __LINE__, "< skt=%d size=%d > %d ", socket,
                          static_cast<int>(size), static_cast<int>(result));
    }
    return result;
}

int getSockErr() noexcept
{
    const int error = errno;
    if (LevelByte() > 3)
    {
        trace_printf(4, "getSockErr", __FILE__, __LINE__, "err = %d", error);
    }
    if (error == EAGAIN || error == EWOULDBLOCK)
    {
        return -2;
    }
    return error != 0 ? -1 : 0;
}

void sock_close(std::int32_t socket) noexcept
{
    if (socket != -1)
    {
        ::close(socket);
    }
}

void sock_trace_printf(std::int32_t level, const char* functionName, const char* sourceFile, int line,
                       const char* format, ...) noexcept
{
    // The unconfigured value 255 would pass the level test below, so the real word has to be read
    // first.
    if ((GetTraceWord() & 0xFF) == kTraceNotConfigured)
    {
        trace_init();
    }
    if (GetTraceWord() < level)
    {
        return;
    }
    va_list args;
    va_start(args, format);
    trace_vprintf(level, functionName, sourceFile, line, format, args);
    va_end(args);
}
} // namespace Orvane::Support
