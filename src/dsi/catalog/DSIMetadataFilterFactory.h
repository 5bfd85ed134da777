// Turns the arguments of a catalog function into filters, one per argument that restricts a
// column: identifiers when SQL_ATTR_METADATA_ID is on, else patterns, ordinary arguments and
// value lists by what each argument of that function is, and small integers.
#pragma once

#include "dsi/catalog/DSIMetadataRestrictions.h"
#include "dsi/catalog/DSIMetadataTableID.h"
#include "support/attributes/Variant.h"

#include <vector>

namespace Orvane::DSI
{
class DSIMetadataFilterFactory
{
public:
    // The arguments are the catalog function's, in the order of its parameters. A table id outside
    // 0 to 17 throws "InvalidMetadataTableID"; when a filter cannot be made the failure passes on
    // with the filters made so far left in the list.
    static void PopulateDSIMetadataFilterList(DSIMetadataTableID tableId,
                                              const std::vector<Support::Variant>& restrictions,
                                              const Support::orvane_wstring& escape,
                                              const Support::orvane_wstring& identifierQuote, bool identifiers,
                                              bool odbc3, DSIMetadataFilters& filters);
};
} // namespace Orvane::DSI
