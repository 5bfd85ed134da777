// The result set's bulk fetch: the rows of the current frame, at most as many as asked for, one
// bound column at a time, read from the decoded frame's cells by the column's own reading rules
// (QNBulkColumnBlock), so that a value reaches the bulk converter exactly as it reaches the row
// path's converter; a cell the column refuses is that row's error for the column, in its place
// among the rows, as the row path posts it.
#include "support/text/EncodingType.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "vazedez/client/QNAvaticaColumn.h"
#include "vazedez/client/QNAvaticaProtobufExecutionContext.h"
#include "vazedez/client/QNAvaticaProtobufResultSet.h"

#include <algorithm>

namespace Orvane::Vazedez
{
bool QNAvaticaProtobufResultSet::CanBulkFetch(const std::set<std::uint16_t>& boundColumns)
{
    // Text goes to the converters as it came (UTF-8): a column of another encoding would need
    // the row path's transcoding.
    const auto bulkReadable = [this](std::uint16_t column)
    {
        return column < m_readers.size() && !m_readers[column].isArray &&
               (m_readers[column].wire->rep != QNWireRep::kText ||
                m_context.GetColumn(column).GetTypeMetadata()->GetEncoding() == Support::kEncUtf8);
    };
    return !boundColumns.empty() && std::ranges::all_of(boundColumns, bulkReadable);
}

std::uint64_t QNAvaticaProtobufResultSet::DoBulkFetch(std::uint64_t rowsWanted,
                                                      DSI::IBulkFetchColumns& columns)
{
    if (rowsWanted == 0 || !MoveToNextRow())
    {
        return 0;
    }
    const std::uint64_t first = m_rowIndex;
    const auto count = static_cast<std::uint32_t>(
        std::min<std::uint64_t>({rowsWanted, CurrentFrame().RowCount() - first, UINT32_MAX}));
    for (std::uint16_t i = 0; i < columns.GetBoundColumnCount(); ++i)
    {
        const std::uint16_t column = columns.GetColumnNumber(i);
        m_bulkBlock.Fetch(CurrentFrame(), m_readers.at(column), column, first, count, columns, i);
    }
    // The current row is the last one fetched.
    m_rowIndex = first + count - 1;
    return count;
}
} // namespace Orvane::Vazedez
