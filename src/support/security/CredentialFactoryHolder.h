// The process-wide source of Kerberos credential factories, created by the start-up; the ODBC
// driver object counts itself as one of its users.
#pragma once

#include "support/platform/threading/CriticalSection.h"
#include "support/security/OrvaneCredentialFactory.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class ILogger;

class CredentialFactoryHolder
{
public:
    CredentialFactoryHolder() = default;
    CredentialFactoryHolder(const CredentialFactoryHolder&) = delete;
    CredentialFactoryHolder& operator=(const CredentialFactoryHolder&) = delete;

    // A new factory that logs to the logger (not owned; it must outlive the factory).
    std::unique_ptr<OrvaneCredentialFactory> CreateCredentialFactory(ILogger* logger);

    void AddUser();
    void RemoveUser();
    std::int32_t GetUserCount();

private:
    CriticalSection m_lock;
    std::int32_t m_userCount = 0;
};
} // namespace Orvane::Support
