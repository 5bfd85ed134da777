// The columns by which ODBC orders the rows of each catalog function's result, as result column
// numbers (0-based) of the function's ODBC columns.
#pragma once

#include "dsi/catalog/DSIMetadataTableID.h"
#include "support/attributes/Variant.h"

#include <cstdint>
#include <vector>

namespace Orvane::DSI
{
// Empty where ODBC names no order. SQLForeignKeys is ordered by the foreign-key table when a
// primary-key table is named (the first three arguments), else by the primary-key table.
// SQLGetTypeInfo's order within one DATA_TYPE (closeness) is the source's, as is that of the
// columns of one procedure.
std::vector<std::uint16_t> CatalogSortColumns(DSIMetadataTableID tableId,
                                              const std::vector<Support::Variant>& arguments);
} // namespace Orvane::DSI
