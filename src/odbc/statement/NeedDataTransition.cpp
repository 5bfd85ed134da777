/*
 * Pairs a new StatementState8, given the origin code, with SQL_NEED_DATA as the return code.
 */
#include "odbc/statement/StatementState.h"
#include "odbc/statement/StatementStateNeedData.h"

namespace Orvane::ODBC
{
StateResult MakeNeedDataTransition(Statement& statement, int originCode)
{
    return {std::make_unique<StatementState8>(statement, originCode), SQL_NEED_DATA};
}
} // namespace Orvane::ODBC
