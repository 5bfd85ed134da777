// The results one execution produces (one per parameter set), walked with SQLMoreResults.
#pragma once

#include <cstddef>

namespace Orvane::DSI
{
class IResult;

class IResults
{
public:
    virtual ~IResults() = default;
    // Owned by the collection; null past the last result.
    virtual IResult* GetCurrentResult() = 0;
    virtual std::size_t GetResultCount() = 0;
    // True when it moved onto a further result.
    virtual bool MoveToNextResult() = 0;
    virtual void Reset() = 0;
};
} // namespace Orvane::DSI
