// The cells of the SQL-to-SQL table whose lines name the ToText family.
#include "support/conversion/sql_to_sql/SqlToSqlCellSteps.h"

namespace Orvane::Support
{
void RegisterToTextSqlToSqlCells(SqlToSqlTableCells table)
{
    using namespace SqlToSqlCells;
#define ORVANE_SQL_TO_SQL_ToText(rows, columns, cell) FillSqlToSqlCells<cell>(table, rows{}, columns{});
#include "support/conversion/sql_to_sql/SqlToSqlTable.inc"
}
} // namespace Orvane::Support
