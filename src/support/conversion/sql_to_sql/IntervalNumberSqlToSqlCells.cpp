// The cells of the SQL-to-SQL table whose lines name the IntervalNumber family.
#include "support/conversion/sql_to_sql/SqlToSqlCellSteps.h"

namespace Orvane::Support
{
void RegisterIntervalNumberSqlToSqlCells(SqlToSqlTableCells table)
{
    using namespace SqlToSqlCells;
#define ORVANE_SQL_TO_SQL_IntervalNumber(rows, columns, cell)                                                \
    FillSqlToSqlCells<cell>(table, rows{}, columns{});
#include "support/conversion/sql_to_sql/SqlToSqlTable.inc"
}
} // namespace Orvane::Support
