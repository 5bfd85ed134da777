// The object behind a descriptor handle: its diagnostics, its lock, and whether the application
// allocated it. The four implicit descriptors of a statement and the explicit application
// descriptors of a connection are of this class; their fields and records grow on it.
#pragma once

#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/HandleMap.h"

#include <memory>

namespace Orvane::DSI
{
class IMessageSource;
}

namespace Orvane::ODBC
{
class Connection;

enum class DescriptorKind
{
    kImplementationParameter, // IPD
    kImplementationRow,       // IRD
    kApplicationParameter,    // APD
    kApplicationRow,          // ARD
    kExplicitApplication,     // allocated with SQLAllocHandle
};

class Descriptor
{
public:
    Descriptor(HandleValue handle, DescriptorKind kind, std::shared_ptr<DSI::IMessageSource> messageSource,
               Connection& connection);
    virtual ~Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    HandleValue GetHandle() const noexcept { return m_handle; }
    DescriptorKind GetKind() const noexcept { return m_kind; }
    bool IsExplicit() const noexcept { return m_kind == DescriptorKind::kExplicitApplication; }
    DiagManager& GetDiagManager() noexcept { return m_diagnostics; }
    Support::CriticalSection& GetLock() noexcept { return m_lock; }
    Connection& GetConnection() noexcept { return m_connection; }

private:
    const HandleValue m_handle;
    const DescriptorKind m_kind;
    Connection& m_connection;
    DiagManager m_diagnostics;
    Support::CriticalSection m_lock;
};
} // namespace Orvane::ODBC
