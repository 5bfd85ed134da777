// The DSI object behind an ODBC connection handle. DSIConnection is its base implementation.
#pragma once

#include "dsi/ConnSettingMaps.h"
#include "dsi/DSIPropertyMap.h"
#include "dsi/IDSIObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvane::Support
{
class ILogger;
class ISqlToCBulkConverterFactory;
} // namespace Orvane::Support

namespace Orvane::DSI
{
class IEnvironment;
class IStatement;
class ITransactionStateListener;

class IConnection : public IDSIObject
{
public:
    virtual void BeginTransaction() = 0;
    // Empties the target, then clones every property into it.
    virtual void CloneProperties(DSIPropertyMap& target) const = 0;
    virtual void Commit() = 0;
    virtual void Connect(const ConnSettingRequestMap& settings) = 0;
    // The caller owns the statement.
    virtual std::unique_ptr<IStatement> CreateStatement() = 0;
    virtual void Disconnect() = 0;
    // Driver-custom connection attributes (those the ODBC layer does not map to a property).
    virtual const Support::AttributeData* GetCustomProperty(std::int32_t key) = 0;
    virtual Support::AttributeType GetCustomPropertyType(std::int32_t key) = 0;
    // The "DSN" setting of the last settings stored; empty when there was none.
    virtual const Support::orvane_wstring& GetDataSourceName() = 0;
    // The "LOCALE" setting of the last settings stored, else the driver locale.
    virtual const std::string& GetLocale() = 0;
    virtual Support::ILogger* GetLog() = 0;
    virtual IEnvironment* GetParentEnvironment() = 0;
    // Still owned by the connection; an id it does not hold throws DSIException
    // "DSIConnPropNotFound".
    virtual const Support::AttributeData* GetProperty(std::int32_t id) const = 0;
    // The connection's bulk converter factory, made on the first call and kept.
    virtual Support::ISqlToCBulkConverterFactory& GetSqlToCBulkConverterFactory() = 0;
    virtual bool IsCustomProperty(std::int32_t key) = 0;
    // True for settings whose values never reach a log.
    virtual bool IsSensitiveSetting(const Support::orvane_wstring& name) = 0;
    // Shows the connection dialog for the missing settings, editing the settings; false when the
    // user cancelled.
    virtual bool PromptDialog(ConnSettingResponseMap& missing, ConnSettingRequestMap& settings, void* parentWindow,
                              bool requiredOnly) = 0;
    virtual void RegisterTransactionStateListener(ITransactionStateListener* listener) = 0;
    // Back to the default properties, then the driver's own (SQL_ATTR_RESET_CONNECTION).
    virtual void Reset() = 0;
    virtual void Rollback() = 0;
    virtual void SetCustomProperty(std::int32_t key, std::unique_ptr<Support::AttributeData> value) = 0;
    // Takes ownership.
    virtual void SetProperty(std::int32_t id, std::unique_ptr<Support::AttributeData> value) = 0;
    virtual void ToNativeSQL(const Support::orvane_wstring& in, Support::orvane_wstring& out) = 0;
    // Adds to missing every setting the connection still needs.
    virtual void UpdateConnectionSettings(const ConnSettingRequestMap& in, ConnSettingResponseMap& missing) = 0;
    virtual void Cancel() = 0;
    virtual void ClearCancel() = 0;
    // Called by Reset after the defaults are back.
    virtual void ReapplyDriverProperties() = 0;
    virtual bool IsValidCatalog(const Support::orvane_wstring& catalog) = 0;
};
} // namespace Orvane::DSI
