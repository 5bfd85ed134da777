// The query executor of one statement: prepares the statement on the server when it is made,
// gathers the SQLPutData pieces of data-at-execution parameters, executes once per parameter set
// and keeps the results for the ODBC layer.
#pragma once

#include "dsi/IQueryExecutor.h"
#include "dsi/results/DSIResults.h"
#include "support/logging/ILogger.h"
#include "support/text/orvane_wstring.h"
#include "vazedez/client/QNAvaticaExecutionContext.h"

#include <cstdint>
#include <memory>

namespace Orvane::Vazedez
{
class IQNAvaticaClient;
}

namespace Orvane::DSI
{
class IStatement;
}

namespace Orvane::Vazedez
{

// The most bytes the pieces of one parameter may join to: a value's length is a signed 32-bit
// number everywhere after the join.
inline constexpr std::uint64_t kMaxJoinedPushedBytes = 0x7FFFFFFFu;
// "PushedParamDataTooLarge" beyond it.
void CheckJoinedPushedLength(std::uint64_t total);

class QNQueryExecutor : public DSI::IQueryExecutor
{
public:
    // Prepares the statement; a failure of the prepare propagates. The results then hold the
    // prepared statement's row-less result. The statement (may be null) gives the query timeout
    // that bounds the prepare, each execution and the fetches of its results.
    QNQueryExecutor(const Support::orvane_wstring& sql, IQNAvaticaClient& client, Support::ILogger* logger,
                    const DSI::IStatement* statement = nullptr);
    // Deletes the results before the context that their prefetch may still use; deleting the
    // context closes the server statement.
    ~QNQueryExecutor() override;

    void CancelExecute() override;
    void ClearCancel() override;
    std::uint16_t GetNumParams() override;
    void PopulateParameters(DSI::IParameterSources& parameters) override;
    void PushParamData(std::uint64_t parameterSet, DSI::IParameterSource& parameter) override;
    void FinalizePushedParamData() override { JoinPushedParamData(); }
    // One execute request per parameter set (one in all without parameters), each result added
    // in set order and each set marked successful once its request succeeded.
    void Execute(Support::IDiagnosticSink* warnings, DSI::IInputParamSetIter* input, DSI::IOutputParamSetIter* output,
                 DSI::IParameterSetStatusSet* statuses) override;
    DSI::IResults* GetResults() override { return &m_results; }

    // Each parameter's pieces become one piece of exactly the pushed bytes. Several pieces must
    // share one character or binary type ("InvalidPushedParamConversion",
    // "CantPushFixedLengthDataInParts") and join to at most kMaxJoinedPushedBytes
    // ("PushedParamDataTooLarge"). A failure leaves the lists before it joined.
    void JoinPushedParamData();

    const Support::orvane_wstring& GetSql() const { return m_sql; }
    QNAvaticaExecutionContext& GetContext() const { return *m_context; }

private:
    std::unique_ptr<QNAvaticaExecutionContext> m_context;
    Support::orvane_wstring m_sql;
    DSI::DSIResults m_results; // after the context: destroyed first
    // Takes the statement's SQL_ATTR_QUERY_TIMEOUT as it is now.
    void ApplyQueryTimeout();

    IQNAvaticaClient& m_client;
    Support::ILogger* m_logger;
    const DSI::IStatement* m_statement;
};
} // namespace Orvane::Vazedez
