/*
 * Sends each task through one atomic function pointer, which starts as the thread pool's poster
 * and can be exchanged while other threads post.
 */
#include "odbc/task/TaskPosting.h"

#include "dsi/SharedSingletonManager.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/task/ODBCTask.h"
#include "support/trace/TraceMacros.h"

#include <atomic>

namespace Orvane::ODBC
{
namespace
{
void PostToPool(ODBCTask& task)
{
    Support::ThreadPool* pool = DSI::SharedSingletonManager::GetThreadPool();
    if (pool == nullptr)
    {
        ORVANE_THROW(OdbcError(Support::DIAG_GENERAL_ERROR, "GenErr"));
    }
    pool->PostTask(&task);
}

std::atomic<TaskPoster> g_poster{&PostToPool};
} // namespace

void PostTask(ODBCTask& task)
{
    g_poster.load(std::memory_order_acquire)(task);
}

TaskPoster SetTaskPoster(TaskPoster poster) noexcept
{
    // Null puts the pool poster back, so the pointer PostTask calls is never null.
    return g_poster.exchange(poster == nullptr ? &PostToPool : poster, std::memory_order_acq_rel);
}
} // namespace Orvane::ODBC
