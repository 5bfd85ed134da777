/*
 * Creates a separate credential factory for each request and keeps a locked count of users, which
 * is bookkeeping only: reaching zero releases nothing here, and creating a factory does not change
 * it.
 */
#include "support/security/CredentialFactoryHolder.h"

#include "support/security/SecurityLog.h"

namespace Orvane::Support
{
std::unique_ptr<OrvaneCredentialFactory> CredentialFactoryHolder::CreateCredentialFactory(ILogger* logger)
{
    ORVANE_SECURITY_ENTRY(logger, "CredentialFactoryHolder", "CreateCredentialFactory");
    return std::make_unique<OrvaneCredentialFactory>(logger);
}

void CredentialFactoryHolder::AddUser()
{
    CriticalSectionLock lock(m_lock);
    ++m_userCount;
}

void CredentialFactoryHolder::RemoveUser()
{
    CriticalSectionLock lock(m_lock);
    --m_userCount;
}

std::int32_t CredentialFactoryHolder::GetUserCount()
{
    CriticalSectionLock lock(m_lock);
    return m_userCount;
}
} // namespace Orvane::Support
