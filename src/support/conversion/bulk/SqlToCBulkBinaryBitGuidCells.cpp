// The bulk cells of the SQL-to-C table's lines of the BinaryBitGuid family.
#define ORVANE_BULK_FAMILY BinaryBitGuid
#define ORVANE_SQL_TO_C_BinaryBitGuid ORVANE_SQL_TO_C_BULK_FILL
#include "support/conversion/bulk/SqlToCBulkFamilyCells.inc"
