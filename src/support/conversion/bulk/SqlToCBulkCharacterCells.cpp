// The bulk cells of the SQL-to-C table's lines of the Character family.
#define ORVANE_BULK_FAMILY Character
#define ORVANE_SQL_TO_C_Character ORVANE_SQL_TO_C_BULK_FILL
#include "support/conversion/bulk/SqlToCBulkFamilyCells.inc"
