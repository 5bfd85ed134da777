// The cells of the SQL-to-SQL table whose lines name the Interval family.
#include "support/conversion/sql_to_sql/SqlToSqlCellSteps.h"

namespace Orvane::Support
{
void RegisterIntervalSqlToSqlCells(SqlToSqlTableCells table)
{
    using namespace SqlToSqlCells;
#define ORVANE_SQL_TO_SQL_Interval(rows, columns, cell) FillSqlToSqlCells<cell>(table, rows{}, columns{});
#include "support/conversion/sql_to_sql/SqlToSqlTable.inc"
}
} // namespace Orvane::Support
