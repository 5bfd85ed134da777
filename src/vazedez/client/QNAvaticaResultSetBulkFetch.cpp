// The result set's bulk fetch: the rows of the current frame, at most as many as asked for, one
// bound column at a time. Each cell is read by RetrieveData, so that a value reaches the bulk
// converter exactly as it reaches the row path's converter; a cell RetrieveData refuses is that
// row's error for the column, in its place among the rows, as the row path posts it.
#include "support/exceptions/ErrorException.h"
#include "vazedez/client/QNAvaticaColumn.h"
#include "vazedez/client/QNAvaticaProtobufExecutionContext.h"
#include "vazedez/client/QNAvaticaProtobufResultSet.h"

#include <algorithm>

namespace Orvane::Vazedez
{
namespace
{
void HandOver(QNBulkColumnBlock& block, DSI::IBulkFetchColumns& columns, std::uint16_t i)
{
    if (block.GetRowCount() != 0)
    {
        columns.Convert(i, block.Source());
        block.Clear();
    }
}
} // namespace

bool QNAvaticaProtobufResultSet::CanBulkFetch(const std::set<std::uint16_t>& boundColumns)
{
    return !boundColumns.empty() &&
           std::ranges::all_of(boundColumns, [this](std::uint16_t column)
                               { return column < m_readers.size() && !m_readers[column].isArray; });
}

std::uint64_t QNAvaticaProtobufResultSet::DoBulkFetch(std::uint64_t rowsWanted,
                                                      DSI::IBulkFetchColumns& columns)
{
    if (rowsWanted == 0 || !MoveToNextRow())
    {
        return 0;
    }
    const std::uint64_t first = m_rowIndex;
    const std::uint64_t count =
        std::min<std::uint64_t>(rowsWanted, CurrentFrame().RowCount() - first);
    m_bulkBlocks.resize(m_readers.size());
    for (std::uint16_t i = 0; i < columns.GetBoundColumnCount(); ++i)
    {
        const std::uint16_t column = columns.GetColumnNumber(i);
        std::optional<QNBulkColumnBlock>& block = m_bulkBlocks.at(column);
        if (!block)
        {
            block.emplace(*m_context.GetColumn(column).GetTypeMetadata());
        }
        block->Clear();
        for (std::uint64_t r = 0; r < count; ++r)
        {
            m_rowIndex = first + r;
            try
            {
                RetrieveData(column, block->NextValue(), 0, DSI::kRetrieveAll);
                block->Keep();
            }
            catch (Support::ErrorException& e)
            {
                HandOver(*block, columns, i);
                columns.Fail(i, e);
            }
        }
        HandOver(*block, columns, i);
    }
    // The current row is the last one fetched.
    m_rowIndex = first + count - 1;
    return count;
}
} // namespace Orvane::Vazedez
