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

    std::unique_ptr<DSI::IConnection> CreateConnection() override;
};
} // namespace Orvane::Vazedez
