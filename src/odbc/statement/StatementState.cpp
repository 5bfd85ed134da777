/*
 * Carries out the ODBC calls an application makes on a statement, according to the state the
 * statement is in. The base class holds the shared work, and the allocated and prepared states
 * refuse, narrow or wrap it. A call that can change the state returns the next state object, where
 * null means the statement stays as it is, together with the return code. SQL text becomes an
 * engine and a query, which are installed in the statement, executed under the parameter
 * descriptors' locks and described in the IRD; the kind of the current result then picks the next
 * state. All states share the statement's query, descriptors and prepared flag, and constructing a
 * state may change them, so a new state is built only when the old query is finished with.
 */
#include "odbc/statement/StatementState.h"

#include "dsi/IConnection.h"
#include "dsi/IDataEngine.h"
#include "dsi/IDriver.h"
#include "dsi/IQueryExecutor.h"
#include "dsi/IStatement.h"
#include "dsi/results/IColumns.h"
#include "dsi/results/IResult.h"
#include "odbc/connection/Connection.h"
#include "odbc/connection/ConnectionTransactionManager.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ExactNumericSize.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/driver/Driver.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/OrvaneWStringHelper.h"
#include "odbc/query/QueryManager.h"
#include "odbc/query/SearchedChange.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementAttributes.h"
#include "odbc/statement/StatementStateCursor.h"
#include "odbc/statement/StatementStateExecuted.h"
#include "odbc/statement/StatementStateSupport.h"
#include "odbc/query/QueryExecutor.h"
#include "odbc/diagnostics/PostCurrentException.h"
#include "support/logging/ILogger.h"
#include "support/logging/LogCurrentException.h"
#include "support/numbers/NumberConverter.h"
#include "support/text/IODBCStringConverter.h"
#include "support/text/Platform.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/SqlTypeUtilities.h"
#include "support/typed_data/TypeConversionInfo.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <cstring>

namespace Orvane::ODBC
{
using namespace Support;

using namespace StatementStateSupport;

namespace
{
// The length goes to the converter as the application gave it, so SQL_NTS or a bad length is
// judged there. Both callers refuse a null pointer before they come here.
orvane_wstring FromApplication(const SQLWCHAR* text, SQLINTEGER length)
{
    orvane_wstring out;
    Platform::Get().GetODBCStringConverter().ConvertSQLWCHARStringToWString(text, length, false, out);
    return out;
}

// Holds two descriptor locks in the one order of DescriptorPairLock, or one when they coincide.
struct ParameterLocks
{
    ParameterLocks(Descriptor& apd, Descriptor& ipd) : pair(apd, ipd) {}
    DescriptorPairLock pair;
};
} // namespace

// A binding is one ARD record, written field by field. The checks ahead of the try block leave an
// earlier binding of the column alone; an exception inside the block drops the column's record, an
// earlier binding included.
void StatementState::SQLBindCol(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                                SQLLEN* indicator)
{
    ORVANE_TRACE_ENTRY();
    if (column == 0)
    {
        ORVANE_THROW(OdbcError(DIAG_OPTL_FEAT_NOT_IMPLD, "BookmarkColumnNotSupported"));
    }
    if (!IsKnownCType(cType))
    {
        ORVANE_THROW(OdbcError(DIAG_OPTL_FEAT_NOT_IMPLD, "SqlCTypeNotSupported"));
    }
    // A variable-length target needs a buffer length a fetch can trust.
    const bool variableLength =
        cType == SQL_C_CHAR || cType == SQL_C_WCHAR || cType == SQL_C_BINARY || cType == SQL_C_DEFAULT;
    // A null target unbinds, so its length is not looked at, and zero is accepted. SQL_C_DEFAULT
    // counts as variable-length because its real type depends on the column. For SQL_C_LONG a
    // length of -1 passes, since the type fixes the size.
    if (target != nullptr && variableLength && bufferLength < 0)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen"));
    }
    Statement& statement = GetStatement();
    AppDescriptor& ard = statement.GetCurrentARD();
    try
    {
        const std::shared_ptr<const AttributeData> maxColumns =
            statement.GetParentConnection().GetInfo(SQL_MAX_COLUMNS_IN_SELECT);
        // Zero, or no information at all, sets no maximum. With a maximum of 100 and a current
        // result of 5 columns the limit is 5, so column 6 is refused; with a maximum of 0 the same
        // result still limits to 5. Before there is a query, only the maximum counts.
        const std::uint32_t max = maxColumns != nullptr ? maxColumns->GetUInt16Value() : 0;
        bool applies = max != 0;
        std::uint32_t limit = max;
        if (QueryManager* query = statement.GetQueryManager())
        {
            DSI::IResult* result = query->GetCurrentResult();
            if (IsResultSet(result))
            {
                DSI::IColumns* columns = result->GetSelectColumns();
                const std::uint32_t n = columns != nullptr ? columns->GetColumnCount() : 0;
                limit = max == 0 ? n : std::min(max, n);
                applies = true;
            }
            else
            {
                limit = 0;
            }
        }
        if (applies && column > limit)
        {
            ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex"));
        }
        const auto record = static_cast<SQLSMALLINT>(column);
        if (target == nullptr)
        {
            // A null target is ODBC's way to unbind a single column, so the record goes and
            // nothing is written.
            ard.DropRecord(record);
            return;
        }
        // Under ODBC's descriptor rules, a change to a field other than the deferred pointers
        // unbinds the record, so the data pointer has to follow the type and the length. Length
        // and indicator share one address: a fetch reports either the length or SQL_NULL_DATA
        // through it.
        ard.SetIntegerField(record, SQL_DESC_CONCISE_TYPE, cType);
        ard.SetIntegerField(record, SQL_DESC_OCTET_LENGTH, bufferLength);
        ard.SetPointerField(record, SQL_DESC_DATA_PTR, target);
        ard.SetPointerField(record, SQL_DESC_OCTET_LENGTH_PTR, indicator);
        ard.SetPointerField(record, SQL_DESC_INDICATOR_PTR, indicator);
    }
    catch (...)
    {
        LogCurrentException(statement.GetLog(), "Orvane::ODBC", "StatementState", "SQLBindCol");
        // No half-made binding stays behind.
        ard.DropRecord(static_cast<SQLSMALLINT>(column));
        throw;
    }
}

