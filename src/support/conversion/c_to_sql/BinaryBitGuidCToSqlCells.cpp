// The cells of the C-to-SQL table whose lines name the BinaryBitGuid family.
#include "support/conversion/c_to_sql/CToSqlCellSteps.h"

namespace Orvane::Support
{
void RegisterBinaryBitGuidCToSqlCells(CToSqlTableCells table)
{
    using namespace CToSqlCells;
#define ORVANE_C_TO_SQL_BinaryBitGuid(rows, columns, cell) FillCToSqlCells<cell>(table, rows{}, columns{});
#include "support/conversion/c_to_sql/CToSqlTable.inc"
}
} // namespace Orvane::Support
