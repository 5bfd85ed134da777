// Hands a started task to the process-wide thread pool. A post that fails (no worker could be
// started) leaves nothing queued and throws, so the task never runs later.
#pragma once

namespace Orvane::ODBC
{
class ODBCTask;

using TaskPoster = void (*)(ODBCTask& task);

void PostTask(ODBCTask& task);

// Replaces how tasks are posted (tests that make the post fail); returns the one before.
TaskPoster SetTaskPoster(TaskPoster poster) noexcept;
} // namespace Orvane::ODBC
