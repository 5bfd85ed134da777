// Where the message classes write their error and debug lines: the trace facility, and the
// registered driver's log when one is registered and its level admits the line.
#pragma once

namespace Orvane::DSI
{
void LogMessageError(const char* cls, const char* fn, const char* format, ...) noexcept
    __attribute__((format(printf, 3, 4)));
void LogMessageWarning(const char* cls, const char* fn, const char* format, ...) noexcept
    __attribute__((format(printf, 3, 4)));
void LogMessageDebug(const char* cls, const char* fn, const char* format, ...) noexcept
    __attribute__((format(printf, 3, 4)));
} // namespace Orvane::DSI
