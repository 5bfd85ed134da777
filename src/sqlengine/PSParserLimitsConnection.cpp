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
        m_reservedKeywordText = connection->GetProperty(kDSIConnKeywords)->GetWStringValue();
        m_maxRowSizeIncludesLong = connection->GetProperty(kDSIConnMaxRowSizeIncludesLong)->GetWStringValue();
        const auto u32 = [connection](std::int32_t id)
        { return connection->GetProperty(id)->GetUInt32Value(); };
        const auto u16 = [connection](std::int32_t id)
        { return connection->GetProperty(id)->GetUInt16Value(); };
        m_maxBinaryLiteralLength = u32(kDSIConnMaxBinaryLiteralLen);
        m_maxCharLiteralLength = u32(kDSIConnMaxCharLiteralLen);
        m_maxIndexSize = u32(kDSIConnMaxIndexSize);
        m_maxRowSize = u32(kDSIConnMaxRowSize);
        m_maxStatementLength = u32(kDSIConnMaxStatementLen);
        m_maxCatalogNameLength = u16(kDSIConnMaxCatalogNameLen);
        m_maxColumnNameLength = u16(kDSIConnMaxColumnNameLen);
        m_maxColumnsInGroupBy = u16(kDSIConnMaxColumnsInGroupBy);
        m_maxColumnsInIndex = u16(kDSIConnMaxColumnsInIndex);
        m_maxColumnsInOrderBy = u16(kDSIConnMaxColumnsInOrderBy);
        m_maxColumnsInSelect = u16(kDSIConnMaxColumnsInSelect);
        m_maxColumnsInTable = u16(kDSIConnMaxColumnsInTable);
        m_maxCursorNameLength = u16(kDSIConnMaxCursorNameLen);
        m_maxProcedureNameLength = u16(kDSIConnMaxProcedureNameLen);
        m_maxSchemaNameLength = u16(kDSIConnMaxSchemaNameLen);
        m_maxTableNameLength = u16(kDSIConnMaxTableNameLen);
        m_maxTablesInSelect = u16(kDSIConnMaxTablesInSelect);
        m_maxUserNameLength = u16(kDSIConnMaxUserNameLen);
    }
    m_maxIdentifierLength = connection->GetProperty(kDSIConnMaxIdentifierLen)->GetUInt16Value();
    if (!enforcementOff && !m_reservedKeywordText.IsEmpty())
    {
        BuildReservedKeywords();
    }
}

} // namespace Orvane::SQLEngine
