#include "vazedez/client/QNAvaticaJSONClient.h"

#include "driver_support/DSLog.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/base/QNFetchBuffer.h"
#include "vazedez/base/QNServerError.h"
#include "vazedez/client/QNAvaticaJSONExecutionContext.h"
#include "vazedez/client/QNAvaticaJSONResultSet.h"
#include "vazedez/client/QNConnectAnswers.h"
#include "vazedez/client/QNConnectionId.h"
#include "vazedez/wire/QNJsonAnswer.h"

namespace Orvane::Vazedez
{
using Support::ErrorException;
using Support::orvane_wstring;

namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNAvaticaJSONClient";

constexpr const char* kPrepareFailedKey = "QNAvaticaPrepareRequestError";
constexpr const char* kMetadataFailedKey = "QNAvaticaMetadataRequestError";
constexpr const char* kFetchFailedKey = "QNAvaticaFetchError";

#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

// A restriction in UTF-8; none is the empty text.
std::string Restriction(const QNRestrictions& restrictions, std::uint32_t tag)
{
    const auto found = restrictions.find(tag);
    return found == restrictions.end() || found->second.IsNull() ? std::string() : found->second.GetAsUTF8();
}
} // namespace

QNAvaticaJSONClient::QNAvaticaJSONClient(QNConnectionSettings& settings, Support::ILogger& logger,
                                         RequestPlace place, bool sendsConnectionIdWithMetadata)
    : QNAvaticaClient(settings, logger), m_place(place),
      m_sendsConnectionIdWithMetadata(sendsConnectionIdWithMetadata)
{
}

QNAvaticaJSONClient::~QNAvaticaJSONClient()
{
    try
    {
        CloseConnection();
    }
    catch (...)
    {
        DriverSupport::LogDebugLine(&GetLogger(), QN_SITE("~QNAvaticaJSONClient"), "Error closing client.");
    }
}

QNAvaticaJSONExecutionContext& QNAvaticaJSONClient::JsonContext(QNAvaticaExecutionContext& context) const
{
    auto* own = dynamic_cast<QNAvaticaJSONExecutionContext*>(&context);
    if (own == nullptr)
    {
        ORVANE_THROW(MakeVazedezError("QNWrongExecutionContext"));
    }
    return *own;
}

void QNAvaticaJSONClient::SendRequest(const char* data, std::size_t size, std::string& answer,
                                      const ExchangeControl& control)
{
    RESTAction* transport = GetTransport();
    if (transport == nullptr)
    {
        ORVANE_THROW(MakeVazedezError("QNNotConnected", {}, Support::DIAG_CONN_NOT_OPEN));
    }
    SendDeferredCloses(control);
    if (m_place == RequestPlace::kBody)
    {
        transport->Post(kAvaticaContentType, kAvaticaAccept, GetRequestPath(), BuildDefaultHttpHeaders(),
                        answer, RequestBody{data, size, 0}, control);
        return;
    }
    const std::string_view text(data, size);
    // The writer escapes line breaks; a raw one would end the header line and start another.
    if (text.find_first_of("\r\n") != std::string_view::npos || text.find('\0') != std::string_view::npos)
    {
        ORVANE_THROW(MakeVazedezError("QNRequestNotOneLine"));
    }
    std::vector<std::string> headers = BuildDefaultHttpHeaders();
    headers.push_back("request: " + std::string(text));
    transport->Post(kAvaticaContentType, kAvaticaAccept, GetRequestPath(), headers, answer, RequestBody{},
                    control);
}

void QNAvaticaJSONClient::Send(QNJsonRequest& request, std::string& answer, const char* failureKey,
                               const ExchangeControl& control)
{
    const std::string_view text = request.Finish();
    try
    {
        SendRequest(text.data(), text.size(), answer, control);
    }
    catch (const ErrorException& e)
    {
        ORVANE_THROW(FailureOfExchange(e, &DecodeJsonErrorAnswer, answer, failureKey));
    }
}

