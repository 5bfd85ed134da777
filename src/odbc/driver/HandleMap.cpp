#include "odbc/driver/HandleMap.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "support/trace/TraceMacros.h"

#include <limits>

namespace Orvane::ODBC
{
void* ToSqlHandle(HandleValue value) noexcept
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
}

HandleValue ToHandleValue(const void* handle) noexcept
{
    const auto bits = reinterpret_cast<std::uintptr_t>(handle);
    return bits > std::numeric_limits<HandleValue>::max() ? 0 : static_cast<HandleValue>(bits);
}

HandleValue HandleGenerator::Allocate()
{
    Support::CriticalSectionLock lock(m_lock);
    if (!m_released.empty())
    {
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
