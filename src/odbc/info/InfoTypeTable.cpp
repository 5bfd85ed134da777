#include "odbc/info/InfoTypeTable.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>

namespace Orvane::ODBC
{
namespace
{
using namespace Support;
using enum InfoOwner;

constexpr InfoTypeEntry kInfoTypes[] = {
#define X(number, name, valueType, owner, key) {number, #name, valueType, owner, key},
#include "odbc/info/InfoTypes.inc"
#undef X
};
static_assert(std::size(kInfoTypes) == 185);

constexpr bool IsSorted()
{
    for (std::size_t i = 1; i < std::size(kInfoTypes); ++i)
    {
        if (kInfoTypes[i - 1].m_type >= kInfoTypes[i].m_type)
        {
            return false;
        }
    }
    return true;
}
static_assert(IsSorted(), "the lookup bisects the table");
} // namespace

std::span<const InfoTypeEntry> GetInfoTypeTable() noexcept
{
    return kInfoTypes;
}

const InfoTypeEntry* FindInfoType(SQLUSMALLINT type) noexcept
{
    const auto found = std::lower_bound(std::begin(kInfoTypes), std::end(kInfoTypes), type,
                                        [](const InfoTypeEntry& entry, SQLUSMALLINT t) { return entry.m_type < t; });
    return found != std::end(kInfoTypes) && found->m_type == type ? &*found : nullptr;
}

const char* GetInfoTypeName(SQLUSMALLINT type) noexcept
{
    const InfoTypeEntry* entry = FindInfoType(type);
    return entry != nullptr ? entry->m_name : "Unknown InfoType";
}

AttributeType CInterfaceUtilities::GetInfoSqlType(SQLUSMALLINT type)
{
    const InfoTypeEntry* entry = FindInfoType(type);
    if (entry == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidGetInfoField")));
    }
    return entry->m_valueType;
}
} // namespace Orvane::ODBC
