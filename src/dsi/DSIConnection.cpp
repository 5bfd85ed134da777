#include "dsi/DSIConnection.h"

#include "dsi/DSIException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DSI
{
using namespace Support;

DSIConnection::DSIConnection()
{
    SetProperty(DSI_CONN_KEYWORDS, MakeNewWStringAttributeData(orvane_wstring(u"")));
    SetProperty(DSI_CONN_MAX_ROW_SIZE_INCLUDES_LONG, MakeNewWStringAttributeData(orvane_wstring(u"N")));
    for (const std::int32_t id : {DSI_CONN_MAX_BINARY_LITERAL_LEN, DSI_CONN_MAX_CHAR_LITERAL_LEN,
                                  DSI_CONN_MAX_INDEX_SIZE, DSI_CONN_MAX_ROW_SIZE, DSI_CONN_MAX_STATEMENT_LEN})
    {
        SetProperty(id, MakeNewUInt32AttributeData(0));
    }
    for (const std::int32_t id :
         {DSI_CONN_MAX_CATALOG_NAME_LEN, DSI_CONN_MAX_COLUMN_NAME_LEN, DSI_CONN_MAX_COLUMNS_IN_GROUP_BY,
          DSI_CONN_MAX_COLUMNS_IN_INDEX, DSI_CONN_MAX_COLUMNS_IN_ORDER_BY, DSI_CONN_MAX_COLUMNS_IN_SELECT,
          DSI_CONN_MAX_COLUMNS_IN_TABLE, DSI_CONN_MAX_CURSOR_NAME_LEN, DSI_CONN_MAX_PROCEDURE_NAME_LEN,
          DSI_CONN_MAX_TABLE_NAME_LEN, DSI_CONN_MAX_TABLES_IN_SELECT, DSI_CONN_MAX_USER_NAME_LEN})
    {
        SetProperty(id, MakeNewUInt16AttributeData(0));
    }
    SetProperty(DSI_CONN_MAX_IDENTIFIER_LEN, MakeNewUInt16AttributeData(255));
    SetProperty(DSI_CONN_MAX_SCHEMA_NAME_LEN, MakeNewUInt16AttributeData(256));
}

const AttributeData* DSIConnection::GetProperty(std::int32_t id) const
{
    const auto found = m_properties.find(id);
    if (found == m_properties.end())
    {
        ORVANE_THROW(DSIException(orvane_wstring("DSIConnPropNotFound"),
                                  {NumberConverter::ConvertInt32ToWString(id)}));
    }
    return found->second.get();
}

void DSIConnection::SetProperty(std::int32_t id, std::unique_ptr<AttributeData> value)
{
    m_properties[id] = std::move(value);
}
} // namespace Orvane::DSI
