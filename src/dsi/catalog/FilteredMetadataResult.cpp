/*
 * Presents a metadata source as a result set, hiding rows that fail a filter. Construction takes
 * over the source, the columns and the filters, then lets the source add custom columns, so column
 * indexes run over the standard columns first and the custom ones after them. Move advances the
 * source and tests its row; RetrieveData reads whatever row the source then stands on, by tag
 * rather than by index. Values are not cached for the caller, so they must be read before the next
 * Move.
 */
#include "dsi/catalog/FilteredMetadataResult.h"

#include "dsi/DSIException.h"
#include "dsi/DSILog.h"
#include "dsi/catalog/DSIMetadataFilter.h"
#include "support/numbers/NumberConverter.h"
#include "support/typed_data/SqlData.h"

namespace Orvane::DSI
{
using Support::NumberConverter;
using Support::orvane_wstring;

namespace
{
[[noreturn]] void ThrowInvalidColumn(std::uint32_t column)
{
    ORVANE_THROW(BadColumnException(orvane_wstring("InvalidColumnNum"),
                                    {NumberConverter::ConvertInt64ToWString(static_cast<std::int64_t>(column))}));
}

// Called from the initialiser list, where m_source comes before the columns and filters, so a null
// source throws while the caller's lists are still intact.
std::unique_ptr<DSIMetadataSource> RequireSource(std::unique_ptr<DSIMetadataSource> source)
{
    if (!source)
    {
        ORVANE_THROW(DSIException(orvane_wstring("MetadataSourceNotFound")));
    }
    return source;
}
} // namespace

IColumn* DSIMetadataColumns::GetColumn(std::uint16_t column)
{
    if (column < m_columns.size())
    {
        return m_columns[column].get();
    }
    // Cannot wrap, because column is at least the standard count here. With 18 standard and 2
    // custom columns, index 19 is custom column 1 and index 20 throws.
    const std::size_t custom = column - m_columns.size();
    if (custom < m_customColumns.size())
    {
        return m_customColumns[custom].get();
    }
    ThrowInvalidColumn(column);
}

std::uint16_t DSIMetadataColumns::GetColumnCount()
{
    // The 16-bit count relies on the FilteredMetadataResult constructor, which rejects more than
    // kMaxResultColumns columns.
    return static_cast<std::uint16_t>(m_columns.size() + m_customColumns.size());
}

void DSIMetadataColumns::LogColumns(Support::ILogger& logger)
{
    ORVANE_DSI_ENTRY(&logger, "DSIMetadataColumns", "LogColumns");
    for (const auto& column : m_columns)
    {
        column->LogColumn(logger);
    }
    for (const auto& column : m_customColumns)
    {
        column->LogColumn(logger);
    }
}

FilteredMetadataResult::FilteredMetadataResult(std::unique_ptr<DSIMetadataSource> source,
                                               DSIOutputMetadataColumns& columns, DSIMetadataFilters& filters,
                                               Support::ILogger* logger, bool filtering)
    : m_source(RequireSource(std::move(source))), m_columns(std::move(columns)), m_filters(std::move(filters)),
      m_logger(logger), m_columnList(m_columns, m_customColumns), m_filtering(filtering)
{
    columns.clear();
    filters.clear();
    if (m_filtering)
    {
        // The source learns the filters before its first row. They stay owned here, and Move still
        // tests them whatever the source does with them.
        m_source->SetFilters(m_filters);
    }
    m_source->GetCustomColumns(m_customColumns);
    // The check has to wait for the custom columns, which count towards the limit.
    if (m_columns.size() + m_customColumns.size() > kMaxResultColumns)
    {
        ORVANE_THROW(DSIException(orvane_wstring("TooManyColumns"),
                                  {NumberConverter::ConvertInt32ToWString(kMaxResultColumns)}));
    }
    for (const auto& filter : m_filters)
    {
        filter->LogFilter(m_logger); // only at trace level
    }
}

FilteredMetadataResult::~FilteredMetadataResult() = default;

bool FilteredMetadataResult::Move(std::int32_t direction, std::int64_t offset)
{
    if (!m_filtering)
    {
        return m_source->Move(direction, offset);
    }
    // Each rejected row costs another step of the source: if two rows fail and the third passes,
    // one call moves it three times.
    while (m_source->Move(direction, offset))
    {
        // Stays true when there are no filters, so every row is then returned; a single failed
        // filter rejects the row and the remaining ones are not read.
        bool passes = true;
        for (const auto& filter : m_filters)
        {
            // The value is read into the filter's own data, which Matches then judges, so this
            // must come first. The source has to serve the filter's tag:
            // DSITableTypeOnlyMetadataSource, for one, throws for any tag but the table type.
            m_source->GetMetadata(filter->GetColumnTag(), filter->GetSqlData(), 0, kRetrieveAll);
            if (!filter->Matches())
            {
                passes = false;
                break;
            }
        }
        if (passes)
        {
            return true;
        }
    }
    return false;
}

bool FilteredMetadataResult::RetrieveData(std::uint16_t column, Support::SqlData& target, std::int64_t offset,
                                          std::int64_t maxSize)
{
    if (column < m_columns.size())
    {
        const DSIOutputMetadataColumn& output = *m_columns[column];
        if (output.GetDerivedColumnId() == DSI_SOURCE_COLUMN)
        {
            return m_source->GetMetadata(output.GetColumnTag(), target, offset, maxSize);
        }
        return GetDerivedMetadata(output.GetDerivedColumnId(), target, offset, maxSize);
    }
    const std::size_t custom = column - m_columns.size();
    if (custom < m_customColumns.size())
    {
        // The base GetCustomMetadata throws, so a source that adds custom columns must override it
        // as well.
        return m_source->GetCustomMetadata(m_customColumns[custom]->GetColumnTag(), target, offset, maxSize);
    }
    ThrowInvalidColumn(column);
}

bool FilteredMetadataResult::GetDerivedMetadata(std::int32_t derivedColumnId, Support::SqlData& target, std::int64_t,
                                                std::int64_t)
{
    if (derivedColumnId != DSI_NULL_DERIVED_COLUMN)
    {
        ORVANE_THROW(DSIException(orvane_wstring("InvalidDerivedColumnID")));
    }
    target.SetNull(true);
    return false;
}

std::int64_t FilteredMetadataResult::GetRowCount()
{
    // The source's count may include rows that the filters hide. With filtering on but no filters,
    // nothing is hidden and its count stands.
    if (m_filtering && !m_filters.empty())
    {
        return -1;
    }
    return m_source->GetRowCount();
}

void FilteredMetadataResult::SetColumnNeeded(std::uint16_t column, bool needed)
{
    if (column >= m_columnList.GetColumnCount())
    {
        ThrowInvalidColumn(column);
    }
    // The flags grow on demand: marking column 5 first makes six entries, the other five 0. A
    // column beyond the end counts as not needed.
    if (column >= m_columnNeeded.size())
    {
        m_columnNeeded.resize(static_cast<std::size_t>(column) + 1, 0);
    }
    m_columnNeeded[column] = needed ? 1 : 0;
}

bool FilteredMetadataResult::IsColumnNeeded(std::uint16_t column)
{
    return column < m_columnNeeded.size() && m_columnNeeded[column] != 0;
}

std::uint64_t FilteredMetadataResult::BulkFetch(std::uint64_t, IBulkFetchColumns&)
{
    ORVANE_THROW(DSIException(orvane_wstring("FuncNotSupported")));
}

void FilteredMetadataResult::MarkCell()
{
    ORVANE_THROW(DSIException(orvane_wstring("CellmarkingNotSupported")));
}

void FilteredMetadataResult::SetCursorType(std::uint32_t cursorType)
{
    // The source is walked forward only, so no other cursor type is accepted, and the accepted one
    // needs no storing.
    if (cursorType != kCursorForwardOnly)
    {
        ORVANE_THROW(DSIException(orvane_wstring("CursorTypeNotSupported"),
                                  {NumberConverter::ConvertInt32ToWString(static_cast<std::int32_t>(cursorType))}));
    }
}
} // namespace Orvane::DSI