// One call fills two records of the same number: the APD gets the application's buffer, the IPD
// the SQL side of the parameter. Everything that can be judged from the arguments alone is checked
// first, so a refused call leaves both descriptors untouched.
void StatementState::SQLBindParameter(SQLUSMALLINT parameter, SQLSMALLINT ioType, SQLSMALLINT cType,
                                      SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits,
                                      SQLPOINTER value, SQLLEN bufferLength, SQLLEN* indicator)
{
    ORVANE_TRACE_ENTRY();
    if (!IsKnownCType(cType))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_APP_BUFFER_TYPE, "SqlCTypeNotSupported"));
    }
    if (!IsKnownSqlType(sqlType))
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_SQL_DATA_TYPE, "SqlTypeNotSupported"));
    }
    if (!TypeConversionInfo::CanConvertCToSql(cType, sqlType))
    {
        ORVANE_THROW(OdbcError(DIAG_RESTRICTED_DATA_TYPE_VIOLATION, "DataConvNotSupported"));
    }
    // Descriptor records are numbered with a signed 16-bit value: 32768 would turn into -32768 in
    // the cast below.
    if (parameter == 0 || parameter > 32767)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex"));
    }
    Statement& statement = GetStatement();
    // A size the data source cannot take is refused before anything is bound.
    if (TypedDataGlobals::GetSqlTypeUtilities().IsExactNumericType(sqlType))
    {
        CheckExactNumericSize(columnSize, decimalDigits, statement.GetLargestExactPrecision());
    }
    AppDescriptor& apd = statement.GetCurrentAPD();
    ImplParamDescriptor& ipd = statement.GetIPD();
    // The locks are declared outside the try block, so the clean-up in the handler still runs
    // under them. The counts are read under the same locks, which lets the handler tell this
    // call's changes from another thread's.
    ParameterLocks locks(apd, ipd);
    const SQLSMALLINT apdCount = apd.GetHeader().GetCount();
    const SQLSMALLINT ipdCount = ipd.GetHeader().GetCount();
    const auto record = static_cast<SQLSMALLINT>(parameter);
    try
    {
        // The data pointer is written at the very end, after the IPD side too. Under ODBC's rules
        // a later change of type or length would unbind the parameter again, and a failure on the
        // way leaves no new pointer behind.
        apd.SetPointerField(record, SQL_DESC_OCTET_LENGTH_PTR, indicator);
        apd.SetPointerField(record, SQL_DESC_INDICATOR_PTR, indicator);
        apd.SetIntegerField(record, SQL_DESC_CONCISE_TYPE, cType);
        apd.SetIntegerField(record, SQL_DESC_OCTET_LENGTH, bufferLength);
        ipd.SetIntegerField(record, SQL_DESC_CONCISE_TYPE, sqlType);
        ipd.SetIntegerField(record, SQL_DESC_PARAMETER_TYPE, ioType);
        const SqlTypeUtilities& types = TypedDataGlobals::GetSqlTypeUtilities();
        // Where the size arguments go depends on the SQL type. SQL_VARCHAR with size 50 stores
        // length 50 and ignores the decimal digits; SQL_DECIMAL with 10 and 2 stores precision 10
        // and scale 2; SQL_TYPE_TIMESTAMP with 3 decimal digits stores precision 3 and ignores the
        // size.
        if (types.IsCharacterOrBinaryType(sqlType))
        {
            ipd.SetIntegerField(record, SQL_DESC_LENGTH, static_cast<std::int64_t>(columnSize));
        }
        else if (types.IsExactNumericType(sqlType))
        {
            ipd.SetIntegerField(record, SQL_DESC_PRECISION, static_cast<std::int16_t>(columnSize));
            ipd.SetIntegerField(record, SQL_DESC_SCALE, decimalDigits);
        }
        else if (types.IsIntegerType(sqlType))
        {
            // SQL integer types do not say whether they are signed, so the C type decides:
            // SQL_C_ULONG marks the parameter unsigned, while SQL_C_SLONG or SQL_C_CHAR marks it
            // signed.
            const bool unsignedC = cType == SQL_C_UTINYINT || cType == SQL_C_UBIGINT || cType == SQL_C_ULONG ||
                                   cType == SQL_C_USHORT;
            ipd.SetIntegerField(record, SQL_DESC_UNSIGNED, unsignedC ? SQL_TRUE : SQL_FALSE);
        }
        else if (types.IsApproximateNumericType(sqlType))
        {
            ipd.SetIntegerField(record, SQL_DESC_PRECISION, static_cast<std::int16_t>(columnSize));
        }
        else if (sqlType == SQL_TIME || sqlType == SQL_TIMESTAMP || sqlType == SQL_TYPE_TIME ||
                 sqlType == SQL_TYPE_TIMESTAMP || sqlType == SQL_INTERVAL_SECOND ||
                 sqlType == SQL_INTERVAL_DAY_TO_SECOND || sqlType == SQL_INTERVAL_HOUR_TO_SECOND ||
                 sqlType == SQL_INTERVAL_MINUTE_TO_SECOND)
        {
            ipd.SetIntegerField(record, SQL_DESC_PRECISION, decimalDigits);
        }
        apd.SetPointerField(record, SQL_DESC_DATA_PTR, value);
    }
    catch (...)
    {
        LogCurrentException(statement.GetLog(), "Orvane::ODBC", "StatementState", "SQLBindParameter");
        // A changed count means that this call added the record. With 2 parameters bound, a
        // failure on parameter 3 finds the count at 3 and drops the record; a failure while
        // binding parameter 2 again finds it still at 2 and leaves the record in place. The two
        // descriptors are judged apart, since the failure may have come before the IPD was
        // reached.
        if (apd.GetHeader().GetCount() != apdCount)
        {
            apd.DropRecord(record);
        }
        if (ipd.GetHeader().GetCount() != ipdCount)
        {
            ipd.DropRecord(record);
        }
        throw;
    }
}

// Meant to arrive from another thread while a cancelable call runs. Both the DSI statement and the
// query are told, and the state stays, because the interrupted call decides how it ends. When
// nothing cancelable runs, the call succeeds without effect.
std::unique_ptr<StatementState> StatementState::SQLCancel()
{
    Statement& statement = GetStatement();
    if (statement.IsCancelable())
    {
        statement.GetDSIStatement().Cancel();
        if (QueryManager* query = statement.GetQueryManager())
        {
            query->Cancel();
        }
    }
    return nullptr;
}

// The default for states without a cursor. SQLFreeStmt with SQL_CLOSE differs on purpose in ODBC:
// it accepts a statement that has no open cursor.
std::unique_ptr<StatementState> StatementState::SQLCloseCursor()
{
    ORVANE_THROW(OdbcError(DIAG_INVALID_CURSOR_STATE, "InvalidCursorState"));
}

