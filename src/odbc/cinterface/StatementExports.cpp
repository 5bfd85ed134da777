// The statement exports: preparation and execution, data at execution, row counts, binding,
// fetching, cursor names and the description of parameters and columns.
#include "odbc/cinterface/DoTask.h"
#include "odbc/cinterface/StatementTasks.h"
#include "odbc/descriptor/DescriptorHelper.h"

namespace Orvane::ODBC
{
// The task takes a full copy of the starting call's arguments into start, since DoSynchronously
// may run after that call has returned. For a field that is not a string, text is given null in
// place of the application's pointer and DoSynchronously goes around it. The argument true makes
// bufferLength a byte count in the wide form as well, and kShortLengthLimit keeps the reported
// length within the SQLSMALLINT that receives it.
SQLColAttributeTask::SQLColAttributeTask(TextForm form, const Arguments& arguments)
    : start(arguments),
      stringField(DescriptorHelper::IsStringField(static_cast<SQLSMALLINT>(arguments.field))),
      text(form, stringField ? arguments.characterAttribute : nullptr, arguments.bufferLength, true,
           kShortLengthLimit)
{
}

// Works from start alone and leaves the lengths and the numeric value in members of the task. They
// reach the application only through Deliver, which may belong to a later call with other
// pointers.
SQLRETURN SQLColAttributeTask::DoSynchronously(Statement& statement)
{
    if (!stringField)
    {
        // There is no text to convert for these fields, so the application's pointer and length go
        // to the statement unchanged. Only the two numeric outputs are redirected into the task.
        return statement.SQLColAttributeW(start.column, start.field, start.characterAttribute,
                                          start.bufferLength, &stringLength, &numericAttribute);
    }
    // The lambda receives a wide buffer and a length pointer from HeldText, so the statement sees
    // the same wide call whether the application used the ANSI or the wide export.
    // numericAttribute is passed here too, because Deliver stores it for both kinds of field.
    return text.Run<SQLSMALLINT>(
        [&](SQLWCHAR* buffer, SQLSMALLINT length, SQLSMALLINT* wideLength)
        {
            return statement.SQLColAttributeW(start.column, start.field, buffer, length, wideLength,
                                              &numericAttribute);
        });
}

// Writes through arguments, the set passed by the call that collects the result, and never through
// start. The text form and the buffer length are also those of the collecting call.
SQLRETURN SQLColAttributeTask::Deliver(SQLRETURN result, Statement& statement, TextForm form,
                                       const Arguments& arguments)
{
    // Returning before the first Store leaves all of the application's outputs as they were.
    if (!Delivers(result))
    {
        return result;
    }
    Store(arguments.numericAttribute, numericAttribute);
    if (!stringField)
    {
        // stringLength is set only on the numeric path of DoSynchronously. For a string field it
        // is still 0, and the length has to come from text.Deliver, which knows the form the text
        // is delivered in.
        Store(arguments.stringLength, stringLength);
        return result;
    }
    // The return value replaces result because delivering the text can change it, for instance
    // when the text has to be cut to fit this call's buffer.
    return text.Deliver(result, form, arguments.characterAttribute, arguments.bufferLength,
                        arguments.stringLength, statement.GetDiagManager());
}

namespace
{
// The ANSI cursor name: lengths in bytes of the application's encoding.
constexpr std::int64_t kNameLimit = INT16_MAX;
} // namespace
} // namespace Orvane::ODBC

using namespace Orvane::ODBC;