void QNAvaticaJSONClient::Exchange(QNJsonRequest& request, std::string& answer, rapidjson::Document& document,
                                   const char* failureKey, const ExchangeControl& control)
{
    Send(request, answer, failureKey, control);
    ParseJsonAnswer(answer, document);
    if (std::optional<ErrorException> error = ErrorOfAnswer(document))
    {
        ORVANE_THROW(*error);
    }
}

std::unique_ptr<DSI::IResult> QNAvaticaJSONClient::ExecuteExchange(QNJsonRequest& request,
                                                                   std::string& answer,
                                                                   rapidjson::Document& document,
                                                                   QNAvaticaJSONExecutionContext& context,
                                                                   bool checkStatementId)
{
    const ExchangeControl control = context.MakeExchangeControl();
    Send(request, answer, "QNAvaticaExecuteError", control);
    return JsonExecuteResult(
        ReadJsonExecuteAnswer(answer, ColumnRulesOf(context),
                              checkStatementId ? std::optional(context.GetStatementId()) : std::nullopt,
                              document, &control.answerDeadline),
        context, *this, GetSettings(), GetLogger());
}

void QNAvaticaJSONClient::CheckedExchange(QNJsonRequest& request, const char* expectedKind,
                                          const ExchangeControl& control)
{
    const std::string_view text = request.Finish();
    std::string answer;
    try
    {
        SendRequest(text.data(), text.size(), answer, control);
    }
    catch (const ErrorException& e)
    {
        DriverSupport::LogDebugLine(&GetLogger(), QN_SITE(expectedKind),
                                    "Failed to connect. Response from server: \n%s",
                                    DescribeAnswerBytes(answer).c_str());
        ORVANE_THROW(FailureOfExchange(e, &DecodeJsonErrorAnswer, answer, nullptr));
    }
    rapidjson::Document document;
    ReadJsonAnswer(answer, expectedKind, document);
}

void QNAvaticaJSONClient::CloseExchange(QNJsonRequest& request, const char* expectedKind,
                                        const char* operation, const char* failureText,
                                        const ExchangeControl& control)
{
    const std::string_view text = request.Finish();
    std::string answer;
    try
    {
        SendRequest(text.data(), text.size(), answer, control);
    }
    catch (const ErrorException& e)
    {
        DriverSupport::LogDebugLine(&GetLogger(), QN_SITE(operation), "%s\n Server response: %s", failureText,
                                    DescribeAnswerBytes(answer).c_str());
        ORVANE_THROW(FailureOfExchange(e, &DecodeJsonErrorAnswer, answer, nullptr));
    }
    rapidjson::Document document;
    try
    {
        ParseJsonAnswer(answer, document);
    }
    catch (const ErrorException& e)
    {
        // The server got the request; what it answered changes nothing.
        const Support::MessageParameters& parameters = e.GetMessageParameters();
        const std::string reason = parameters.empty() ? std::string() : parameters.front().GetAsUTF8();
        DriverSupport::LogDebugLine(&GetLogger(), QN_SITE(operation),
                                    "%s\n JSON parse error: %s\n Server response: %s", failureText,
                                    reason.c_str(), DescribeAnswerBytes(answer).c_str());
        return;
    }
    const std::string kind = OptionalJsonText(document, "response").value_or("");
    if (!SameAnswerKind(kind, expectedKind))
    {
        DriverSupport::LogDebugLine(&GetLogger(), QN_SITE(operation),
                                    "%s\n Avatica response key mismatch. Expected: %s Actual: %s",
                                    failureText, expectedKind, DescribeAnswerBytes(kind).c_str());
    }
}

void QNAvaticaJSONClient::Connect()
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("Connect"));
    CreateTransport();
    m_connectionId = GenerateConnectionId();
    // A JSON 1.5 server opens the connection at openConnection, a JSON 1.3 one when the sync
    // first names it.
    const bool opensAtSync = m_place == RequestPlace::kHeader;
    try
    {
        ConnectInternal();
        if (opensAtSync)
        {
            ConnectionSync({});
        }
    }
    catch (const ErrorException& e)
    {
        ORVANE_THROW(FailureToOpen(GetSettings(), e, opensAtSync ? "JSON 1.3" : "JSON 1.5"));
    }
    RunAfterOpening(
        [this, opensAtSync]
        {
            if (!opensAtSync)
            {
                ConnectionSync({});
            }
            GetTableTypes();
        },
        [this] { AbandonConnection(); });
    SetConnected(true);
}

