/*
 * Answers metadata reads from one server answer, using a tag-to-column map that is filled once in
 * the constructor. SharedRuleValue is the dispatcher: it settles tags the answer lacks first, then
 * hands over to the catalog, schema or copy rule. The offset and maximum size pass through
 * unchanged, so a long value can be read in pieces. The settings are kept by reference and must
 * outlive the source.
 */
#include "vazedez/catalog/QNServerMetadataSource.h"

#include "dsi/results/DSITypeUtilities.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/catalog/QNCatalogName.h"
#include "vazedez/base/QNErrors.h"

namespace Orvane::Vazedez
{
QNServerMetadataSource::QNServerMetadataSource(DSI::DSIMetadataRestrictions restrictions, IQNAvaticaClient& client,
                                               const QNConnectionSettings& settings,
                                               std::unique_ptr<DSI::IResult> answer,
                                               std::initializer_list<std::uint32_t> tags, bool withScratchValues)
    : DSIMetadataSource(std::move(restrictions)), m_answer(std::move(answer)), m_settings(settings)
{
    // A tag left out of this list gets no entry in m_columns, and ColumnOf then throws
    // std::out_of_range for it.
    for (const std::uint32_t tag : tags)
    {
        m_columns[tag] = GetResultColumnIndexOrZero(tag, client, *m_answer, m_missing);
    }
    // Without scratch values the vector stays empty, so the size test in CopiedValue sends every
    // column straight to RetrieveData.
    if (withScratchValues)
    {
        CreateColumnTypeMetadata(*m_answer, m_scratchTypes);
        CreateColumnSqlData(m_scratchTypes, m_scratchValues);
    }
}

bool QNServerMetadataSource::Move(std::int32_t direction, std::int64_t)
{
    if (direction != DSI::kMoveNext)
    {
        ORVANE_THROW(MakeVazedezError("QNAvaticaResultSetTraverseDirNotSupported"));
    }
    return m_answer->Move(DSI::kMoveNext, 0);
}

bool QNServerMetadataSource::SharedRuleValue(std::uint32_t tag, Support::SqlData& target, std::int64_t offset,
                                             std::int64_t maxSize)
{
    // This test comes before the switch, so a catalog or schema column the answer lacks reads as
    // null and not as the fixed name.
    if (IsMissing(tag))
    {
        target.SetNull(true);
        return false;
    }
    switch (tag)
    {
    case DSI::DSI_CATALOG_NAME_COLUMN_TAG:
        return CatalogValue(target, offset, maxSize);
    case DSI::DSI_SCHEMA_NAME_COLUMN_TAG:
        return SchemaValue(target, offset, maxSize);
    default:
        return CopiedValue(tag, target, offset, maxSize);
    }
}

bool QNServerMetadataSource::CatalogValue(Support::SqlData& target, std::int64_t offset, std::int64_t maxSize)
{
    return DSI::DSITypeUtilities::CopyWideStringToSqlData(Support::orvane_wstring(kCatalogName), target, offset,
                                                          maxSize);
}

bool QNServerMetadataSource::SchemaValue(Support::SqlData& target, std::int64_t offset, std::int64_t maxSize)
{
    const bool more = m_answer->RetrieveData(ColumnOf(DSI::DSI_SCHEMA_NAME_COLUMN_TAG), target, offset, maxSize);
    // A zero length counts as an empty schema only at offset 0; at a later offset it can just mean
    // that the value has been read to its end.
    if (target.IsNull() || (offset == 0 && target.GetLength() == 0))
    {
        return CatalogValue(target, offset, maxSize);
    }
    return more;
}

bool QNServerMetadataSource::CopiedValue(std::uint32_t tag, Support::SqlData& target, std::int64_t offset,
                                         std::int64_t maxSize)
{
    const std::uint16_t column = ColumnOf(tag);
    if (column < m_scratchValues.size())
    {
        return RetrieveIntegerColumn(*m_answer, column, offset, maxSize, *m_scratchValues[column], target);
    }
    return m_answer->RetrieveData(column, target, offset, maxSize);
}

QNRestrictions ToClientRestrictions(const DSI::DSIMetadataRestrictions& restrictions)
{
    QNRestrictions out;
    for (const auto& [tag, text] : restrictions)
    {
        out[static_cast<std::uint32_t>(tag)] = text;
    }
    return out;
}
} // namespace Orvane::Vazedez
