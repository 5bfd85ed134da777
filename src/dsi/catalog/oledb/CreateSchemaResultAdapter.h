// Wraps a catalog result for an OLE DB client (wrap kind 3) in the schema adapter of its table;
// every other client kind and table gets the result itself.
#pragma once

#include "dsi/catalog/DSIMetadataTableID.h"
#include "dsi/results/IResult.h"
#include "support/attributes/Variant.h"

#include <memory>
#include <vector>

namespace Orvane::DSI
{
inline constexpr std::int32_t kOleDbClientKind = 3;

// The restrictions are the caller's, as given (SQLGetTypeInfo's restrict the type-information
// adapter). When the adapter cannot take the result, it is deleted with the result.
std::unique_ptr<IResult> CreateSchemaResultAdapter(std::int32_t wrapKind, DSIMetadataTableID tableId,
                                                   const std::vector<Support::Variant>& restrictions,
                                                   std::unique_ptr<IResult> result);
} // namespace Orvane::DSI