void QNAvaticaJSONClient::AbandonConnection() noexcept
{
    try
    {
        QNJsonRequest request("closeConnection");
        request.Text("connectionId", m_connectionId);
        std::string answer;
        rapidjson::Document document;
        Exchange(request, answer, document, nullptr, CloseExchangeControl());
    }
    catch (...)
    {
        DriverSupport::LogDebugLine(&GetLogger(), QN_SITE("Connect"), "Error closing connection.");
    }
}

void QNAvaticaJSONClient::ConnectionSync(const ExchangeControl& control)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("ConnectionSync"));
    QNJsonRequest request("connectionSync");
    request.Text("connectionId", m_connectionId);
    QNJsonRequest::Writer& writer = request.Member("connProps");
    writer.StartObject();
    request.Text("connProps", "connPropsImpl");
    request.Bool("autoCommit", GetSettings().AutoCommit);
    request.Bool("readOnly", false);
    request.Null("transactionIsolation");
    request.Null("catalog");
    request.Null("schema");
    request.Bool("dirty", true);
    writer.EndObject();
    // The same properties again change nothing.
    CheckedExchange(request, "connectionSync", ChangingNothing(control));
}

void QNAvaticaJSONClient::CloseConnection()
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("CloseConnection"));
    CloseConnectionOnce(
        [this]
        {
            QNJsonRequest request("closeConnection");
            request.Text("connectionId", m_connectionId);
            CloseExchange(request, "closeConnection", "CloseConnection", "Error closing connection.");
        });
}

void QNAvaticaJSONClient::CloseStatement(QNAvaticaExecutionContext& context)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("CloseStatement"));
    // Called while the context goes, when only its base is left.
    auto* statement = dynamic_cast<QNAvaticaProtobufExecutionContext*>(&context);
    if (statement == nullptr)
    {
        ORVANE_THROW(MakeVazedezError("QNWrongExecutionContext"));
    }
    CloseServerStatement(statement->GetStatementId(), context.WasAbandoned());
}

void QNAvaticaJSONClient::SendCloseStatement(std::uint32_t statementId, const ExchangeControl& control)
{
    QNJsonRequest request("closeStatement");
    request.Text("connectionId", GetConnectionId());
    request.Uint64("statementId", statementId);
    CloseExchange(request, "closeStatement", "CloseStatement", "Error closing statement.", control);
}

std::unique_ptr<QNAvaticaExecutionContext> QNAvaticaJSONClient::CreateExecutionContext()
{
    return std::make_unique<QNAvaticaJSONExecutionContext>(GetSettings(), GetLogger(), *this);
}

std::unique_ptr<DSI::IResult> QNAvaticaJSONClient::Prepare(const std::string& sql,
                                                           QNAvaticaExecutionContext& context)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("Prepare"));
    QNAvaticaJSONExecutionContext& own = JsonContext(context);
    QNJsonRequest request("prepare");
    request.Text("connectionId", m_connectionId);
    request.Text("sql", sql);
    request.Int64("maxRowCount", -1);
    std::string answer;
    rapidjson::Document document;
    Exchange(request, answer, document, kPrepareFailedKey, own.MakeExchangeControl());
    own.InitializeFromResponse(document, answer);
    // The prepared statement has no rows until it is executed.
    return std::make_unique<QNAvaticaJSONResultSet>(LastEmptyFrame(own), own, *this, GetSettings(),
                                                    GetLogger());
}

void QNAvaticaJSONClient::WriteFetchMembers(QNJsonRequest& request,
                                            const QNAvaticaJSONExecutionContext& context,
                                            std::uint64_t offset) const
{
    request.Text("connectionId", m_connectionId);
    request.Uint64("statementId", context.GetStatementId());
    request.Uint64("offset", offset);
    request.Uint64("fetchMaxRowCount", context.GetRowsPerFrame());
}

