// The state after an execution without a result set: S4 and its base, which answer the calls
// that need a cursor with 24000, close into the prepared or allocated state, and move on to
// further results.
#pragma once

#include "odbc/statement/StatementState.h"

namespace Orvane::ODBC
{
class StatementStateExecuted : public StatementState
{
public:
    using StatementState::StatementState;

    StateResult SQLColAttributeW(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER characterAttribute,
                                 SQLSMALLINT bufferLength, SQLSMALLINT* stringLength,
                                 SQLLEN* numericAttribute) override;
    void SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*,
                         SQLSMALLINT*) override;
    StateResult EndTransaction(SQLSMALLINT completionType, bool flag) override;
    std::unique_ptr<StatementState> SQLFreeStmt(SQLUSMALLINT option) override;
    StateResult SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) override;
    void SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                         SQLINTEGER* stringLength) override;
    StateResult SQLMoreResults() override;
    void SQLSetCursorNameW(SQLWCHAR* name, SQLSMALLINT length) override;
    StateResult SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT) override;
    void SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) override;
    StateResult ExecuteCatalogFunction(std::int32_t functionId, const std::vector<Support::Variant>& arguments) override;
};

// S4: executed, no result set. A prepared statement executes again here.
class StatementState4 final : public StatementStateExecuted
{
public:
    using StatementStateExecuted::StatementStateExecuted;

    StateResult SQLExecDirectW(SQLWCHAR* text, SQLINTEGER length) override;
    StateResult SQLExecute() override;
    StateResult SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*) override;
    StateResult SQLFetch() override;
    StateResult SQLFetchScroll(SQLSMALLINT, SQLLEN) override;
    StateResult SQLPrepareW(SQLWCHAR* text, SQLINTEGER length) override;
};
} // namespace Orvane::ODBC
