// Base of the DSI object behind an ODBC statement handle: the statement properties and the limits
// that decide whether an attribute value is taken as it is or replaced by the nearest allowed one.
// A concrete driver derives from it and supplies CreateDataEngine.
#pragma once

#include "dsi/DSIStmtProperties.h"
#include "dsi/IStatement.h"

namespace Orvane::DSI
{
class DSIStatement : public IStatement
{
public:
    // With setDefaults the default properties are stored.
    explicit DSIStatement(IConnection* connection, bool setDefaults = true);
    ~DSIStatement() override;

    std::shared_ptr<IMessageSource> GetMessageSource() override;
    Support::IDiagnosticSink* GetWarningListener() override { return m_warningListener; }
    void SetWarningListener(Support::IDiagnosticSink* listener) override { m_warningListener = listener; }

    void CloneProperties(DSIPropertyMap& target) const override;
    // "CustomPropNotFound" with the key.
    const Support::AttributeData* GetCustomProperty(std::int32_t key) override;
    Support::AttributeType GetCustomPropertyType(std::int32_t key) override;
    Support::ILogger* GetLog() override;
    // Null when the limits leave no other value (equal maximum and minimum, or the value within
    // them); an id without limits throws "DSIStmtPropLimitNotFound".
    std::unique_ptr<Support::AttributeData> GetNewSimilarValue(std::int32_t id,
                                                               const Support::AttributeData& requested) override;
    IConnection* GetParentConnection() override { return m_connection; }
    const Support::AttributeData* GetProperty(std::int32_t id) const override;
    bool IsCustomProperty(std::int32_t) override { return false; }
    // Retrieve-data takes every value; an id without limits throws "DSIStmtPropLimitNotFound".
    bool IsValueSupported(std::int32_t id, const Support::AttributeData& value) override;
    void SetCursorName(const Support::orvane_wstring&) override {}
    // Deletes the value, then "CustomPropNotFound" with the key.
    void SetCustomProperty(std::int32_t key, std::unique_ptr<Support::AttributeData> value) override;
    void SetProperty(std::int32_t id, std::unique_ptr<Support::AttributeData> value) override;
    void Cancel() override {}
    void ClearCancel() override {}

private:
    struct Limits
    {
        const Support::AttributeData* maximum; // null: none (a stored 0 is none too)
        const Support::AttributeData* minimum; // null: none
    };
    Limits FindLimits(std::int32_t id) const;

    DSIPropertyMap m_properties;
    Support::IDiagnosticSink* m_warningListener = nullptr;
    IConnection* m_connection;
};
} // namespace Orvane::DSI
