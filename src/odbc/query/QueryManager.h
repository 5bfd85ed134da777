// The statement's handle on its current query: the DSI results one after the other and, for a
// prepared statement, the DSI query executor it owns. Execution, the cursor and data at execution
// come with the statement's execution.
#pragma once

#include <cstdint>
#include <memory>

namespace Orvane::DSI
{
class IQueryExecutor;
class IResult;
} // namespace Orvane::DSI

namespace Orvane::ODBC
{
class Statement;

class QueryManager
{
public:
    explicit QueryManager(Statement& statement) : m_statement(statement) {}
    virtual ~QueryManager() = default;
    QueryManager(const QueryManager&) = delete;
    QueryManager& operator=(const QueryManager&) = delete;

    // The DSI query executor; a query manager without one throws HY000 "NoQueryExecutor".
    virtual DSI::IQueryExecutor& GetQueryExecutor();
    // The current result, or null.
    virtual DSI::IResult* GetCurrentResult() = 0;
    virtual bool MoveToNextResult() { return false; }
    virtual std::uint16_t GetNumParams() { return 0; }
    // Passes a cancel on to the running execution.
    virtual void Cancel() = 0;

protected:
    Statement& GetStatement() noexcept { return m_statement; }

private:
    Statement& m_statement;
};

// The query manager of a query the data engine prepared.
class PreparedQueryManager final : public QueryManager
{
public:
    // A null executor throws HY000 "InvalidExecResults".
    PreparedQueryManager(std::unique_ptr<DSI::IQueryExecutor> executor, Statement& statement);
    ~PreparedQueryManager() override;

    DSI::IQueryExecutor& GetQueryExecutor() override { return *m_executor; }
    DSI::IResult* GetCurrentResult() override;
    bool MoveToNextResult() override;
    std::uint16_t GetNumParams() override;
    void Cancel() override;

private:
    std::unique_ptr<DSI::IQueryExecutor> m_executor;
};
} // namespace Orvane::ODBC
