// A catalog result handed out in the order ODBC defines for its function, whatever order the
// driver's source (and its server) gave: at the first move it reads every row of the result it
// wraps, keeps the values, and sorts the rows by the key columns, stably, so that rows equal in
// every key keep the source's order. A NULL key sorts before any value; text keys compare with
// the column's collation, numbers by value.
#pragma once

#include "dsi/results/IResult.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane::DSI
{
class SortedMetadataResult final : public IResult
{
public:
    // The key columns are 0-based column numbers of the wrapped result, most significant first.
    SortedMetadataResult(std::unique_ptr<IResult> rows, std::vector<std::uint16_t> keyColumns);
    ~SortedMetadataResult() override;

    // "FuncNotSupported".
    std::uint64_t BulkFetch(std::uint64_t rowsWanted, IBulkFetchColumns& columns) override;
    void CloseCursor() override;
    void SetColumnNeeded(std::uint16_t column, bool needed) override
    {
        m_rows->SetColumnNeeded(column, needed);
    }
    bool IsColumnNeeded(std::uint16_t column) override { return m_rows->IsColumnNeeded(column); }
    // The kept value of the current row; a column the result does not have throws
    // BadColumnException "InvalidColumnNum".
    bool RetrieveData(std::uint16_t column, Support::SqlData& target, std::int64_t offset,
                      std::int64_t maxSize) override;
    void MarkCell() override { m_rows->MarkCell(); }
    DSIResultKind GetResultKind() override { return kResultRows; }
    bool HasRowCount() override { return m_rows->HasRowCount(); }
    std::int64_t GetRowCount() override { return m_rows->GetRowCount(); }
    IColumns* GetSelectColumns() override { return m_rows->GetSelectColumns(); }
    bool CanBulkFetch(const std::set<std::uint16_t>&) override { return false; }
    void SetCursorType(std::uint32_t cursorType) override { m_rows->SetCursorType(cursorType); }
    void SetRowsetSize(std::uint64_t rows) override { m_rows->SetRowsetSize(rows); }
    // The next row in order; the first move reads and sorts them all.
    bool Move(std::int32_t direction, std::int64_t offset) override;

private:
    struct Cell
    {
        bool isNull = true;
        std::vector<std::uint8_t> bytes;
    };
    using Row = std::vector<Cell>;

    void ReadAllRows();
    void SortRows();

    std::unique_ptr<IResult> m_rows;
    std::vector<std::uint16_t> m_keyColumns;
    std::vector<Row> m_sorted;
    std::size_t m_next = 0; // the row the next move makes current
    bool m_read = false;
    bool m_onRow = false;
};
} // namespace Orvane::DSI
