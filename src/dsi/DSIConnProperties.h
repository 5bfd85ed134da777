// The ids of the connection properties (DSIConnProperties.inc holds their kinds, defaults and the
// ODBC information types and attributes they serve).
#pragma once

#include <cstdint>

namespace Orvane::DSI
{
enum DSIConnPropertyKey : std::int32_t
{
#define ORVANE_DSI_CONN_PROPERTY(id, name, kind, number, text, infoType, attribute) name = id,
#include "dsi/DSIConnProperties.inc"
#undef ORVANE_DSI_CONN_PROPERTY
};
} // namespace Orvane::DSI
