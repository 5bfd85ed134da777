// The DSI connection of the Vazedez driver: reads the settings, connects a client through the
// client factory, closes it on disconnect, creates statements over it, rewrites SQL for the
// server and answers the connection properties behind SQLGetInfo and the connection attributes.
#pragma once

#include "dsi/DSIConnection.h"
#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/client/QNClientFactory.h"
#include "vazedez/base/QNConnectionSettings.h"

#include <atomic>
#include <memory>

namespace Orvane::Vazedez
{
// Shows the connection dialog over the settings and, on OK, writes the edited ones into them; true
// on OK. The library installs it (the dialogs sit above the engine).
using QNConnectionPrompt = bool (*)(DSI::ConnSettingRequestMap& settings, void* parentWindow, bool requiredOnly,
                                    Support::ILogger* logger);
void SetConnectionPrompt(QNConnectionPrompt prompt) noexcept;

class QNConnection : public DSI::DSIConnection
{
public:
    explicit QNConnection(DSI::IEnvironment* environment);
    // Deletes the client (which closes what it holds), then the factory, then the logger.
    ~QNConnection() override;

    // A failure leaves the client and the connected flag as they were.
    void Connect(const DSI::ConnSettingRequestMap& settings) override;
    // Needs a connected client ("QNNotConnected").
    std::unique_ptr<DSI::IStatement> CreateStatement() override;
    // Never fails because of the server: a lost connection is only logged.
    void Disconnect() override;
    // The connection's own log, "<product>_connection_<n>.log", n counting the connections of the
    // process from 0.
    Support::ILogger* GetLog() override;
    // The connection dialog through the installed prompt; without one (or when it cannot be
    // shown) the prompt ends as cancelled and the settings stay.
    bool PromptDialog(DSI::ConnSettingResponseMap& missing, DSI::ConnSettingRequestMap& settings, void* parentWindow,
                      bool requiredOnly) override;
    void ToNativeSQL(const Support::orvane_wstring& in, Support::orvane_wstring& out) override;
    void UpdateConnectionSettings(const DSI::ConnSettingRequestMap& in, DSI::ConnSettingResponseMap& missing) override;
    void ReapplyDriverProperties() override
    {
        SetConnectionPropertyValues();
        ApplyConnectionTimeout();
    }
    // A connection timeout set after connecting reaches the open transport.
    void SetProperty(std::int32_t id, std::unique_ptr<Support::AttributeData> value) override;
    // The one catalog the data source lists (SQLTables' catalog list), in any letter case.
    bool IsValidCatalog(const Support::orvane_wstring& catalog) override;
    // From any thread: a connect under way (or about to begin) ends with "QNRequestCanceled"
    // (HY008) at its next exchange or within a second of its wait for the server.
    void Cancel() override { m_connectCanceled->store(true); }
    void ClearCancel() override { m_connectCanceled->store(false); }
    // SQL_ATTR_CONNECTION_DEAD (kConnConnectionDead) as the client finds its server connection
    // now: dead once an exchange found the link broken or the server no longer knowing it, until
    // a new connect; every other property as stored.
    const Support::AttributeData* GetProperty(std::int32_t id) const override;

    void SetConnectionPropertyValues();
    void ApplyConnectionTimeout();
    void SetStringConnectionProperty(std::int32_t key, const char* text);

    bool IsConnected() const { return m_connected; }
    // Null before the first successful Connect.
    IQNAvaticaClient* GetClient() const { return m_client.get(); }
    QNConnectionSettings& GetSettings() { return m_settings; }

private:
    QNConnectionSettings m_settings;
    const std::shared_ptr<std::atomic<bool>> m_connectCanceled = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<Support::ILogger> m_logger;
    std::unique_ptr<QNClientFactory> m_factory;
    std::unique_ptr<IQNAvaticaClient> m_client;
    bool m_connected = false;
    // The two answers of kConnConnectionDead.
    const std::unique_ptr<Support::AttributeData> m_connectionAlive;
    const std::unique_ptr<Support::AttributeData> m_connectionDead;
};
} // namespace Orvane::Vazedez
