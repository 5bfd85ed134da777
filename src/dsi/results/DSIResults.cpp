/*
 * Owns the results and walks them forward; stepping past the last one leaves the position at the
 * end, where GetCurrentResult gives null.
 */
#include "dsi/results/DSIResults.h"

namespace Orvane::DSI
{
void DSIResults::AddResult(std::unique_ptr<IResult> result)
{
    m_results.push_back(std::move(result));
}

void DSIResults::RemoveAll()
{
    m_results.clear();
    m_current = 0;
}

IResult* DSIResults::GetCurrentResult()
{
    return m_current < m_results.size() ? m_results[m_current].get() : nullptr;
}

bool DSIResults::MoveToNextResult()
{
    // Already past the end: the position stays put, so a result added later becomes current.
    if (m_current >= m_results.size())
    {
        return false;
    }
    ++m_current;
    return m_current < m_results.size();
}
} // namespace Orvane::DSI
