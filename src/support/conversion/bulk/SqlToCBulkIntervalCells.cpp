// The bulk cells of the SQL-to-C table's lines of the Interval family.
#define ORVANE_BULK_FAMILY Interval
#define ORVANE_SQL_TO_C_Interval ORVANE_SQL_TO_C_BULK_FILL
#include "support/conversion/bulk/SqlToCBulkFamilyCells.inc"
