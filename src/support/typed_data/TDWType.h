// The type index every converter table, typed value and type description names its type by:
// C types (application buffers) 0 to 37, 38 no C type, SQL types (data) 39 to 78, 79 no type.
// The enumerators come from the table of type facts (TypeFacts.inc), in index order.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
enum TDWType : std::int32_t
{
#define ORVANE_C_TYPE(index, ...) index,
#define ORVANE_C_TYPE_WITHOUT_CODE(index, ...) index,
#define ORVANE_SQL_TYPE(index, ...) index,
#include "support/typed_data/TypeFacts.inc"
};
static_assert(TDW_C_NOTYPE == 38 && TDW_SQL_CHAR == 39 && TDW_SQL_NOTYPE == 79);

// Rows and columns of the converter tables: every index below TDW_SQL_NOTYPE.
inline constexpr std::int32_t kTDWTypeCount = TDW_SQL_NOTYPE;

inline constexpr bool IsSqlTDWType(std::int32_t type)
{
    return type >= TDW_SQL_CHAR && type <= TDW_SQL_GUID;
}

inline constexpr bool IsCTDWType(std::int32_t type)
{
    return type >= TDW_C_CHAR && type <= TDW_C_CUSTOM;
}
} // namespace Orvane::Support