void StatementState::SQLDescribeColW(SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT bufferLength,
                                     SQLSMALLINT* nameLength, SQLSMALLINT* dataType, SQLULEN* columnSize,
                                     SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    Statement& statement = GetStatement();
    ImplRowDescriptor& ird = statement.GetIRD();
    // Held to the end, so name, type and size come from one description even if another thread
    // makes the IRD change.
    CriticalSectionLock lock(ird.GetLock());
    DiagManager* diagnostics = &statement.GetDiagManager();
    // The last test catches numbers the cast makes negative: 40000 becomes -25536, which is not
    // above the count, and would otherwise be used as a record number.
    if (column == 0 || static_cast<SQLSMALLINT>(column) > ird.GetHeader().GetCount() || column > 32767)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex"));
    }
    const auto record = static_cast<SQLSMALLINT>(column);
    if (name != nullptr || nameLength != nullptr)
    {
        // ODBC counts this name buffer in characters but that of SQLColAttributeW in bytes, hence
        // the different last argument in the two calls. The reported length is capped to fit
        // SQLSMALLINT: 40000 goes out as 32767 instead of wrapping to a negative number.
        SQLINTEGER whole = 0;
        ird.GetField(diagnostics, record, SQL_DESC_NAME, name, bufferLength, &whole, true);
        if (nameLength != nullptr)
        {
            *nameLength = static_cast<SQLSMALLINT>(whole > 32767 ? 32767 : whole);
        }
    }
    // Read even when the caller does not ask for the type, because the size and the decimal digits
    // below depend on it.
    SQLSMALLINT type = 0;
    ird.GetField(diagnostics, record, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr, false);
    if (dataType != nullptr)
    {
        *dataType = type;
    }
    ReadDescribedSize(ird, diagnostics, record, type, columnSize);
    if (decimalDigits != nullptr)
    {
        // Time and timestamp columns keep their fractional second digits in the precision field: a
        // timestamp with 3 digits answers 3 from there, while a DECIMAL(10,2) column answers 2
        // from the scale field.
        const bool withFraction =
            type == SQL_TIME || type == SQL_TIMESTAMP || type == SQL_TYPE_TIME || type == SQL_TYPE_TIMESTAMP;
        ird.GetField(diagnostics, record, withFraction ? SQL_DESC_PRECISION : SQL_DESC_SCALE, decimalDigits, 0,
                     nullptr, false);
    }
    if (nullable != nullptr)
    {
        ird.GetField(diagnostics, record, SQL_DESC_NULLABLE, nullable, 0, nullptr, false);
    }
}

// Parameters can be described once a query is prepared, so the prepared state replaces this; a
// state that does not is out of sequence.
void StatementState::SQLDescribeParam(SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
{
    ThrowSequenceError();
}

StateResult StatementState::SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*)
{
    ThrowSequenceError();
}

// The options handled here touch bindings, not the state, hence the null result. SQL_CLOSE and
// SQL_DROP have nothing to do without a cursor.
std::unique_ptr<StatementState> StatementState::SQLFreeStmt(SQLUSMALLINT option)
{
    Statement& statement = GetStatement();
    switch (option)
    {
    case SQL_CLOSE:
    case SQL_DROP:
        break;
    case SQL_UNBIND:
        // Under ODBC's rules, setting the count of an application descriptor to zero releases all
        // of its bound records in one step.
        statement.GetCurrentARD().SetIntegerField(0, SQL_DESC_COUNT, 0);
        statement.GetCurrentARD().SetBindingsChanged(true);
        break;
    case SQL_RESET_PARAMS:
        // The APD alone is emptied: the buffers are forgotten, while the parameter descriptions in
        // the IPD stay.
        statement.GetCurrentAPD().SetIntegerField(0, SQL_DESC_COUNT, 0);
        break;
    default:
        ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_OPT_IDENT, "InvalidFreeStmtOptionIdent"));
    }
    return nullptr;
}

void StatementState::SQLGetCursorNameW(SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength)
{
    Statement& statement = GetStatement();
    const orvane_wstring cursorName = statement.GetCursorName();
    if (name != nullptr)
    {
        OrvaneWStringHelper::DoExtract(TextForm::kWide, cursorName, true, name, bufferLength,
                                       &statement.GetDiagManager(), nullptr);
    }
    if (nameLength != nullptr)
    {
        // Taken from the name itself and not from what was copied, so an application can pass a
        // null buffer to learn the length, or see that its buffer was too small. The cap keeps the
        // value inside SQLSMALLINT.
        const std::int64_t whole = OrvaneWStringHelper::GetOutputLength(TextForm::kWide, cursorName, true);
        *nameLength = static_cast<SQLSMALLINT>(whole > 32767 ? 32767 : whole);
    }
}

void StatementState::SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                     SQLINTEGER* stringLength)
{
    GetStatement().GetAttributes().GetAttributeValue(attribute, value, bufferLength, stringLength);
}

void StatementState::SQLNumParams(SQLSMALLINT* count)
{
    if (count != nullptr)
    {
        // A statement without a query reports 0 parameters instead of failing.
        QueryManager* query = GetStatement().GetQueryManager();
        *count = query != nullptr ? static_cast<SQLSMALLINT>(query->GetNumParams()) : 0;
    }
}

void StatementState::SQLNumResultCols(SQLSMALLINT* count)
{
    if (count == nullptr)
    {
        return;
    }
    // The count comes from the IRD, which prepare and execution fill, not from the result. An IRD
    // with no data to give means no result columns, so the application gets 0 and success instead
    // of SQL_NO_DATA.
    try
    {
        SQLSMALLINT columns = 0;
        GetStatement().GetIRD().GetHeaderField(SQL_DESC_COUNT, &columns, nullptr);
        *count = columns;
    }
    catch (const NoDataException&)
    {
        *count = 0;
    }
}

// Belongs, like SQLPutData, to the exchange that follows SQL_NEED_DATA. Outside that exchange no
// parameter is waiting for a value, so the default is a sequence error.
StateResult StatementState::SQLParamData(SQLPOINTER*)
{
    ThrowSequenceError();
}

// Does the work without choosing a state: the overrides call it and then ask PreparedState where
// to go. If the transaction cannot begin, nothing has changed yet and the old query stays usable.
// The prepared flag is set only after DoPrepare has returned, so a throw leaves the flag as it
// was.
StateResult StatementState::SQLPrepareW(SQLWCHAR* text, SQLINTEGER length)
{
    Statement& statement = GetStatement();
    // Owed transaction ends were delivered before this statement's lock was taken (its frame).
    if (!statement.GetParentConnection().GetTransactionManager().BeginTransaction(&statement, false))
    {
        return {nullptr, SQL_ERROR};
    }
    DoPrepare(text, length);
    statement.SetPrepared(true);
    return {nullptr, SQL_SUCCESS};
}

