// The statement's handle on its current query: the DSI results one after the other, the cursor
// over the current result and, for a prepared statement, the DSI query executor with the
// executor of its parameters.
#pragma once

#include "support/OdbcTypes.h"

#include <cstdint>
#include <memory>

namespace Orvane::DSI
{
class IQueryExecutor;
class IResult;
} // namespace Orvane::DSI

namespace Orvane::ODBC
{
class Cursor;
class QueryExecutor;
class Statement;

class QueryManager
{
public:
    // Reads the rowset size the DSI statement was last told.
    explicit QueryManager(Statement& statement);
    // A subclass deletes the cursor (DeleteCursor) before the result it reads goes.
    virtual ~QueryManager();
    QueryManager(const QueryManager&) = delete;
    QueryManager& operator=(const QueryManager&) = delete;

    // The executor of the parameters; a query manager without one throws HY000 "NoQueryExecutor".
    virtual QueryExecutor& GetQueryExecutor();
    // The DSI query executor; HY000 "NoQueryExecutor" likewise.
    virtual DSI::IQueryExecutor& GetDSIQueryExecutor();
    // The current result, or null.
    virtual DSI::IResult* GetCurrentResult() = 0;
    // Deletes the cursor and moves on; false when there is no further result.
    virtual bool MoveToNextResult() { return false; }
    virtual std::uint16_t GetNumParams() { return 0; }
    // Passes a cancel on to the running execution (any thread).
    virtual void Cancel() = 0;

    // Makes the forward-only cursor over the current result (HY000 "NoMoreDataToFetch" without one).
    void InitializeCursor();
    // One rowset into the current ARD (the caller holds its lock); makes the cursor when there is none.
    SQLRETURN FetchRowset(SQLSMALLINT orientation, SQLLEN offset, SQLULEN rowsetSize, SQLUSMALLINT* rowStatus,
                          SQLULEN* rowsFetched);
    // The cursor, or null.
    Cursor* GetCursor() noexcept { return m_cursor.get(); }
    // Deletes the cursor (closing the result's cursor); the next one reads the bindings again.
    void DeleteCursor();
    // The rowset size of the last fetch.
    SQLULEN GetRowsetSize() const noexcept { return m_rowsetSize; }

protected:
    Statement& GetStatement() noexcept { return m_statement; }

private:
    std::unique_ptr<Cursor> m_cursor;
    Statement& m_statement;
    SQLULEN m_rowsetSize = 1;
};

// The query manager of a query the data engine prepared.
class PreparedQueryManager final : public QueryManager
{
public:
    // A null executor throws HY000 "InvalidExecResults".
    // searchedChange: the statement is a searched change (IsSearchedChange of the application's text).
    PreparedQueryManager(std::unique_ptr<DSI::IQueryExecutor> executor, Statement& statement,
                         bool searchedChange);
    ~PreparedQueryManager() override;

    QueryExecutor& GetQueryExecutor() override { return *m_queryExecutor; }
    DSI::IQueryExecutor& GetDSIQueryExecutor() override { return *m_executor; }
    DSI::IResult* GetCurrentResult() override;
    bool MoveToNextResult() override;
    std::uint16_t GetNumParams() override;
    void Cancel() override;

private:
    class Context;
    std::unique_ptr<DSI::IQueryExecutor> m_executor;
    std::unique_ptr<Context> m_context;
    std::unique_ptr<QueryExecutor> m_queryExecutor;
};
} // namespace Orvane::ODBC
