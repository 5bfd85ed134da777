/*
 * Fills the driver's restriction map from the filters of a catalog call and from a few arguments
 * that have no filter. Generate sends each filter through Accept so that the Visit overload for
 * its kind decides whether its value is stored, then a switch on the table adds the rest straight
 * from the arguments. All entries are text, numbers included, and go through Put into a map that
 * belongs to the caller.
 */
#include "dsi/catalog/DSIMetadataRestrictionGenerator.h"

#include "dsi/DSIException.h"
#include "dsi/catalog/IDMetadataFilter.h"
#include "dsi/catalog/OAMetadataFilter.h"
#include "dsi/catalog/PVMetadataFilter.h"
#include "dsi/catalog/SmallIntMetadataFilter.h"
#include "dsi/catalog/VLMetadataFilter.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DSI
{
using Support::NumberConverter;
using Support::orvane_wstring;

namespace
{
orvane_wstring Argument(const std::vector<Support::Variant>& restrictions, std::size_t index)
{
    return index < restrictions.size() ? restrictions[index].GetWStringValue() : orvane_wstring();
}

// The argument read as an unsigned 16-bit number, as decimal text.
orvane_wstring UInt16Text(const std::vector<Support::Variant>& restrictions, std::size_t index)
{
    return NumberConverter::ConvertUInt16ToWString(NumberConverter::ConvertWStringToUInt16(Argument(restrictions, index)));
}
} // namespace

void DSIMetadataRestrictionGenerator::Put(DSIOutputMetadataColumnTag tag, const orvane_wstring& text)
{
    // Assignment replaces an existing entry, so when two sources use the same tag the later one
    // wins.
    m_restrictions[tag] = text;
}

void DSIMetadataRestrictionGenerator::Generate(DSIMetadataTableID tableId,
                                               const std::vector<Support::Variant>& restrictions,
                                               const DSIMetadataFilters& filters)
{
    for (const auto& filter : filters)
    {
        if (!filter)
        {
            ORVANE_THROW(DSIException(orvane_wstring("InvalidFilterInMetadataRestrictionGenerator")));
        }
        filter->Accept(*this);
    }
    switch (tableId)
    {
    // Arguments 1 to 4, the names and the scope, arrive through filters; only 0 and 5 have none
    // and are read here.
    case DSI_SPECIAL_COLUMNS_METADATA:
        Put(DSI_IDENTIFIER_TYPE_RESTRICTION_TAG, UInt16Text(restrictions, 0));
        Put(DSI_NULLABLE_RESTRICTION_TAG, UInt16Text(restrictions, 5));
        break;
    case DSI_STATISTICS_METADATA:
        Put(DSI_UNIQUE_RESTRICTION_TAG, UInt16Text(restrictions, 3));
        Put(DSI_RESERVED_RESTRICTION_TAG, UInt16Text(restrictions, 4));
        break;
    // The filter factory makes no filters for this table, so the catalog would otherwise never
    // reach the driver. A null catalog leaves no entry, which differs from an entry with empty
    // text.
    case DSI_SCHEMAONLY_METADATA:
    {
        const orvane_wstring catalog = Argument(restrictions, 0);
        if (!catalog.IsNull())
        {
            Put(DSI_CATALOG_NAME_COLUMN_TAG, catalog);
        }
        break;
    }
    default:
        break;
    }
}

void DSIMetadataRestrictionGenerator::Visit(const IDMetadataFilter& filter)
{
    // A null identifier means the caller set no restriction. Otherwise it is an exact value and is
    // passed on in both filtering modes.
    if (!filter.GetIdentifier().IsNull())
    {
        Put(filter.GetColumnTag(), filter.GetIdentifier());
    }
}

void DSIMetadataRestrictionGenerator::Visit(const OAMetadataFilter& filter)
{
    if (!filter.GetValue().IsNull())
    {
        Put(filter.GetColumnTag(), filter.GetValue());
    }
}

void DSIMetadataRestrictionGenerator::Visit(const PVMetadataFilter& filter)
{
    // With DSI filtering on, a pattern such as EMP% stays out of the map while a plain EMP goes
    // in; with it off both go in.
    if (!filter.GetPattern().IsNull() && (!m_dsiFiltering || !filter.HasWildcard()))
    {
        Put(filter.GetColumnTag(), filter.GetPattern());
    }
}

void DSIMetadataRestrictionGenerator::Visit(const SmallIntMetadataFilter& filter)
{
    // Has no null case, so the number is stored in both modes: a data type of 4 becomes the text
    // 4.
    Put(filter.GetColumnTag(), NumberConverter::ConvertInt32ToWString(filter.GetValue()));
}

void DSIMetadataRestrictionGenerator::Visit(const VLMetadataFilter& filter)
{
    // A list may name several values, so it is not treated as exact and is withheld when DSI
    // filtering is on.
    if (!filter.GetListText().IsNull() && !m_dsiFiltering)
    {
        Put(filter.GetColumnTag(), filter.GetListText());
    }
}
} // namespace Orvane::DSI
