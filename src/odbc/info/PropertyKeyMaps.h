// The fixed maps from ODBC attribute ids and information types to the property keys under which
// the DSI driver, environment and connection keep the values. Each find answers whether the number
// is mapped and, if so, its key.
#pragma once

#include "support/OdbcTypes.h"

#include <cstdint>
#include <optional>

namespace Orvane::ODBC
{
struct DriverPropertyKeyMap
{
    static std::optional<std::int32_t> FindInfo(SQLUSMALLINT infoType) noexcept;
};

struct EnvironmentPropertyKeyMap
{
    static std::optional<std::int32_t> FindAttribute(std::int32_t attribute) noexcept;
    static std::optional<std::int32_t> FindInfo(SQLUSMALLINT infoType) noexcept;
};

struct ConnectionPropertyKeyMap
{
    static std::optional<std::int32_t> FindAttribute(std::int32_t attribute) noexcept;
    static std::optional<std::int32_t> FindInfo(SQLUSMALLINT infoType) noexcept;
};
} // namespace Orvane::ODBC
