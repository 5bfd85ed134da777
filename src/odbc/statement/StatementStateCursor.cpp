/*
 * Implements what a statement does while a cursor is open. A fetch goes from the state to the
 * current query under the lock of the application row descriptor, and S5 gives way to S6 or S7 by
 * the kind of fetch used first. Methods answer with the next state, or with null to stay in the
 * present one, and refuse a call by throwing. S5 can only be built once the query has a current
 * result, because its constructor opens the cursor that S6 and S7 go on using. Closing leads to S3
 * for a prepared statement and to S1 otherwise.
 */
#include "odbc/statement/StatementStateCursor.h"

#include "odbc/attributes/Attributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/cursor/ForwardOnlyCursor.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/AppDescriptorRecord.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/environment/Environment.h"
#include "odbc/environment/EnvironmentAttributes.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/OutputValue.h"
#include "odbc/query/QueryManager.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementAttributes.h"
#include "odbc/statement/StatementStateExecuted.h"
#include "odbc/statement/StatementStateSupport.h"
#include "dsi/results/IResult.h"
#include "support/attributes/AttributeData.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlCDataPool.h"

#include <algorithm>
#include <limits>

namespace Orvane::ODBC
{
using namespace StatementStateSupport;
using Support::AttributeData;
using Support::CriticalSectionLock;
using Support::SqlCData;

namespace
{
// Only from the state methods that the statement's method frame runs.
QueryManager& CurrentQuery(Statement& statement)
{
    QueryManager* query = statement.GetQueryManagerOfCall();
    if (query == nullptr)
    {
        // A missing query is an internal error, whereas a query without a cursor, as CurrentCursor
        // finds it, is reported as an invalid cursor state.
        ThrowInternal("InvalidQueryMgr");
    }
    return *query;
}

Cursor& CurrentCursor(Statement& statement)
{
    Cursor* cursor = CurrentQuery(statement).GetCursor();
    if (cursor == nullptr)
    {
        ThrowInvalidCursorState();
    }
    return *cursor;
}

// Falls back to ODBC 3 when the attribute is absent, so SQLCancel closes an idle cursor only for
// an application that declared ODBC 2.
std::int32_t EnvironmentOdbcVersion(Statement& statement)
{
    // The shared pointer keeps the value alive while it is read, even if the attribute is replaced
    // meanwhile.
    const std::shared_ptr<const AttributeData> version =
        statement.GetParentConnection().GetEnvironment().GetAttributes().GetAttributeData(SQL_ATTR_ODBC_VERSION);
    return version != nullptr ? version->GetInt32Value() : SQL_OV_ODBC3;
}
} // namespace

StatementStateCursor::StatementStateCursor(Statement& statement) : StatementState(statement)
{
    Support::SqlCDataPool* pool = Support::SqlCDataPool::GetInstance();
    // SQLGetData dereferences the target without a test, so both paths have to set it here.
    m_getDataTarget = pool != nullptr ? pool->Acquire(SQL_C_DEFAULT) : std::make_unique<SqlCData>(SQL_C_DEFAULT);
}

StatementStateCursor::~StatementStateCursor()
{
    // Without a pool the unique_ptr frees the target itself.
    if (Support::SqlCDataPool* pool = Support::SqlCDataPool::GetInstance())
    {
        pool->Release(std::move(m_getDataTarget));
    }
}

// Has three outcomes: a cancelable statement gets the base class's cancel, an idle one under ODBC
// 3 keeps its state and cursor, and an idle one under ODBC 2 loses its cursor with a posted
// warning.
std::unique_ptr<StatementState> StatementStateCursor::SQLCancel()
{
    Statement& statement = GetStatement();
    if (statement.IsCancelable())
    {
        return StatementState::SQLCancel();
    }
    // With nothing running, an ODBC 2 application's SQLCancel closes the cursor.
    if (EnvironmentOdbcVersion(statement) != SQL_OV_ODBC2)
    {
        return nullptr;
    }
    statement.GetDiagManager().PostWarning(Support::DIAG_CANCEL_TREATED_AS_CLOSE, Support::ODBC_ERROR,
                                           Support::orvane_wstring("CancelTreatedAsCloseWarn"), -1, -1);
    return CloseCursor();
}

std::unique_ptr<StatementState> StatementStateCursor::SQLCloseCursor()
{
    return CloseCursor();
}

StateResult StatementStateCursor::SQLColAttributeW(SQLUSMALLINT column, SQLUSMALLINT field,
                                                   SQLPOINTER characterAttribute, SQLSMALLINT bufferLength,
                                                   SQLSMALLINT* stringLength, SQLLEN* numericAttribute)
{
    DoColAttributeAllFields(column, field, characterAttribute, bufferLength, stringLength, numericAttribute);
    return {nullptr, SQL_SUCCESS};
}

// Gives up the cursor only when the behavior for this completion type is delete or close. With any
// other value the cursor, its position and the state stay as they are.
StateResult StatementStateCursor::EndTransaction(SQLSMALLINT completionType, bool flag)
{
    Statement& statement = GetStatement();
    const std::uint16_t behavior = CursorBehaviorAtTransactionEnd(statement, completionType);
    if (behavior != SQL_CB_DELETE && behavior != SQL_CB_CLOSE)
    {
        return {nullptr, SQL_SUCCESS};
    }
    statement.GetCurrentARD().SetBindingsChanged(true);
    if (QueryManager* query = statement.GetQueryManager())
    {
        query->DeleteCursor();
    }
    if (behavior == SQL_CB_DELETE)
    {
        return {std::make_unique<StatementState1>(statement), SQL_SUCCESS};
    }
    // The flag outranks the prepared test. For SQL_CB_CLOSE, true gives S4 even for a prepared
    // statement, while false gives S3 if prepared and S1 if not.
    if (flag)
    {
        return {std::make_unique<StatementState4>(statement), SQL_SUCCESS};
    }
    if (statement.IsPrepared())
    {
        return {std::make_unique<StatementState3>(statement), SQL_SUCCESS};
    }
    return {std::make_unique<StatementState1>(statement), SQL_SUCCESS};
}

// New text cannot run over an open cursor, so the arguments are not even looked at.
StateResult StatementStateCursor::SQLExecDirectW(SQLWCHAR*, SQLINTEGER)
{
    ThrowInvalidCursorState();
}

StateResult StatementStateCursor::SQLExecute()
{
    // Both answers are refusals: a prepared statement is told that its cursor is in the way, an
    // unprepared one that the call is out of sequence.
    if (GetStatement().IsPrepared())
    {
        ThrowInvalidCursorState();
    }
    ThrowSequenceError();
}

std::unique_ptr<StatementState> StatementStateCursor::SQLFreeStmt(SQLUSMALLINT option)
{
    if (option == SQL_CLOSE)
    {
        return CloseCursor();
    }
    return StatementState::SQLFreeStmt(option);
}

// Checks the arguments, shapes the reused target to the requested C type, points it at the
// application's buffer and lets the cursor fill it. The argument errors raised here come before
// the target is reset.
StateResult StatementStateCursor::SQLGetData(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target,
                                             SQLLEN bufferLength, SQLLEN* indicator)
{
    Statement& statement = GetStatement();
    SqlCData& data = *m_getDataTarget;
    // A C type the target was reset to by name before: a known one, whose kept metadata still
    // holds its defaults but for the lengths set below on every call.
    const bool keptAsDefaults =
        std::ranges::find(m_typesKeptAsDefaults, cType) != m_typesKeptAsDefaults.end();
    if (!keptAsDefaults && cType != SQL_ARD_TYPE && cType != SQL_C_DEFAULT && !IsKnownCType(cType))
    {
        ORVANE_THROW(OdbcError(Support::DIAG_INVALID_APP_BUFFER_TYPE, "SqlCTypeNotSupported"));
    }
    if (target == nullptr)
    {
        ORVANE_THROW(OdbcError(Support::DIAG_INVALID_NULL_PTR, "InvalidNullPtr"));
    }
    // Zero passes; only a negative length is refused.
    if (bufferLength < 0)
    {
        ORVANE_THROW(OdbcError(Support::DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen"));
    }
    if (cType == SQL_ARD_TYPE || cType == SQL_C_DEFAULT)
    {
        AppDescriptor& ard = statement.GetCurrentARD();
        // Held to the end of the block, because record points into the descriptor and its fields
        // are copied below.
        CriticalSectionLock lock(ard.GetLock());
        // Record numbers are signed 16-bit values, so column 32768 would become -32768 in the
        // cast. A column above 32767 counts as having no record instead.
        AppDescriptorRecord* record =
            column <= 32767 ? ard.FindRecord(static_cast<SQLSMALLINT>(column)) : nullptr;
        if (cType == SQL_ARD_TYPE && record == nullptr)
        {
            ORVANE_THROW(OdbcError(Support::DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex"));
        }
        // SQL_ARD_TYPE takes the record's own type. SQL_C_DEFAULT keeps its code, yet still
        // receives the record's precision, scale and length below: if column 2 has a SQL_C_NUMERIC
        // record, the target is reset to SQL_C_DEFAULT with that record's precision.
        const std::int16_t resetType =
            record != nullptr && cType == SQL_ARD_TYPE ? record->GetConciseType() : SQL_C_DEFAULT;
        // The record's fields go into the type's metadata: no longer its defaults.
        std::erase(m_typesKeptAsDefaults, resetType);
        data.Reset(resetType);
        if (record != nullptr)
        {
            const Support::SqlCTypeMetadata& bound = record->GetCData().GetMetadata();
            // Must follow the reset, which would put the type's own defaults in place of these
            // values.
            data.GetMetadata().SetPrecision(bound.GetPrecision());
            data.GetMetadata().SetScale(bound.GetScale());
            data.GetMetadata().SetLengthOrIntervalPrecision(bound.GetLengthOrIntervalPrecision());
        }
    }
    else
    {
        if (keptAsDefaults)
        {
            // The second and later reads as one type come here: the first SQL_C_CHAR read does the
            // full reset and lists the type, the next finds it listed and keeps the metadata.
            data.ResetKeepingMetadata(cType);
        }
        else
        {
            data.Reset(cType);
            // Listed only after the reset has succeeded, so a throw leaves no entry for a type
            // whose metadata was not set up.
            m_typesKeptAsDefaults.push_back(cType);
        }
        if (cType == SQL_C_CHAR)
        {
            // SQLLEN can be wider than the 32-bit metadata field: 256 goes in as 256, but
            // 5000000000 is cut to 2147483647. It is set on each call because a kept target still
            // carries the length of the call before.
            data.GetMetadata().SetLengthOrIntervalPrecision(static_cast<std::int32_t>(
                std::clamp<SQLLEN>(bufferLength, 0, std::numeric_limits<std::int32_t>::max())));
        }
    }
    // The target is reused from call to call, so offset, address and length are all set afresh. A
    // stale address would send this column into an earlier call's buffer.
    data.SetOffset(0);
    data.SetBaseAddress(target);
    data.SetBufferLength(bufferLength);
    CurrentCursor(statement).GetData(column, data, indicator);
    return {nullptr, SQL_SUCCESS};
}

// Answers only the row number here, since the cursor holds it, and leaves the other attributes to
// the base class.
void StatementStateCursor::SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                           SQLINTEGER* stringLength)
{
    if (attribute != SQL_ATTR_ROW_NUMBER)
    {
        StatementState::SQLGetStmtAttrW(attribute, value, bufferLength, stringLength);
        return;
    }
    Statement& statement = GetStatement();
    // Throws an invalid cursor state if there is no cursor, before any output is written.
    const SQLULEN row = CurrentCursor(statement).GetRowNumber();
    Attributes::ExtractAttrData(&statement.GetDiagManager(), *Support::MakeNewUIntNativeAttributeData(row),
                                bufferLength, value, stringLength);
}

StateResult StatementStateCursor::SQLMoreResults()
{
    return DoMoreResults(true);
}

StateResult StatementStateCursor::SQLPrepareW(SQLWCHAR*, SQLINTEGER)
{
    ThrowInvalidCursorState();
}

void StatementStateCursor::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
{
    ThrowInvalidCursorState();
}

// Refuses on each path; the checks only choose the diagnostic. Inside a rowset of 10, row 11 is
// out of range, while rows 0 to 10 get the invalid cursor position for a forward-only cursor.
StateResult StatementStateCursor::SQLSetPos(SQLSETPOSIROW row, SQLUSMALLINT, SQLUSMALLINT)
{
    Statement& statement = GetStatement();
    const AttributeData* type = statement.GetAttributes().GetAttributeDataLocked(SQL_ATTR_CURSOR_TYPE);
    // An absent cursor type is taken as forward-only.
    if (type != nullptr && type->GetUIntNativeValue() != SQL_CURSOR_FORWARD_ONLY)
    {
        ThrowInternal("InvalidCursorType");
    }
    QueryManager* query = statement.GetQueryManager();
    if (query != nullptr && query->GetCursor() != nullptr && query->GetCursor()->IsPositionedInside())
    {
        // Row 0 names the whole rowset; any other row must lie in it.
        if (row > query->GetRowsetSize())
        {
            ORVANE_THROW(OdbcError(Support::DIAG_ROW_VAL_OUT_OF_RANGE, "RowValOutOfRange"));
        }
        ORVANE_THROW(OdbcError(Support::DIAG_INVALID_CURSOR_POS, "InvalidForwardSetPosOper"));
    }
    ORVANE_THROW(OdbcError(Support::DIAG_INVALID_CURSOR_POS, "InvalidCursorPos"));
}

void StatementStateCursor::SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    // The attributes that shape a cursor are frozen while one is open; the others can still
    // change.
    if (IsCursorShapingAttribute(attribute))
    {
        ThrowInvalidCursorState();
    }
    StatementState::SQLSetStmtAttrW(attribute, value, length);
}

StateResult StatementStateCursor::ExecuteCatalogFunction(std::int32_t, const std::vector<Support::Variant>&)
{
    ThrowInvalidCursorState();
}

std::unique_ptr<StatementState> StatementStateCursor::CloseCursor()
{
    Statement& statement = GetStatement();
    statement.GetCurrentARD().SetBindingsChanged(true);
    if (QueryManager* query = statement.GetQueryManager())
    {
        query->DeleteCursor();
    }
    // A prepared statement keeps its query without the cursor, so that SQLExecute can run it again
    // from S3.
    if (statement.IsPrepared())
    {
        statement.GetAttributes().RevertToSavedSettings();
        return std::make_unique<StatementState3>(statement);
    }
    // Without a prepared text the query has no further use, so it goes together with its cursor.
    statement.DropQuery();
    statement.GetAttributes().RevertToSavedSettings();
    return std::make_unique<StatementState1>(statement);
}

SQLRETURN StatementStateCursor::DoFetch(SQLSMALLINT orientation, SQLLEN offset)
{
    Statement& statement = GetStatement();
    QueryManager& query = CurrentQuery(statement);
    AppDescriptor& ard = statement.GetCurrentARD();
    // Taken after the query lookup, because the statement's cancel lock comes ahead of a
    // descriptor lock. It is held for the whole fetch, so other holders of this lock cannot change
    // the bindings while rows are written.
    CriticalSectionLock lock(ard.GetLock());
    ImplRowDescriptor& ird = statement.GetIRD();
    return query.FetchRowset(orientation, offset, ard.GetHeader().GetArraySize(),
                             static_cast<SQLUSMALLINT*>(ird.GetHeader().GetArrayStatusPtr()),
                             static_cast<SQLULEN*>(ird.GetHeader().GetRowsProcessedPtr()));
}

// Differs from DoFetch in its sources: the rowset size comes from SQL_ROWSET_SIZE and the status
// array and row count from the arguments, not from the descriptor headers.
SQLRETURN StatementStateCursor::DoExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowCount,
                                                SQLUSMALLINT* rowStatus)
{
    Statement& statement = GetStatement();
    QueryManager& query = CurrentQuery(statement);
    // Read whole into a cleared SQLULEN whatever width the attribute is written at.
    SQLULEN rowsetSize = 0;
    statement.GetAttributes().GetAttributeValue(SQL_ROWSET_SIZE, &rowsetSize, SQL_IS_UINTEGER, nullptr);
    AppDescriptor& ard = statement.GetCurrentARD();
    CriticalSectionLock lock(ard.GetLock());
    // Collected in a local, so a fetch that throws leaves the application's rowCount unwritten.
    SQLULEN fetched = 0;
    const SQLRETURN rc = query.FetchRowset(static_cast<SQLSMALLINT>(orientation), offset, rowsetSize, rowStatus,
                                           &fetched);
    WriteOutputValue<SQLULEN>(rowCount, fetched);
    return rc;
}

StatementState5::StatementState5(Statement& statement) : StatementStateCursor(statement)
{
    QueryManager* query = statement.GetQueryManager();
    DSI::IResult* result = query != nullptr ? query->GetCurrentResult() : nullptr;
    if (result == nullptr)
    {
        ThrowInternal("NoAvailableResultSet");
    }
    // The query is not null here: a null one gives a null result, which has already thrown.
    query->InitializeCursor();
    DiagManager& diagnostics = statement.GetDiagManager();
    // A result that knows its size reports it, so 42 rows give 42, and -1 stands for unknown. The
    // plain row count is -1 because an open result set has no affected rows.
    diagnostics.SetCursorRowCount(result->HasRowCount() ? static_cast<SQLLEN>(result->GetRowCount()) : -1);
    diagnostics.SetRowCount(-1);
}

StateResult StatementState5::SQLExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowCount,
                                              SQLUSMALLINT* rowStatus)
{
    const SQLRETURN rc = DoExtendedFetch(orientation, offset, rowCount, rowStatus);
    // The state moves on whatever code the fetch returned, SQL_NO_DATA included. Only an exception
    // leaves the statement in S5.
    return {std::make_unique<StatementState7>(GetStatement()), rc};
}

StateResult StatementState5::SQLFetch()
{
    const SQLRETURN rc = DoFetch(SQL_FETCH_NEXT, 0);
    return {std::make_unique<StatementState6>(GetStatement()), rc};
}

StateResult StatementState5::SQLFetchScroll(SQLSMALLINT orientation, SQLLEN offset)
{
    const SQLRETURN rc = DoFetch(orientation, offset);
    return {std::make_unique<StatementState6>(GetStatement()), rc};
}

// No row is current before the first fetch, so there is no data to read.
StateResult StatementState5::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    ThrowInvalidCursorState();
}

void StatementState5::SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                      SQLINTEGER* stringLength)
{
    // The row number is left out because the cursor has no position yet.
    GetStmtAttrWithoutRowNumber(attribute, value, bufferLength, stringLength);
}

StateResult StatementState5::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    ThrowInvalidCursorState();
}

StateResult StatementState6::SQLFetch()
{
    // Null keeps S6, also at the end of the data, where a further fetch is still a legal call.
    return {nullptr, DoFetch(SQL_FETCH_NEXT, 0)};
}

StateResult StatementState6::SQLFetchScroll(SQLSMALLINT orientation, SQLLEN offset)
{
    return {nullptr, DoFetch(orientation, offset)};
}

StateResult StatementState7::SQLExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowCount,
                                              SQLUSMALLINT* rowStatus)
{
    return {nullptr, DoExtendedFetch(orientation, offset, rowCount, rowStatus)};
}

// ODBC does not let SQLFetch or SQLFetchScroll continue a cursor that SQLExtendedFetch has
// positioned. The cursor must be closed first.
StateResult StatementState7::SQLFetch()
{
    ThrowSequenceError();
}

StateResult StatementState7::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    ThrowSequenceError();
}
} // namespace Orvane::ODBC
