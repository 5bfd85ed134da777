// The query manager of a catalog function: it owns the one result the data engine made for the
// call. It has no query executor and nothing to cancel.
#pragma once

#include "odbc/query/QueryManager.h"

#include <memory>

namespace Orvane::ODBC
{
class CatalogQueryManager final : public QueryManager
{
public:
    // A null result throws HY000 "NoAvailableResultSet".
    CatalogQueryManager(Statement& statement, std::unique_ptr<DSI::IResult> result);
    ~CatalogQueryManager() override;

    DSI::IResult* GetCurrentResult() override { return m_result.get(); }
    void Cancel() override {}

private:
    std::unique_ptr<DSI::IResult> m_result;
};
} // namespace Orvane::ODBC
