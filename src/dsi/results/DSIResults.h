// The collection of results a query executor hands to the ODBC layer; it owns every result.
#pragma once

#include "dsi/results/IResult.h"
#include "dsi/results/IResults.h"

#include <memory>
#include <vector>

namespace Orvane::DSI
{
class DSIResults : public IResults
{
public:
    DSIResults() = default;
    DSIResults(const DSIResults&) = delete;
    DSIResults& operator=(const DSIResults&) = delete;

    // Appends; a result that cannot be added is deleted before the failure propagates.
    void AddResult(std::unique_ptr<IResult> result);
    // Deletes every result (pointers taken from GetCurrentResult die with them) and rewinds.
    void RemoveAll();

    IResult* GetCurrentResult() override;
    std::size_t GetResultCount() override { return m_results.size(); }
    bool MoveToNextResult() override;
    void Reset() override { m_current = 0; }

private:
    std::vector<std::unique_ptr<IResult>> m_results;
    std::size_t m_current = 0;
};
} // namespace Orvane::DSI
