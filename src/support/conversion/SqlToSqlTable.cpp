// The cells of the SQL-to-SQL table, keyed on the type facts: row = the source SQL type's index,
// column = the target SQL type's. The lines are in sql_to_sql/SqlToSqlTable.inc, registered family
// by family; the table is checked while it compiles: no pair is named twice, only SQL types are
// named, and it has its 1,168 cells. An empty cell is a pair without a converter.
#include "support/conversion/sql_to_sql/SqlToSqlCellSteps.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace Orvane::Support
{
namespace
{
using Presence = std::array<std::uint8_t, SqlConverterFactory::kTableSize>;

template <TDWType... Ss, TDWType... Ts>
constexpr void Mark(Presence& presence, TypeSet<Ss...>, TypeSet<Ts...>)
{
    static_assert(((Ss >= TDW_SQL_CHAR && Ss <= TDW_SQL_GUID) && ...) &&
                      ((Ts >= TDW_SQL_CHAR && Ts <= TDW_SQL_GUID) && ...),
                  "the SQL-to-SQL table names only SQL types");
    const auto markRow = [&](TDWType row) { ((++presence[SqlToSqlCellIndex(row, Ts)]), ...); };
    (markRow(Ss), ...);
}

constexpr Presence NamedPairs()
{
    using namespace SqlToSqlCells;
    Presence presence{};
#define ORVANE_SQL_TO_SQL_MARK(rows, columns, cell) Mark(presence, rows{}, columns{});
#define ORVANE_SQL_TO_SQL_FromText ORVANE_SQL_TO_SQL_MARK
#define ORVANE_SQL_TO_SQL_ToText ORVANE_SQL_TO_SQL_MARK
#define ORVANE_SQL_TO_SQL_Number ORVANE_SQL_TO_SQL_MARK
#define ORVANE_SQL_TO_SQL_NumberInterval ORVANE_SQL_TO_SQL_MARK
#define ORVANE_SQL_TO_SQL_DateTimeBinary ORVANE_SQL_TO_SQL_MARK
#define ORVANE_SQL_TO_SQL_Interval ORVANE_SQL_TO_SQL_MARK
#define ORVANE_SQL_TO_SQL_IntervalNumber ORVANE_SQL_TO_SQL_MARK
#include "support/conversion/sql_to_sql/SqlToSqlTable.inc"
#undef ORVANE_SQL_TO_SQL_MARK
    return presence;
}

constexpr Presence kNamedPairs = NamedPairs();
static_assert(std::ranges::max(kNamedPairs) == 1, "a pair of the SQL-to-SQL table is named twice");
static_assert(std::accumulate(kNamedPairs.begin(), kNamedPairs.end(), 0) == 1168);
} // namespace

void SqlConverterFactory::RegisterSqlToSqlConverters(SqlToSqlConverterCreator* table)
{
    RegisterFromTextSqlToSqlCells(table);
    RegisterToTextSqlToSqlCells(table);
    RegisterNumberSqlToSqlCells(table);
    RegisterNumberIntervalSqlToSqlCells(table);
    RegisterDateTimeBinarySqlToSqlCells(table);
    RegisterIntervalSqlToSqlCells(table);
    RegisterIntervalNumberSqlToSqlCells(table);
}
} // namespace Orvane::Support
