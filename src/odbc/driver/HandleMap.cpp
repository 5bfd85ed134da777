/*
 * Hands out 32-bit handle values under one lock, reusing released ones before it counts on to a
 * fresh one.
 */
#include "odbc/driver/HandleMap.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "support/trace/TraceMacros.h"

#include <limits>

namespace Orvane::ODBC
{
HandleValue HandleGenerator::Allocate()
{
    Support::CriticalSectionLock lock(m_lock);
    if (!m_released.empty())
    {
        // Taken from the front while Release appends at the back, so a value just given back is
        // reused last.
        const HandleValue value = m_released.front();
        m_released.pop_front();
        return value;
    }
    const HandleValue value = m_next;
    if (value != 0)
    {
        ++m_next; // wraps to 0 after the last value, and stays there
    }
    return value;
}

void HandleGenerator::Release(HandleValue value)
{
    Support::CriticalSectionLock lock(m_lock);
    m_released.push_back(value);
}

void ThrowTooManyHandles()
{
    ORVANE_THROW(OdbcError(Support::DIAG_HANDLE_LIMIT_EXCEEDED, "TooManyHandles"));
}
} // namespace Orvane::ODBC
