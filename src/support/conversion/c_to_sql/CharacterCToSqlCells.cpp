// The cells of the C-to-SQL table whose lines name the Character family.
#include "support/conversion/c_to_sql/CToSqlCellSteps.h"

namespace Orvane::Support
{
void RegisterCharacterCToSqlCells(CToSqlTableCells table)
{
    using namespace CToSqlCells;
#define ORVANE_C_TO_SQL_Character(rows, columns, cell) FillCToSqlCells<cell>(table, rows{}, columns{});
#include "support/conversion/c_to_sql/CToSqlTable.inc"
}
} // namespace Orvane::Support
