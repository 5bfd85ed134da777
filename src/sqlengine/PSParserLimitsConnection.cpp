/*
 * Fills the limits from the connection's properties once, so the checks of a parse read plain
 * fields instead of asking the connection again. With enforcement off, only the identifier length
 * is fetched and the other limits keep their defaults of 0. The connection must not be null in
 * either mode; its pointer is stored without ownership.
 */
#include "dsi/DSIConnProperties.h"
#include "dsi/IConnection.h"
#include "sqlengine/PSParserLimits.h"

namespace Orvane::SQLEngine
{
PSParserLimits::PSParserLimits(const DSI::IConnection* connection, bool enforcementOff)
    : m_connection(connection), m_enforcementOff(enforcementOff)
{
    using namespace DSI;
    if (!enforcementOff)
    {
        m_reservedKeywordText = connection->GetProperty(kConnKeywords)->GetWStringValue();
        m_maxRowSizeIncludesLong =
            connection->GetProperty(kConnMaxRowSizeIncludesLong)->GetWStringValue();
        // The two helpers differ in the getter they call, which has to match the width of the
        // field being filled.
        const auto u32 = [connection](std::int32_t id)
        { return connection->GetProperty(id)->GetUInt32Value(); };
        const auto u16 = [connection](std::int32_t id)
        { return connection->GetProperty(id)->GetUInt16Value(); };
        m_maxBinaryLiteralLength = u32(kConnMaxBinaryLiteralLen);
        m_maxCharLiteralLength = u32(kConnMaxCharLiteralLen);
        m_maxIndexSize = u32(kConnMaxIndexSize);
        m_maxRowSize = u32(kConnMaxRowSize);
        m_maxStatementLength = u32(kConnMaxStatementLen);
        m_maxCatalogNameLength = u16(kConnMaxCatalogNameLen);
        m_maxColumnNameLength = u16(kConnMaxColumnNameLen);
        m_maxColumnsInGroupBy = u16(kConnMaxColumnsInGroupBy);
        m_maxColumnsInIndex = u16(kConnMaxColumnsInIndex);
        m_maxColumnsInOrderBy = u16(kConnMaxColumnsInOrderBy);
        m_maxColumnsInSelect = u16(kConnMaxColumnsInSelect);
        m_maxColumnsInTable = u16(kConnMaxColumnsInTable);
        m_maxCursorNameLength = u16(kConnMaxCursorNameLen);
        m_maxProcedureNameLength = u16(kConnMaxProcedureNameLen);
        m_maxSchemaNameLength = u16(kConnMaxSchemaNameLen);
        m_maxTableNameLength = u16(kConnMaxTableNameLen);
        m_maxTablesInSelect = u16(kConnMaxTablesInSelect);
        m_maxUserNameLength = u16(kConnMaxUserNameLen);
    }
    // Stands outside the branch because the scanner checks identifier length even with enforcement
    // off.
    m_maxIdentifierLength = connection->GetProperty(kConnMaxIdentifierLen)->GetUInt16Value();
    // Runs last because the sets are built from the text read above; an empty text leaves the set
    // pointer null.
    if (!enforcementOff && !m_reservedKeywordText.IsEmpty())
    {
        BuildReservedKeywords();
    }
}

} // namespace Orvane::SQLEngine