StateResult StatementState::SQLPutData(SQLPOINTER, SQLLEN)
{
    ThrowSequenceError();
}

// A null pointer returns before the query is looked at. A result without a row count, such as a
// SELECT whose size is unknown, gives -1, ODBC's value for a count that is not available.
SQLRETURN StatementState::SQLRowCount(SQLLEN* rowCount)
{
    if (rowCount == nullptr)
    {
        return SQL_SUCCESS;
    }
    QueryManager* query = GetStatement().GetQueryManager();
    if (query == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidQueryMgr")));
    }
    DSI::IResult* result = query->GetCurrentResult();
    if (result == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidExecResults")));
    }
    // SQLLEN, written whole.
    *rowCount = result->HasRowCount() ? static_cast<SQLLEN>(result->GetRowCount()) : -1;
    return SQL_SUCCESS;
}

void StatementState::SQLSetCursorNameW(SQLWCHAR* name, SQLSMALLINT length)
{
    if (name == nullptr)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_NULL_PTR, "InvalidNullPtr"));
    }
    Statement& statement = GetStatement();
    // ODBC wants cursor names unique among the statements of a connection, so the connection sets
    // the name, not the statement alone.
    statement.GetParentConnection().SetCursorNameForStatement(FromApplication(name, length), statement);
}

void StatementState::SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    GetStatement().GetAttributes().SetAttribute(attribute, value, length);
}

// Recognizes ODBC's special SQLTables patterns, which ask for a list of catalogs, schemas or table
// types. A "%" catalog with empty schema and table gives 1, whatever the fourth argument; a "%"
// schema with empty catalog and table gives 2; a "%" type with the other three empty gives 3.
// Anything else keeps id 0.
std::int32_t StatementState::CheckCatalogFunctionShortcuts(std::int32_t functionId,
                                                           const std::vector<Variant>& arguments, bool metadataId)
{
    // When arguments are metadata identifiers, "%" is an ordinary character and not a pattern, so
    // there is no special form to look for.
    if (functionId != 0 || metadataId || arguments.size() < 4)
    {
        return functionId;
    }
    auto text = [&](std::size_t i) -> const orvane_wstring& { return arguments[i].GetWStringValue(); };
    // Null and empty are different here: a null argument means it was not given, so "%" with a
    // null schema is a normal search and not a request for the catalog list.
    auto isEmpty = [&](std::size_t i) { return !text(i).IsNull() && text(i).GetLength() == 0; };
    auto isAll = [&](std::size_t i) { return !text(i).IsNull() && text(i) == orvane_wstring("%"); };
    if (isAll(0) && isEmpty(1) && isEmpty(2))
    {
        return 1;
    }
    if (isAll(1) && isEmpty(0) && isEmpty(2))
    {
        return 2;
    }
    if (isAll(3) && isEmpty(0) && isEmpty(1) && isEmpty(2))
    {
        return 3;
    }
    return 0;
}

// Builds the engine and the query side by side and hands them back uninstalled, so a throw leaves
// the statement's current query in place. For a plain prepare it also fills the IPD and the IRD; a
// direct execution skips this, as DoExecute fills the IRD once there is a real result.
StatementState::PreparedQuery StatementState::InternalPrepare(SQLWCHAR* text, SQLINTEGER length, bool direct)
{
    if (text == nullptr)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_NULL_PTR, "InvalidNullPtr"));
    }
    Statement& statement = GetStatement();
    orvane_wstring query = FromApplication(text, length);
    // Judged on the application's own text, before the translation below can reword it.
    const bool searchedChange = IsSearchedChange(query);
    // The UTF-8 copy is made only if the trace or the log will take it, and both use the same
    // copy.
    if (GetTraceWord() > 3 || (statement.GetLog() != nullptr && statement.GetLog()->GetLogLevel() >= kLogLevelInfo))
    {
        const std::string narrow = query.GetAsUTF8();
        ORVANE_TRACE_ERROR("Preparing query: %s", narrow.c_str());
        if (statement.GetLog() != nullptr && statement.GetLog()->GetLogLevel() >= kLogLevelInfo)
        {
            statement.GetLog()->LogInfo("Orvane::ODBC", "StatementState", "InternalPrepare", "Preparing query: %s",
                                        narrow.c_str());
        }
    }
    if (DriverProperty32(DSI::kDriverNativeSqlBeforePrepare) == 1)
    {
        orvane_wstring native;
        statement.GetParentConnection().GetDSIConnection().ToNativeSQL(query, native);
        query = native;
    }
    // A data engine of the new query's own: the current query keeps its engine until the new one
    // is ready to take its place.
    PreparedQuery prepared;
    prepared.engine = statement.GetDSIStatement().CreateDataEngine();
    if (prepared.engine == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("NoQueryExecutor")));
    }
    if (direct)
    {
        // The engine has to know this before Prepare, the next call it gets, so that it can take
        // the direct execution into account.
        prepared.engine->SetDirectExecute();
    }
    auto manager =
        std::make_unique<PreparedQueryManager>(prepared.engine->Prepare(query), statement, searchedChange);
    if (!direct)
    {
        // With automatic filling on, descriptions left from an earlier query are cleared first, so
        // a query with fewer parameters, or none, shows no stale ones. With it off, the IPD keeps
        // what the application put there.
        const AttributeData* autoIpd = statement.GetAttributes().GetAttributeDataLocked(SQL_ATTR_ENABLE_AUTO_IPD);
        if (autoIpd != nullptr && autoIpd->GetUIntNativeValue() == SQL_TRUE)
        {
            ImplParamDescriptor& ipd = statement.GetIPD();
            ipd.ClearForPopulate();
            if (manager->GetNumParams() != 0)
            {
                ipd.PopulateFromQueryExecutor(manager->GetDSIQueryExecutor());
            }
        }
        DSI::IResult* result = manager->GetCurrentResult();
        // A statement that yields no result passes null columns, so the IRD does not go on
        // describing the previous query.
        statement.GetIRD().Populate(result != nullptr ? result->GetSelectColumns() : nullptr);
    }
    prepared.query = std::move(manager);
    return prepared;
}

