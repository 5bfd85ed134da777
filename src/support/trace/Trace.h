// The process-wide trace facility: a low-level diagnostic channel configured only by the
// environment variable "TR4CE" (a level, optional flag letters, optional ":" and output file).
// It never throws and allocates only for long lines.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace Orvane::Support
{
class ErrorException;

// Flag bits that letters in "TR4CE" add to the trace word.
inline constexpr std::int32_t kTraceFlagFlush = 0x100;   // f
inline constexpr std::int32_t kTraceFlagSeconds = 0x200; // s
inline constexpr std::int32_t kTraceFlagThread = 0x400;  // t
inline constexpr std::int32_t kTraceFlagNoFile = 0x800;  // n
inline constexpr std::int32_t kTraceFlagPid = 0x1000;    // p
inline constexpr std::int32_t kTraceNotConfigured = 255;

namespace TraceWordStore
{
// Initialised before any code runs (a constant), so that reading it needs no guard; written only
// by the configuration (Trace.cpp).
extern constinit std::atomic<std::int32_t> g_word;
} // namespace TraceWordStore

// The trace word: 255 until configured, then the level ORed with the flag bits, 0 when off.
// Callers test it before building any argument: level-1 lines need it non-zero, entry lines
// need it above 3. One relaxed load, inline: every export reads it.
inline std::int32_t GetTraceWord() noexcept
{
    return TraceWordStore::g_word.load(std::memory_order_relaxed);
}

void trace_init() noexcept;
void trace_vprintf(std::int32_t level, const char* functionName, const char* sourceFile, int line,
                   const char* format, va_list args) noexcept;
void trace_printf(std::int32_t level, const char* functionName, const char* sourceFile, int line,
                  const char* format, ...) noexcept __attribute__((format(printf, 5, 6)));
void trace_error_printf(const char* functionName, const char* sourceFile, int line, const char* format,
                        ...) noexcept __attribute__((format(printf, 4, 5)));
const char* trace_errno_name(int errorNumber) noexcept;

// Writes "Exception: " and the exception's unformatted text at level 1.
void TraceCaughtException(const char* functionName, const char* sourceFile, int line,
                          const ErrorException& exception) noexcept;

// Writes the reason to standard error, flushes every C stream and aborts the process.
[[noreturn]] void orvane_abort(const char* sourceFile, int line, const char* reason) noexcept;

// Drops the configuration so that the next line reads "TR4CE" again; closes a trace file.
// Only the unit tests call it: a running driver is configured once.
void trace_reset_for_tests() noexcept;

// The qualified function name ("Orvane::Support::Thread::Start") out of a compiler's full
// signature text, for the trace lines of throwers and entry points.
const char* trace_function_name(const char* prettyFunction, char* buffer, std::size_t size) noexcept;
} // namespace Orvane::Support
