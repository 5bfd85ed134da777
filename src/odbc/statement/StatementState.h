// The statement state machine: one state object per ODBC statement state, each answering every
// statement call for its state and naming the state that follows. StatementState holds the
// defaults and the shared steps (binding, describing, preparing, executing); the states before
// execution (S1 allocated, S2 prepared without a result set, S3 prepared with one) follow. The
// states after execution are in StatementStateExecuted.h and StatementStateCursor.h.
#pragma once

#include "support/OdbcTypes.h"
#include "support/attributes/Variant.h"
#include "support/text/orvane_wstring.h"

#include <memory>
#include <vector>

namespace Orvane::DSI
{
class IDataEngine;
}

namespace Orvane::ODBC
{
class QueryManager;
class Statement;
class StatementState;

// A next state (none: stay) and the call's SQLRETURN.
struct StateResult
{
    std::unique_ptr<StatementState> next;
    SQLRETURN rc = SQL_SUCCESS;
};

// The state after a call that answered SQL_NEED_DATA, with the origin of the data-at-execution
// sequence: 0 SQLExecDirectW with a result set, 1 without, 2 SQLExecute with a result set, 3
// without.
StateResult MakeNeedDataTransition(Statement& statement, int originCode);

class StatementState
{
public:
    explicit StatementState(Statement& statement) : m_statement(statement) {}
    virtual ~StatementState() = default;
    StatementState(const StatementState&) = delete;
    StatementState& operator=(const StatementState&) = delete;

    virtual void SQLBindCol(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                            SQLLEN* indicator);
    virtual void SQLBindParameter(SQLUSMALLINT parameter, SQLSMALLINT ioType, SQLSMALLINT cType, SQLSMALLINT sqlType,
                                  SQLULEN columnSize, SQLSMALLINT decimalDigits, SQLPOINTER value,
                                  SQLLEN bufferLength, SQLLEN* indicator);
    virtual std::unique_ptr<StatementState> SQLCancel();
    virtual std::unique_ptr<StatementState> SQLCloseCursor();
    virtual StateResult SQLColAttributeW(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER characterAttribute,
                                         SQLSMALLINT bufferLength, SQLSMALLINT* stringLength,
                                         SQLLEN* numericAttribute) = 0;
    virtual void SQLDescribeColW(SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT bufferLength,
                                 SQLSMALLINT* nameLength, SQLSMALLINT* dataType, SQLULEN* columnSize,
                                 SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable);
    virtual void SQLDescribeParam(SQLUSMALLINT parameter, SQLSMALLINT* dataType, SQLULEN* parameterSize,
                                  SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable);
    virtual StateResult EndTransaction(SQLSMALLINT completionType, bool flag) = 0;
    virtual StateResult SQLExecDirectW(SQLWCHAR* text, SQLINTEGER length) = 0;
    virtual StateResult SQLExecute() = 0;
    virtual StateResult SQLExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowCount,
                                         SQLUSMALLINT* rowStatus);
    virtual StateResult SQLFetch() = 0;
    virtual StateResult SQLFetchScroll(SQLSMALLINT orientation, SQLLEN offset) = 0;
    virtual std::unique_ptr<StatementState> SQLFreeStmt(SQLUSMALLINT option);
    virtual void SQLGetCursorNameW(SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength);
    virtual StateResult SQLGetData(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                                   SQLLEN* indicator) = 0;
    virtual void SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                 SQLINTEGER* stringLength);
    virtual StateResult SQLMoreResults() = 0;
    virtual void SQLNumParams(SQLSMALLINT* count);
    virtual void SQLNumResultCols(SQLSMALLINT* count);
    virtual StateResult SQLParamData(SQLPOINTER* value);
    virtual StateResult SQLPrepareW(SQLWCHAR* text, SQLINTEGER length);
    virtual StateResult SQLPutData(SQLPOINTER data, SQLLEN length);
    virtual SQLRETURN SQLRowCount(SQLLEN* rowCount);
    virtual void SQLSetCursorNameW(SQLWCHAR* name, SQLSMALLINT length);
    virtual StateResult SQLSetPos(SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lockType) = 0;
    virtual void SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
    virtual bool IsCursorOpen() const { return false; }
    virtual StateResult ExecuteCatalogFunction(std::int32_t functionId,
                                               const std::vector<Support::Variant>& arguments) = 0;

    // The catalog function SQLTables stands for with its special arguments (all catalogs,
    // schemas or table types), else the id itself.
    static std::int32_t CheckCatalogFunctionShortcuts(std::int32_t functionId,
                                                      const std::vector<Support::Variant>& arguments,
                                                      bool metadataId);

