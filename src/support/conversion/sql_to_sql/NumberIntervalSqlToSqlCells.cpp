// The cells of the SQL-to-SQL table whose lines name the NumberInterval family.
#include "support/conversion/sql_to_sql/SqlToSqlCellSteps.h"

namespace Orvane::Support
{
void RegisterNumberIntervalSqlToSqlCells(SqlToSqlTableCells table)
{
    using namespace SqlToSqlCells;
#define ORVANE_SQL_TO_SQL_NumberInterval(rows, columns, cell)                                                \
    FillSqlToSqlCells<cell>(table, rows{}, columns{});
#include "support/conversion/sql_to_sql/SqlToSqlTable.inc"
}
} // namespace Orvane::Support
