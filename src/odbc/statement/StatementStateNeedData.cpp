/*
 * Runs the data-at-execution sequence, in which the application supplies parameter values piece by
 * piece before the statement executes. SQLParamData in S8 hands out the first parameter and moves
 * to S9, the first SQLPutData moves to S10, and SQLParamData in S10 either returns to S9 for the
 * next parameter or executes. The origin code travels through these states, so that a cancel or a
 * failure can go back to the state the sequence came from. Most other calls are refused as out of
 * sequence until then.
 */
#include "odbc/statement/StatementStateNeedData.h"

#include "dsi/results/IResult.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/diagnostics/PostCurrentException.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/query/QueryExecutor.h"
#include "odbc/query/QueryManager.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementStateSupport.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
using StatementStateSupport::IsCursorShapingAttribute;
using StatementStateSupport::ThrowSequenceError;

// The counts of the execution in the diagnostics header, as after a first execution, and the
// result's columns in the IRD.
void RecordExecution(Statement& statement, QueryManager& query)
{
    DSI::IResult* result = query.GetCurrentResult();
    if (result != nullptr)
    {
        DiagManager& diagnostics = statement.GetDiagManager();
        const bool rowCount = !StatementStateSupport::IsResultSet(result) && result->HasRowCount();
        // Only a result that is not a result set and knows its count is reported: an update of 3
        // rows gives 3, a query gives -1.
        diagnostics.SetRowCount(rowCount ? static_cast<SQLLEN>(result->GetRowCount()) : -1);
        diagnostics.SetCursorRowCount(-1);
    }
    // Done without a result too, then with null columns, so this step is not tied to the counts
    // above.
    statement.GetIRD().Populate(result != nullptr ? result->GetSelectColumns() : nullptr);
}
} // namespace

// The origin code records how the sequence began. Each following state must be given the same
// code, or MakeOriginState would return to the wrong place.
StatementStateNeedData::StatementStateNeedData(Statement& statement, std::int32_t originCode)
    : StatementState(statement), m_originCode(originCode)
{
}

std::unique_ptr<StatementState> StatementStateNeedData::SQLCancel()
{
    Statement& statement = GetStatement();
    if (statement.IsCancelable())
    {
        // SQLPutData or SQLParamData runs on another thread: it sees the cancel and ends the
        // sequence itself, on its own thread.
        return StatementState::SQLCancel();
    }
    // No call is running, so the sequence is ended here: the pending parameter data is abandoned
    // first, then the query is canceled. Testing the query first keeps GetExecutor from throwing.
    if (QueryManager* query = statement.GetQueryManager())
    {
        GetExecutor().AbandonDataAtExecution();
        query->Cancel();
    }
    return MakeOriginState();
}

// Refuses each attribute; the test only chooses the diagnostic.
void StatementStateNeedData::SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER, SQLINTEGER)
{
    if (IsCursorShapingAttribute(attribute))
    {
        ORVANE_THROW(OdbcError(DIAG_ATTR_CANT_BE_SET_NOW, "AttrCantBeSetNow"));
    }
    ThrowSequenceError();
}

// This and the plain refusals that follow keep bindings, text and results unchanged while an
// execution waits for its data. The ways on are SQLParamData, SQLPutData and SQLCancel.
void StatementStateNeedData::SQLBindCol(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    ThrowSequenceError();
}

void StatementStateNeedData::SQLBindParameter(SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN,
                                              SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    ThrowSequenceError();
}

std::unique_ptr<StatementState> StatementStateNeedData::SQLCloseCursor()
{
    ThrowSequenceError();
}

StateResult StatementStateNeedData::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT,
                                                     SQLSMALLINT*, SQLLEN*)
{
    ThrowSequenceError();
}

void StatementStateNeedData::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*,
                                             SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
{
    ThrowSequenceError();
}