// The install comes last: when InternalPrepare throws, the old query and engine stay, which
// PrepareOrReset relies on to keep them after a bad argument.
void StatementState::DoPrepare(SQLWCHAR* text, SQLINTEGER length)
{
    PreparedQuery prepared = InternalPrepare(text, length, false);
    GetStatement().InstallQuery(std::move(prepared.query), std::move(prepared.engine));
}

// Runs an installed query for both the direct and the prepared path. The returned code passes
// through to the state choice; the row counts in the diagnostics and the IRD are updated only when
// the execution really took place.
SQLRETURN StatementState::DoExecute(QueryManager& query)
{
    Statement& statement = GetStatement();
    // A cursor over the results of an earlier execution goes before they do.
    query.DeleteCursor();
    SQLRETURN rc = SQL_SUCCESS;
    {
        // This scope keeps the parameter descriptors locked from their validation until Execute
        // returns, so no other thread can change a buffer or a type in between. They are released
        // before the results are described, which does not need them.
        AppDescriptor& apd = statement.GetCurrentAPD();
        ParameterLocks locks(apd, statement.GetIPD());
        QueryExecutor& executor = query.GetQueryExecutor();
        executor.Reset();
        executor.ValidateParamDescriptors();
        // The bind offset is a deferred value that an application may change between executions,
        // so it is taken anew for each run and before any parameter value is looked for.
        apd.CaptureBindOffset();
        // With a data-at-execution parameter nothing is executed yet: the call ends here, with the
        // IRD and the diagnostic counts untouched, and the application supplies the values next.
        if (executor.FindNextNeedDataParam())
        {
            return SQL_NEED_DATA;
        }
        // A last look for an SQLCancel that came during the preparations, before the part that may
        // take long.
        statement.CheckAndThrowCanceledOperation();
        rc = executor.Execute();
    }
    DSI::IResult* result = query.GetCurrentResult();
    if (result != nullptr)
    {
        DiagManager& diagnostics = statement.GetDiagManager();
        // An UPDATE that changed 3 rows puts 3 in the diagnostics; a SELECT puts -1, even if its
        // result knows its number of rows.
        diagnostics.SetRowCount(!IsResultSet(result) && result->HasRowCount()
                                    ? static_cast<SQLLEN>(result->GetRowCount())
                                    : -1);
        diagnostics.SetCursorRowCount(-1);
    }
    statement.GetIRD().Populate(result != nullptr ? result->GetSelectColumns() : nullptr);
    return rc;
}

// Unlike DoPrepare, this gives up the old query at once, so it is lost even when the new text is
// bad. The handler drops the new one too, so a failed call leaves the statement with no query at
// all.
SQLRETURN StatementState::DoExecDirect(SQLWCHAR* text, SQLINTEGER length)
{
    Statement& statement = GetStatement();
    statement.SetPrepared(false);
    statement.DropQuery();
    try
    {
        PreparedQuery prepared = InternalPrepare(text, length, true);
        // The reference is taken before the pointer is moved. Moving hands over ownership but does
        // not move the object, so the reference stays good for DoExecute.
        QueryManager& query = *prepared.query;
        statement.InstallQuery(std::move(prepared.query), std::move(prepared.engine));
        return DoExecute(query);
    }
    catch (...)
    {
        LogCurrentException(statement.GetLog(), "Orvane::ODBC", "StatementState", "DoExecDirect");
        statement.DropQuery();
        throw;
    }
}

StateResult StatementState::DirectExecutionState(SQLRETURN rc)
{
    Statement& statement = GetStatement();
    QueryManager* query = statement.GetQueryManager();
    // After SQL_NEED_DATA nothing has run, so this reflects what the engine described at prepare
    // time. The number passed on keeps that answer: 0 for a result set and 1 for none, while the
    // prepared path uses 2 and 3.
    const bool resultSet = query != nullptr && IsResultSet(query->GetCurrentResult());
    if (rc == SQL_NEED_DATA)
    {
        return MakeNeedDataTransition(statement, resultSet ? 0 : 1);
    }
    if (resultSet)
    {
        // The code travels with the state, so SQL_SUCCESS_WITH_INFO from the execution still
        // reaches the application.
        return {std::make_unique<StatementState5>(statement), rc};
    }
    return {std::make_unique<StatementState4>(statement), rc};
}

// Differs from DirectExecutionState in taking the result set answer from its caller, since for a
// prepared query the driver may have a say in it.
StateResult StatementState::PreparedExecutionState(SQLRETURN rc, bool resultSet)
{
    Statement& statement = GetStatement();
    if (rc == SQL_NEED_DATA)
    {
        return MakeNeedDataTransition(statement, resultSet ? 2 : 3);
    }
    if (resultSet)
    {
        return {std::make_unique<StatementState5>(statement), rc};
    }
    return {std::make_unique<StatementState4>(statement), rc};
}

// The argument is what the prepared state believed: StatementState2 passes false and
// StatementState3 true. It is used only when the execution gives no better answer.
StateResult StatementState::ExecutePrepared(bool preparedResultSet)
{
    QueryManager* query = GetStatement().GetQueryManager();
    if (query == nullptr)
    {
        ThrowInternal("InvalidQueryMgr");
    }
    const SQLRETURN rc = DoExecute(*query);
    bool resultSet = preparedResultSet;
    // What the execution produced decides: a data engine may describe every prepared statement
    // as a result set, and a cursor over the row count of an UPDATE would refuse the next
    // SQLExecute. Before any execution (data at execution) the driver's choice stands.
    DSI::IResult* result = query->GetCurrentResult();
    // If StatementState3 runs an UPDATE, the result is a row count, the answer turns false and no
    // cursor opens. With SQL_NEED_DATA the belief stands, unless bit 1 of the driver property asks
    // for the current result to be used anyway.
    if ((rc != SQL_NEED_DATA && result != nullptr) ||
        (DriverProperty32(DSI::kDriverChooseResultAfterExecute) & 1u) != 0)
    {
        resultSet = IsResultSet(result);
    }
    return PreparedExecutionState(rc, resultSet);
}

// Handles the failure itself instead of letting it through, because an exception cannot carry a
// new state: the old prepared query is gone, so the statement must fall back to StatementState1.
// It therefore also posts the diagnostics the caller would otherwise have posted.
StateResult StatementState::ExecDirectOrReset(const char* className, SQLWCHAR* text, SQLINTEGER length)
{
    Statement& statement = GetStatement();
    try
    {
        return DirectExecutionState(DoExecDirect(text, length));
    }
    catch (...)
    {
        const char* const operation = "SQLExecDirectW";
        LogCurrentException(statement.GetLog(), "Orvane::ODBC", className, operation);
        // DoExecDirect has already dropped the query if it was the one to fail; this also covers a
        // failure while the next state is being chosen.
        statement.DropQuery();
        PostCurrentException(statement.GetDiagManager(), statement.GetLog(), className, operation);
    }
    return {std::make_unique<StatementState1>(statement), SQL_ERROR};
}

