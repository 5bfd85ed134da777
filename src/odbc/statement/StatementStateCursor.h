// The states with an open cursor: S5 (opened, before the first fetch), S6 (positioned by
// SQLFetch or SQLFetchScroll), S7 (positioned by SQLExtendedFetch), and their base, which
// fetches, answers SQLGetData, closes the cursor and moves on to further results.
#pragma once

#include "odbc/statement/StatementState.h"

#include <cstdint>
#include <vector>

namespace Orvane::Support
{
class SqlCData;
}

namespace Orvane::ODBC
{
class StatementStateCursor : public StatementState
{
public:
    // Takes the SQLGetData target from the process's pool.
    explicit StatementStateCursor(Statement& statement);
    ~StatementStateCursor() override;

    std::unique_ptr<StatementState> SQLCancel() override;
    std::unique_ptr<StatementState> SQLCloseCursor() override;
    StateResult SQLColAttributeW(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER characterAttribute,
                                 SQLSMALLINT bufferLength, SQLSMALLINT* stringLength,
                                 SQLLEN* numericAttribute) override;
    StateResult EndTransaction(SQLSMALLINT completionType, bool flag) override;
    StateResult SQLExecDirectW(SQLWCHAR* text, SQLINTEGER length) override;
    StateResult SQLExecute() override;
    std::unique_ptr<StatementState> SQLFreeStmt(SQLUSMALLINT option) override;
    StateResult SQLGetData(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                           SQLLEN* indicator) override;
    void SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                         SQLINTEGER* stringLength) override;
    StateResult SQLMoreResults() override;
    StateResult SQLPrepareW(SQLWCHAR* text, SQLINTEGER length) override;
    void SQLSetCursorNameW(SQLWCHAR* name, SQLSMALLINT length) override;
    StateResult SQLSetPos(SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lockType) override;
    void SQLSetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) override;
    bool IsCursorOpen() const override { return true; }
    StateResult ExecuteCatalogFunction(std::int32_t functionId, const std::vector<Support::Variant>& arguments) override;

protected:
    // Deletes the cursor; S3 for a prepared statement, else S1 (which drops the query).
    std::unique_ptr<StatementState> CloseCursor();
    // A rowset of SQL_ATTR_ROW_ARRAY_SIZE rows with the IRD's status array and rows-fetched pointer.
    SQLRETURN DoFetch(SQLSMALLINT orientation, SQLLEN offset);
    // A rowset of SQL_ROWSET_SIZE rows; the count goes out as a whole SQLULEN.
    SQLRETURN DoExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowCount, SQLUSMALLINT* rowStatus);

private:
    std::unique_ptr<Support::SqlCData> m_getDataTarget;
    // The C types SQLGetData reset the target to by their codes whose metadata only such calls
    // changed since (SQL_ARD_TYPE and SQL_C_DEFAULT copy record fields into the metadata of the
    // type they reset to, which leaves the list): a few, the types a row is read as.
    std::vector<std::int16_t> m_typesKeptAsDefaults;
};

// S5: the cursor is open; the first fetch positions it.
class StatementState5 final : public StatementStateCursor
{
public:
    // Makes the cursor over the current result (HY000 "NoAvailableResultSet" without one).
    explicit StatementState5(Statement& statement);

    StateResult SQLExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowCount,
                                 SQLUSMALLINT* rowStatus) override;
    StateResult SQLFetch() override;
    StateResult SQLFetchScroll(SQLSMALLINT orientation, SQLLEN offset) override;
    StateResult SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) override;
    void SQLGetStmtAttrW(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                         SQLINTEGER* stringLength) override;
    StateResult SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT) override;
};

// S6: positioned by SQLFetch or SQLFetchScroll.
class StatementState6 final : public StatementStateCursor
{
public:
    using StatementStateCursor::StatementStateCursor;

    StateResult SQLFetch() override;
    StateResult SQLFetchScroll(SQLSMALLINT orientation, SQLLEN offset) override;
};

// S7: positioned by SQLExtendedFetch, which alone may fetch on.
class StatementState7 final : public StatementStateCursor
{
public:
    using StatementStateCursor::StatementStateCursor;

    StateResult SQLExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowCount,
                                 SQLUSMALLINT* rowStatus) override;
    StateResult SQLFetch() override;
    StateResult SQLFetchScroll(SQLSMALLINT, SQLLEN) override;
};
} // namespace Orvane::ODBC
