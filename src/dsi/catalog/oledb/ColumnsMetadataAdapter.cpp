/*
 * Presents a wrapped column list with some columns exchanged. Replacements sit in a map keyed by
 * column index, filled through SetColumn or in bulk through SetColumns, and GetColumn looks there
 * before asking the wrapped list. The wrapped list is held by reference and must outlive this
 * object.
 */
#include "dsi/catalog/oledb/ColumnsMetadataAdapter.h"

#include "dsi/DSILog.h"
#include "dsi/results/DSIColumn.h"
#include "support/OdbcTypes.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

namespace Orvane::DSI
{
// The pointer is borrowed: a replacement belongs to the map and dies when its index is replaced
// again.
IColumn* ColumnsMetadataAdapter::GetColumn(std::uint16_t column)
{
    const auto replacement = m_replacements.find(column);
    return replacement != m_replacements.end() ? replacement->second.get() : m_wrapped.GetColumn(column);
}

void ColumnsMetadataAdapter::LogColumns(Support::ILogger& logger)
{
    ORVANE_DSI_ENTRY(&logger, "ColumnsMetadataAdapter", "LogColumns");
    for (const auto& [index, column] : m_replacements)
    {
        column->LogColumn(logger);
    }
}

void ColumnsMetadataAdapter::SetColumn(std::uint16_t column, std::unique_ptr<IColumn> replacement)
{
    m_replacements[column] = std::move(replacement);
}

void ColumnsMetadataAdapter::SetColumns(std::span<const SchemaReplacement> replacements)
{
    // If an index appears twice, the later entry wins.
    for (const SchemaReplacement& replacement : replacements)
    {
        SetColumn(replacement.column,
                  MakeColumn(replacement.name, replacement.sqlType, replacement.isUnsigned, replacement.nullable));
    }
}

std::unique_ptr<IColumn> ColumnsMetadataAdapter::MakeColumn(const char16_t* name, std::int16_t sqlType,
                                                            bool isUnsigned, std::int32_t nullable)
{
    auto metadata = std::make_unique<DSIColumnMetadata>();
    metadata->label = name;
    metadata->name = name;
    metadata->autoUnique = false;
    metadata->caseSensitive = false;
    metadata->unnamed = false;
    metadata->searchable = SQL_PRED_NONE;
    metadata->updatable = SQL_ATTR_READONLY;
    // Passed on untranslated, as 0 and 1 are ODBC's own SQL_NO_NULLS and SQL_NULLABLE.
    metadata->nullable = nullable;
    return std::make_unique<DSIColumn>(
        Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(sqlType, isUnsigned, false),
        std::move(metadata));
}
} // namespace Orvane::DSI
