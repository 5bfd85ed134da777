#include "support/platform/SigpipeBlock.h"

#include <pthread.h>
#include <ctime>

namespace Orvane::Support
{
SigpipeBlock::SigpipeBlock() noexcept
{
    sigemptyset(&m_pipe);
    sigaddset(&m_pipe, SIGPIPE);
    m_active = pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old) == 0 && sigismember(&m_old, SIGPIPE) == 0;
}

SigpipeBlock::~SigpipeBlock()
{
    if (!m_active)
    {
        return;
    }
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1)
    {
        const timespec now{0, 0};
        while (sigtimedwait(&m_pipe, nullptr, &now) == SIGPIPE)
        {
        }
    }
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}
} // namespace Orvane::Support
