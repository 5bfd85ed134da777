#include "odbc/query/CatalogQueryManager.h"

#include "dsi/results/IResult.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/statement/Statement.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
CatalogQueryManager::CatalogQueryManager(Statement& statement, std::unique_ptr<DSI::IResult> result)
    : QueryManager(statement), m_result(std::move(result))
{
    if (m_result == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(Support::orvane_wstring("NoAvailableResultSet")));
    }
}

CatalogQueryManager::~CatalogQueryManager()
{
    // The cursor reads the result: it goes first. The next cursor reads the bindings again.
    DeleteCursor();
    GetStatement().GetCurrentARD().SetBindingsChanged(true);
}
} // namespace Orvane::ODBC
