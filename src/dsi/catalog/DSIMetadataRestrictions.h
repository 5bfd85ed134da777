// What a catalog call restricts, by column tag, as the driver's metadata source receives it.
#pragma once

#include "dsi/catalog/DSIOutputMetadataColumnTag.h"
#include "support/text/orvane_wstring.h"

#include <map>
#include <memory>
#include <vector>

namespace Orvane::DSI
{
class DSIMetadataFilter;

using DSIMetadataRestrictions = std::map<DSIOutputMetadataColumnTag, Support::orvane_wstring>;
using DSIMetadataFilters = std::vector<std::unique_ptr<DSIMetadataFilter>>;
} // namespace Orvane::DSI
