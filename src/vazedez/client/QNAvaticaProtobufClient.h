// The client of the protobuf dialect: each operation is one request message of the Avatica
// schema in its envelope, one HTTP POST, and one checked answer of the expected type. The
// server's ErrorResponse becomes the server's error (message, SQLSTATE, native code); a lost
// connection is 08S01.
#pragma once

#include "vazedez/client/QNAvaticaClient.h"

#include <google/protobuf/message_lite.h>
#include <memory>
#include <string>

namespace Orvane::Vazedez
{
class QNAvaticaProtobufExecutionContext;

class QNAvaticaProtobufClient : public QNAvaticaClient
{
public:
    QNAvaticaProtobufClient(QNConnectionSettings& settings, Support::ILogger& logger);
    // Closes the server connection; a failure is only logged.
    ~QNAvaticaProtobufClient() override;

    // Opens the server connection, sends the connection properties and reads the table types.
    // An answer that is no protobuf answer fails ("QNAvaticaProtobufResponseError"), so that the
    // next dialect can be tried; a failure after the server opened the connection closes it.
    void Connect() override;
    void SendRequest(const char* data, std::size_t size, std::string& answer, const ExchangeControl& control) override;

    void CloseConnection() override;
    void CloseStatement(QNAvaticaExecutionContext& context) override;
    void ConnectionSync(const ExchangeControl& control) override;
    std::unique_ptr<QNAvaticaExecutionContext> CreateExecutionContext() override;
    std::unique_ptr<DSI::IResult> Execute(QNAvaticaExecutionContext& context,
                                          DSI::IInputParamSetIter* parameterSets) override;
    void Fetch(QNAvaticaExecutionContext& context, std::uint64_t offset, QNFetchBuffer& buffer,
               const std::function<bool()>& stopRequested) noexcept override;
    std::unique_ptr<DSI::IResult> GetColumnsMetadata(const QNRestrictions& restrictions) override;
    std::unique_ptr<DSI::IResult> GetSchemasMetadata() override;
    std::unique_ptr<DSI::IResult> GetTablesMetadata(const QNRestrictions& restrictions) override;
    std::unique_ptr<DSI::IResult> Prepare(const std::string& sql, QNAvaticaExecutionContext& context) override;

    // Empty before Connect.
    const std::string& GetConnectionId() const { return m_connectionId; }

private:
    // Sends the request and reads the answer into response; returns the answer's bytes. A
    // failed exchange raises the server's error when the body carries one, else failureKey (with
    // the body described) for a failed HTTP status when given, else the transport's error.
    std::string Exchange(const google::protobuf::MessageLite& request,
                         google::protobuf::MessageLite& response, const char* failureKey,
                         const ExchangeControl& control);
    // The sending half of Exchange: the answer's bytes into answer, a failed exchange raised alike.
    void Send(const google::protobuf::MessageLite& request, std::string& answer, const char* failureKey,
              const ExchangeControl& control);
    // A close request: a failed exchange is logged and raised, an answer that cannot be read is
    // only logged.
    void CloseExchange(const google::protobuf::MessageLite& request, google::protobuf::MessageLite& response,
                       const char* operation, const char* failureText,
                       const ExchangeControl& control = CloseExchangeControl());
    void SendCloseStatement(std::uint32_t statementId, const ExchangeControl& control) override;
    std::unique_ptr<DSI::IResult> GetTableTypes();
    std::unique_ptr<DSI::IResult> CatalogResult(const google::protobuf::MessageLite& request);
    // After a failed connect: tells the server to drop the connection it opened.
    void AbandonConnection() noexcept;
    QNAvaticaProtobufExecutionContext& ProtobufContext(QNAvaticaExecutionContext& context) const;

    std::string m_connectionId;
};
} // namespace Orvane::Vazedez
