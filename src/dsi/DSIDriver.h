// The least of the data store interface's driver that the foundation needs: the message source,
// the thread pool's worker callback and the log-file prefix. A concrete driver derives from it.
#pragma once

#include "support/text/orvane_wstring.h"
#include "support/platform/threading/ThreadPool.h"

#include <memory>

namespace Orvane::Support
{
class TypedDataObjectFactory;
}

namespace Orvane::DSI
{
class IMessageSource;

class DSIDriver
{
public:
    DSIDriver() = default;
    DSIDriver(const DSIDriver&) = delete;
    DSIDriver& operator=(const DSIDriver&) = delete;
    virtual ~DSIDriver() = default;

    // What the thread pool calls at each worker's start and end; none by default.
    virtual Support::ThreadPool::WorkerCallback GetWorkerCallback() { return nullptr; }
    // The source of the driver's message texts.
    virtual std::shared_ptr<IMessageSource> GetMessageSource() = 0;
    // The factory of the six typed-data objects start-up installs; the standard one by default.
    virtual std::unique_ptr<Support::TypedDataObjectFactory> CreateTypedDataObjectFactory();

    // "<user>_<pid>_" when the UseLogPrefix setting is on (built once), else "".
    static Support::orvane_wstring GetLogFilePrefix();
};

// The process-wide registered driver: null until start-up registers one and after shutdown.
void RegisterDriver(DSIDriver* driver);
DSIDriver* GetRegisteredDriver();
} // namespace Orvane::DSI
