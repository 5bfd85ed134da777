/*
 * Rethrows the exception in flight so that its handlers can sort it by type, then logs its text as
 * an error; with no logger, or one below error level, it returns at once and traces nothing.
 */
#include "support/logging/LogCurrentException.h"

#include "support/exceptions/ErrorException.h"
#include "support/logging/ILogger.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::Support
{
void LogCurrentException(ILogger* logger, const char* ns, const char* cls, const char* fn)
{
    if (logger == nullptr || logger->GetLogLevel() < kLogLevelError)
    {
        return;
    }
    try
    {
        // Outside a catch block this would end the process through std::terminate.
        throw;
    }
    catch (ErrorException& exception)
    {
        ORVANE_TRACE_CAUGHT(exception);
        logger->LogError(ns, cls, fn, exception);
    }
    catch (...)
    {
        const std::string text =
            ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsUTF8();
        ORVANE_TRACE_ERROR("%s", text.c_str());
        logger->LogError(ns, cls, fn, "%s", text.c_str());
    }
}
} // namespace Orvane::Support
