// A unit of work for the thread pool; its owner (the handle that posted it) deletes it.
#pragma once

namespace Orvane::Support
{
class ITask
{
public:
    virtual ~ITask() = default;
    virtual void Run() = 0;
};
} // namespace Orvane::Support