// A transaction cannot end while this statement is halfway through an execution, whatever the
// completion type.
StateResult StatementStateNeedData::EndTransaction(SQLSMALLINT, bool)
{
    ThrowSequenceError();
}

StateResult StatementStateNeedData::SQLExecDirectW(SQLWCHAR*, SQLINTEGER)
{
    ThrowSequenceError();
}

StateResult StatementStateNeedData::SQLExecute()
{
    ThrowSequenceError();
}

StateResult StatementStateNeedData::SQLFetch()
{
    ThrowSequenceError();
}

StateResult StatementStateNeedData::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    ThrowSequenceError();
}

std::unique_ptr<StatementState> StatementStateNeedData::SQLFreeStmt(SQLUSMALLINT)
{
    ThrowSequenceError();
}

StateResult StatementStateNeedData::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    ThrowSequenceError();
}

void StatementStateNeedData::SQLGetStmtAttrW(SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
{
    ThrowSequenceError();
}

StateResult StatementStateNeedData::SQLMoreResults()
{
    ThrowSequenceError();
}

void StatementStateNeedData::SQLNumParams(SQLSMALLINT*)
{
    ThrowSequenceError();
}

void StatementStateNeedData::SQLNumResultCols(SQLSMALLINT*)
{
    ThrowSequenceError();
}

StateResult StatementStateNeedData::SQLPrepareW(SQLWCHAR*, SQLINTEGER)
{
    ThrowSequenceError();
}

SQLRETURN StatementStateNeedData::SQLRowCount(SQLLEN*)
{
    ThrowSequenceError();
}

void StatementStateNeedData::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
{
    ThrowSequenceError();
}

StateResult StatementStateNeedData::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    ThrowSequenceError();
}

StateResult StatementStateNeedData::ExecuteCatalogFunction(std::int32_t, const std::vector<Variant>&)
{
    ThrowSequenceError();
}

// Maps the origin code to the state before the execution: a prepared statement returns to S3 if it
// has a result set and to S2 if not.
std::unique_ptr<StatementState> StatementStateNeedData::MakeOriginState()
{
    Statement& statement = GetStatement();
    switch (m_originCode)
    {
    case kNeedDataExecuteWithResultSet:
        return std::make_unique<StatementState3>(statement);
    case kNeedDataExecute:
        return std::make_unique<StatementState2>(statement);
    // Direct executions end here, since they have no prepared statement to return to.
    default:
        return std::make_unique<StatementState1>(statement);
    }
}

QueryExecutor& StatementStateNeedData::GetExecutor()
{
    QueryManager* query = GetStatement().GetQueryManager();
    if (query == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidQueryMgr")));
    }
    return query->GetQueryExecutor();
}

// Must be called from a catch block, because it posts the exception being handled. The posting
// comes before the cleanup, so the diagnostic is recorded even if the cleanup throws as well.
StateResult StatementStateNeedData::AbandonAfterFailure(const char* className, const char* operation)
{
    Statement& statement = GetStatement();
    PostCurrentException(statement.GetDiagManager(), statement.GetLog(), className, operation);
    try
    {
        QueryExecutor& executor = GetExecutor();
        executor.AbandonDataAtExecution();
        executor.Cancel();
    }
    catch (...)
    {
        // Without a query there is no sequence left to drop.
    }
    // The state is built after the cleanup, whether that succeeded or not, so the statement leaves
    // the sequence in both cases.
    return {MakeOriginState(), SQL_ERROR};
}

void StatementStateNeedData::PutPiece(SQLPOINTER data, SQLLEN length)
{
    GetExecutor().PutData(data, length);
    // Checked after the piece is stored, so a cancel that arrives from another thread during
    // PutData is noticed in this call. It throws, and the calling state then abandons the
    // sequence.
    GetStatement().CheckAndThrowCanceledOperation();
}

