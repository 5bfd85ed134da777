// Creates the connected client of a connection: the dialects are tried in a fixed order and the
// first client whose connect succeeds is kept; a protobuf client runs inside the keep-alive client.
#pragma once

#include "support/logging/ILogger.h"
#include "vazedez/IQNAvaticaClient.h"
#include "vazedez/QNConnectionSettings.h"

#include <memory>

namespace Orvane::Vazedez
{
class QNClientFactory
{
public:
    // Both are the connection's and outlive the factory.
    QNClientFactory(QNConnectionSettings& settings, Support::ILogger& logger);
    ~QNClientFactory();

    // A new, connected client owned by the caller; the last attempt's failure when none connects.
    std::unique_ptr<IQNAvaticaClient> CreateClient();

private:
    QNConnectionSettings& m_settings;
    Support::ILogger& m_logger;
};
} // namespace Orvane::Vazedez
