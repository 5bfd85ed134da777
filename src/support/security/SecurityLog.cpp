/*
 * Passes trace, error, info and debug lines to a logger that may be null or set too low for them,
 * and builds the exception that ends a failed step. Whatever the logger throws is swallowed, so a
 * logging fault cannot replace the failure being reported.
 */
#include "support/security/SecurityLog.h"

#include "support/logging/ILogger.h"

namespace Orvane::Support::SecurityLog
{
void Entrance(ILogger* logger, const char* cls, const char* fn) noexcept
{
    try
    {
        // Strictly above debug, unlike the >= tests below: at debug level itself no entrance line
        // is written.
        if (logger != nullptr && logger->GetLogLevel() > kLogLevelDebug)
        {
            logger->LogFunctionEntrance(kNamespace, cls, fn);
        }
    }
    catch (...)
    {
        // Logging never fails its caller.
    }
}

void Error(ILogger* logger, const char* cls, const char* fn, const char* format,
           const std::string& text) noexcept
{
    try
    {
        if (logger != nullptr && logger->GetLogLevel() >= kLogLevelError)
        {
            logger->LogError(kNamespace, cls, fn, format, text.c_str());
        }
    }
    catch (...)
    {
    }
}

void Info(ILogger* logger, const char* cls, const char* fn, const char* message) noexcept
{
    try
    {
        if (logger != nullptr && logger->GetLogLevel() >= kLogLevelInfo)
        {
            // The message goes in as an argument, so a % in it is printed as it stands.
            logger->LogInfo(kNamespace, cls, fn, "%s", message);
        }
    }
    catch (...)
    {
    }
}

void Debug(ILogger* logger, const char* cls, const char* fn, const char* format,
           unsigned long long size) noexcept
{
    try
    {
        if (logger != nullptr && logger->GetLogLevel() >= kLogLevelDebug)
        {
            logger->LogDebug(kNamespace, cls, fn, format, size);
        }
    }
    catch (...)
    {
    }
}

// Only builds the exception; ORVANE_SECURITY_FAIL throws it after logging and tracing the same
// text.
SupportException Failure(SupportErrorType code, const std::string& text)
{
    return SupportException(SupportError(code), MessageParameters{orvane_wstring::FromUTF8(text)});
}
} // namespace Orvane::Support::SecurityLog
