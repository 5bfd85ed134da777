// The data-at-execution states: S8 (the execution needs data), S9 (the application must send the
// current parameter's data) and S10 (it may send more pieces or go on). Each remembers which call
// began the sequence, so that the last SQLParamData lands in the executed state of that call and a
// cancel or a failure goes back to the state before it.
#pragma once

#include "odbc/statement/StatementState.h"

#include <cstdint>

namespace Orvane::ODBC
{
class QueryExecutor;

// Which call began a data-at-execution sequence.
enum NeedDataOrigin : std::int32_t
{
    kNeedDataExecDirectWithResultSet = 0,
    kNeedDataExecDirect = 1,
    kNeedDataExecuteWithResultSet = 2,
    kNeedDataExecute = 3,
};

class StatementStateNeedData : public StatementState
{
public:
    StatementStateNeedData(Statement& statement, std::int32_t originCode);

    std::int32_t GetOriginCode() const noexcept { return m_originCode; }

    // With nothing running: the sequence is dropped and the state before it comes back. While a
    // call of the sequence runs on another thread, that call is only asked to stop.
    std::unique_ptr<StatementState> SQLCancel() override;
    void SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) override;

    // Refused with HY010 while the execution waits for data.
    void SQLBindCol(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) override;
    void SQLBindParameter(SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER,
                          SQLLEN, SQLLEN*) override;
    std::unique_ptr<StatementState> SQLCloseCursor() override;
    StateResult SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*, SQLLEN*) override;
    void SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*,
                         SQLSMALLINT*) override;
    StateResult EndTransaction(SQLSMALLINT, bool) override;
    StateResult SQLExecDirectW(SQLWCHAR*, SQLINTEGER) override;
    StateResult SQLExecute() override;
    StateResult SQLFetch() override;
    StateResult SQLFetchScroll(SQLSMALLINT, SQLLEN) override;
    std::unique_ptr<StatementState> SQLFreeStmt(SQLUSMALLINT) override;
    StateResult SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) override;
    void SQLGetStmtAttrW(SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*) override;
    StateResult SQLMoreResults() override;
    void SQLNumParams(SQLSMALLINT*) override;
    void SQLNumResultCols(SQLSMALLINT*) override;
    StateResult SQLPrepareW(SQLWCHAR*, SQLINTEGER) override;
    SQLRETURN SQLRowCount(SQLLEN*) override;
    void SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT) override;
    StateResult SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT) override;
    StateResult ExecuteCatalogFunction(std::int32_t, const std::vector<Support::Variant>&) override;

protected:
    // S1 for a direct execution, S3 or S2 (prepared) for SQLExecute.
    std::unique_ptr<StatementState> MakeOriginState();
    // The statement's executor of parameters; HY000 "InvalidQueryMgr" without a query.
    QueryExecutor& GetExecutor();
    // Only inside a catch block: posts and logs the failure, drops the sequence and returns the
    // state before it with SQL_ERROR.
    StateResult AbandonAfterFailure(const char* className, const char* operation);
    // One SQLPutData piece; a cancel that reached the call while it ran ends it with HY008.
    void PutPiece(SQLPOINTER data, SQLLEN length);

private:
    std::int32_t m_originCode;
};

// S8: the execution found the first parameter that needs data.
class StatementState8 final : public StatementStateNeedData
{
public:
    using StatementStateNeedData::StatementStateNeedData;
    // The bound pointer of that parameter; next S9.
    StateResult SQLParamData(SQLPOINTER* value) override;
};

// S9: the current parameter's data must come first.
class StatementState9 final : public StatementStateNeedData
{
public:
    using StatementStateNeedData::StatementStateNeedData;
    StateResult SQLPutData(SQLPOINTER data, SQLLEN length) override;
};

// S10: further pieces, or SQLParamData for the next parameter or the execution.
class StatementState10 final : public StatementStateNeedData
{
public:
    using StatementStateNeedData::StatementStateNeedData;
    StateResult SQLParamData(SQLPOINTER* value) override;
    StateResult SQLPutData(SQLPOINTER data, SQLLEN length) override;
};
} // namespace Orvane::ODBC
