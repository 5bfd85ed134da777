// What every Kerberos credential class writes on entry and before a failure: the trace line and
// the logger's entrance line (namespace "Orvane::Support"), and the error line with the GSSAPI
// status text that precedes each throw.
#pragma once

#include "support/exceptions/SupportException.h"
#include "support/trace/TraceMacros.h"

#include <string>

namespace Orvane::Support
{
class ILogger;

namespace SecurityLog
{
inline constexpr const char* kNamespace = "Orvane::Support";

// The logger's entrance line when its level is trace; never throws.
void Entrance(ILogger* logger, const char* cls, const char* fn) noexcept;
void Error(ILogger* logger, const char* cls, const char* fn, const char* format,
           const std::string& text) noexcept;
void Info(ILogger* logger, const char* cls, const char* fn, const char* message) noexcept;
void Debug(ILogger* logger, const char* cls, const char* fn, const char* format,
           unsigned long long size) noexcept;

// The exception of a failed step: the code's key with the status text as its parameter.
SupportException Failure(SupportErrorType code, const std::string& text);
} // namespace SecurityLog
} // namespace Orvane::Support

#define ORVANE_SECURITY_ENTRY(logger, cls, fn)                                                               \
    do                                                                                                       \
    {                                                                                                        \
        ORVANE_TRACE_ENTRY();                                                                                \
        ::Orvane::Support::SecurityLog::Entrance((logger), (cls), (fn));                                     \
    } while (false)

// Logs (error) and traces (level 1) the formatted line, then throws the code's exception with the
// text as its parameter.
#define ORVANE_SECURITY_FAIL(logger, cls, fn, code, format, text)                                            \
    do                                                                                                       \
    {                                                                                                        \
        const std::string orvaneFailureText_ = (text);                                                       \
        ::Orvane::Support::SecurityLog::Error((logger), (cls), (fn), (format), orvaneFailureText_);          \
        ORVANE_TRACE_ERROR(format, orvaneFailureText_.c_str());                                              \
        ORVANE_THROW(::Orvane::Support::SecurityLog::Failure((code), orvaneFailureText_));                   \
    } while (false)
