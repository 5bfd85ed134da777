// What the two JSON dialects share: each operation is one JSON request (QNJsonRequest) in one
// HTTP POST, in the body (JSON 1.5) or in a "request: " header line (JSON 1.3), and one checked
// JSON answer. The server's error answers become the server's errors (message, SQLSTATE, native
// code), as in the protobuf dialect; answers are read into the same contexts and result sets.
// The dialects supply how the connection opens and how statements execute; in both a server
// statement is closed with closeStatement once its context goes.
#pragma once

#include "vazedez/client/QNAvaticaClient.h"
#include "vazedez/wire/QNJsonRequest.h"

#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
class QNAvaticaJSONExecutionContext;

class QNAvaticaJSONClient : public QNAvaticaClient
{
public:
    // Closes the server connection; a failure is only logged.
    ~QNAvaticaJSONClient() override;

    // Opens the server connection the dialect's way and reads the table types. An answer that is
    // no JSON answer of the expected kind fails, so that the next dialect can be tried; a failure
    // after the server knows the connection closes it.
    void Connect() override;
    // The request text goes in the body or, for JSON 1.3, in the header line; a text holding a
    // line break is refused before anything is sent.
    void SendRequest(const char* data, std::size_t size, std::string& answer,
                     const ExchangeControl& control) final;

    void CloseConnection() override;
    // Sends closeStatement for the context's statement; nothing once the connection is closed.
    void CloseStatement(QNAvaticaExecutionContext& context) override;
    void ConnectionSync(const ExchangeControl& control) override;
    std::unique_ptr<QNAvaticaExecutionContext> CreateExecutionContext() override;
    void Fetch(QNAvaticaExecutionContext& context, std::uint64_t offset, QNFetchBuffer& buffer,
               const std::function<bool()>& stopRequested) noexcept override;
    std::unique_ptr<DSI::IResult> GetColumnsMetadata(const QNRestrictions& restrictions) override;
    std::unique_ptr<DSI::IResult> GetSchemasMetadata() override;
    std::unique_ptr<DSI::IResult> GetTablesMetadata(const QNRestrictions& restrictions) override;
    std::unique_ptr<DSI::IResult> Prepare(const std::string& sql,
                                          QNAvaticaExecutionContext& context) override;

    // Empty before Connect.
    const std::string& GetConnectionId() const { return m_connectionId; }

protected:
    enum class RequestPlace
    {
        kBody,   // JSON 1.5
        kHeader, // JSON 1.3
    };
    // The catalog requests name the connection only where the dialect has connections of its own.
    QNAvaticaJSONClient(QNConnectionSettings& settings, Support::ILogger& logger, RequestPlace place,
                        bool sendsConnectionIdWithMetadata);

    // What opens the server connection before the connection sync that every dialect sends.
    virtual void ConnectInternal() = 0;

    // Sends the request and parses the answer into document (answer keeps its text). A failed
    // exchange raises the server's error when the body carries one, else failureKey (with the
    // body described) for a failed HTTP status when given, else the transport's error; an error
    // answer raises the server's error.
    void Exchange(QNJsonRequest& request, std::string& answer, rapidjson::Document& document,
                  const char* failureKey, const ExchangeControl& control);
    // An execute request's exchange, failing as Exchange does, and its answer's outcome
    // (ReadJsonExecuteAnswer), the rows of its first frame read as the answer is parsed.
    std::unique_ptr<DSI::IResult> ExecuteExchange(QNJsonRequest& request, std::string& answer,
                                                  rapidjson::Document& document,
                                                  QNAvaticaJSONExecutionContext& context,
                                                  bool checkStatementId);
    // An exchange whose answer must be of the expected kind ("QNAvaticaResponseMismatchError").
    void CheckedExchange(QNJsonRequest& request, const char* expectedKind, const ExchangeControl& control);
    // A close request: a failed exchange is logged and raised, an answer that cannot be read or
    // is of another kind is only logged.
    void CloseExchange(QNJsonRequest& request, const char* expectedKind, const char* operation,
                       const char* failureText, const ExchangeControl& control = CloseExchangeControl());
    // The fetch request of the statement from the row offset, without its end.
    void WriteFetchMembers(QNJsonRequest& request, const QNAvaticaJSONExecutionContext& context,
                           std::uint64_t offset) const;
    QNAvaticaJSONExecutionContext& JsonContext(QNAvaticaExecutionContext& context) const;

private:
    void SendCloseStatement(std::uint32_t statementId, const ExchangeControl& control) override;
    // Sends the request; a failed exchange fails as Exchange says.
    void Send(QNJsonRequest& request, std::string& answer, const char* failureKey,
              const ExchangeControl& control);
    std::unique_ptr<DSI::IResult> CatalogResult(QNJsonRequest& request);
    std::unique_ptr<DSI::IResult> GetTableTypes();
    // Starts a catalog request, naming the connection when the dialect does.
    std::unique_ptr<QNJsonRequest> CatalogRequest(const char* operation) const;
    // After a failed connect: tells the server to drop the connection it knows.
    void AbandonConnection() noexcept;

    std::string m_connectionId;
    RequestPlace m_place;
    bool m_sendsConnectionIdWithMetadata;
};
} // namespace Orvane::Vazedez
