/*
 * Keeps an environment's properties as shared read-only values, filled from the table's defaults
 * at construction. A reader gets a shared pointer, so its value lives on when another thread
 * replaces the property. Message source and log come from the parent driver, which is not owned
 * and must outlive the environment.
 */
#include "dsi/DSIEnvironment.h"

#include "dsi/DSIException.h"
#include "dsi/DSIPropertyMap.h"
#include "dsi/IConnection.h"
#include "dsi/IDriver.h"
#include "support/OdbcTypes.h"
#include "support/exceptions/IMessageSource.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DSI
{
using namespace Support;

namespace
{
constexpr DSIPropertyDefault kEnvPropertyDefaults[] = {
#define ORVANE_DSI_ENV_PROPERTY(id, name, kind, number, text, infoType, attribute) {id, kind, number, text},
#include "dsi/DSIEnvProperties.inc"
#undef ORVANE_DSI_ENV_PROPERTY
};
} // namespace

DSIEnvironment::DSIEnvironment(IDriver* driver) : m_driver(driver)
{
    // Output NTS also passes through SetProperty here, but its slot is still empty, so the default
    // is stored without the check that later calls meet.
    for (const DSIPropertyDefault& row : kEnvPropertyDefaults)
    {
        SetProperty(row.id, MakeDefaultPropertyValue(row));
    }
}

DSIEnvironment::~DSIEnvironment() = default;

std::unique_ptr<IConnection> DSIEnvironment::CreateConnection(OrvaneCredentials&)
{
    ORVANE_THROW(DSIException(orvane_wstring("FuncNotSupported")));
}

std::shared_ptr<IMessageSource> DSIEnvironment::GetMessageSource()
{
    return m_driver->GetMessageSource();
}

ILogger* DSIEnvironment::GetLog()
{
    return m_driver->GetDriverLog();
}

std::shared_ptr<const AttributeData> DSIEnvironment::GetProperty(std::int32_t id)
{
    {
        // The lock covers the lookup and the copy of the shared pointer; the exception for an
        // unknown id is thrown after its release.
        CriticalSectionLock lock(m_propertyLock);
        if (const auto found = m_properties.find(id); found != m_properties.end())
        {
            return found->second;
        }
    }
    ThrowPropertyNotFound("DSIEnvPropNotFound", id);
}

void DSIEnvironment::SetProperty(std::int32_t id, std::unique_ptr<AttributeData> value)
{
    // Declared outside the locked scope so that, if this was the last reference, the old value is
    // destroyed after the lock is released.
    std::shared_ptr<const AttributeData> replaced;
    {
        CriticalSectionLock lock(m_propertyLock);
        std::shared_ptr<const AttributeData>& slot = m_properties[id];
        if (slot != nullptr && id == kEnvOutputNts)
        {
            // Texts are always NUL-terminated: true is kept as it is, false cannot be had.
            if (IsNonZero(*value))
            {
                return;
            }
            ORVANE_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, DSI_ERROR,
                                        orvane_wstring("EnvAttrOutputNtsNotSupported")));
        }
        replaced = std::move(slot);
        slot = std::move(value);
    }
}
} // namespace Orvane::DSI
