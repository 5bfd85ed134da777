// The bulk cells of the SQL-to-C table's lines of the Integer family.
#define ORVANE_BULK_FAMILY Integer
#define ORVANE_SQL_TO_C_Integer ORVANE_SQL_TO_C_BULK_FILL
#include "support/conversion/bulk/SqlToCBulkFamilyCells.inc"
