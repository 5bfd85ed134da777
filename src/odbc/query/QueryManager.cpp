#include "odbc/query/QueryManager.h"

#include "dsi/IQueryExecutor.h"
#include "dsi/results/IResults.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/statement/Statement.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
DSI::IQueryExecutor& QueryManager::GetQueryExecutor()
{
    ORVANE_THROW(ODBCInternalException(Support::orvane_wstring("NoQueryExecutor")));
}

PreparedQueryManager::PreparedQueryManager(std::unique_ptr<DSI::IQueryExecutor> executor, Statement& statement)
    : QueryManager(statement), m_executor(std::move(executor))
{
    if (m_executor == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(Support::orvane_wstring("InvalidExecResults")));
    }
}

PreparedQueryManager::~PreparedQueryManager()
{
    // The next cursor reads the bindings again.
    GetStatement().GetCurrentARD().SetBindingsChanged(true);
}

DSI::IResult* PreparedQueryManager::GetCurrentResult()
{
    DSI::IResults* results = m_executor->GetResults();
    return results != nullptr ? results->GetCurrentResult() : nullptr;
}

bool PreparedQueryManager::MoveToNextResult()
{
    GetStatement().GetCurrentARD().SetBindingsChanged(true);
    DSI::IResults* results = m_executor->GetResults();
    return results != nullptr && results->MoveToNextResult();
}

std::uint16_t PreparedQueryManager::GetNumParams()
{
    return m_executor->GetNumParams();
}

void PreparedQueryManager::Cancel()
{
    m_executor->ClearCancel();
    m_executor->CancelExecute();
}
} // namespace Orvane::ODBC
