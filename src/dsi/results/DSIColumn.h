// The one column class: an SQL type description paired with the column's descriptive
// attributes, both owned by the column.
#pragma once

#include "dsi/results/DSIColumnMetadata.h"
#include "dsi/results/IColumn.h"
#include "support/typed_data/SqlTypeMetadata.h"

#include <memory>

namespace Orvane::DSI
{
class DSIColumn : public IColumn
{
public:
    // A column metadata without a collation (or none at all) throws InvalidArgumentException.
    // The type metadata may be null only when nobody asks for the size, the type or a log line.
    DSIColumn(std::unique_ptr<Support::SqlTypeMetadata> typeMetadata,
              std::unique_ptr<DSIColumnMetadata> columnMetadata);

    std::uint32_t GetColumnSize() override;
    std::int32_t GetSearchable() override { return m_columnMetadata->searchable; }
    Support::orvane_wstring GetLabel() override { return m_columnMetadata->label; }
    Support::orvane_wstring GetName() override { return m_columnMetadata->name; }
    Support::orvane_wstring GetTableName() override { return m_columnMetadata->tableName; }
    Support::orvane_wstring GetCatalogName() override { return m_columnMetadata->catalogName; }
    Support::orvane_wstring GetSchemaName() override { return m_columnMetadata->schemaName; }
    Support::SqlTypeMetadata* GetTypeMetadata() override { return m_typeMetadata.get(); }
    DSIColumnMetadata* GetColumnMetadata() override { return m_columnMetadata.get(); }
    std::int32_t GetUpdatable() override { return m_columnMetadata->updatable; }
    void LogColumn(Support::ILogger& logger) override;
    bool IsAutoUnique() override { return m_columnMetadata->autoUnique; }
    bool IsCaseSensitive() override { return m_columnMetadata->caseSensitive; }
    std::int32_t GetNullable() override { return m_columnMetadata->nullable; }
    bool IsUnnamed() override { return m_columnMetadata->unnamed; }
    bool GetReservedFlag() override { return m_columnMetadata->reservedFlag; }
    std::int32_t GetReservedValue() override { return m_columnMetadata->reservedValue; }
    std::shared_ptr<ICollation> GetCollation() override { return m_columnMetadata->collation; }

private:
    std::unique_ptr<Support::SqlTypeMetadata> m_typeMetadata;
    std::unique_ptr<DSIColumnMetadata> m_columnMetadata;
};
} // namespace Orvane::DSI
