// Threads for security steps that may wait on a KDC for as long as the Kerberos library's own
// timeouts allow, so that nobody waits for them. A worker still waiting when the process exits
// is cancelled at its next wait, before the Kerberos library's own clean-up runs: a worker that
// woke inside a finalised library would end the process with an assertion.
#pragma once

#include <cstddef>
#include <functional>

namespace Orvane::Support
{
// Runs work on a new thread of its own; throws std::system_error when no thread can be made.
void StartSecurityWorker(std::function<void()> work);
// The workers that have not ended yet.
std::size_t RunningSecurityWorkers();
} // namespace Orvane::Support
