#include "odbc/info/PropertyKeyMaps.h"

#include "odbc/OdbcConstants.h"
#include "odbc/info/InfoTypeTable.h"

#include <algorithm>
#include <utility>

namespace Orvane::ODBC
{
namespace
{
using KeyPair = std::pair<std::int32_t, std::int32_t>;

constexpr KeyPair kEnvironmentAttributes[] = {
    {SQL_ATTR_ODBC_VERSION, 3},
    {kSqlAttrApplicationKey, 5},
    {kSqlAttrPrivateDriverLocation, 6},
    {SQL_ATTR_OUTPUT_NTS, 1},
};

constexpr KeyPair kConnectionAttributes[] = {
    {SQL_ATTR_ACCESS_MODE, 16},         {SQL_ATTR_AUTOCOMMIT, 19},
    {SQL_ATTR_LOGIN_TIMEOUT, 23},       {SQL_ATTR_TXN_ISOLATION, 26},
    {SQL_ATTR_CURRENT_CATALOG, 22},     {SQL_ATTR_QUIET_MODE, 25},
    {SQL_ATTR_PACKET_SIZE, 24},         {SQL_ATTR_CONNECTION_TIMEOUT, 21},
    {SQL_ATTR_ANSI_APP, 17},            {SQL_ATTR_RESET_CONNECTION, 167},
    {SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, 168}, {SQL_ATTR_CONNECTION_DEAD, 20},
    {SQL_ATTR_AUTO_IPD, 18},
};
static_assert(std::size(kConnectionAttributes) == 13);

std::optional<std::int32_t> FindKey(const auto& table, std::int32_t id)
{
    const auto found = std::find_if(std::begin(table), std::end(table), [id](const KeyPair& p) { return p.first == id; });
    return found != std::end(table) ? std::optional<std::int32_t>(found->second) : std::nullopt;
}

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