extern "C" {
SQLRETURN SQL_API SQLPrepare(SQLHSTMT StatementHandle, SQLCHAR* StatementText, SQLINTEGER TextLength)
{
    // The ANSI and wide exports share one task type, and TextForm tells it how to read the untyped
    // text pointer. The braces fill the task's Arguments struct by position, here and in the other
    // DoTask calls, so a field moved in StatementTasks.h must be moved in each of these lists as
    // well.
    return DoTask<SQLPrepareTask>("SQLPrepare", StatementHandle, TextForm::kAnsi,
                                  {StatementText, TextLength});
}

SQLRETURN SQL_API SQLPrepareW(SQLHSTMT StatementHandle, SQLWCHAR* StatementText, SQLINTEGER TextLength)
{
    return DoTask<SQLPrepareTask>("SQLPrepareW", StatementHandle, TextForm::kWide,
                                  {StatementText, TextLength});
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT StatementHandle, SQLCHAR* StatementText, SQLINTEGER TextLength)
{
    // SQLExecDirectTask is the executing instantiation of the template behind SQLPrepareTask, so
    // its argument list is the same. The text is handed to the parent connection, not prepared on
    // the statement.
    return DoTask<SQLExecDirectTask>("SQLExecDirect", StatementHandle, TextForm::kAnsi,
                                     {StatementText, TextLength});
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT StatementHandle, SQLWCHAR* StatementText, SQLINTEGER TextLength)
{
    return DoTask<SQLExecDirectTask>("SQLExecDirectW", StatementHandle, TextForm::kWide,
                                     {StatementText, TextLength});
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT StatementHandle)
{
    // The task has no text and an empty Arguments struct. Its constructor and its Deliver ignore
    // the form, so kWide is there only to fill the parameter.
    return DoTask<SQLExecuteTask>("SQLExecute", StatementHandle, TextForm::kWide, {});
}

SQLRETURN SQL_API SQLMoreResults(SQLHSTMT StatementHandle)
{
    return DoTask<SQLMoreResultsTask>("SQLMoreResults", StatementHandle, TextForm::kWide, {});
}

SQLRETURN SQL_API SQLParamData(SQLHSTMT StatementHandle, SQLPOINTER* ValuePtrPtr)
{
    // ValuePtrPtr is not given to the statement. The task catches the value in a member and stores
    // it through this pointer in Deliver.
    return DoTask<SQLParamDataTask>("SQLParamData", StatementHandle, TextForm::kWide, {ValuePtrPtr});
}

SQLRETURN SQL_API SQLPutData(SQLHSTMT StatementHandle, SQLPOINTER DataPtr, SQLLEN StrLen_or_Ind)
{
    // StrLen_or_Ind is passed on as it is, so an indicator such as SQL_NULL_DATA reaches the
    // statement just like a byte count. Only the address in DataPtr is kept, not the data behind
    // it.
    return DoTask<SQLPutDataTask>("SQLPutData", StatementHandle, TextForm::kWide,
                                  {DataPtr, StrLen_or_Ind});
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber,
                                   SQLSMALLINT InputOutputType, SQLSMALLINT ValueType,
                                   SQLSMALLINT ParameterType, SQLULEN ColumnSize,
                                   SQLSMALLINT DecimalDigits, SQLPOINTER ParameterValuePtr,
                                   SQLLEN BufferLength, SQLLEN* StrLen_or_IndPtr)
{
    // Binding has no task type. The lambda captures the arguments by reference, which is valid
    // only while this call is on the stack, so it must not be kept for later. The bound value and
    // indicator pointers are a different matter: ODBC reads them at execution, and the application
    // has to keep them valid until then.
    return RunExport<Statement>("SQLBindParameter", SQL_API_SQLBINDPARAMETER, StatementHandle,
                                [&](Statement& s)
                                {
                                    return s.SQLBindParameter(ParameterNumber, InputOutputType, ValueType,
                                                              ParameterType, ColumnSize, DecimalDigits,
                                                              ParameterValuePtr, BufferLength,
                                                              StrLen_or_IndPtr);
                                });
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT StatementHandle, SQLLEN* RowCountPtr)
{
    // Without a statement behind the handle, the lambda below has no object to ask, so the count
    // is given a defined value here. -1 is what ODBC uses for a row count that is not available.
    if (RowCountPtr != nullptr && HandleKind<Statement>::Find(StatementHandle) == nullptr)
    {
        *RowCountPtr = -1;
    }
    return RunExport<Statement>("SQLRowCount", SQL_API_SQLROWCOUNT, StatementHandle,
                                [&](Statement& s) { return s.SQLRowCount(RowCountPtr); });
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT StatementHandle)
{
    return DoTask<SQLFetchTask>("SQLFetch", StatementHandle, TextForm::kWide, {});
}

SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT StatementHandle, SQLSMALLINT FetchOrientation,
                                 SQLLEN FetchOffset)
{
    // Both values are copied into the task, so it does not depend on this call's stack frame if it
    // runs on after the call returns.
    return DoTask<SQLFetchScrollTask>("SQLFetchScroll", StatementHandle, TextForm::kWide,
                                      {FetchOrientation, FetchOffset});
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType,
                             SQLPOINTER TargetValuePtr, SQLLEN BufferLength, SQLLEN* StrLen_or_IndPtr)
{
    // The target and indicator pointers go into the task and are written while it runs. Nothing is
    // held back for the collecting call, unlike in SQLDescribeCol, so both buffers must stay valid
    // until the function has finished.
    return DoTask<SQLGetDataTask>(
        "SQLGetData", StatementHandle, TextForm::kWide,
        {ColumnNumber, TargetType, TargetValuePtr, BufferLength, StrLen_or_IndPtr});
}

