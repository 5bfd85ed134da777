/*
 * Answers calls on a statement that has run without leaving a result set. There is no cursor, so
 * reading, positioning and describing are refused with an invalid cursor state, while S4 also lets
 * the statement run or be prepared again. Leaving goes to S2 for a prepared statement, whose query
 * is kept, and to S1 otherwise. A null state in an answer means that the present state stays.
 */
#include "odbc/statement/StatementStateExecuted.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/query/QueryManager.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementStateCursor.h"
#include "odbc/statement/StatementStateSupport.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
using namespace StatementStateSupport;

StateResult StatementStateExecuted::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT field, SQLPOINTER, SQLSMALLINT,
                                                     SQLSMALLINT* stringLength, SQLLEN* numericAttribute)
{
    // Without columns the count is the one field that has an answer; other fields describe a
    // column that does not exist.
    if (field != SQL_DESC_COUNT)
    {
        ORVANE_THROW(OdbcError(Support::DIAG_PREPD_STMT_NOT_CURSOR_SPEC, "PreparedStmtNotCursorSpec"));
    }
    DoColAttributeOnlyCount(field, stringLength, numericAttribute);
    return {nullptr, SQL_SUCCESS};
}

void StatementStateExecuted::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*,
                                             SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
{
    ThrowInvalidCursorState();
}

// There is no cursor to delete or close here, so only the state changes, and a behavior other than
// delete or close changes nothing.
StateResult StatementStateExecuted::EndTransaction(SQLSMALLINT completionType, bool flag)
{
    Statement& statement = GetStatement();
    switch (CursorBehaviorAtTransactionEnd(statement, completionType))
    {
    case SQL_CB_DELETE:
        return {std::make_unique<StatementState1>(statement), SQL_SUCCESS};
    case SQL_CB_CLOSE:
        // For SQL_CB_CLOSE the flag is tested first: true keeps the present state, false gives S2
        // if prepared and S1 if not.
        if (flag)
        {
            return {nullptr, SQL_SUCCESS};
        }
        if (statement.IsPrepared())
        {
            return {std::make_unique<StatementState2>(statement), SQL_SUCCESS};
        }
        return {std::make_unique<StatementState1>(statement), SQL_SUCCESS};
    default:
        return {nullptr, SQL_SUCCESS};
    }
}

std::unique_ptr<StatementState> StatementStateExecuted::SQLFreeStmt(SQLUSMALLINT option)
{
    if (option != SQL_CLOSE)
    {
        return StatementState::SQLFreeStmt(option);
    }
    Statement& statement = GetStatement();
    // The query is kept for the next SQLExecute. It goes back to S2 and not S3, which is for a
    // prepared statement with a result set.
    if (statement.IsPrepared())
    {
        return std::make_unique<StatementState2>(statement);
    }
    statement.DropQuery();
    return std::make_unique<StatementState1>(statement);
}

StateResult StatementStateExecuted::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    ThrowInvalidCursorState();
}

void StatementStateExecuted::SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                             SQLINTEGER* stringLength)
{
    GetStmtAttrWithoutRowNumber(attribute, value, bufferLength, stringLength);
}

StateResult StatementStateExecuted::SQLMoreResults()
{
    // The cursor states call the same helper with true.
    return DoMoreResults(false);
}

void StatementStateExecuted::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
{
    ThrowInvalidCursorState();
}

StateResult StatementStateExecuted::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    ThrowInvalidCursorState();
}

void StatementStateExecuted::SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    // Refused after an execution just as with an open cursor, although none is open here.
    if (IsCursorShapingAttribute(attribute))
    {
        ThrowInvalidCursorState();
    }
    StatementState::SQLSetStmtAttrW(attribute, value, length);
}

StateResult StatementStateExecuted::ExecuteCatalogFunction(std::int32_t functionId,
                                                           const std::vector<Support::Variant>& arguments)
{
    return ExecuteCatalogFunctionOrReset("StatementStateExecuted", functionId, arguments);
}

StateResult StatementState4::SQLExecDirectW(SQLWCHAR* text, SQLINTEGER length)
{
    return ExecDirectOrReset("StatementState4", text, length);
}

StateResult StatementState4::SQLExecute()
{
    Statement& statement = GetStatement();
    QueryManager* query = statement.GetQueryManager();
    // Both tests are needed: a query can be present after a direct execution, which leaves nothing
    // prepared to run again.
    if (!statement.IsPrepared() || query == nullptr)
    {
        ThrowSequenceError();
    }
    const SQLRETURN rc = DoExecute(*query);
    // The execution is waiting for parameter data, so the statement moves to the need-data states
    // instead of staying in S4.
    if (rc == SQL_NEED_DATA)
    {
        return MakeNeedDataTransition(statement, 3);
    }
    return {nullptr, rc};
}

StateResult StatementState4::SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*)
{
    ThrowInvalidCursorState();
}

StateResult StatementState4::SQLFetch()
{
    ThrowInvalidCursorState();
}

StateResult StatementState4::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    ThrowInvalidCursorState();
}

StateResult StatementState4::SQLPrepareW(SQLWCHAR* text, SQLINTEGER length)
{
    return PrepareOrReset("StatementState4", text, length, false);
}
} // namespace Orvane::ODBC
