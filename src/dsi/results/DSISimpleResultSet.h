// Base of a driver's forward-only result sets: it counts rows, keeps the column-needed flags and
// refuses scrolling, other cursor types, cell marking and bulk fetch. A driver supplies
// MoveToNextRow, DoCloseCursor, RetrieveData, HasRowCount, GetRowCount and GetSelectColumns.
#pragma once

#include "dsi/results/IResult.h"

#include <vector>

namespace Orvane::DSI
{
class DSISimpleResultSet : public IResult
{
public:
    DSISimpleResultSet() = default;

    // Counts one row, then the rows DoBulkFetch fetched beyond the first.
    std::uint64_t BulkFetch(std::uint64_t rowsWanted, IBulkFetchColumns& columns) override;
    // Back to before the first row, then DoCloseCursor.
    void CloseCursor() override;
    // A column the result does not have throws BadColumnException "InvalidColumnNum".
    void SetColumnNeeded(std::uint16_t column, bool needed) override;
    bool IsColumnNeeded(std::uint16_t column) override;
    // "CellmarkingNotSupported".
    void MarkCell() override;
    DSIResultKind GetResultKind() override { return kResultRows; }
    bool CanBulkFetch(const std::set<std::uint16_t>&) override { return false; }
    // Forward-only only; any other type throws "CursorTypeNotSupported".
    void SetCursorType(std::uint32_t cursorType) override;
    void SetRowsetSize(std::uint64_t) override {}
    // kMoveNext only (the offset is ignored); other directions throw
    // "ResultSetTraverseDirNotSupported".
    bool Move(std::int32_t direction, std::int64_t offset) override;

protected:
    // The driver's cleanup when the cursor closes.
    virtual void DoCloseCursor() = 0;
    // The base refuses it with "FuncNotSupported".
    virtual std::uint64_t DoBulkFetch(std::uint64_t rowsWanted, IBulkFetchColumns& columns);
    // Advances to the driver's next row; false at the end.
    virtual bool MoveToNextRow() = 0;

    bool HasStarted() const { return m_hasStarted; }
    // 0-based number of the current row (the last row fetched).
    std::uint64_t GetCurrentRow() const { return m_currentRow; }

private:
    void StepRow();

    bool m_hasStarted = false;
    std::uint64_t m_currentRow = 0;
    std::vector<std::uint8_t> m_columnNeeded;
};
} // namespace Orvane::DSI
