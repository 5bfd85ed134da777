/*
 * Hands out one process-wide logger, built on the first call.
 */
#include "support/logging/NullLogger.h"

namespace Orvane::Support
{
NullLogger& NullLogger::Instance()
{
    static NullLogger logger;
    return logger;
}
} // namespace Orvane::Support
