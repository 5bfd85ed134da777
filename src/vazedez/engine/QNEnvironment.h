// The DSI environment of the Vazedez driver: it creates the connections.
#pragma once

#include "dsi/DSIEnvironment.h"

namespace Orvane::Vazedez
{
class QNEnvironment : public DSI::DSIEnvironment
{
public:
    explicit QNEnvironment(DSI::IDriver* driver);
    ~QNEnvironment() override;

    // The driver asks for no local credentials: the credential-taking overload stays the base's.
    using DSI::DSIEnvironment::CreateConnection;
    std::unique_ptr<DSI::IConnection> CreateConnection() override;
};
} // namespace Orvane::Vazedez
