// Creates the connected client of a connection without asking the server which dialect it
// speaks: the dialect the endpoint last connected in during this process first, then protobuf,
// JSON 1.5 and JSON 1.3, keeping the first client whose connect succeeds. Protobuf and JSON 1.5
// clients run inside the keep-alive client; a JSON 1.3 client runs without a sync thread. Only an
// answer that the server does not speak a dialect moves on to the next; a failure every dialect
// would repeat (a failed link or time limit, refused credentials, a TLS failure) ends the
// attempts at once and is the one reported. A login timeout bounds all the attempts together:
// once it has run out, the failure of the attempt it ended is reported. When every dialect failed
// on an answer no query server gives (an HTTP error without the protocol's error, a page no
// dialect reads), the connect fails with "QNNotAQueryServer" (08001) naming Host, Port and HTTPPath,
// and, where plain HTTP requests went through an HTTP proxy of the environment, that proxy, whose
// own answers they may be ("QNNotAQueryServerThroughProxy"; its 502, "QNProxyBadGateway", asks
// whether the server expects TLS): a 5xx a proxy forwards is the server's, which a proxy's own 5xx
// does not show otherwise. Inside a TLS tunnel, or through a SOCKS proxy, every answer is the server's.
// Once an attempt has failed on an answer, the settings say so (ServerAnsweredConnect): a link
// failure on a later attempt's first request is then not the connect's first, and gets none of
// the hints the transport gives that one.
#pragma once

#include "support/logging/ILogger.h"
#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/base/QNConnectionSettings.h"

#include <memory>

namespace Orvane::Vazedez
{
class QNClientFactory
{
public:
    // Both are the connection's and outlive the factory.
    QNClientFactory(QNConnectionSettings& settings, Support::ILogger& logger);
    ~QNClientFactory();

    // A new, connected client owned by the caller; the last attempt's failure when none
    // connects.
    std::unique_ptr<IQNAvaticaClient> CreateClient();

private:
    QNConnectionSettings& m_settings;
    Support::ILogger& m_logger;
};
} // namespace Orvane::Vazedez
