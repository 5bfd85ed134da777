// The DSI object behind an ODBC statement handle. DSIStatement is its base implementation.
#pragma once

#include "dsi/DSIPropertyMap.h"
#include "dsi/IDSIObject.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::DSI
{
class IConnection;
class IDataEngine;

class IStatement : public IDSIObject
{
public:
    virtual void CloneProperties(DSIPropertyMap& target) const = 0;
    // The caller owns the data engine.
    virtual std::unique_ptr<IDataEngine> CreateDataEngine() = 0;
    virtual const Support::AttributeData* GetCustomProperty(std::int32_t key) = 0;
    virtual Support::AttributeType GetCustomPropertyType(std::int32_t key) = 0;
    // The connection's log.
    virtual Support::ILogger* GetLog() = 0;
    // The nearest allowed value for an unsupported one (the caller owns it), or null when there is
    // none to offer.
    virtual std::unique_ptr<Support::AttributeData> GetNewSimilarValue(std::int32_t id,
                                                                       const Support::AttributeData& requested) = 0;
    virtual IConnection* GetParentConnection() = 0;
    // Still owned by the statement; an id it does not hold throws DSIException "DSIStmtPropNotFound".
    virtual const Support::AttributeData* GetProperty(std::int32_t id) const = 0;
    virtual bool IsCustomProperty(std::int32_t key) = 0;
    // Whether the value lies within the property's limits.
    virtual bool IsValueSupported(std::int32_t id, const Support::AttributeData& value) = 0;
    virtual void SetCursorName(const Support::orvane_wstring& name) = 0;
    virtual void SetCustomProperty(std::int32_t key, std::unique_ptr<Support::AttributeData> value) = 0;
    // Takes ownership; no checks.
    virtual void SetProperty(std::int32_t id, std::unique_ptr<Support::AttributeData> value) = 0;
    virtual void Cancel() = 0;
    virtual void ClearCancel() = 0;
};
} // namespace Orvane::DSI
