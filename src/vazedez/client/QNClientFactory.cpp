#include "vazedez/client/QNClientFactory.h"

#include "driver_support/DSCURLUtils.h"
#include "driver_support/DSLog.h"
#include "support/exceptions/ErrorException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/client/QNAvatica13JSONClient.h"
#include "vazedez/client/QNAvatica15JSONClient.h"
#include "vazedez/client/QNAvaticaProtobufClient.h"
#include "vazedez/client/QNConnectAnswers.h"
#include "vazedez/client/QNDialectMemory.h"
#include "vazedez/client/QNKeepAliveClient.h"
#include "vazedez/transport/QNProxyNaming.h"
#include "vazedez/transport/RESTEndpoint.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>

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

// Sets the connect's login deadline in the settings for as long as the attempts run.
class LoginDeadline
{
public:
    explicit LoginDeadline(QNConnectionSettings& settings) : m_settings(settings)
    {
        m_settings.LoginDeadline = settings.LoginTimeout == 0
                                       ? std::chrono::steady_clock::time_point{}
                                       : std::chrono::steady_clock::now() + std::chrono::seconds(settings.LoginTimeout);
    }
    ~LoginDeadline() { m_settings.LoginDeadline = {}; }
    LoginDeadline(const LoginDeadline&) = delete;
    LoginDeadline& operator=(const LoginDeadline&) = delete;

    bool HasPassed() const
    {
        return m_settings.LoginTimeout != 0 && std::chrono::steady_clock::now() >= m_settings.LoginDeadline;
    }

private:
    QNConnectionSettings& m_settings;
};

// Clears the settings' mark of an answered attempt for the connect's first and after its last.
class AnsweredAttemptMark
{
public:
    explicit AnsweredAttemptMark(QNConnectionSettings& settings) : m_settings(settings)
    {
        m_settings.ServerAnsweredConnect = false;
    }
    ~AnsweredAttemptMark() { m_settings.ServerAnsweredConnect = false; }
    AnsweredAttemptMark(const AnsweredAttemptMark&) = delete;
    AnsweredAttemptMark& operator=(const AnsweredAttemptMark&) = delete;

private:
    QNConnectionSettings& m_settings;
};

constexpr Dialect kDialects[] = {
    {"Calcite 1.5 Avatica Protocol Buffer", &Create<QNAvaticaProtobufClient>, true},
    {"Calcite 1.5 Avatica JSON", &Create<QNAvatica15JSONClient>, true},
    {"Calcite 1.3 Avatica JSON", &Create<QNAvatica13JSONClient>, false},
};

// No dialect connected, and no answer was one a query server gives: the settings name another
// program (or another path of it), or the HTTP proxy of the environment that forwarded the plain
// HTTP requests answered them itself; its 502 says that the server's answer was none it could
// read. Inside a TLS tunnel, or through a SOCKS proxy, every answer is the server's.
Support::ErrorException NoQueryServerError(const QNConnectionSettings& settings, const std::string& endpoint,
                                           std::int32_t httpStatus)
{
    using Support::orvane_wstring;
    constexpr std::int32_t kBadGateway = 502;
    Support::MessageParameters parameters{orvane_wstring::FromUTF8(settings.Host),
                                          orvane_wstring::FromUTF8(settings.Port),
                                          orvane_wstring::FromUTF8(settings.HTTPPath),
                                          Support::NumberConverter::ConvertInt64ToWString(httpStatus)};
    const std::optional<DriverSupport::CurlProxy> proxy =
        DriverSupport::CurlProxiesRequest(settings.SSL, HostOfUrl(endpoint));
    if (!proxy || proxy->address.empty() || !proxy->MayAnswerItself(settings.SSL))
    {
        return MakeVazedezError("QNNotAQueryServer", parameters, Support::DIAG_UNABLE_TO_CONNECT);
    }
    AppendProxyNaming(parameters, *proxy);
    return MakeVazedezError(httpStatus == kBadGateway ? "QNProxyBadGateway" : "QNNotAQueryServerThroughProxy",
                            parameters, Support::DIAG_UNABLE_TO_CONNECT);
}

using AttemptOrder = std::array<std::size_t, std::size(kDialects)>;

// The dialect the endpoint last connected in first, then the others in their fixed order.
AttemptOrder OrderOfAttempts(std::optional<std::size_t> remembered)
{
    AttemptOrder order{};
    std::size_t next = 0;
    if (remembered && *remembered < order.size())
    {
        order[next++] = *remembered;
    }
    for (std::size_t dialect = 0; dialect < order.size(); ++dialect)
    {
        if (!remembered || dialect != *remembered)
        {
            order[next++] = dialect;
        }
    }
    return order;
}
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
    const std::string endpoint = BuildBaseEndpoint(m_settings);
    const AttemptOrder order = OrderOfAttempts(RecallDialect(endpoint));
    const LoginDeadline deadline(m_settings);
    const AnsweredAttemptMark answered(m_settings);
    // While every attempt failed on an answer no query server gives, the settings may name
    // another program altogether.
    bool onlyForeignAnswers = true;
    for (const std::size_t index : order)
    {
        const Dialect& dialect = kDialects[index];
        const bool last = index == order.back();
        DriverSupport::LogDebugLine(&m_logger, QN_SITE("CreateClient"), "Attempting to connect with %s protocol...",
                                    dialect.name);
        std::unique_ptr<QNAvaticaClient> client = dialect.create(m_settings, m_logger);
        try
        {
            client->Connect();
            client->EndLogin();
            RememberDialect(endpoint, index);
            if (!dialect.keepAlive)
            {
                return client;
            }
            return std::make_unique<QNKeepAliveClient>(m_settings, m_logger, std::move(client));
        }
        catch (const Support::ErrorException& e)
        {
            const bool foreign = QNAvaticaClient::IsNoQueryServerAnswer(e);
            onlyForeignAnswers = onlyForeignAnswers && foreign;
            if (last && onlyForeignAnswers)
            {
                ORVANE_THROW(NoQueryServerError(m_settings, endpoint, client->GetLastHttpStatus()));
            }
            // Only an answer that says the server does not speak this dialect lets the next one
            // try: any other failure, the server's refusal of the connection among them, would
            // meet the same server in every dialect.
            if (last || deadline.HasPassed() || !(foreign || SaysDialectNotSpoken(e)))
            {
                throw;
            }
        }
        catch (...)
        {
            if (last || deadline.HasPassed())
            {
                throw;
            }
        }
        // Only a failure the server answered lets the next dialect try: that attempt's first
        // request is not the connect's first.
        m_settings.ServerAnsweredConnect = true;
        // The failed client goes (closing what it opened) before the next one tries.
        client.reset();
        DriverSupport::LogDebugLine(&m_logger, QN_SITE("CreateClient"), "Failed to connect with %s protocol.",
                                    dialect.name);
    }
    return nullptr; // not reached: the last attempt returns or throws
}
} // namespace Orvane::Vazedez
