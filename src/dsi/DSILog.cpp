/*
 * Passes an entrance line on to the logger only if one is given and its level asks for it.
 */
#include "dsi/DSILog.h"

#include "support/logging/ILogger.h"

namespace Orvane::DSI
{
void LogEntrance(Support::ILogger* logger, const char* cls, const char* fn) noexcept
{
    try
    {
        // The comparison is strict: a logger set exactly to debug writes nothing.
        if (logger != nullptr && logger->GetLogLevel() > Support::kLogLevelDebug)
        {
            logger->LogFunctionEntrance(kDsiNamespace, cls, fn);
        }
    }
    catch (...)
    {
        // Logging never fails its caller.
    }
}
} // namespace Orvane::DSI
