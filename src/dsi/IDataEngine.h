// The data engine of a statement: prepares queries and answers catalog functions.
#pragma once

namespace Orvane::DSI
{
class IDataEngine
{
public:
    virtual ~IDataEngine() = default;
};
} // namespace Orvane::DSI