// Prepares over an existing query. A success picks the state from the new query; most failures end
// in StatementState1 with the diagnostics posted here, and the rest are thrown on with the state
// unchanged.
StateResult StatementState::PrepareOrReset(const char* className, SQLWCHAR* text, SQLINTEGER length,
                                           bool keepOnBadArgument)
{
    Statement& statement = GetStatement();
    try
    {
        // The qualified name matters: a virtual call would reach the override that called this
        // method and never end.
        StateResult result = StatementState::SQLPrepareW(text, length);
        // The transaction did not begin, so the old query is still installed and the null state
        // keeps the statement where it is.
        if (result.rc == SQL_ERROR)
        {
            return result;
        }
        return {PreparedState(), SQL_SUCCESS};
    }
    catch (const ErrorException& exception)
    {
        // A bad argument leaves the prepared query as it was.
        const std::int32_t state = exception.GetDiagState();
        // A null text pointer, for example, is refused before an engine is created, so rethrowing
        // leaves a statement that can still be executed. A syntax error reported by the engine
        // takes the other way and costs the statement its prepared state.
        if (keepOnBadArgument && (state == DIAG_INVALID_NULL_PTR || state == DIAG_INVALID_STR_OR_BUFFER_LENGTH))
        {
            throw;
        }
        const char* const operation = "SQLPrepareW";
        PostCurrentException(statement.GetDiagManager(), statement.GetLog(), className, operation);
    }
    catch (...)
    {
        // An exception that is not an ErrorException has no diagnostic state to judge by, so the
        // flag alone decides.
        if (keepOnBadArgument)
        {
            throw;
        }
        const char* const operation = "SQLPrepareW";
        PostCurrentException(statement.GetDiagManager(), statement.GetLog(), className, operation);
    }
    return {std::make_unique<StatementState1>(statement), SQL_ERROR};
}

// A row number exists only on a cursor's current row, so states without a cursor refuse it. The
// qualified call below goes to the base method, as a virtual one would come straight back here.
void StatementState::GetStmtAttrWithoutRowNumber(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                                 SQLINTEGER* stringLength)
{
    if (attribute == SQL_ATTR_ROW_NUMBER)
    {
        ThrowInvalidCursorState();
    }
    StatementState::SQLGetStmtAttrW(attribute, value, bufferLength, stringLength);
}

// The flag tells whether the calling state has a cursor. Take a directly executed SELECT followed
// by an UPDATE: the first call from the cursor finds the row count and moves to StatementState4;
// the next finds nothing more and returns StatementState1 with SQL_NO_DATA.
StateResult StatementState::DoMoreResults(bool fromCursor)
{
    Statement& statement = GetStatement();
    // Owed transaction ends were delivered before this statement's lock was taken (its frame).
    if (!statement.GetParentConnection().GetTransactionManager().BeginTransaction(&statement, false))
    {
        return {nullptr, SQL_ERROR};
    }
    QueryManager* query = statement.GetQueryManager();
    if (query == nullptr)
    {
        ThrowInternal("InvalidQueryMgr");
    }
    if (query->MoveToNextResult())
    {
        DSI::IResult* result = query->GetCurrentResult();
        if (result == nullptr)
        {
            ThrowInternal("InvalidStmtResultType");
        }
        // Done before the new state is made, so the IRD already describes this result when the
        // application asks for its columns.
        statement.GetIRD().Populate(result->GetSelectColumns());
        switch (result->GetResultKind())
        {
        case DSI::kResultRows:
            return {std::make_unique<StatementState5>(statement), SQL_SUCCESS};
        case DSI::kResultRowCount:
            // A caller without a cursor is already in the right state for a row count, so it stays
            // there.
            if (fromCursor)
            {
                return {std::make_unique<StatementState4>(statement), SQL_SUCCESS};
            }
            return {nullptr, SQL_SUCCESS};
        default:
            ThrowInternal("InvalidStmtResultType");
        }
    }
    // No results are left. A direct query cannot be run again, so the statement returns to
    // StatementState1; a prepared one returns to a prepared state, and the flag picks the one with
    // or without result columns.
    if (!statement.IsPrepared())
    {
        return {std::make_unique<StatementState1>(statement), SQL_NO_DATA};
    }
    if (fromCursor)
    {
        return {std::make_unique<StatementState3>(statement), SQL_NO_DATA};
    }
    return {std::make_unique<StatementState2>(statement), SQL_NO_DATA};
}

