// The column list of a catalog result: its standard output columns, then the columns its source
// adds; it owns neither.
#pragma once

#include "dsi/catalog/DSIOutputMetadataColumn.h"
#include "dsi/results/IColumns.h"

namespace Orvane::DSI
{
class DSIMetadataColumns final : public IColumns
{
public:
    DSIMetadataColumns(const DSIOutputMetadataColumns& columns, const DSIOutputMetadataColumns& customColumns)
        : m_columns(columns), m_customColumns(customColumns)
    {
    }

    // Beyond both lists: BadColumnException "InvalidColumnNum".
    IColumn* GetColumn(std::uint16_t column) override;
    std::uint16_t GetColumnCount() override;
    void LogColumns(Support::ILogger& logger) override;

private:
    const DSIOutputMetadataColumns& m_columns;
    const DSIOutputMetadataColumns& m_customColumns;
};
} // namespace Orvane::DSI
