#include "odbc/driver/OdbcLoadTimeHook.h"

#include "odbc/diagnostics/SqlStateDialects.h"

namespace Orvane::ODBC
{
void BuildOdbcLoadTimeTables()
{
    // The other tables of the layer are constant-initialised.
    InitializeOdbc2SqlStates();
}
} // namespace Orvane::ODBC
