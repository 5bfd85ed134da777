// Base of the DSI object behind an ODBC connection handle: the 170 connection properties (defaults
// from DSIConnProperties.inc), the settings given at connect time with the data-source name and
// locale read from them, the listeners the ODBC layer registers, and the static helpers with which
// a driver reads its settings and reports the missing ones. A concrete driver derives from it.
#pragma once

#include "dsi/DSIConnProperties.h"
#include "dsi/IConnection.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace Orvane::DSI
{
class DSIConnection : public IConnection
{
public:
    // The environment and its driver must outlive the connection (kConnDriverName and kConnDriverVer
    // are copies of the driver's name and version).
    explicit DSIConnection(IEnvironment* environment);
    ~DSIConnection() override;

    std::shared_ptr<IMessageSource> GetMessageSource() override;
    Support::IDiagnosticSink* GetWarningListener() override { return m_warningListener; }
    void SetWarningListener(Support::IDiagnosticSink* listener) override { m_warningListener = listener; }

    // "FuncNotSupported".
    void BeginTransaction() override;
    void CloneProperties(DSIPropertyMap& target) const override;
    void Commit() override;
    // "CustomPropNotFound" with the key.
    const Support::AttributeData* GetCustomProperty(std::int32_t key) override;
    Support::AttributeType GetCustomPropertyType(std::int32_t key) override;
    const Support::orvane_wstring& GetDataSourceName() override;
    // Only a valid locale name (letters, digits, '-') is taken from the settings; otherwise the
    // DriverLocale setting when it is one, else "en-US".
    const std::string& GetLocale() override;
    Support::ILogger* GetLog() override;
    IEnvironment* GetParentEnvironment() override { return m_environment; }
    const Support::AttributeData* GetProperty(std::int32_t id) const override;
    // The proven bulk converters (ProvenSqlToCBulkConverterFactory): none for the other pairs,
    // which stay on the row path. Safe from several statements of the connection at once.
    Support::ISqlToCBulkConverterFactory& GetSqlToCBulkConverterFactory() override;
    bool IsCustomProperty(std::int32_t) override { return false; }
    // UID, and, ignoring case, any name ending in PWD or PASSWORD (PWD, ENCRYPTEDPWD, PASSWORD...),
    // and the names the driver added.
    bool IsSensitiveSetting(const Support::orvane_wstring& name) override;
    void RegisterTransactionStateListener(ITransactionStateListener* listener) override;
    void Reset() override;
    void Rollback() override;
    // Deletes the value, then "CustomPropNotFound" with the key.
    void SetCustomProperty(std::int32_t key, std::unique_ptr<Support::AttributeData> value) override;
    // A current catalog (kConnCurrentCatalog) that IsValidCatalog refuses throws InvalidCatalogException
    // "InvalidCurrentCatalog" with the catalog, except during Reset.
    void SetProperty(std::int32_t id, std::unique_ptr<Support::AttributeData> value) override;
    void ToNativeSQL(const Support::orvane_wstring& in, Support::orvane_wstring& out) override;
    void Cancel() override {}
    void ClearCancel() override {}
    bool IsValidCatalog(const Support::orvane_wstring&) override { return true; }

    // True and value set when the name is present (case-insensitive); the value is not copied.
    static bool GetOptionalSetting(const Support::orvane_wstring& name, const ConnSettingRequestMap& settings,
                                   const Support::Variant*& value);
    // The value, or "DSIReqSettingNotFound" (28000) with the name.
    static const Support::Variant& GetRequiredSetting(const Support::orvane_wstring& name,
                                                      const ConnSettingRequestMap& settings);
    // Add a required (optional) entry with the single value "?" to missing when the name is absent
    // from in or, with acceptsEmpty false, present with an empty text.
    static void VerifyRequiredSetting(const Support::orvane_wstring& name, const ConnSettingRequestMap& in,
                                      ConnSettingResponseMap& missing, bool acceptsEmpty);
    static void VerifyOptionalSetting(const Support::orvane_wstring& name, const ConnSettingRequestMap& in,
                                      ConnSettingResponseMap& missing, bool acceptsEmpty);
    [[noreturn]] static void ThrowRequiredSettingNotFound(const Support::orvane_wstring& name);

protected:
    // The concrete Connect stores its settings here; the data-source name and locale are read
    // from them again.
    void StoreConnectionSettings(const ConnSettingRequestMap& settings);
    const ConnSettingRequestMap& GetConnectionSettings() const { return m_settings; }
    ITransactionStateListener* GetTransactionStateListener() const { return m_transactionListener; }
    // A further setting whose value must never reach a log (compared ignoring case).
    void AddSensitiveSetting(const Support::orvane_wstring& name);

private:
    void SetDefaultPropertyValues();

    ConnSettingRequestMap m_settings;
    DSIPropertyMap m_properties;
    IEnvironment* m_environment;
    ITransactionStateListener* m_transactionListener = nullptr;
    std::string m_locale;
    bool m_localeResolved = false;
    Support::IDiagnosticSink* m_warningListener = nullptr;
    Support::orvane_wstring m_dataSourceName{std::string{}};
    bool m_dataSourceNameResolved = false;
    bool m_resetting = false;
    std::set<Support::orvane_wstring, CaseInsensitiveWLess> m_sensitiveSettings;
    std::once_flag m_bulkFactoryMade;
    std::unique_ptr<Support::ISqlToCBulkConverterFactory> m_bulkConverterFactory;
};

// Switch groups of catalog, schema and procedure properties of a connection at once.
namespace DSIPropertyUtilities
{
void SetCatalogSupport(IConnection& connection, bool supported);
void SetSchemaSupport(IConnection& connection, bool supported);
void SetStoredProcedureSupport(IConnection& connection, bool supported);
void SetDataSourceReadOnly(IConnection& connection);
// A non-empty schema term and a non-zero schema usage; false (logged) when either cannot be read.
bool HasSchemaSupport(IConnection& connection);
} // namespace DSIPropertyUtilities
} // namespace Orvane::DSI
