/*
 * Answers the catalog checks' questions by reading through one statement to its connection. The
 * typed getters look up an attribute value, test its stored type and convert it, so callers get a
 * plain text or number and need no null or type check. The object keeps no copy of what it reads:
 * each call sees the current values, and the statement must outlive it.
 */
#include "odbc/catalog/StatementCatalogContext.h"

#include "dsi/DSIConnection.h"
#include "odbc/connection/ConnectionAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementAttributes.h"
#include "support/attributes/AttributeData.h"

namespace Orvane::ODBC
{
using Support::AttributeData;
using Support::orvane_wstring;

orvane_wstring StatementCatalogContext::GetInfoText(SQLUSMALLINT infoType)
{
    const std::shared_ptr<const AttributeData> value = m_statement.GetParentConnection().GetInfo(infoType);
    return value != nullptr && value->GetType() == Support::kAttrWstring ? value->GetWStringValue()
                                                                         : orvane_wstring();
}

std::uint32_t StatementCatalogContext::GetInfoNumber(SQLUSMALLINT infoType)
{
    const std::shared_ptr<const AttributeData> value = m_statement.GetParentConnection().GetInfo(infoType);
    if (value == nullptr)
    {
        return 0;
    }
    // A getter is chosen by the stored type. A signed value is converted modulo 2^32, so -1 comes
    // back as 4294967295.
    switch (value->GetType())
    {
    case Support::kAttrUint16:
    case Support::kAttrUint32:
        return value->GetUInt32Value();
    case Support::kAttrInt16:
    case Support::kAttrInt32:
        return static_cast<std::uint32_t>(value->GetInt32Value());
    default:
        return 0;
    }
}

bool StatementCatalogContext::HasSchemaSupport()
{
    return DSI::DSIPropertyUtilities::HasSchemaSupport(m_statement.GetParentConnection().GetDSIConnection());
}

SQLULEN StatementCatalogContext::GetStatementAttribute(SQLINTEGER attribute)
{
    const AttributeData* value = m_statement.GetAttributes().GetAttributeDataLocked(attribute);
    if (value == nullptr)
    {
        return 0;
    }
    // Pointer-sized and 32-bit values share the native-width getters, while both 16-bit types go
    // through the signed 32-bit one, which holds 0 to 65535 as well as negative values.
    switch (value->GetType())
    {
    case Support::kAttrUintNative:
    case Support::kAttrUint32:
        return static_cast<SQLULEN>(value->GetUIntNativeValue());
    case Support::kAttrIntNative:
    case Support::kAttrInt32:
        return static_cast<SQLULEN>(value->GetIntNativeValue());
    case Support::kAttrUint16:
    case Support::kAttrInt16:
        return static_cast<SQLULEN>(value->GetInt32Value());
    default:
        return 0;
    }
}

orvane_wstring StatementCatalogContext::GetCurrentCatalogAttribute()
{
    // A missing current catalog may show up as an exception, a null pointer or a value that is not
    // text; all three end as the same null text.
    try
    {
        const AttributeData* value =
            m_statement.GetParentConnection().GetAttributes().GetAttribute(SQL_ATTR_CURRENT_CATALOG);
        return value != nullptr && value->GetType() == Support::kAttrWstring ? value->GetWStringValue()
                                                                             : orvane_wstring();
    }
    catch (const NoDataException&)
    {
        return orvane_wstring();
    }
}
} // namespace Orvane::ODBC
