// The statement state machine: one state object per ODBC statement state, each answering every
// statement call for its state and naming the state that follows. StatementState holds the
// defaults and the shared steps (binding, describing, preparing); the states before execution
// (S1 allocated, S2 prepared without a result set, S3 prepared with one) follow.
#pragma once

#include "support/OdbcTypes.h"
#include "support/attributes/Variant.h"
#include "support/text/orvane_wstring.h"

#include <memory>
#include <vector>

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
    void DoColAttributeAllFields(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER characterAttribute,
                                 SQLSMALLINT bufferLength, SQLSMALLINT* stringLength, SQLLEN* numericAttribute);
    void DoColAttributeOnlyCount(SQLUSMALLINT field, SQLSMALLINT* stringLength, SQLLEN* numericAttribute);
    // The next state after a prepare: S3 for a result set, S2 otherwise.
    std::unique_ptr<StatementState> PreparedState();
    // Checks the arguments of a catalog function, asks a new data engine for its result and makes
    // that the statement's query; the IRD describes its columns.
    void DoExecuteCatalogFunction(std::int32_t functionId, const std::vector<Support::Variant>& arguments);

private:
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
    StateResult SQLMoreResults() override;
    StateResult SQLPrepareW(SQLWCHAR* text, SQLINTEGER length) override;
    StateResult SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT) override;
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