void StatementState::DoColAttributeAllFields(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER characterAttribute,
                                             SQLSMALLINT bufferLength, SQLSMALLINT* stringLength,
                                             SQLLEN* numericAttribute)
{
    Statement& statement = GetStatement();
    ImplRowDescriptor& ird = statement.GetIRD();
    CriticalSectionLock lock(ird.GetLock());
    // These fields exist in a descriptor but are not offered as column attributes. They are
    // refused ahead of the column check, so a bad field wins over a bad column number.
    switch (field)
    {
    case SQL_DESC_DATETIME_INTERVAL_CODE:
    case SQL_DESC_DATETIME_INTERVAL_PRECISION:
    case SQL_DESC_ALLOC_TYPE:
    case SQL_DESC_ARRAY_STATUS_PTR:
    case SQL_DESC_ROWS_PROCESSED_PTR:
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidColAttrFieldIdent"));
    default:
        break;
    }
    if (column > 32767)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex"));
    }
    const auto record = static_cast<SQLSMALLINT>(column);
    DiagManager* diagnostics = &statement.GetDiagManager();
    auto identifier = static_cast<SQLSMALLINT>(field);
    try
    {
        // Numeric answers are redirected for some types: the length of an SQL_DOUBLE column is
        // read from its precision, and the octet length of an SQL_DECIMAL column from its display
        // size. Other types keep the field that was asked for.
        if (numericAttribute != nullptr && (identifier == SQL_DESC_LENGTH || identifier == SQL_DESC_OCTET_LENGTH))
        {
            SQLSMALLINT type = 0;
            ird.GetField(diagnostics, record, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr, false);
            if (identifier == SQL_DESC_LENGTH && (type == SQL_FLOAT || type == SQL_REAL || type == SQL_DOUBLE))
            {
                identifier = SQL_DESC_PRECISION;
            }
            else if (identifier == SQL_DESC_OCTET_LENGTH && (type == SQL_NUMERIC || type == SQL_DECIMAL))
            {
                identifier = SQL_DESC_DISPLAY_SIZE;
            }
        }
        // Looked up after the redirection, because the new field can have another width: length is
        // a SQLULEN but precision only 16 bits.
        const FieldKind kind = DescriptorHelper::GetFieldType(identifier);
        if (kind == FieldKind::kPointer)
        {
            ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent"));
        }
        SQLINTEGER kept = 0;
        // Each number is read into a variable of the field's own width and then widened, so the
        // whole SQLLEN of the caller is written. Reading 16 bits straight into it would leave old
        // bytes in the rest.
        switch (kind)
        {
        case FieldKind::kString:
            ird.GetField(diagnostics, record, identifier, characterAttribute, bufferLength, &kept, false);
            break;
        case FieldKind::kInt16:
        case FieldKind::kUInt16: {
            SQLSMALLINT value = 0;
            ird.GetField(diagnostics, record, identifier, &value, 0, nullptr, false);
            if (numericAttribute != nullptr)
            {
                *numericAttribute = value;
            }
            break;
        }
        case FieldKind::kInt32:
        case FieldKind::kUInt32: {
            SQLINTEGER value = 0;
            ird.GetField(diagnostics, record, identifier, &value, 0, nullptr, false);
            if (numericAttribute != nullptr)
            {
                *numericAttribute = value;
            }
            break;
        }
        default: {
            // SQLLEN and SQLULEN go out whole.
            SQLLEN value = 0;
            ird.GetField(diagnostics, record, identifier, &value, 0, nullptr, false);
            if (numericAttribute != nullptr)
            {
                *numericAttribute = value;
            }
            break;
        }
        }
        // A string reports its length, capped at 32767 to fit; a numeric field reports 4 whatever
        // its own width.
        if (stringLength != nullptr)
        {
            *stringLength = kind == FieldKind::kString ? static_cast<SQLSMALLINT>(kept > 32767 ? 32767 : kept) : 4;
        }
    }
    catch (const NoDataException&)
    {
        // A column the IRD has no record for is a wrong index to the application, not the end of
        // data that SQL_NO_DATA would suggest.
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex"));
    }
}

// For statements without result columns, where the number of columns is the one attribute that
// still makes sense. An IRD with no data gives 0.
void StatementState::DoColAttributeOnlyCount(SQLUSMALLINT field, SQLSMALLINT* stringLength, SQLLEN* numericAttribute)
{
    if (field != SQL_DESC_COUNT)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent"));
    }
    if (numericAttribute != nullptr)
    {
        ImplRowDescriptor& ird = GetStatement().GetIRD();
        CriticalSectionLock lock(ird.GetLock());
        SQLSMALLINT count = 0;
        try
        {
            ird.GetHeaderField(SQL_DESC_COUNT, &count, nullptr);
        }
        catch (const NoDataException&)
        {
            count = 0;
        }
        *numericAttribute = count;
    }
    if (stringLength != nullptr)
    {
        *stringLength = 4;
    }
}

// Reads the installed query, so it may be called only after DoPrepare. A query described as a
// result set leads to StatementState3; a row count, no result or no query leads to
// StatementState2.
std::unique_ptr<StatementState> StatementState::PreparedState()
{
    QueryManager* query = GetStatement().GetQueryManager();
    if (query != nullptr && IsResultSet(query->GetCurrentResult()))
    {
        return std::make_unique<StatementState3>(GetStatement());
    }
    return std::make_unique<StatementState2>(GetStatement());
}

// Entering this state is what discards the query, so a pointer to the old query or its result must
// not be used once such a state has been built.
StatementStateAllocated::StatementStateAllocated(Statement& statement) : StatementState(statement)
{
    statement.SetPrepared(false);
    statement.DropQuery();
}

StateResult StatementStateAllocated::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT,
                                                      SQLSMALLINT*, SQLLEN*)
{
    ThrowSequenceError();
}

void StatementStateAllocated::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*,
                                              SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
{
    ThrowSequenceError();
}

// There is no query or cursor here that a commit or rollback could affect.
StateResult StatementStateAllocated::EndTransaction(SQLSMALLINT, bool)
{
    return {nullptr, SQL_SUCCESS};
}

// Can simply rethrow, unlike ExecDirectOrReset: the statement had no prepared query to lose, so
// its state is still right once the failed query is dropped.
StateResult StatementStateAllocated::SQLExecDirectW(SQLWCHAR* text, SQLINTEGER length)
{
    try
    {
        return DirectExecutionState(DoExecDirect(text, length));
    }
    catch (...)
    {
        LogCurrentException(GetStatement().GetLog(), "Orvane::ODBC", "StatementStateAllocated", "SQLExecDirectW");
        GetStatement().DropQuery();
        throw;
    }
}

// Nothing has been prepared, so there is nothing to run, fetch from or describe; the calls that
// need a query are refused as out of sequence.
StateResult StatementStateAllocated::SQLExecute()
{
    ThrowSequenceError();
}

StateResult StatementStateAllocated::SQLFetch()
{
    ThrowSequenceError();
}

StateResult StatementStateAllocated::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    ThrowSequenceError();
}

StateResult StatementStateAllocated::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    ThrowSequenceError();
}

void StatementStateAllocated::SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                              SQLINTEGER* stringLength)
{
    GetStmtAttrWithoutRowNumber(attribute, value, bufferLength, stringLength);
}

// ODBC treats this as having no further results, not as a sequence error.
StateResult StatementStateAllocated::SQLMoreResults()
{
    return {nullptr, SQL_NO_DATA};
}

void StatementStateAllocated::SQLNumParams(SQLSMALLINT*)
{
    ThrowSequenceError();
}

void StatementStateAllocated::SQLNumResultCols(SQLSMALLINT*)
{
    ThrowSequenceError();
}

// A failure needs no reset: after SQL_ERROR or an exception the statement stays allocated.
StateResult StatementStateAllocated::SQLPrepareW(SQLWCHAR* text, SQLINTEGER length)
{
    StateResult result = StatementState::SQLPrepareW(text, length);
    if (result.rc == SQL_ERROR)
    {
        return result;
    }
    return {PreparedState(), SQL_SUCCESS};
}

SQLRETURN StatementStateAllocated::SQLRowCount(SQLLEN*)
{
    ThrowSequenceError();
}

StateResult StatementStateAllocated::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    ThrowSequenceError();
}

