#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/statement/StatementState.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
StateResult MakeNeedDataTransition(Statement&, int)
{
    // The need-data states arrive with data at execution.
    ORVANE_THROW(OdbcError(Support::DIAG_OPTL_FEAT_NOT_IMPLD, "DataAtExecutionNotAvailable"));
}
} // namespace Orvane::ODBC
