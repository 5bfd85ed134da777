// What the protobuf and JSON clients share: the transport they own, the request path, connecting
// and sending as the two steps each dialect supplies, the lookup of catalog result columns by
// metadata tag, and the rule that tells a statement with a row count from one with rows.
#pragma once

#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/transport/RESTAction.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Vazedez
{
class QNAvaticaClient : public IQNAvaticaClient
{
public:
    // Deletes the transport; closing the server connection is the dialect's or the caller's.
    ~QNAvaticaClient() override;

    // Opens the server connection; throws when the server cannot be reached or refuses. Called
    // once, before anything else.
    virtual void Connect() = 0;
    // One HTTP POST of the request bytes; the answer holds the body, also after a failure.
    virtual void SendRequest(const char* data, std::size_t size, std::string& answer, const ExchangeControl& control) = 0;

    std::uint16_t GetColumnsMetadataResultColumnIndex(DSI::IResult& catalogResult, std::uint32_t tag) override;
    void SetConnectionTimeout(std::uint32_t seconds) override;
    // The connect succeeded: later exchanges no longer count against its login timeout.
    void EndLogin();

    // True when the statement text, after leading blanks (tab to carriage return, space),
    // starts with UPSERT, DELETE, DROP, ALTER or CREATE in any letter case; no word boundary is
    // needed and comments are not skipped.
    static bool HasRowCount(const std::string& sqlText);

    // True when the failure of an exchange would be the same in every dialect, so trying the
    // next one only repeats it: the link failed or timed out, the server refused the
    // credentials, or TLS failed. Only an answer that this dialect is not spoken moves on.
    bool EndsDialectFallback(const Support::ErrorException& failure) const;
    // True when the failure says that the answer was none a query server gives in any dialect:
    // an HTTP status without an error of the protocol in its body, or a body no dialect reads.
    static bool IsNoQueryServerAnswer(const Support::ErrorException& failure);
    // The HTTP status of the transport's last answer; 0 when there is none.
    std::int32_t GetLastHttpStatus() const { return m_transport ? m_transport->GetHttpStatus() : 0; }
    // What a failed exchange raises: a timeout as it is; the server's error when the body carried
    // one, else, for a failed HTTP status, failureKey (when given) with the body described, else
    // the transport's own error. When that says the connection is gone (SaysConnectionIsGone),
    // the client counts its connection as lost from then on.
    Support::ErrorException FailureOfExchange(const Support::ErrorException& transportError,
                                              std::optional<Support::ErrorException> serverError,
                                              const std::string& answer, const char* failureKey);
    // The same, the server's error read out of the answer by decodeServerError, but not after a
    // time limit ended the exchange: the part of an answer that came then is not read at all.
    using ServerErrorDecoder = std::optional<Support::ErrorException> (*)(std::string_view answer);
    Support::ErrorException FailureOfExchange(const Support::ErrorException& transportError,
                                              ServerErrorDecoder decodeServerError,
                                              const std::string& answer, const char* failureKey);

protected:
    QNAvaticaClient(QNConnectionSettings& settings, Support::ILogger& logger);

    // A new transport for the settings, replacing the one before.
    void CreateTransport();
    // Null before Connect and after the connection was closed.
    RESTAction* GetTransport() const { return m_transport.get(); }
    void DropTransport() { m_transport.reset(); }
    // Closes the server connection with sendClose, once: the client counts as closed and drops
    // its transport whatever the exchange does, so that neither a retry nor the destructor sends
    // (and waits for) the close again. Nothing when it is not connected, and nothing is sent for
    // a lost connection: the server no longer has it or cannot be reached, and a disconnect (a
    // pool's among them) must not wait on it.
    void CloseConnectionOnce(const std::function<void()>& sendClose);
    // Runs the connect's requests after the one that opened the connection. When one fails,
    // abandon closes that connection on the server, and the server's "no such connection" says
    // that it did not keep the connection it opened ("QNConnectionNotKept"): no lost link.
    void RunAfterOpening(const std::function<void()>& requests, const std::function<void()>& abandon);
    // Whether a statement's close goes to the server: not once the connection is closed (its
    // statements went with it) or lost (for the reason above).
    bool MayCloseStatements() const { return m_transport != nullptr && !IsConnectionLost(); }
    const std::string& GetRequestPath() const { return m_requestPath; }

    // Closes a statement of the connection on the server. The close of a statement abandoned at
    // its time limit or by a cancel waits for the server to finish the request it abandoned, so
    // it is put off instead: it goes out, once, ahead of the connection's next exchange (on
    // whatever thread makes it: the application's, a fetch ahead, the keep-alive thread), and
    // the caller returns at once. Nothing once the connection is closed or lost (MayCloseStatements).
    void CloseServerStatement(std::uint32_t statementId, bool abandoned);
    // Sends the closes put off so far ahead of an exchange with control's limits, each once and
    // within those limits (the close's own when there are none). A close that fails is logged;
    // one that hits the exchange's time limit or cancel raises that, so the exchange itself is
    // not sent, unless the exchange only tidies up. The dialects call it as each request goes out.
    void SendDeferredCloses(const ExchangeControl& control);
    // Forgets the closes not sent yet: the connection's close closes those statements with it.
    void DropDeferredCloses();

private:
    // The dialect's closeStatement exchange with those limits.
    virtual void SendCloseStatement(std::uint32_t statementId, const ExchangeControl& control) = 0;

    std::unique_ptr<RESTAction> m_transport;
    std::string m_requestPath = "/";
    mutable std::mutex m_deferredLock; // guards m_deferredCloses; never held during an exchange
    std::vector<std::uint32_t> m_deferredCloses;
};
} // namespace Orvane::Vazedez
