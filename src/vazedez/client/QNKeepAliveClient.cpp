#include "vazedez/client/QNKeepAliveClient.h"

#include "dsi/results/IResult.h"
#include "vazedez/client/QNAvaticaExecutionContext.h"

namespace Orvane::Vazedez
{
QNKeepAliveClient::QNKeepAliveClient(QNConnectionSettings& settings, Support::ILogger& logger,
                                     std::unique_ptr<QNAvaticaClient> client)
    : IQNAvaticaClient(settings, logger), m_client(std::move(client)),
      m_syncThread(*m_client, settings.ConnectionSyncInterval, logger)
{
    m_syncThread.Start();
    SetConnected(m_client->IsConnected());
}

QNKeepAliveClient::~QNKeepAliveClient()
{
    StopSyncThread();
}

void QNKeepAliveClient::StopSyncThread()
{
    m_syncThread.Stop();
    m_syncThread.Join();
}

void QNKeepAliveClient::CloseConnection()
{
    StopSyncThread();
    m_client->CloseConnection();
    SetConnected(m_client->IsConnected());
}

void QNKeepAliveClient::CloseStatement(QNAvaticaExecutionContext& context)
{
    m_client->CloseStatement(context);
}

void QNKeepAliveClient::ConnectionSync(const ExchangeControl& control)
{
    m_client->ConnectionSync(control);
}

void QNKeepAliveClient::SetConnectionTimeout(std::uint32_t seconds)
{
    m_client->SetConnectionTimeout(seconds);
}

std::unique_ptr<QNAvaticaExecutionContext> QNKeepAliveClient::CreateExecutionContext()
{
    return m_client->CreateExecutionContext();
}

std::unique_ptr<DSI::IResult> QNKeepAliveClient::Execute(QNAvaticaExecutionContext& context,
                                                        DSI::IInputParamSetIter* parameterSets)
{
    return m_client->Execute(context, parameterSets);
}

void QNKeepAliveClient::Fetch(QNAvaticaExecutionContext& context, std::uint64_t offset, QNFetchBuffer& buffer,
                              const std::function<bool()>& stopRequested) noexcept
{
    m_client->Fetch(context, offset, buffer, stopRequested);
}

std::unique_ptr<DSI::IResult> QNKeepAliveClient::GetColumnsMetadata(const QNRestrictions& restrictions)
{
    return m_client->GetColumnsMetadata(restrictions);
}

std::uint16_t QNKeepAliveClient::GetColumnsMetadataResultColumnIndex(DSI::IResult& catalogResult, std::uint32_t tag)
{
    return m_client->GetColumnsMetadataResultColumnIndex(catalogResult, tag);
}

std::unique_ptr<DSI::IResult> QNKeepAliveClient::GetSchemasMetadata()
{
    return m_client->GetSchemasMetadata();
}

std::unique_ptr<DSI::IResult> QNKeepAliveClient::GetTablesMetadata(const QNRestrictions& restrictions)
{
    return m_client->GetTablesMetadata(restrictions);
}

std::unique_ptr<DSI::IResult> QNKeepAliveClient::Prepare(const std::string& sql, QNAvaticaExecutionContext& context)
{
    return m_client->Prepare(sql, context);
}
} // namespace Orvane::Vazedez
