#include "support/platform/threading/ConditionEvent.h"

namespace Orvane::Support
{
void ConditionEvent::Wait()
{
    ++m_waiters;
    m_condition.wait(*this, [this] { return m_granted > 0; });
    --m_waiters;
    --m_granted;
}

void ConditionEvent::SignalOne()
{
    if (m_granted < m_waiters)
    {
        ++m_granted;
    }
    m_condition.notify_one();
}

void ConditionEvent::SignalAll()
{
    m_granted = m_waiters;
    m_condition.notify_all();
}
} // namespace Orvane::Support
