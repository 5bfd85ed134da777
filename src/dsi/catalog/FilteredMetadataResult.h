// What a catalog call returns: the driver's metadata source behind the catalog's output columns,
// with the rows that fail a filter hidden (when the DSI layer filters) and each value read from
// the source by the column's tag.
#pragma once

#include "dsi/catalog/DSIMetadataColumns.h"
#include "dsi/catalog/DSIMetadataFilter.h"
#include "dsi/catalog/DSIMetadataSource.h"
#include "dsi/results/IResult.h"

#include <vector>

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::DSI
{
class FilteredMetadataResult : public IResult
{
public:
    // Takes the source, the columns and the filters (the caller's lists are left empty). A null
    // source throws "MetadataSourceNotFound"; with filtering on the source sees the filters.
    FilteredMetadataResult(std::unique_ptr<DSIMetadataSource> source, DSIOutputMetadataColumns& columns,
                           DSIMetadataFilters& filters, Support::ILogger* logger, bool filtering);
    ~FilteredMetadataResult() override;

    // "FuncNotSupported".
    std::uint64_t BulkFetch(std::uint64_t rowsWanted, IBulkFetchColumns& columns) override;
    void CloseCursor() override { m_source->CloseCursor(); }
    // A column the result does not have throws BadColumnException "InvalidColumnNum".
    void SetColumnNeeded(std::uint16_t column, bool needed) override;
    bool IsColumnNeeded(std::uint16_t column) override;
    bool RetrieveData(std::uint16_t column, Support::SqlData& target, std::int64_t offset,
                      std::int64_t maxSize) override;
    // "CellmarkingNotSupported".
    void MarkCell() override;
    DSIResultKind GetResultKind() override { return kResultRows; }
    bool HasRowCount() override { return GetRowCount() != -1; }
    // Unknown (-1) while filters hide rows; else the source's count.
    std::int64_t GetRowCount() override;
    IColumns* GetSelectColumns() override { return &m_columnList; }
    bool CanBulkFetch(const std::set<std::uint16_t>&) override { return false; }
    void SetCursorType(std::uint32_t cursorType) override;
    void SetRowsetSize(std::uint64_t) override {}
    // The source's next row that passes every filter.
    bool Move(std::int32_t direction, std::int64_t offset) override;

protected:
    // DSI_NULL_DERIVED_COLUMN gives NULL; any other id throws "InvalidDerivedColumnID".
    virtual bool GetDerivedMetadata(std::int32_t derivedColumnId, Support::SqlData& target, std::int64_t offset,
                                    std::int64_t maxSize);

private:
    // Destroyed in reverse: the column list, the filters, the standard columns, the source, then
    // the custom columns.
    DSIOutputMetadataColumns m_customColumns;
    std::unique_ptr<DSIMetadataSource> m_source;
    DSIOutputMetadataColumns m_columns;
    DSIMetadataFilters m_filters;
    Support::ILogger* m_logger;
    std::vector<std::uint8_t> m_columnNeeded;
    DSIMetadataColumns m_columnList;
    bool m_filtering;
};
} // namespace Orvane::DSI
