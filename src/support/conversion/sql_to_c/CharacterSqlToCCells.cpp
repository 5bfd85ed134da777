// The cells of the SQL-to-C table whose lines name the Character family.
#include "support/conversion/sql_to_c/SqlToCCellSteps.h"

namespace Orvane::Support
{
void RegisterCharacterSqlToCCells(SqlToCTableCells table)
{
    using namespace SqlToCCells;
#define ORVANE_SQL_TO_C_Character(rows, columns, cell) FillSqlToCCells<cell>(table, rows{}, columns{});
#include "support/conversion/sql_to_c/SqlToCTable.inc"
}
} // namespace Orvane::Support
