#include "odbc/info/InfoTypeTable.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/info/DsiPropertyColumns.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>
#include <array>

namespace Orvane::ODBC
{
namespace
{
using namespace Support;

// Who answers a type, as InfoTypes.inc writes it.
enum class Answer
{
    kNone,
    kConnectionOwn,
    kDsiProperty,
};

struct InfoTypeRow
{
    SQLUSMALLINT type;
    const char* name;
    AttributeType valueType;
    Answer answer;
};

constexpr InfoTypeRow kInfoTypeRows[] = {
#define X(number, name, valueType, answer) {number, #name, valueType, Answer::answer},
#include "odbc/info/InfoTypes.inc"
#undef X
};
static_assert(std::size(kInfoTypeRows) == 185);

struct ServingTable
{
    InfoOwner owner;
    std::span<const DsiPropertyColumns> rows;
};

// In the order in which Connection::GetInfo asks the objects.
constexpr ServingTable kServingTables[] = {
    {InfoOwner::kDriver, kDriverPropertyColumns},
    {InfoOwner::kEnvironment, kEnvironmentPropertyColumns},
    {InfoOwner::kConnection, kConnectionPropertyColumns},
};

// The entry of a row: a kDsiProperty row takes the object and the property from the one DSI table
// that serves its type. A kDsiProperty row no table serves, or that two serve, and a row of another
// answer that a table serves, stop the build (a throw is no constant expression).
constexpr InfoTypeEntry MakeEntry(const InfoTypeRow& row)
{
    InfoTypeEntry entry{row.type, row.name, row.valueType,
                        row.answer == Answer::kConnectionOwn ? InfoOwner::kConnectionOwn : InfoOwner::kNone,
                        0};
    int serving = 0;
    for (const ServingTable& table : kServingTables)
    {
        for (const DsiPropertyColumns& served : table.rows)
        {
            if (served.infoType == row.type)
            {
                ++serving;
                entry.m_owner = table.owner;
                entry.m_propertyKey = served.property;
            }
        }
    }
    if (serving != (row.answer == Answer::kDsiProperty ? 1 : 0))
    {
        throw "a DSI property table and InfoTypes.inc disagree on who answers an information type";
    }
    return entry;
}

// Every type a DSI table serves has its row (and so its entry).
constexpr std::size_t CountServed()
{
    std::size_t served = 0;
    for (const ServingTable& table : kServingTables)
    {
        for (const DsiPropertyColumns& row : table.rows)
        {
            served += row.infoType >= 0;
        }
    }
    return served;
}

constexpr auto kInfoTypes = []
{
    std::array<InfoTypeEntry, std::size(kInfoTypeRows)> entries{};
    std::size_t properties = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        entries[i] = MakeEntry(kInfoTypeRows[i]);
        properties += kInfoTypeRows[i].answer == Answer::kDsiProperty;
    }
    if (properties != CountServed())
    {
        throw "a DSI property table serves an information type that InfoTypes.inc does not hold";
    }
    return entries;
}();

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
