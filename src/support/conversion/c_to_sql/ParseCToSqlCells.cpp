// The cells of the C-to-SQL table whose lines name the Parse family.
#include "support/conversion/c_to_sql/CToSqlCellSteps.h"

namespace Orvane::Support
{
void RegisterParseCToSqlCells(CToSqlTableCells table)
{
    using namespace CToSqlCells;
#define ORVANE_C_TO_SQL_Parse(rows, columns, cell) FillCToSqlCells<cell>(table, rows{}, columns{});
#include "support/conversion/c_to_sql/CToSqlTable.inc"
}
} // namespace Orvane::Support
