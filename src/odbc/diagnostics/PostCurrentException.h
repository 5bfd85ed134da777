// The last step of every handle method's frame: the failure in flight becomes one record.
#pragma once

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::ODBC
{
class DiagManager;

// Only inside a catch block: posts the exception in flight (an ErrorException as it is, memory
// exhaustion as "MemAllocErr", anything else as "GenErr1" with its text) and logs it. A failure
// while posting or logging is itself only logged.
void PostCurrentException(DiagManager& diagnostics, Support::ILogger* log, const char* cls, const char* fn);

// Only inside a catch block: whether the exception in flight is an ErrorException.
bool IsCurrentErrorException();
} // namespace Orvane::ODBC
