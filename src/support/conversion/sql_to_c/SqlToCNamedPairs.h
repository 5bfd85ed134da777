// How often the lines of the SQL-to-C table name each pair of an SQL type and a C type, worked out
// while compiling, so that the single-value table and the bulk table can check their cells.
#pragma once

#include "support/conversion/sql_to_c/SqlToCCellSteps.h"

#include <array>
#include <cstdint>

namespace Orvane::Support
{
using SqlToCPairCounts = std::array<std::uint8_t, SqlConverterFactory::kTableSize>;

namespace SqlToCPairDetail
{
template <TDWType... Ss, TDWType... Cs>
constexpr void Mark(SqlToCPairCounts& counts, TypeSet<Ss...>, TypeSet<Cs...>)
{
    const auto markRow = [&](TDWType row) { ((++counts[SqlToCCellIndex(row, Cs)]), ...); };
    (markRow(Ss), ...);
}
} // namespace SqlToCPairDetail

constexpr SqlToCPairCounts SqlToCNamedPairs()
{
    using namespace SqlToCCells;
    SqlToCPairCounts counts{};
#define ORVANE_SQL_TO_C_MARK(rows, columns, cell) SqlToCPairDetail::Mark(counts, rows{}, columns{});
#define ORVANE_SQL_TO_C_Character ORVANE_SQL_TO_C_MARK
#define ORVANE_SQL_TO_C_BinaryBitGuid ORVANE_SQL_TO_C_MARK
#define ORVANE_SQL_TO_C_Numeric ORVANE_SQL_TO_C_MARK
#define ORVANE_SQL_TO_C_Integer ORVANE_SQL_TO_C_MARK
#define ORVANE_SQL_TO_C_DateTime ORVANE_SQL_TO_C_MARK
#define ORVANE_SQL_TO_C_Interval ORVANE_SQL_TO_C_MARK
#include "support/conversion/sql_to_c/SqlToCTable.inc"
#undef ORVANE_SQL_TO_C_MARK
    return counts;
}
} // namespace Orvane::Support
