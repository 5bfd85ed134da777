// The cells of the SQL-to-SQL table whose lines name the Number family.
#include "support/conversion/sql_to_sql/SqlToSqlCellSteps.h"

namespace Orvane::Support
{
void RegisterNumberSqlToSqlCells(SqlToSqlTableCells table)
{
    using namespace SqlToSqlCells;
#define ORVANE_SQL_TO_SQL_Number(rows, columns, cell) FillSqlToSqlCells<cell>(table, rows{}, columns{});
#include "support/conversion/sql_to_sql/SqlToSqlTable.inc"
}
} // namespace Orvane::Support
