#include "odbc/statement/StatementAttributes.h"

#include "dsi/IStatement.h"
#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/statement/Statement.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
bool IsHeldHere(std::int32_t attribute)
{
    return StatementAttributesInfo::IsLocal(attribute) || StatementAttributesInfo::IsDsiKept(attribute);
}

[[noreturn]] void ThrowInvalidAttribute(std::int32_t attribute)
{
    ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_OPT_IDENT, "InvalidAttrIdent",
                           {NumberConverter::ConvertInt32ToWString(attribute)}));
}
} // namespace

StatementAttributes::StatementAttributes(Statement& statement, ConnectionAttributes& connectionAttributes)
    : Attributes(&statement.GetDiagManager()), m_statement(statement), m_connectionAttributes(connectionAttributes)
{
    for (const std::int32_t attribute : StatementAttributesInfo::GetAttributeIds())
    {
        const AttributeData* fromConnection =
            IsHeldHere(attribute) ? m_connectionAttributes.GetODBCAttribute(attribute) : nullptr;
        if (StatementAttributesInfo::IsLocal(attribute))
        {
            m_attributes[attribute] = fromConnection != nullptr
                                          ? fromConnection->Clone()
                                          : StatementAttributesInfo::GetNewODBCSpecDefaultValue(attribute);
        }
        else if (fromConnection != nullptr)
        {
            // Set on the connection before this statement existed: it starts with that value.
            const std::int32_t property = *StatementAttributesInfo::GetDsiProperty(attribute);
            DSI::IStatement& dsi = statement.GetDSIStatement();
            if (dsi.IsValueSupported(property, *fromConnection))
            {
                dsi.SetProperty(property, fromConnection->Clone());
            }
        }
    }
    m_connectionAttributes.RegisterListener(this);
}

StatementAttributes::~StatementAttributes()
{
    m_connectionAttributes.UnregisterListener(this);
}

void StatementAttributes::OnAttributeSet(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length)
{
    if (IsHeldHere(attribute) && !StatementAttributesInfo::IsReadOnly(attribute))
    {
        SetAttribute(attribute, value, length);
    }
}

void StatementAttributes::GetAttributeValue(std::int32_t attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                            SQLINTEGER* stringLength)
{
    CriticalSectionLock lock(m_lock);
    if (const auto property = StatementAttributesInfo::GetDsiProperty(attribute))
    {
        ExtractAttrData(m_diagnostics, *m_statement.GetDSIStatement().GetProperty(*property), bufferLength, value,
                        stringLength);
        return;
    }
    const auto found = m_attributes.find(attribute);
    if (!StatementAttributesInfo::IsLocal(attribute) || found == m_attributes.end())
    {
        ThrowInvalidAttribute(attribute);
    }
    ExtractAttrData(m_diagnostics, *found->second, bufferLength, value, stringLength);
}

void StatementAttributes::SetAttribute(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length)
{
    CriticalSectionLock lock(m_lock);
    if (StatementAttributesInfo::IsReadOnly(attribute))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_OPT_IDENT, "CannotSetReadOnlyAttr"));
    }
    if (!IsHeldHere(attribute))
    {
        ThrowInvalidAttribute(attribute);
    }
    std::unique_ptr<AttributeData> data =
        MakeNewAttrData(value, StatementAttributesInfo::GetAttributeType(attribute), length);
    if (const auto property = StatementAttributesInfo::GetDsiProperty(attribute))
    {
        DSI::IStatement& dsi = m_statement.GetDSIStatement();
        if (!dsi.IsValueSupported(*property, *data))
        {
            std::unique_ptr<AttributeData> similar = dsi.GetNewSimilarValue(*property, *data);
            if (similar == nullptr)
            {
                ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal"));
            }
            data = std::move(similar);
            m_diagnostics->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, orvane_wstring("OptAttrValChangedWarn"), -1,
                                       -1);
        }
        dsi.SetProperty(*property, std::move(data));
        return;
    }
    if (!StatementAttributesInfo::IsSupportedValue(attribute, data->GetUIntNativeValue()))
    {
        if (attribute == SQL_ATTR_CURSOR_TYPE)
        {
            m_diagnostics->PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, orvane_wstring("OptAttrValChangedWarn"), -1,
                                       -1);
            return;
        }
        ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal"));
    }
    if (attribute == SQL_ATTR_ASYNC_ENABLE)
    {
        m_statement.SetAsyncEnabled(data->GetUIntNativeValue() == SQL_ASYNC_ENABLE_ON);
    }
    ReplaceAttrData(m_attributes, attribute, std::move(data));
}

const AttributeData* StatementAttributes::GetKeptAttribute(std::int32_t attribute)
{
    CriticalSectionLock lock(m_lock);
    const auto found = m_attributes.find(attribute);
    return found != m_attributes.end() ? found->second.get() : nullptr;
}
} // namespace Orvane::ODBC
