// The DSI statement of the Vazedez driver: its data engine runs queries over the connection's
// client. A statement must not outlive its connection.
#pragma once

#include "dsi/DSIStatement.h"
#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/base/QNConnectionSettings.h"

namespace Orvane::Vazedez
{
class QNStatement : public DSI::DSIStatement
{
public:
    QNStatement(DSI::IConnection* connection, IQNAvaticaClient& client, const QNConnectionSettings& settings);
    ~QNStatement() override;

    std::unique_ptr<DSI::IDataEngine> CreateDataEngine() override;

private:
    IQNAvaticaClient& m_client;
    const QNConnectionSettings& m_settings;
};
} // namespace Orvane::Vazedez