StateResult StatementStateAllocated::ExecuteCatalogFunction(std::int32_t functionId,
                                                            const std::vector<Variant>& arguments)
{
    return ExecuteCatalogFunctionOrReset("StatementStateAllocated", functionId, arguments);
}

// The flag outlives this object: DoMoreResults reads it after an execution to decide whether the
// statement returns to a prepared state.
StatementStatePrepared::StatementStatePrepared(Statement& statement) : StatementState(statement)
{
    statement.SetPrepared(true);
}

void StatementStatePrepared::SQLDescribeParam(SQLUSMALLINT parameter, SQLSMALLINT* dataType,
                                              SQLULEN* parameterSize, SQLSMALLINT* decimalDigits,
                                              SQLSMALLINT* nullable)
{
    Statement& statement = GetStatement();
    QueryManager* query = statement.GetQueryManager();
    // The limit is the number of parameter markers in the query, not the count of the IPD, which
    // the application can change by binding.
    if (parameter == 0 || query == nullptr || parameter > query->GetNumParams())
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex"));
    }
    ImplParamDescriptor& ipd = statement.GetIPD();
    CriticalSectionLock lock(ipd.GetLock());
    const auto record = static_cast<SQLSMALLINT>(parameter);
    SQLSMALLINT type = 0;
    ipd.GetField(nullptr, record, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr, false);
    if (nullable != nullptr)
    {
        ipd.GetField(nullptr, record, SQL_DESC_NULLABLE, nullable, 0, nullptr, false);
    }
    if (dataType != nullptr)
    {
        *dataType = type;
    }
    ReadDescribedSize(ipd, nullptr, record, type, parameterSize);
    if (decimalDigits != nullptr)
    {
        // Seconds, with or without larger interval parts, answer from the precision and exact
        // numerics from the scale. Other types, such as SQL_INTEGER, get 0 without the descriptor
        // being asked.
        switch (type)
        {
        case SQL_TIME:
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIME:
        case SQL_TYPE_TIMESTAMP:
        case SQL_INTERVAL_SECOND:
        case SQL_INTERVAL_DAY_TO_SECOND:
        case SQL_INTERVAL_HOUR_TO_SECOND:
        case SQL_INTERVAL_MINUTE_TO_SECOND:
            ipd.GetField(nullptr, record, SQL_DESC_PRECISION, decimalDigits, 0, nullptr, false);
            break;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            ipd.GetField(nullptr, record, SQL_DESC_SCALE, decimalDigits, 0, nullptr, false);
            break;
        default:
            *decimalDigits = 0;
            break;
        }
    }
}

void StatementStatePrepared::SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                             SQLINTEGER* stringLength)
{
    GetStmtAttrWithoutRowNumber(attribute, value, bufferLength, stringLength);
}

void StatementStatePrepared::SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    // Attributes that shape the cursor have to be set before the query is prepared; ODBC reports a
    // later change with its own state instead of applying it.
    if (IsCursorShapingAttribute(attribute))
    {
        ORVANE_THROW(OdbcError(DIAG_ATTR_CANT_BE_SET_NOW, "AttrCantBeSetNow"));
    }
    StatementState::SQLSetStmtAttrW(attribute, value, length);
}

StateResult StatementStatePrepared::EndTransaction(SQLSMALLINT completionType, bool)
{
    // The driver states separately for commit and rollback what becomes of cursors. SQL_CB_DELETE
    // also takes the prepared query, so the statement must be prepared again; the other behaviors
    // leave it ready to execute.
    if (CursorBehaviorAtTransactionEnd(GetStatement(), completionType) == SQL_CB_DELETE)
    {
        return {std::make_unique<StatementState1>(GetStatement()), SQL_SUCCESS};
    }
    return {nullptr, SQL_SUCCESS};
}

StateResult StatementStatePrepared::SQLExecDirectW(SQLWCHAR* text, SQLINTEGER length)
{
    return ExecDirectOrReset("StatementStatePrepared", text, length);
}

StateResult StatementStatePrepared::SQLFetch()
{
    ThrowSequenceError();
}

StateResult StatementStatePrepared::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    ThrowSequenceError();
}

StateResult StatementStatePrepared::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    ThrowSequenceError();
}

StateResult StatementStatePrepared::SQLMoreResults()
{
    // Prepared but not executed: no results exist yet, so there is no next one.
    return {nullptr, SQL_NO_DATA};
}

StateResult StatementStatePrepared::SQLPrepareW(SQLWCHAR* text, SQLINTEGER length)
{
    // True keeps the present query when only the arguments were wrong.
    return PrepareOrReset("StatementStatePrepared", text, length, true);
}

StateResult StatementStatePrepared::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    ThrowSequenceError();
}

StateResult StatementStatePrepared::ExecuteCatalogFunction(std::int32_t functionId,
                                                           const std::vector<Variant>& arguments)
{
    return ExecuteCatalogFunctionOrReset("StatementStatePrepared", functionId, arguments);
}

StateResult StatementState2::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT field, SQLPOINTER, SQLSMALLINT,
                                              SQLSMALLINT* stringLength, SQLLEN* numericAttribute)
{
    // The query yields no columns, so attributes of a column have nothing to refer to. The count
    // remains valid and lets an application find out that there are none.
    if (field != SQL_DESC_COUNT)
    {
        ORVANE_THROW(OdbcError(DIAG_PREPD_STMT_NOT_CURSOR_SPEC, "PreparedStmtNotCursorSpec"));
    }
    DoColAttributeOnlyCount(field, stringLength, numericAttribute);
    return {nullptr, SQL_SUCCESS};
}

void StatementState2::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
                                      SQLSMALLINT*, SQLSMALLINT*)
{
    ORVANE_THROW(OdbcError(DIAG_PREPD_STMT_NOT_CURSOR_SPEC, "PreparedStmtNotCursorSpec"));
}

StateResult StatementState2::SQLExecute()
{
    return ExecutePrepared(false);
}

StateResult StatementState3::SQLColAttributeW(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER characterAttribute,
                                              SQLSMALLINT bufferLength, SQLSMALLINT* stringLength,
                                              SQLLEN* numericAttribute)
{
    DoColAttributeAllFields(column, field, characterAttribute, bufferLength, stringLength, numericAttribute);
    return {nullptr, SQL_SUCCESS};
}

StateResult StatementState3::SQLExecute()
{
    // The IRD already describes columns here, so a result set is expected unless the execution
    // shows otherwise.
    return ExecutePrepared(true);
}
} // namespace Orvane::ODBC
