#include "dsi/DSIConnection.h"
#include "sqlengine/PSParserLimits.h"

namespace Orvane::SQLEngine
{
PSParserLimits::PSParserLimits(const DSI::DSIConnection* connection, bool enforcementOff)
    : m_connection(connection), m_enforcementOff(enforcementOff)
{
    using namespace DSI;
    if (!enforcementOff)
    {
        m_reservedKeywordText = connection->GetProperty(DSI_CONN_KEYWORDS)->GetWStringValue();
        m_maxRowSizeIncludesLong =
            connection->GetProperty(DSI_CONN_MAX_ROW_SIZE_INCLUDES_LONG)->GetWStringValue();
        const auto u32 = [connection](std::int32_t id)
        { return connection->GetProperty(id)->GetUInt32Value(); };
        const auto u16 = [connection](std::int32_t id)
        { return connection->GetProperty(id)->GetUInt16Value(); };
        m_maxBinaryLiteralLength = u32(DSI_CONN_MAX_BINARY_LITERAL_LEN);
        m_maxCharLiteralLength = u32(DSI_CONN_MAX_CHAR_LITERAL_LEN);
        m_maxIndexSize = u32(DSI_CONN_MAX_INDEX_SIZE);
        m_maxRowSize = u32(DSI_CONN_MAX_ROW_SIZE);
        m_maxStatementLength = u32(DSI_CONN_MAX_STATEMENT_LEN);
        m_maxCatalogNameLength = u16(DSI_CONN_MAX_CATALOG_NAME_LEN);
        m_maxColumnNameLength = u16(DSI_CONN_MAX_COLUMN_NAME_LEN);
        m_maxColumnsInGroupBy = u16(DSI_CONN_MAX_COLUMNS_IN_GROUP_BY);
        m_maxColumnsInIndex = u16(DSI_CONN_MAX_COLUMNS_IN_INDEX);
        m_maxColumnsInOrderBy = u16(DSI_CONN_MAX_COLUMNS_IN_ORDER_BY);
        m_maxColumnsInSelect = u16(DSI_CONN_MAX_COLUMNS_IN_SELECT);
        m_maxColumnsInTable = u16(DSI_CONN_MAX_COLUMNS_IN_TABLE);
        m_maxCursorNameLength = u16(DSI_CONN_MAX_CURSOR_NAME_LEN);
        m_maxProcedureNameLength = u16(DSI_CONN_MAX_PROCEDURE_NAME_LEN);
        m_maxSchemaNameLength = u16(DSI_CONN_MAX_SCHEMA_NAME_LEN);
        m_maxTableNameLength = u16(DSI_CONN_MAX_TABLE_NAME_LEN);
        m_maxTablesInSelect = u16(DSI_CONN_MAX_TABLES_IN_SELECT);
        m_maxUserNameLength = u16(DSI_CONN_MAX_USER_NAME_LEN);
    }
    m_maxIdentifierLength = connection->GetProperty(DSI_CONN_MAX_IDENTIFIER_LEN)->GetUInt16Value();
    if (!enforcementOff && !m_reservedKeywordText.IsEmpty())
    {
        BuildReservedKeywords();
    }
}

} // namespace Orvane::SQLEngine
