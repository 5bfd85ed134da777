// The entry lines of the DSI layer's public operations: the trace facility's "Entering function"
// line at level 4 and above, and the logger's entrance line at trace level.
#pragma once

#include "support/trace/TraceMacros.h"

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::DSI
{
inline constexpr const char* kDsiNamespace = "Orvane::DSI";

// The logger's entrance line (namespace "Orvane::DSI") when its level is above debug; never throws.
void LogEntrance(Support::ILogger* logger, const char* cls, const char* fn) noexcept;
} // namespace Orvane::DSI

#define ORVANE_DSI_ENTRY(logger, cls, fn)                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        ORVANE_TRACE_ENTRY();                                                                                \
        ::Orvane::DSI::LogEntrance((logger), (cls), (fn));                                                   \
    } while (false)
