/*
 * Posts the function sequence error for a call that finds another function's uncollected task on
 * its handle.
 */
#include "odbc/cinterface/DoTask.h"

namespace Orvane::ODBC
{
SQLRETURN RefuseWhileTaskPending(DiagManager& diagnostics)
{
    diagnostics.PostError(Support::DIAG_FUNC_SQNCE_ERR, Support::ODBC_ERROR, Support::orvane_wstring("FuncSeqErr"),
                          -1, -1);
    return SQL_ERROR;
}
} // namespace Orvane::ODBC
