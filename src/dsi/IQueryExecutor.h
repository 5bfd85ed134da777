// A prepared query of a data engine: it executes with the bound parameters and hands out its
// results. The statement layer gives it its operations.
#pragma once

namespace Orvane::DSI
{
class IQueryExecutor
{
public:
    virtual ~IQueryExecutor() = default;
};
} // namespace Orvane::DSI
