// The client a protobuf or JSON 1.5 connection uses: it owns the connected client, forwards every
// operation to it unchanged, and owns the thread that keeps the server connection alive with a
// connection sync every ConnectionSyncInterval seconds.
#pragma once

#include "vazedez/client/QNAvaticaClient.h"
#include "vazedez/client/QNConnectionSyncThread.h"

#include <memory>

namespace Orvane::Vazedez
{
class QNKeepAliveClient : public IQNAvaticaClient
{
public:
    // Takes the connected client and starts the sync thread ("ThreadCreationFailed" when it
    // cannot start); the first sync follows after one interval.
    QNKeepAliveClient(QNConnectionSettings& settings, Support::ILogger& logger, std::unique_ptr<QNAvaticaClient> client);
    // Stops and joins the sync thread, then deletes the client (which closes its connection).
    ~QNKeepAliveClient() override;

    // Stops and joins the sync thread, then closes the client's connection.
    void CloseConnection() override;
    void CloseStatement(QNAvaticaExecutionContext& context) override;
    void ConnectionSync(const ExchangeControl& control) override;
    std::unique_ptr<QNAvaticaExecutionContext> CreateExecutionContext() override;
    void SetConnectionTimeout(std::uint32_t seconds) override;
    std::unique_ptr<DSI::IResult> Execute(QNAvaticaExecutionContext& context,
                                          DSI::IInputParamSetIter* parameterSets) override;
    void Fetch(QNAvaticaExecutionContext& context, std::uint64_t offset, QNFetchBuffer& buffer,
               const std::function<bool()>& stopRequested) noexcept override;
    std::unique_ptr<DSI::IResult> GetColumnsMetadata(const QNRestrictions& restrictions) override;
    std::uint16_t GetColumnsMetadataResultColumnIndex(DSI::IResult& catalogResult, std::uint32_t tag) override;
    std::unique_ptr<DSI::IResult> GetSchemasMetadata() override;
    std::unique_ptr<DSI::IResult> GetTablesMetadata(const QNRestrictions& restrictions) override;
    std::unique_ptr<DSI::IResult> Prepare(const std::string& sql, QNAvaticaExecutionContext& context) override;
    // The wrapped client's: its exchanges, the sync thread's among them, find a lost connection.
    bool IsConnectionLost() const override { return m_client->IsConnectionLost(); }

    // The connection calls it when its ConnectionSyncInterval changes.
    void SetConnectionSyncInterval(std::uint32_t seconds) { m_syncThread.SetInterval(seconds); }
    QNAvaticaClient& GetWrappedClient() const { return *m_client; }
    const QNConnectionSyncThread& GetSyncThread() const { return m_syncThread; }

private:
    void StopSyncThread();

    std::unique_ptr<QNAvaticaClient> m_client;
    // Declared after the client, so destroyed (stopped and joined) before it.
    QNConnectionSyncThread m_syncThread;
};
} // namespace Orvane::Vazedez