void QNAvaticaJSONClient::Fetch(QNAvaticaExecutionContext& context, std::uint64_t offset,
                                QNFetchBuffer& buffer, const std::function<bool()>& stopRequested) noexcept
{
    try
    {
        buffer.Clear();
        QNAvaticaJSONExecutionContext& own = JsonContext(context);
        QNJsonRequest request("fetch");
        WriteFetchMembers(request, own, offset);
        const std::string_view text = request.Finish();
        const ExchangeControl control = own.MakeExchangeControl(stopRequested);
        try
        {
            SendRequest(text.data(), text.size(), buffer.answer, control);
            buffer.deadline = control.answerDeadline;
        }
        catch (const ErrorException& e)
        {
            buffer.SetError(
                FailureOfExchange(e, &DecodeJsonErrorAnswer, buffer.answer, kFetchFailedKey));
        }
    }
    catch (const ErrorException& e)
    {
        buffer.SetError(e);
    }
    catch (...)
    {
        try
        {
            buffer.SetError(
                MakeVazedezError(kFetchFailedKey, {orvane_wstring(DescribeAnswerBytes(buffer.answer))}));
        }
        catch (...)
        {
            // Out of memory for the error too: the reader finds neither answer nor error.
            buffer.answer.clear();
        }
    }
}

std::unique_ptr<QNJsonRequest> QNAvaticaJSONClient::CatalogRequest(const char* operation) const
{
    auto request = std::make_unique<QNJsonRequest>(operation);
    if (m_sendsConnectionIdWithMetadata)
    {
        request->Text("connectionId", m_connectionId);
    }
    return request;
}

std::unique_ptr<DSI::IResult> QNAvaticaJSONClient::CatalogResult(QNJsonRequest& request)
{
    std::string answer;
    rapidjson::Document document;
    Exchange(request, answer, document, kMetadataFailedKey, ChangingNothing());
    auto context = std::make_unique<QNAvaticaJSONExecutionContext>(GetSettings(), GetLogger(), *this);
    context->InitializeFromResponse(document, answer);
    std::unique_ptr<QNColumnFrame> frame = ReadJsonFirstFrame(document, *context);
    return std::make_unique<QNAvaticaJSONResultSet>(std::move(frame), std::move(context), *this,
                                                    GetSettings(), GetLogger());
}

std::unique_ptr<DSI::IResult> QNAvaticaJSONClient::GetTablesMetadata(const QNRestrictions& restrictions)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("GetTablesMetadata"));
    std::unique_ptr<QNJsonRequest> request = CatalogRequest("getTables");
    request->Null("catalog");
    request->TextOrNull("schemaPattern", Restriction(restrictions, 1));
    const std::string table = Restriction(restrictions, 2);
    request->Text("tableNamePattern", table.empty() ? "%" : table);
    request->TextOrNull("typeList", Restriction(restrictions, 3));
    return CatalogResult(*request);
}

std::unique_ptr<DSI::IResult> QNAvaticaJSONClient::GetColumnsMetadata(const QNRestrictions& restrictions)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("GetColumnsMetadata"));
    std::unique_ptr<QNJsonRequest> request = CatalogRequest("getColumns");
    request->Null("catalog");
    request->TextOrNull("schemaPattern", Restriction(restrictions, 1));
    request->TextOrNull("tableNamePattern", Restriction(restrictions, 2));
    request->TextOrNull("columnNamePattern", Restriction(restrictions, 10));
    return CatalogResult(*request);
}

std::unique_ptr<DSI::IResult> QNAvaticaJSONClient::GetSchemasMetadata()
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("GetSchemasMetadata"));
    return CatalogResult(*CatalogRequest("getSchemas"));
}

std::unique_ptr<DSI::IResult> QNAvaticaJSONClient::GetTableTypes()
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("GetTableTypes"));
    return CatalogResult(*CatalogRequest("getTableTypes"));
}
} // namespace Orvane::Vazedez
