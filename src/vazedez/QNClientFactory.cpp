#include "vazedez/QNClientFactory.h"

#include "driver_support/DSLog.h"
#include "support/exceptions/ErrorException.h"
#include "vazedez/QNAvatica13JSONClient.h"
#include "vazedez/QNAvatica15JSONClient.h"
#include "vazedez/QNAvaticaProtobufClient.h"
#include "vazedez/QNKeepAliveClient.h"

namespace Orvane::Vazedez
{
namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNClientFactory";
#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

struct Dialect
{
    const char* name;
    std::unique_ptr<QNAvaticaClient> (*create)(QNConnectionSettings&, Support::ILogger&);
    bool keepAlive;
};

template <typename Client>
std::unique_ptr<QNAvaticaClient> Create(QNConnectionSettings& settings, Support::ILogger& logger)
{
    return std::make_unique<Client>(settings, logger);
}

constexpr Dialect kDialects[] = {
    {"Calcite 1.5 Avatica Protocol Buffer", &Create<QNAvaticaProtobufClient>, true},
    {"Calcite 1.5 Avatica JSON", &Create<QNAvatica15JSONClient>, true},
    {"Calcite 1.3 Avatica JSON", &Create<QNAvatica13JSONClient>, false},
};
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
    const Dialect& last = kDialects[std::size(kDialects) - 1];
    for (const Dialect& dialect : kDialects)
    {
        DriverSupport::LogDebugLine(&m_logger, QN_SITE("CreateClient"), "Attempting to connect with %s protocol...",
                                    dialect.name);
        std::unique_ptr<QNAvaticaClient> client = dialect.create(m_settings, m_logger);
        try
        {
            client->Connect();
            if (!dialect.keepAlive)
            {
                return client;
            }
            return std::make_unique<QNKeepAliveClient>(m_settings, m_logger, std::move(client));
        }
        catch (const Support::ErrorException& e)
        {
            if (&dialect == &last || (client && client->EndsDialectFallback(e)))
            {
                throw;
            }
        }
        catch (...)
        {
            if (&dialect == &last)
            {
                throw;
            }
        }
        // The failed client goes (closing what it opened) before the next one tries.
        client.reset();
        DriverSupport::LogDebugLine(&m_logger, QN_SITE("CreateClient"), "Failed to connect with %s protocol.",
                                    dialect.name);
    }
    return nullptr; // not reached: the last attempt returns or throws
}
} // namespace Orvane::Vazedez
