// The logging step of a catch-all block: logs (and, with tracing on, traces) the exception in
// flight. Only inside a catch block.
#pragma once

namespace Orvane::Support
{
class ILogger;

void LogCurrentException(ILogger* logger, const char* ns, const char* cls, const char* fn);
} // namespace Orvane::Support
