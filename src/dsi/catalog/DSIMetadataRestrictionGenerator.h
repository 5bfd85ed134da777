// Turns the filters of a catalog call into the restriction map the driver's metadata source
// receives. With DSI filtering on only exact values reach the map (the filtered result checks the
// rest); with it off every restriction does.
#pragma once

#include "dsi/catalog/DSIMetadataRestrictions.h"
#include "dsi/catalog/DSIMetadataTableID.h"
#include "support/attributes/Variant.h"

#include <vector>

namespace Orvane::DSI
{
class IDMetadataFilter;
class OAMetadataFilter;
class PVMetadataFilter;
class SmallIntMetadataFilter;
class VLMetadataFilter;

class DSIMetadataRestrictionGenerator
{
public:
    DSIMetadataRestrictionGenerator(DSIMetadataRestrictions& restrictions, bool dsiFiltering)
        : m_restrictions(restrictions), m_dsiFiltering(dsiFiltering)
    {
    }

    // Every filter in order, then the entries particular to the table: SQLSpecialColumns' identifier
    // type and nullable, SQLStatistics' unique and reserved, and the catalog whose schemas are
    // listed. A null filter throws "InvalidFilterInMetadataRestrictionGenerator"; an argument that
    // is no unsigned 16-bit number throws the number conversion's error.
    void Generate(DSIMetadataTableID tableId, const std::vector<Support::Variant>& restrictions,
                  const DSIMetadataFilters& filters);

    void Visit(const IDMetadataFilter& filter);
    void Visit(const OAMetadataFilter& filter);
    void Visit(const PVMetadataFilter& filter);
    void Visit(const SmallIntMetadataFilter& filter);
    void Visit(const VLMetadataFilter& filter);

private:
    void Put(DSIOutputMetadataColumnTag tag, const Support::orvane_wstring& text);

    DSIMetadataRestrictions& m_restrictions;
    bool m_dsiFiltering;
};
} // namespace Orvane::DSI
