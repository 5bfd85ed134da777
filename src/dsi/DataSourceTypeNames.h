// The type names a result column or parameter reports: the data source's (the driver's hook),
// the standard ones where the driver gives none.
#pragma once

#include "support/text/orvane_wstring.h"

namespace Orvane::Support
{
class SqlTypeMetadata;
}

namespace Orvane::DSI
{
// The driver's name of the type, or null when there is no driver or it has none.
Support::orvane_wstring FindDataSourceTypeName(const Support::SqlTypeMetadata& type);
// The type and local type names of the metadata become the driver's, where it has one.
void ApplyDataSourceTypeName(Support::SqlTypeMetadata& type);
} // namespace Orvane::DSI
