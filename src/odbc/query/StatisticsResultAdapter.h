// An SQLStatistics result whose ASC_OR_DESC column (index 9) always reads as NULL; every other
// call goes to the wrapped result. Used for host applications that cannot take that column.
#pragma once

#include "dsi/results/IResult.h"

#include <memory>

namespace Orvane::ODBC
{
// A decorator with no state of its own beyond the wrapped pointer: position, row counts and column
// flags live in the wrapped result, so the order of calls it needs applies here unchanged.
class StatisticsResultAdapter final : public DSI::IResult
{
public:
    // Takes over ownership. The pointer must not be null, because the forwarding methods use it
    // without a check.
    explicit StatisticsResultAdapter(std::unique_ptr<DSI::IResult> wrapped) : m_wrapped(std::move(wrapped)) {}

    std::uint64_t BulkFetch(std::uint64_t rowsWanted, DSI::IBulkFetchColumns& columns) override
    {
        return m_wrapped->BulkFetch(rowsWanted, columns);
    }
    void CloseCursor() override { m_wrapped->CloseCursor(); }
    void SetColumnNeeded(std::uint16_t column, bool needed) override { m_wrapped->SetColumnNeeded(column, needed); }
    bool IsColumnNeeded(std::uint16_t column) override { return m_wrapped->IsColumnNeeded(column); }
    bool RetrieveData(std::uint16_t column, Support::SqlData& target, std::int64_t offset,
                      std::int64_t maxSize) override;
    void MarkCell() override { m_wrapped->MarkCell(); }
    DSI::DSIResultKind GetResultKind() override { return m_wrapped->GetResultKind(); }
    bool HasRowCount() override { return m_wrapped->HasRowCount(); }
    std::int64_t GetRowCount() override { return m_wrapped->GetRowCount(); }
    // The columns are described as the wrapped result has them, so column 9 keeps its place and
    // the numbers of the later columns do not shift.
    DSI::IColumns* GetSelectColumns() override { return m_wrapped->GetSelectColumns(); }
    bool CanBulkFetch(const std::set<std::uint16_t>& boundColumns) override
    {
        return m_wrapped->CanBulkFetch(boundColumns);
    }
    void SetCursorType(std::uint32_t cursorType) override { m_wrapped->SetCursorType(cursorType); }
    void SetRowsetSize(std::uint64_t rows) override { m_wrapped->SetRowsetSize(rows); }
    bool Move(std::int32_t direction, std::int64_t offset) override { return m_wrapped->Move(direction, offset); }

private:
    // Destroyed together with the adapter, so pointers obtained through it must not be kept
    // longer.
    std::unique_ptr<DSI::IResult> m_wrapped;
};
} // namespace Orvane::ODBC
