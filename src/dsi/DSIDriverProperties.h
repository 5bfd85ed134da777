// The ids of the driver properties (DSIDriverProperties.inc holds their kinds and defaults).
#pragma once

#include "support/OdbcTypes.h"

#include <cstdint>

namespace Orvane::DSI
{
enum DSIDriverPropertyKey : std::int32_t
{
#define ORVANE_DSI_DRIVER_PROPERTY(id, name, kind, number, text, infoType) name = id,
#include "dsi/DSIDriverProperties.inc"
#undef ORVANE_DSI_DRIVER_PROPERTY
};

// The table's default number of a driver property (0 for a text one): the value a reader falls
// back on when the driver holds none or not a usable one.
constexpr std::int64_t DriverPropertyDefault(DSIDriverPropertyKey id) noexcept
{
    switch (id)
    {
#define ORVANE_DSI_DRIVER_PROPERTY(id, name, kind, number, text, infoType)                                   \
    case name:                                                                                               \
        return number;
#include "dsi/DSIDriverProperties.inc"
#undef ORVANE_DSI_DRIVER_PROPERTY
    }
    return 0;
}
} // namespace Orvane::DSI
