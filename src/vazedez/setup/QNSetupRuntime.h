// What a program of its own needs before it opens the setup dialogs: the load-time globals, the
// platform, the Vazedez driver factory and the process-wide start-up, which the connection test
// connects through. One object for the program's life; the driver library has its own.
#pragma once

#include "support/logging/ILogger.h"
#include "support/platform/LoadTimeInitializer.h"

namespace Orvane::Vazedez
{
class QNSetupRuntime
{
public:
    // A failed start-up throws its ErrorException and leaves nothing started.
    QNSetupRuntime();
    ~QNSetupRuntime();
    QNSetupRuntime(const QNSetupRuntime&) = delete;
    QNSetupRuntime& operator=(const QNSetupRuntime&) = delete;

    // The driver's log.
    Support::ILogger* GetLogger() const;

private:
    Support::LoadTimeInitializer m_load;
};
} // namespace Orvane::Vazedez
