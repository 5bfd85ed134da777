#include "vazedez/base/QNAnswerDeadline.h"

#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"

#include <utility>

namespace Orvane::Vazedez
{
QNAnswerDeadline::QNAnswerDeadline(Clock::time_point at, Support::DiagState state, std::function<void()> abandoned)
    : m_limited(true), m_at(at), m_state(state), m_abandoned(std::move(abandoned))
{
}

bool QNAnswerDeadline::StillInTime()
{
    if (m_limited && !m_passed && Clock::now() >= m_at)
    {
        m_passed = true;
    }
    // Once the limit has passed, every Spend comes here again and stays false.
    m_unitsLeft = m_passed ? 0 : kUnitsPerClockRead;
    return !m_passed;
}

bool QNAnswerDeadline::Passed()
{
    return !StillInTime();
}

void QNAnswerDeadline::ThrowPassed()
{
    if (m_abandoned)
    {
        // Called once: a second reading of the same answer finds the exchange abandoned already.
        std::exchange(m_abandoned, nullptr)();
    }
    ORVANE_THROW(MakeVazedezError("QNAnswerReadTimedOut", {}, m_state));
}
} // namespace Orvane::Vazedez
