// The ids of the driver properties (DSIDriverProperties.inc holds their kinds and defaults).
#pragma once

#include <cstdint>

namespace Orvane::DSI
{
enum DSIDriverPropertyKey : std::int32_t
{
#define ORVANE_DSI_DRIVER_PROPERTY(id, name, kind, number, text, infoType) name = id,
#include "dsi/DSIDriverProperties.inc"
#undef ORVANE_DSI_DRIVER_PROPERTY
};
} // namespace Orvane::DSI
