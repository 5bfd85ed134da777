// The bulk cells of the SQL-to-C table's lines of the Numeric family.
#define ORVANE_BULK_FAMILY Numeric
#define ORVANE_SQL_TO_C_Numeric ORVANE_SQL_TO_C_BULK_FILL
#include "support/conversion/bulk/SqlToCBulkFamilyCells.inc"
