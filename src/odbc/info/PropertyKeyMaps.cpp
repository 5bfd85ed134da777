/*
 * Answers which property key serves an ODBC attribute or information type. Attribute lookups scan
 * small arrays that are filtered from the DSI property columns at compile time, while information
 * types go through the shared information-type table and are then checked for their owner. An
 * unmapped number gives an empty optional, so callers can ask one map after another.
 */
#include "odbc/info/PropertyKeyMaps.h"

#include "odbc/info/DsiPropertyColumns.h"
#include "odbc/info/InfoTypeTable.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Orvane::ODBC
{
namespace
{
using KeyPair = std::pair<std::int32_t, std::int32_t>;

// The rows of a DSI property table that map an attribute, as (attribute, property) pairs.
template <const auto& columns>
constexpr auto MappedAttributes()
{
    // Rows with attribute -1 have no mapping. The same test sizes the array and fills it below, so
    // no slot stays unset and none is written past the end.
    constexpr auto maps = [](const DsiPropertyColumns& row) { return row.attribute >= 0; };
    std::array<KeyPair, std::count_if(std::begin(columns), std::end(columns), maps)> mapped{};
    std::size_t next = 0;
    for (const DsiPropertyColumns& row : columns)
    {
        if (maps(row))
        {
            mapped[next++] = {row.attribute, row.property};
        }
    }
    return mapped;
}

constexpr auto kEnvironmentAttributes = MappedAttributes<kEnvironmentPropertyColumns>();
constexpr auto kConnectionAttributes = MappedAttributes<kConnectionPropertyColumns>();
// Adding or removing an attribute mapping in the property tables stops the build until these
// counts are changed too.
static_assert(kEnvironmentAttributes.size() == 4);
static_assert(kConnectionAttributes.size() == 13);

// A linear search in which the first pair wins if an attribute is listed twice.
std::optional<std::int32_t> FindKey(const auto& table, std::int32_t id)
{
    const auto found = std::find_if(std::begin(table), std::end(table), [id](const KeyPair& p) { return p.first == id; });
    return found != std::end(table) ? std::optional<std::int32_t>(found->second) : std::nullopt;
}

// The owner must match because a key means something only to the object that owns it. Entries
// without a DSI owner hold key 0, which must not pass for a real property.
std::optional<std::int32_t> FindInfoKey(SQLUSMALLINT infoType, InfoOwner owner)
{
    const InfoTypeEntry* entry = FindInfoType(infoType);
    return entry != nullptr && entry->m_owner == owner ? std::optional<std::int32_t>(entry->m_propertyKey)
                                                       : std::nullopt;
}
} // namespace

std::optional<std::int32_t> DriverPropertyKeyMap::FindInfo(SQLUSMALLINT infoType) noexcept
{
    return FindInfoKey(infoType, InfoOwner::kDriver);
}

std::optional<std::int32_t> EnvironmentPropertyKeyMap::FindAttribute(std::int32_t attribute) noexcept
{
    return FindKey(kEnvironmentAttributes, attribute);
}

std::optional<std::int32_t> EnvironmentPropertyKeyMap::FindInfo(SQLUSMALLINT infoType) noexcept
{
    return FindInfoKey(infoType, InfoOwner::kEnvironment);
}

std::optional<std::int32_t> ConnectionPropertyKeyMap::FindAttribute(std::int32_t attribute) noexcept
{
    return FindKey(kConnectionAttributes, attribute);
}

std::optional<std::int32_t> ConnectionPropertyKeyMap::FindInfo(SQLUSMALLINT infoType) noexcept
{
    return FindInfoKey(infoType, InfoOwner::kConnection);
}
} // namespace Orvane::ODBC