SQLRETURN SQL_API SQLSetPos(SQLHSTMT StatementHandle, SQLSETPOSIROW RowNumber, SQLUSMALLINT Operation,
                            SQLUSMALLINT LockType)
{
    return DoTask<SQLSetPosTask>("SQLSetPos", StatementHandle, TextForm::kWide, {RowNumber, Operation, LockType});
}

SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT StatementHandle, SQLUSMALLINT FetchOrientation, SQLLEN FetchOffset,
                                   SQLULEN* RowCountPtr, SQLUSMALLINT* RowStatusArray)
{
    // The lambda needs a Statement to fill the outputs, so for a handle that has none they are set
    // here. Each pointer may be null and is tested on its own.
    if (HandleKind<Statement>::Find(StatementHandle) == nullptr)
    {
        if (RowCountPtr != nullptr)
        {
            *RowCountPtr = 0;
        }
        if (RowStatusArray != nullptr)
        {
            // Only the first element is written. The array's length follows from a statement's
            // rowset size, and here there is no statement to take it from.
            RowStatusArray[0] = 0;
        }
    }
    // Unlike SQLFetch and SQLFetchScroll, this fetch has no task type, and it passes its own row
    // count and status array straight to the statement.
    return RunExport<Statement>("SQLExtendedFetch", SQL_API_SQLEXTENDEDFETCH, StatementHandle, [&](Statement& s) {
        return s.SQLExtendedFetch(FetchOrientation, FetchOffset, RowCountPtr, RowStatusArray);
    });
}

SQLRETURN SQL_API SQLBindCol(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType,
                             SQLPOINTER TargetValuePtr, SQLLEN BufferLength, SQLLEN* StrLen_or_IndPtr)
{
    return RunExport<Statement>("SQLBindCol", SQL_API_SQLBINDCOL, StatementHandle,
                                [&](Statement& s) {
                                    // Later fetches write through these pointers, so the
                                    // application must keep them valid for as long as the column
                                    // stays bound. A null TargetValuePtr is passed on too, since
                                    // ODBC uses it to unbind a column.
                                    return s.SQLBindCol(ColumnNumber, TargetType, TargetValuePtr,
                                                        BufferLength, StrLen_or_IndPtr);
                                });
}

SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT StatementHandle, SQLWCHAR* CursorName,
                                    SQLSMALLINT BufferLength, SQLSMALLINT* NameLengthPtr)
{
    if (NameLengthPtr != nullptr && HandleKind<Statement>::Find(StatementHandle) == nullptr)
    {
        *NameLengthPtr = 0;
    }
    // The wide form needs no conversion: the statement writes into the application's buffer
    // directly.
    return RunExport<Statement>("SQLGetCursorNameW", SQL_API_SQLGETCURSORNAME, StatementHandle,
                                [&](Statement& s)
                                { return s.SQLGetCursorNameW(CursorName, BufferLength, NameLengthPtr); });
}

SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT StatementHandle, SQLCHAR* CursorName,
                                   SQLSMALLINT BufferLength, SQLSMALLINT* NameLengthPtr)
{
    if (NameLengthPtr != nullptr && HandleKind<Statement>::Find(StatementHandle) == nullptr)
    {
        *NameLengthPtr = 0;
    }
    return RunExport<Statement>("SQLGetCursorName", SQL_API_SQLGETCURSORNAME, StatementHandle,
                                [&](Statement& s)
                                {
                                    // The inner lambda reads the name through the same statement
                                    // method as SQLGetCursorNameW, into the wide buffer it is
                                    // given, and the result is then converted for CursorName.
                                    // kNameLimit equals the largest value that NameLengthPtr can
                                    // receive.
                                    return ReadAnsiOutput(
                                        CursorName, BufferLength, false, kNameLimit, NameLengthPtr,
                                        s.GetDiagManager(),
                                        [&](SQLWCHAR* wide, SQLSMALLINT length, SQLSMALLINT* wideLength)
                                        { return s.SQLGetCursorNameW(wide, length, wideLength); });
                                });
}

SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT StatementHandle, SQLWCHAR* CursorName,
                                    SQLSMALLINT NameLength)
{
    return RunExport<Statement>("SQLSetCursorNameW", SQL_API_SQLSETCURSORNAME, StatementHandle,
                                [&](Statement& s)
                                { return s.SQLSetCursorNameW(CursorName, NameLength); });
}

SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT StatementHandle, SQLCHAR* CursorName, SQLSMALLINT NameLength)
{
    return RunExport<Statement>(
        "SQLSetCursorName", SQL_API_SQLSETCURSORNAME, StatementHandle,
        [&](Statement& s)
        {
            // With no text to convert, the null pointer and NameLength go on unchanged, and the
            // statement judges them as it would for SQLSetCursorNameW.
            if (CursorName == nullptr)
            {
                return s.SQLSetCursorNameW(nullptr, NameLength);
            }
            // The constructor throws for a negative length other than SQL_NTS and for a name of
            // more than kNameLimit code units, so Length() is at most 32767 and the cast below
            // loses nothing. name owns the wide copy and must live until the statement has
            // returned.
            InputText name(TextForm::kAnsi, CursorName, NameLength, false, kNameLimit);
            return s.SQLSetCursorNameW(name.Text(), static_cast<SQLSMALLINT>(name.Length()));
        });
}

SQLRETURN SQL_API SQLNumParams(SQLHSTMT StatementHandle, SQLSMALLINT* ParameterCountPtr)
{
    // ParameterCountPtr is handed to the statement itself while the task runs; CountTask holds no
    // count for a later call.
    return DoTask<SQLNumParamsTask>("SQLNumParams", StatementHandle, TextForm::kWide,
                                    {ParameterCountPtr});
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT StatementHandle, SQLSMALLINT* ColumnCountPtr)
{
    return DoTask<SQLNumResultColsTask>("SQLNumResultCols", StatementHandle, TextForm::kWide,
                                        {ColumnCountPtr});
}

SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber,
                                   SQLSMALLINT* DataTypePtr, SQLULEN* ParameterSizePtr,
                                   SQLSMALLINT* DecimalDigitsPtr, SQLSMALLINT* NullablePtr)
{
    // The task keeps only ParameterNumber. The four output pointers are first used in Deliver.
    return DoTask<SQLDescribeParamTask>(
        "SQLDescribeParam", StatementHandle, TextForm::kWide,
        {ParameterNumber, DataTypePtr, ParameterSizePtr, DecimalDigitsPtr, NullablePtr});
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                                  SQLWCHAR* ColumnName, SQLSMALLINT BufferLength,
                                  SQLSMALLINT* NameLengthPtr, SQLSMALLINT* DataTypePtr,
                                  SQLULEN* ColumnSizePtr, SQLSMALLINT* DecimalDigitsPtr,
                                  SQLSMALLINT* NullablePtr)
{
    // BufferLength and the name length count characters here, not bytes as in SQLColAttributeW.
    return DoTask<SQLDescribeColTask>("SQLDescribeColW", StatementHandle, TextForm::kWide,
                                      {ColumnNumber, ColumnName, BufferLength, NameLengthPtr, DataTypePtr,
                                       ColumnSizePtr, DecimalDigitsPtr, NullablePtr});
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLCHAR* ColumnName,
                                 SQLSMALLINT BufferLength, SQLSMALLINT* NameLengthPtr,
                                 SQLSMALLINT* DataTypePtr, SQLULEN* ColumnSizePtr,
                                 SQLSMALLINT* DecimalDigitsPtr, SQLSMALLINT* NullablePtr)
{
    // kAnsi affects the name alone, which is converted when it is delivered. The type, size,
    // digits and nullability are handled the same way for both exports.
    return DoTask<SQLDescribeColTask>("SQLDescribeCol", StatementHandle, TextForm::kAnsi,
                                      {ColumnNumber, ColumnName, BufferLength, NameLengthPtr, DataTypePtr,
                                       ColumnSizePtr, DecimalDigitsPtr, NullablePtr});
}

SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                                   SQLUSMALLINT FieldIdentifier, SQLPOINTER CharacterAttributePtr,
                                   SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr,
                                   SQLLEN* NumericAttributePtr)
{
    // BufferLength is a byte count even though the text is wide: with two-byte units, 20 bytes
    // hold 10 units.
    return DoTask<SQLColAttributeTask>("SQLColAttributeW", StatementHandle, TextForm::kWide,
                                       {ColumnNumber, FieldIdentifier, CharacterAttributePtr,
                                        BufferLength, StringLengthPtr, NumericAttributePtr});
}

SQLRETURN SQL_API SQLColAttribute(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                                  SQLUSMALLINT FieldIdentifier, SQLPOINTER CharacterAttributePtr,
                                  SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr,
                                  SQLLEN* NumericAttributePtr)
{
    // CharacterAttributePtr is treated as ANSI text only if FieldIdentifier names a string field.
    // For other fields it reaches the statement unconverted, so the form makes no difference
    // there.
    return DoTask<SQLColAttributeTask>("SQLColAttribute", StatementHandle, TextForm::kAnsi,
                                       {ColumnNumber, FieldIdentifier, CharacterAttributePtr,
                                        BufferLength, StringLengthPtr, NumericAttributePtr});
}
}
