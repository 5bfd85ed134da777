#include "dsi/DSIEnvironment.h"

#include "dsi/DSIException.h"
#include "dsi/DSIPropertyMap.h"
#include "dsi/IDriver.h"
#include "support/exceptions/IMessageSource.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DSI
{
using namespace Support;

DSIEnvironment::DSIEnvironment(IDriver* driver) : m_driver(driver)
{
    SetProperty(kEnvOutputNts, MakeNewUInt32AttributeData(1));
    SetProperty(kEnvMaxDriverConnections, MakeNewUInt16AttributeData(0));
    SetProperty(kEnvOdbcVersion, MakeNewInt32AttributeData(3));
    SetProperty(kEnvApplicationKey, MakeNewWStringAttributeData(orvane_wstring(u"")));
    SetProperty(kEnvPrivateDriverLocation, MakeNewWStringAttributeData(orvane_wstring(u"")));
}

DSIEnvironment::~DSIEnvironment() = default;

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
