#include "dsi/DSIConnection.h"

#include "dsi/DSIException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DSI
{
using namespace Support;

DSIConnection::DSIConnection()
{
    SetProperty(kDSIConnKeywords, MakeNewWStringAttributeData(orvane_wstring(u"")));
    SetProperty(kDSIConnMaxRowSizeIncludesLong, MakeNewWStringAttributeData(orvane_wstring(u"N")));
    for (const std::int32_t id : {kDSIConnMaxBinaryLiteralLen, kDSIConnMaxCharLiteralLen,
                                  kDSIConnMaxIndexSize, kDSIConnMaxRowSize, kDSIConnMaxStatementLen})
    {
        SetProperty(id, MakeNewUInt32AttributeData(0));
    }
    for (const std::int32_t id :
         {kDSIConnMaxCatalogNameLen, kDSIConnMaxColumnNameLen, kDSIConnMaxColumnsInGroupBy,
          kDSIConnMaxColumnsInIndex, kDSIConnMaxColumnsInOrderBy, kDSIConnMaxColumnsInSelect,
          kDSIConnMaxColumnsInTable, kDSIConnMaxCursorNameLen, kDSIConnMaxProcedureNameLen,
          kDSIConnMaxTableNameLen, kDSIConnMaxTablesInSelect, kDSIConnMaxUserNameLen})
    {
        SetProperty(id, MakeNewUInt16AttributeData(0));
    }
    SetProperty(kDSIConnMaxIdentifierLen, MakeNewUInt16AttributeData(255));
    SetProperty(kDSIConnMaxSchemaNameLen, MakeNewUInt16AttributeData(256));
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
