/*
 * Tracks the row position and the column-needed flags of a forward-only result set. Move and
 * BulkFetch both call StepRow before the driver's hook, so the hook already sees the number of the
 * row it is about to fetch. CloseCursor rewinds the position but leaves the column-needed flags as
 * they are.
 */
#include "dsi/results/DSISimpleResultSet.h"

#include "dsi/DSIException.h"
#include "dsi/results/IColumns.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DSI
{
using Support::NumberConverter;
using Support::orvane_wstring;

// m_hasStarted separates "before the first row" from "on row 0", since m_currentRow is 0 in both
// states.
void DSISimpleResultSet::StepRow()
{
    if (m_hasStarted)
    {
        ++m_currentRow;
    }
    else
    {
        m_hasStarted = true;
        m_currentRow = 0;
    }
}

bool DSISimpleResultSet::Move(std::int32_t direction, std::int64_t)
{
    if (direction != kMoveNext)
    {
        ORVANE_THROW(DSIException(orvane_wstring("ResultSetTraverseDirNotSupported"),
                                  {NumberConverter::ConvertInt32ToWString(direction)}));
    }
    StepRow();
    return MoveToNextRow();
}

std::uint64_t DSISimpleResultSet::BulkFetch(std::uint64_t rowsWanted, IBulkFetchColumns& columns)
{
    StepRow();
    const std::uint64_t fetched = DoBulkFetch(rowsWanted, columns);
    if (fetched != 0)
    {
        // StepRow has counted the first row. From row 4 it moves to 5, and a fetch of 10 rows then
        // ends on 5 + 9 = 14.
        m_currentRow += fetched - 1;
    }
    return fetched;
}

std::uint64_t DSISimpleResultSet::DoBulkFetch(std::uint64_t, IBulkFetchColumns&)
{
    ORVANE_THROW(DSIException(orvane_wstring("FuncNotSupported")));
}

void DSISimpleResultSet::CloseCursor()
{
    // The position is reset before the hook runs, so DoCloseCursor finds HasStarted false and row
    // 0.
    m_hasStarted = false;
    m_currentRow = 0;
    DoCloseCursor();
}

void DSISimpleResultSet::SetColumnNeeded(std::uint16_t column, bool needed)
{
    // The flags start empty and are sized on the first use of a column beyond them; a null column
    // list counts as no columns. Flags added by the resize start as not needed, and earlier ones
    // keep their values.
    if (column >= m_columnNeeded.size())
    {
        IColumns* columns = GetSelectColumns();
        const std::uint16_t count = columns != nullptr ? columns->GetColumnCount() : 0;
        if (column >= count)
        {
            ORVANE_THROW(BadColumnException(orvane_wstring("InvalidColumnNum"),
                                            {NumberConverter::ConvertUInt16ToWString(column)}));
        }
        m_columnNeeded.resize(count, 0);
    }
    m_columnNeeded[column] = needed ? 1 : 0;
}

bool DSISimpleResultSet::IsColumnNeeded(std::uint16_t column)
{
    return column < m_columnNeeded.size() && m_columnNeeded[column] != 0;
}

void DSISimpleResultSet::MarkCell()
{
    ORVANE_THROW(DSIException(orvane_wstring("CellmarkingNotSupported")));
}

void DSISimpleResultSet::SetCursorType(std::uint32_t cursorType)
{
    if (cursorType != kCursorForwardOnly)
    {
        ORVANE_THROW(DSIException(orvane_wstring("CursorTypeNotSupported"),
                                  {NumberConverter::ConvertInt32ToWString(static_cast<std::int32_t>(cursorType))}));
    }
}
} // namespace Orvane::DSI
