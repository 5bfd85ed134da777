// The forward-only cursor's bulk path: a rowset of several rows converted a column at a time by
// the result's bulk fetch, with the same statuses, counts and truncation records as the row path.
#include "odbc/cursor/ForwardOnlyCursor.h"

#include "odbc/cursor/SqlToCBulkConverterWrapper.h"
#include "odbc/descriptor/AppDescriptorRecord.h"

#include "dsi/results/IResult.h"

#include "support/conversion/bulk/ISqlToCBulkConverterFactory.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlCTypeMetadata.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace Orvane::ODBC
{
namespace
{
bool FitsInt32(std::ptrdiff_t value)
{
    return value >= 0 && value <= std::numeric_limits<std::int32_t>::max();
}

// Row 0 of this fetch and the strides, as the row path positions the record row by row.
bool TargetOf(AppDescriptorRecord& record, std::ptrdiff_t bindOffset, SQLULEN bindType, SQLULEN rows,
              BulkTarget& target)
{
    Support::SqlCData& data = record.GetCData();
    // Row 1 is measured before row 0 so that the record ends on row 0, whose addresses are read
    // below. The strides are the differences: a data offset of 108 on row 1 and 100 on row 0 gives
    // a stride of 8.
    record.PositionOnRow(bindOffset, 1, bindType);
    const std::ptrdiff_t secondData = data.GetOffset();
    const std::ptrdiff_t secondIndicator = record.GetCurrentRowOffset();
    record.PositionOnRow(bindOffset, 0, bindType);
    const Support::SqlCTypeMetadata& metadata = data.GetMetadata();
    const std::ptrdiff_t element = metadata.IsFixedLength() ? metadata.GetFixedSize() : data.GetBufferLength();
    const std::ptrdiff_t dataStride = secondData - data.GetOffset();
    // Both values are narrowed to 32 bits for the converter, so a negative one or one above
    // 2147483647 sends the rowset to the row path.
    if (!FitsInt32(element) || !FitsInt32(dataStride))
    {
        return false;
    }
    target.data = static_cast<char*>(data.GetTargetAddress());
    target.elementLength = static_cast<std::int32_t>(element);
    target.dataStride = static_cast<std::int32_t>(dataStride);
    target.indicator = record.GetCurrentIndicator();
    target.octetLength = record.GetCurrentOctetLength();
    target.indicatorStride = secondIndicator - record.GetCurrentRowOffset();
    target.rows = rows;
    return true;
}
} // namespace

// The set holds indexes from 0, which fit m_columns, while m_boundRecords goes by column number,
// hence the added 1: index 2 is column 3. TakesBulkPath has already made sure that the factory
// function is not empty.
bool ForwardOnlyCursor::OffersEveryPair(const std::set<std::uint16_t>& bound)
{
    Support::ISqlToCBulkConverterFactory& factory = m_settings.bulkConverters();
    return std::ranges::all_of(bound, [&](std::uint16_t column) {
        return factory.Offers(*m_columns[column].metadata, m_boundRecords[column + 1u]->GetCData().GetMetadata());
    });
}

// On true, one wrapper per bound column is pointed at this rowset's buffers, ready for
// FetchBulkRowset.
bool ForwardOnlyCursor::TakesBulkPath(SQLULEN n, std::ptrdiff_t bindOffset, SQLULEN bindType)
{
    if (!m_settings.bulkConverters)
    {
        return false;
    }
    // With unchanged bindings a cursor on the row path stays there, even when the rowset grows
    // from 1 row to 50.
    if (!m_bulk && (n <= 1 || !m_bindingsChanged))
    {
        return false;
    }
    // A single row leaves bulk mode. Marking the bindings as changed keeps the old wrappers from
    // being reused: the next bulk rowset has to build them anew.
    if (m_bulk && n == 1)
    {
        m_bulk = false;
        m_bindingsChanged = true;
        return false;
    }
    std::vector<BulkTarget> targets;
    std::set<std::uint16_t> bound;
    // Columns are visited in ascending order and the set iterates in that order too, so targets[i]
    // and m_bulkWrappers[i] belong to the same column.
    for (std::uint16_t c = 1; c <= m_highestBound; ++c)
    {
        if (m_boundRecords[c] == nullptr)
        {
            continue;
        }
        BulkTarget target;
        if (!TargetOf(*m_boundRecords[c], bindOffset, bindType, n, target))
        {
            m_bulk = false;
            m_bindingsChanged = true;
            return false;
        }
        targets.push_back(target);
        bound.insert(static_cast<std::uint16_t>(c - 1));
    }
    if (m_bindingsChanged || !m_bulk)
    {
        // The order of the tests matters: the converter factory is asked for last, and so only
        // when columns are bound and the result offers bulk fetch for them.
        if (bound.empty() || !m_result.CanBulkFetch(bound) || !OffersEveryPair(bound))
        {
            m_bulk = false;
            m_bindingsChanged = true;
            return false;
        }
    }
    if (m_bindingsChanged)
    {
        m_bulkWrappers.clear();
        try
        {
            for (std::uint16_t column : bound)
            {
                AppDescriptorRecord& record = *m_boundRecords[column + 1u];
                // A cut reads as the row path reports it for the column.
                const bool batchesCuts =
                    UsesColumnOutput(static_cast<std::uint16_t>(column + 1u), record.GetConciseType());
                m_bulkWrappers.push_back(std::make_unique<SqlToCBulkConverterWrapper>(
                    column, *m_columns[column].metadata, record.GetCData().GetMetadata(),
                    m_settings.bulkConverters(), m_diagnostics, batchesCuts));
            }
        }
        catch (...)
        {
            // A partial list would no longer pair with the targets. m_bindingsChanged is still
            // true here, so the next attempt builds the whole list again.
            m_bulkWrappers.clear();
            m_bulk = false;
            throw;
        }
        m_bindingsChanged = false;
    }
    // Done for every bulk rowset, even with kept wrappers, since the buffers and the row count can
    // differ and the rows recorded for the previous rowset must be dropped.
    for (std::size_t i = 0; i < m_bulkWrappers.size(); ++i)
    {
        m_bulkWrappers[i]->Point(targets[i]);
    }
    m_bulk = true;
    return true;
}

SQLRETURN ForwardOnlyCursor::FetchBulkRowset(SQLULEN n, SQLUSMALLINT* rowStatus, SQLULEN* rowsFetched)
{
    BulkFetchColumns columns(m_bulkWrappers);
    SQLULEN rows = 0;
    // The result may deliver in portions: for n = 100, 60 rows and then 40. Only a return of 0
    // ends the loop early, and the cap keeps the count within n.
    while (rows < n)
    {
        const std::uint64_t got = m_result.BulkFetch(n - rows, columns);
        if (got == 0)
        {
            break;
        }
        rows += std::min<std::uint64_t>(got, n - rows);
    }

    ResetGetDataState();
    m_retrievable.clear();
    // As after a row-path rowset of several rows: SQLGetData is refused with HY109.
    m_previousRowsetSize = n;
    if (rowsFetched != nullptr)
    {
        *rowsFetched = rows;
    }
    if (rows == 0)
    {
        m_position = Position::kAfter;
        return SQL_NO_DATA;
    }
    if (m_position == Position::kBefore)
    {
        m_rowsHandedOut = n;
        m_position = Position::kInside;
    }
    else
    {
        m_rowsHandedOut += n;
    }
    // The loop stopped on a return of 0, so the result is at its end although this call still
    // delivers rows.
    if (rows < n)
    {
        m_position = Position::kAfter;
    }

    // The return code is computed from the statuses, so they are needed even when the application
    // gave no array.
    std::vector<SQLUSMALLINT> ownStatuses;
    if (rowStatus == nullptr)
    {
        ownStatuses.resize(n);
        rowStatus = ownStatuses.data();
    }
    std::fill(rowStatus, rowStatus + rows, SQL_ROW_SUCCESS);
    std::fill(rowStatus + rows, rowStatus + n, SQL_ROW_NOROW);
    // Row numbers count from 1 and come from the wrappers' listeners, so they are checked before
    // they index the status array.
    const auto inRowset = [rows](std::int32_t row) { return row >= 1 && static_cast<SQLULEN>(row) <= rows; };
    const auto warn = [&](std::int32_t row) {
        if (inRowset(row) && rowStatus[row - 1] != SQL_ROW_ERROR)
        {
            rowStatus[row - 1] = SQL_ROW_SUCCESS_WITH_INFO;
        }
    };
    // The row comes first in the pair, so that sorting turns the column-by-column order into row
    // order: (2, 1) and (1, 3) become (1, 3) and (2, 1).
    std::vector<std::pair<std::int32_t, std::uint16_t>> truncations;
    // Errors of all columns are marked before any warning, so a cut value in column 1 cannot hide
    // an error in column 4 of the same row.
    for (const auto& wrapper : m_bulkWrappers)
    {
        for (std::int32_t row : wrapper->GetErrorRows())
        {
            if (inRowset(row))
            {
                rowStatus[row - 1] = SQL_ROW_ERROR;
            }
        }
    }
    for (const auto& wrapper : m_bulkWrappers)
    {
        const auto column = static_cast<std::uint16_t>(wrapper->GetColumnIndex() + 1u);
        for (std::int32_t row : wrapper->GetWarningRows())
        {
            warn(row);
        }
        for (std::int32_t row : wrapper->GetTruncatedRows())
        {
            warn(row);
            if (inRowset(row))
            {
                truncations.emplace_back(row, column);
            }
        }
    }
    // One record per truncated value, in row order as the row path posts them.
    std::sort(truncations.begin(), truncations.end());
    for (const auto& [row, column] : truncations)
    {
        AddTruncation(row, column);
    }
    PostTruncations();

    SQLULEN errors = 0;
    bool warning = false;
    for (SQLULEN r = 0; r < rows; ++r)
    {
        errors += rowStatus[r] == SQL_ROW_ERROR ? 1 : 0;
        warning = warning || rowStatus[r] == SQL_ROW_SUCCESS_WITH_INFO;
    }
    // At least one row is present here. Of 3 rows, 3 errors give SQL_ERROR, while 1 error or a
    // mere warning gives SQL_SUCCESS_WITH_INFO.
    if (errors == rows)
    {
        return SQL_ERROR;
    }
    return errors == 0 && !warning ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
}
} // namespace Orvane::ODBC
