#include "vazedez/QNClientFactory.h"

#include "driver_support/DSLog.h"
#include "vazedez/QNAvaticaProtobufClient.h"
#include "vazedez/QNKeepAliveClient.h"

namespace Orvane::Vazedez
{
namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNClientFactory";
#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)
} // namespace

QNClientFactory::QNClientFactory(QNConnectionSettings& settings, Support::ILogger& logger)
    : m_settings(settings), m_logger(logger)
{
    DriverSupport::LogEntrance(&m_logger, QN_SITE("QNClientFactory"));
}

QNClientFactory::~QNClientFactory()
{
    DriverSupport::LogEntrance(&m_logger, QN_SITE("~QNClientFactory"));
}

std::unique_ptr<IQNAvaticaClient> QNClientFactory::CreateClient()
{
    DriverSupport::LogEntrance(&m_logger, QN_SITE("CreateClient"));
    DriverSupport::LogDebugLine(&m_logger, QN_SITE("CreateClient"),
                                "Attempting to connect with Calcite 1.5 Avatica Protocol Buffer protocol...");
    auto client = std::make_unique<QNAvaticaProtobufClient>(m_settings, m_logger);
    client->Connect();
    return std::make_unique<QNKeepAliveClient>(m_settings, m_logger, std::move(client));
}
} // namespace Orvane::Vazedez
