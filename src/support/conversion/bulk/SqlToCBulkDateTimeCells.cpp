// The bulk cells of the SQL-to-C table's lines of the DateTime family.
#define ORVANE_BULK_FAMILY DateTime
#define ORVANE_SQL_TO_C_DateTime ORVANE_SQL_TO_C_BULK_FILL
#include "support/conversion/bulk/SqlToCBulkFamilyCells.inc"
