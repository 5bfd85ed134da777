/*
 * Answers lookups on connection attribute ids from constant tables that nothing changes at run
 * time. The type table decides whether an id counts as a connection attribute; two short id lists
 * mark the ones kept locally and the read-only ones, and a separate name table serves logging. An
 * id found in no table gives false, a fallback name or, when its type is asked for, an exception.
 * A last table, unrelated to attributes, tells which functions may run asynchronously.
 */
#include "odbc/attributes/ConnectionAttributesInfo.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "support/OdbcTypes.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>
#include <array>

namespace Orvane::ODBC
{
namespace
{
using namespace Support;

struct TypeEntry
{
    std::int32_t attribute;
    AttributeType type;
};

// A row here is what makes an id a connection attribute, since both the type lookup and the
// existence test search it. Types belong to the connection: SQL_ATTR_METADATA_ID is 32-bit here
// but native-width in the statement table.
constexpr TypeEntry kTypes[] = {
    {SQL_ATTR_ASYNC_ENABLE, kAttrUintNative},
    {SQL_ATTR_ACCESS_MODE, kAttrUint32},
    {SQL_ATTR_AUTOCOMMIT, kAttrUint32},
    {SQL_ATTR_LOGIN_TIMEOUT, kAttrUint32},
    {SQL_ATTR_TXN_ISOLATION, kAttrUint32},
    {SQL_ATTR_CURRENT_CATALOG, kAttrWstring},
    {SQL_ATTR_QUIET_MODE, kAttrUintNative},
    {SQL_ATTR_PACKET_SIZE, kAttrUint32},
    {SQL_ATTR_CONNECTION_TIMEOUT, kAttrUint32},
    {SQL_ATTR_ANSI_APP, kAttrInt32},
    {SQL_ATTR_RESET_CONNECTION, kAttrUint32},
    {SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, kAttrUint32},
    {SQL_ATTR_CONNECTION_DEAD, kAttrUint32},
    {SQL_ATTR_AUTO_IPD, kAttrUint32},
    {SQL_ATTR_METADATA_ID, kAttrUint32},
};
static_assert(std::size(kTypes) == 15);

constexpr std::int32_t kLocallyKept[] = {SQL_ATTR_ASYNC_ENABLE, SQL_ATTR_RESET_CONNECTION,
                                         SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, SQL_ATTR_METADATA_ID};
constexpr std::int32_t kReadOnly[] = {SQL_ATTR_CONNECTION_DEAD, SQL_ATTR_AUTO_IPD};

struct NameEntry
{
    std::int32_t attribute;
    const char* name;
};

// Wider than the type table: 0, 1, 114, 1207 and 1208 have a name but no type, so finding a name
// does not prove that the id is a connection attribute.
constexpr NameEntry kNames[] = {
    {0, "SQL_ATTR_QUERY_TIMEOUT"},
    {1, "SQL_ATTR_MAX_ROWS"},
    {4, "SQL_ATTR_ASYNC_ENABLE"},
    {101, "SQL_ATTR_ACCESS_MODE"},
    {102, "SQL_ATTR_AUTOCOMMIT"},
    {103, "SQL_ATTR_LOGIN_TIMEOUT"},
    {108, "SQL_ATTR_TXN_ISOLATION"},
    {109, "SQL_ATTR_CURRENT_CATALOG"},
    {111, "SQL_ATTR_QUIET_MODE"},
    {112, "SQL_ATTR_PACKET_SIZE"},
    {113, "SQL_ATTR_CONNECTION_TIMEOUT"},
    {114, "SQL_ATTR_DISCONNECT_BEHAVIOR"},
    {115, "SQL_ATTR_ANSI_APP"},
    {116, "SQL_ATTR_RESET_CONNECTION"},
    {117, "SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE"},
    {1207, "SQL_ATTR_ENLIST_IN_DTC"},
    {1208, "SQL_ATTR_ENLIST_IN_XA"},
    {1209, "SQL_ATTR_CONNECTION_DEAD"},
    {10001, "SQL_ATTR_AUTO_IPD"},
    {10014, "SQL_ATTR_METADATA_ID"},
};
static_assert(std::size(kNames) == 20);

constexpr std::array<std::int32_t, 32> MakeAsyncTable()
{
    std::array<std::int32_t, 32> table{};
    // Braces alone would leave every entry 0, the mark for functions that stay synchronous, so -1
    // goes in first and then 18 and 19 are cleared.
    table.fill(-1);
    table[18] = 0;
    table[19] = 0;
    return table;
}
constexpr std::array<std::int32_t, 32> kAsyncFunctions = MakeAsyncTable();

const TypeEntry* FindType(std::int32_t attribute)
{
    const auto found = std::find_if(std::begin(kTypes), std::end(kTypes),
                                    [attribute](const TypeEntry& e) { return e.attribute == attribute; });
    return found != std::end(kTypes) ? &*found : nullptr;
}

template <std::size_t N>
bool Contains(const std::int32_t (&ids)[N], std::int32_t id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}
} // namespace

AttributeType ConnectionAttributesInfo::GetAttributeType(std::int32_t attribute)
{
    const TypeEntry* entry = FindType(attribute);
    if (entry == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("UnknownAttribute")));
    }
    return entry->type;
}

bool ConnectionAttributesInfo::IsConnectionAttribute(std::int32_t attribute) noexcept
{
    return FindType(attribute) != nullptr;
}

bool ConnectionAttributesInfo::IsLocallyKept(std::int32_t attribute) noexcept
{
    return Contains(kLocallyKept, attribute);
}

bool ConnectionAttributesInfo::IsReadOnly(std::int32_t attribute) noexcept
{
    return Contains(kReadOnly, attribute);
}

const char* ConnectionAttributesInfo::GetAttributeName(std::int32_t attribute) noexcept
{
    const auto found = std::find_if(std::begin(kNames), std::end(kNames),
                                    [attribute](const NameEntry& e) { return e.attribute == attribute; });
    return found != std::end(kNames) ? found->name : "Unknown Attribute";
}

std::span<const std::int32_t> GetAsyncFunctionTable() noexcept
{
    // The span points at a constant with static storage, so it stays valid for the life of the
    // program and callers share one table.
    return kAsyncFunctions;
}
} // namespace Orvane::ODBC
