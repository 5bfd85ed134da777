// The columns of the DSI property tables that tie ODBC numbers to properties: for each property of
// the DSI driver, environment and connection its id, the information type it serves and the
// attribute mapped to it (-1: none). The information-type table and the attribute key maps are
// built from them.
#pragma once

#include "odbc/OdbcConstants.h"
#include "support/OdbcTypes.h"

#include <cstdint>

namespace Orvane::ODBC
{
struct DsiPropertyColumns
{
    std::int32_t property;
    std::int32_t infoType;
    std::int32_t attribute;
};

inline constexpr DsiPropertyColumns kDriverPropertyColumns[] = {
#define ORVANE_DSI_DRIVER_PROPERTY(id, name, kind, number, text, infoType) {id, infoType, -1},
#include "dsi/DSIDriverProperties.inc"
#undef ORVANE_DSI_DRIVER_PROPERTY
};
inline constexpr DsiPropertyColumns kEnvironmentPropertyColumns[] = {
#define ORVANE_DSI_ENV_PROPERTY(id, name, kind, number, text, infoType, attribute) {id, infoType, attribute},
#include "dsi/DSIEnvProperties.inc"
#undef ORVANE_DSI_ENV_PROPERTY
};
inline constexpr DsiPropertyColumns kConnectionPropertyColumns[] = {
#define ORVANE_DSI_CONN_PROPERTY(id, name, kind, number, text, infoType, attribute) {id, infoType, attribute},
#include "dsi/DSIConnProperties.inc"
#undef ORVANE_DSI_CONN_PROPERTY
};
} // namespace Orvane::ODBC
