// The base of the catalog sources that answer from a server catalog answer (schemas, tables,
// columns): it owns the answer, finds the answer's column of each tag once, moves the answer row
// by row, and holds the rules the sources share: a tag the answer lacks is null, the catalog is
// "VAZEDEZ#", an empty schema is "VAZEDEZ#", and other values are copied.
#pragma once

#include "dsi/catalog/DSIMetadataSource.h"
#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/catalog/QNCatalogColumnReads.h"
#include "vazedez/base/QNConnectionSettings.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <set>

namespace Orvane::Vazedez
{
class QNServerMetadataSource : public DSI::DSIMetadataSource
{
public:
    // No effect: the answer is read once.
    void CloseCursor() override {}
    // Only to the next row; any other direction fails with
    // "QNAvaticaResultSetTraverseDirNotSupported".
    bool Move(std::int32_t direction, std::int64_t offset) override;

protected:
    // Takes the answer; the tags are those the source serves from it.
    QNServerMetadataSource(DSI::DSIMetadataRestrictions restrictions, IQNAvaticaClient& client,
                           const QNConnectionSettings& settings, std::unique_ptr<DSI::IResult> answer,
                           std::initializer_list<std::uint32_t> tags, bool withScratchValues);

    bool IsMissing(std::uint32_t tag) const { return m_missing.count(tag) != 0; }
    std::uint16_t ColumnOf(std::uint32_t tag) const { return m_columns.at(tag); }
    DSI::IResult& GetAnswer() const { return *m_answer; }
    const QNConnectionSettings& GetSettings() const { return m_settings; }

    // The shared rules: a tag the answer lacks is null, the catalog "VAZEDEZ#", the schema by
    // SchemaValue, any other tag a copy of the answer's value.
    bool SharedRuleValue(std::uint32_t tag, Support::SqlData& target, std::int64_t offset, std::int64_t maxSize);
    // "VAZEDEZ#" under the offset and maximum.
    static bool CatalogValue(Support::SqlData& target, std::int64_t offset, std::int64_t maxSize);
    // The answer's schema, or "VAZEDEZ#" where it is null or empty.
    bool SchemaValue(Support::SqlData& target, std::int64_t offset, std::int64_t maxSize);
    // The answer's value of the tag, integers widened or cut to the target's width.
    bool CopiedValue(std::uint32_t tag, Support::SqlData& target, std::int64_t offset, std::int64_t maxSize);

private:
    std::unique_ptr<DSI::IResult> m_answer;
    const QNConnectionSettings& m_settings;
    std::map<std::uint32_t, std::uint16_t> m_columns;
    std::set<std::uint32_t> m_missing;
    QNScratchTypes m_scratchTypes;
    QNScratchValues m_scratchValues; // one per answer column, of its type
};

// The restriction map as the client takes it.
QNRestrictions ToClientRestrictions(const DSI::DSIMetadataRestrictions& restrictions);
} // namespace Orvane::Vazedez
