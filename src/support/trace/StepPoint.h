// Step points: an external test harness can lend each thread a connected socket and so follow
// and pace the locking of the ODBC layer. The host keeps each thread's context under a
// thread-specific key that its optional export "Orvane_GetStepKey" hands to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <pthread.h>

namespace Orvane::Support
{
// One thread's step-point context, owned by the host.
struct StepPointContext
{
    std::int32_t socket = -1; // -1 once closed
    const char* prefix = "";  // NUL-terminated, put in front of every step name
};

// The signature of the host export "Orvane_GetStepKey".
using GetStepKeyFunction = pthread_key_t (*)();

// Looks the host export up in the whole process; remembers the key it gives (or none).
void LookUpStepKey() noexcept;
// Forgets the key again (process shutdown).
void ClearStepKey() noexcept;
// The calling thread's context under the host's key, or null.
StepPointContext* GetCurrentStepPointContext() noexcept;

// Sends the prefix and the step name with its NUL and waits for a one-byte 0 reply; any other
// outcome closes the socket so that later step points of the thread do nothing.
void trace_step_point(StepPointContext* context, const char* stepName) noexcept;

// Socket helpers: never raise SIGPIPE; an interrupted call is retried.
std::int64_t sock_send(std::int32_t socket, const void* data, std::size_t length) noexcept;
std::int64_t sock_recv(std::int32_t socket, void* buffer, std::size_t size) noexcept;
// 0 when the last socket call did not fail, -2 when it would block, -1 otherwise.
int getSockErr() noexcept;
void sock_close(std::int32_t socket) noexcept;
void sock_trace_printf(std::int32_t level, const char* functionName, const char* sourceFile, int line,
                       const char* format, ...) noexcept __attribute__((format(printf, 5, 6)));
} // namespace Orvane::Support