protected:
    Statement& GetStatement() noexcept { return m_statement; }

    // Prepares the text with a data engine of its own and installs the query only when every
    // step succeeded, so a failed prepare leaves the previous query as it was.
    void DoPrepare(SQLWCHAR* text, SQLINTEGER length);
    // One execution of the query: SQL_SUCCESS, SQL_NO_DATA, or SQL_NEED_DATA when a parameter
    // waits for data at execution (nothing executed then).
    SQLRETURN DoExecute(QueryManager& query);
    // Drops the current query, prepares the text for a direct execution and executes it; a
    // failure leaves the statement without a query.
    SQLRETURN DoExecDirect(SQLWCHAR* text, SQLINTEGER length);
    // The state after a direct execution: data at execution, S5 for a result set, else S4.
    StateResult DirectExecutionState(SQLRETURN rc);
    // The state after executing a prepared query: data at execution, S5 for a result set, else S4.
    StateResult PreparedExecutionState(SQLRETURN rc, bool resultSet);
    // SQLExecute of S2 and S3: the result the execution produced decides S4 or S5; when nothing
    // was executed (data at execution) the prepared state's guess does, unless the driver asks
    // for the prepared result to decide.
    StateResult ExecutePrepared(bool preparedResultSet);
    // SQLExecDirectW after a prepare or an execution: a failure is posted and ends in S1.
    StateResult ExecDirectOrReset(const char* className, SQLWCHAR* text, SQLINTEGER length);
    // SQLMoreResults of the cursor states (fromCursor) and of S4.
    StateResult DoMoreResults(bool fromCursor);
    // SQLPrepareW after a prepare or an execution: S2 or S3, or S1 with the failure posted. With
    // keepOnBadArgument, HY009, HY090 and failures that are no ErrorException are thrown on and
    // the state stays.
    StateResult PrepareOrReset(const char* className, SQLWCHAR* text, SQLINTEGER length, bool keepOnBadArgument);
    // SQLGetStmtAttrW of the states without a cursor: SQL_ATTR_ROW_NUMBER is 24000.
    void GetStmtAttrWithoutRowNumber(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                     SQLINTEGER* stringLength);
    void DoColAttributeAllFields(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER characterAttribute,
                                 SQLSMALLINT bufferLength, SQLSMALLINT* stringLength, SQLLEN* numericAttribute);
    void DoColAttributeOnlyCount(SQLUSMALLINT field, SQLSMALLINT* stringLength, SQLLEN* numericAttribute);
    // The next state after a prepare: S3 for a result set, S2 otherwise.
    std::unique_ptr<StatementState> PreparedState();
    // Checks the arguments of a catalog function, asks a new data engine for its result and makes
    // that the statement's query; the IRD describes its columns.
    void DoExecuteCatalogFunction(std::int32_t functionId, const std::vector<Support::Variant>& arguments);
    // The catalog call of the states before a cursor: S5 over the result, or S1 (which drops any
    // query) with the failure posted.
    StateResult ExecuteCatalogFunctionOrReset(const char* className, std::int32_t functionId,
                                              const std::vector<Support::Variant>& arguments);

private:
    struct PreparedQuery
    {
        std::unique_ptr<QueryManager> query;
        std::unique_ptr<DSI::IDataEngine> engine;
    };
    // The query manager of the text with a data engine of its own; direct: for SQLExecDirectW.
    PreparedQuery InternalPrepare(SQLWCHAR* text, SQLINTEGER length, bool direct);

    Statement& m_statement;
};

// S1 and its base: entering it drops the previous query.
class StatementStateAllocated : public StatementState
{
public:
    explicit StatementStateAllocated(Statement& statement);

    StateResult SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*, SQLLEN*) override;
    void SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*,
                         SQLSMALLINT*) override;
    StateResult EndTransaction(SQLSMALLINT completionType, bool flag) override;
    StateResult SQLExecDirectW(SQLWCHAR* text, SQLINTEGER length) override;
    StateResult SQLExecute() override;
    StateResult SQLFetch() override;
    StateResult SQLFetchScroll(SQLSMALLINT, SQLLEN) override;
    StateResult SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) override;
    void SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                         SQLINTEGER* stringLength) override;
    StateResult SQLMoreResults() override;
    void SQLNumParams(SQLSMALLINT*) override;
    void SQLNumResultCols(SQLSMALLINT*) override;
    StateResult SQLPrepareW(SQLWCHAR* text, SQLINTEGER length) override;
    SQLRETURN SQLRowCount(SQLLEN*) override;
    StateResult SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT) override;
    StateResult ExecuteCatalogFunction(std::int32_t functionId, const std::vector<Support::Variant>& arguments) override;
};

class StatementState1 final : public StatementStateAllocated
{
public:
    using StatementStateAllocated::StatementStateAllocated;
};

// S2 and S3: a prepared statement.
class StatementStatePrepared : public StatementState
{
public:
    explicit StatementStatePrepared(Statement& statement);

    void SQLDescribeParam(SQLUSMALLINT parameter, SQLSMALLINT* dataType, SQLULEN* parameterSize,
                          SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) override;
    StateResult EndTransaction(SQLSMALLINT completionType, bool flag) override;
    StateResult SQLExecDirectW(SQLWCHAR* text, SQLINTEGER length) override;
    StateResult SQLFetch() override;
    StateResult SQLFetchScroll(SQLSMALLINT, SQLLEN) override;
    StateResult SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) override;
    void SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                         SQLINTEGER* stringLength) override;
    StateResult SQLMoreResults() override;
    StateResult SQLPrepareW(SQLWCHAR* text, SQLINTEGER length) override;
    StateResult SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT) override;
    void SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) override;
    StateResult ExecuteCatalogFunction(std::int32_t functionId, const std::vector<Support::Variant>& arguments) override;
};

// S2: prepared, no result set.
class StatementState2 final : public StatementStatePrepared
{
public:
    using StatementStatePrepared::StatementStatePrepared;
    StateResult SQLColAttributeW(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER characterAttribute,
                                 SQLSMALLINT bufferLength, SQLSMALLINT* stringLength,
                                 SQLLEN* numericAttribute) override;
    void SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*,
                         SQLSMALLINT*) override;
    StateResult SQLExecute() override;
};

// S3: prepared, with a result set.
class StatementState3 final : public StatementStatePrepared
{
public:
    using StatementStatePrepared::StatementStatePrepared;
    StateResult SQLColAttributeW(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER characterAttribute,
                                 SQLSMALLINT bufferLength, SQLSMALLINT* stringLength,
                                 SQLLEN* numericAttribute) override;
    StateResult SQLExecute() override;
};
} // namespace Orvane::ODBC
