// The cells of the SQL-to-C table whose lines name the Integer family.
#include "support/conversion/sql_to_c/SqlToCCellSteps.h"

namespace Orvane::Support
{
void RegisterIntegerSqlToCCells(SqlToCTableCells table)
{
    using namespace SqlToCCells;
#define ORVANE_SQL_TO_C_Integer(rows, columns, cell) FillSqlToCCells<cell>(table, rows{}, columns{});
#include "support/conversion/sql_to_c/SqlToCTable.inc"
}
} // namespace Orvane::Support