StateResult StatementState9::SQLPutData(SQLPOINTER data, SQLLEN length)
{
    try
    {
        PutPiece(data, length);
        // The first piece moves to S10, where more pieces may follow and SQLParamData ends the
        // parameter.
        return {std::make_unique<StatementState10>(GetStatement(), GetOriginCode()), SQL_SUCCESS};
    }
    catch (...)
    {
        return AbandonAfterFailure("StatementState9", "SQLPutData");
    }
}

StateResult StatementState10::SQLPutData(SQLPOINTER data, SQLLEN length)
{
    try
    {
        PutPiece(data, length);
        // Further pieces of the same parameter leave the state as it is.
        return {nullptr, SQL_SUCCESS};
    }
    catch (...)
    {
        return AbandonAfterFailure("StatementState10", "SQLPutData");
    }
}
// The query is looked up before a descriptor is locked: the statement's cancel lock comes first
// in every call that holds both.
StateResult StatementState8::SQLParamData(SQLPOINTER* value)
{
    try
    {
        Statement& statement = GetStatement();
        QueryExecutor& executor = GetExecutor();
        CriticalSectionLock lock(statement.GetCurrentAPD().GetLock());
        if (value != nullptr)
        {
            *value = executor.GetNeedDataPtr();
        }
        // No data has been sent yet, so the parameter whose pointer was just handed out waits in
        // S9 for its first piece.
        return {std::make_unique<StatementState9>(statement, GetOriginCode()), SQL_NEED_DATA};
    }
    catch (...)
    {
        return AbandonAfterFailure("StatementState8", "SQLParamData");
    }
}

// Ends the current parameter, then asks for the next one or executes. With two such parameters the
// states run S8, S9, S10, S9, S10, and the last call executes.
StateResult StatementState10::SQLParamData(SQLPOINTER* value)
{
    Statement& statement = GetStatement();
    try
    {
        QueryManager* query = statement.GetQueryManager();
        // Throws if there is no query, so the use of query further down is not reached with a null
        // pointer.
        QueryExecutor& executor = GetExecutor();
        {
            // Both parameter descriptors stay locked during the search. The scope releases them
            // before the cancel check, and the execution locks them again.
            DescriptorPairLock lock(statement.GetCurrentAPD(), statement.GetIPD());
            if (executor.FindNextNeedDataParam())
            {
                if (value != nullptr)
                {
                    *value = executor.GetNeedDataPtr();
                }
                return {std::make_unique<StatementState9>(statement, GetOriginCode()), SQL_NEED_DATA};
            }
        }
        // All data is in: the execution itself, which a pending cancel still stops.
        statement.GetDiagManager().Clear();
        // Stands between the last piece and the execution, so a cancel that is already pending
        // keeps the statement from running at all.
        statement.CheckAndThrowCanceledOperation();
        SQLRETURN rc = SQL_SUCCESS;
        {
            DescriptorPairLock lock(statement.GetCurrentAPD(), statement.GetIPD());
            rc = executor.Execute();
        }
        RecordExecution(statement, *query);
        // What the execution produced decides, as after a first execution: a statement described
        // as a result set may run to a row count, and a cursor over that count would refuse the
        // next SQLExecute. Without a result the origin's choice stands.
        DSI::IResult* result = query->GetCurrentResult();
        // If the sequence began as kNeedDataExecuteWithResultSet but produced a row count, this is
        // false. If it produced no result object, the same origin makes it true.
        const bool resultSet = result != nullptr ? StatementStateSupport::IsResultSet(result)
                                                 : GetOriginCode() == kNeedDataExecDirectWithResultSet ||
                                                       GetOriginCode() == kNeedDataExecuteWithResultSet;
        return PreparedExecutionState(rc, resultSet);
    }
    catch (...)
    {
        // A failure of the execution itself ends here too: the statement returns to its origin
        // state with SQL_ERROR, and the application must start the sequence again.
        return AbandonAfterFailure("StatementState10", "SQLParamData");
    }
}
} // namespace Orvane::ODBC
