#include "vazedez/client/QNAvaticaProtobufClient.h"

#include "driver_support/DSLog.h"
#include "orvane/vazedez/requests.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/ParseFromNetwork.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/base/QNFetchBuffer.h"
#include "vazedez/base/QNServerError.h"
#include "vazedez/client/QNAvaticaProtobufExecutionContext.h"
#include "vazedez/client/QNAvaticaProtobufResultSet.h"
#include "vazedez/client/QNAvaticaProtobufRowCountResult.h"
#include "vazedez/client/QNConnectAnswers.h"
#include "vazedez/client/QNConnectionId.h"
#include "vazedez/wire/QNProtobufAnswer.h"
#include "vazedez/wire/QNProtobufColumns.h"
#include "vazedez/wire/QNProtobufParameterValues.h"

#include <limits>

namespace Orvane::Vazedez
{
using Support::ErrorException;
using Support::orvane_wstring;

namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNAvaticaProtobufClient";

constexpr const char* kDialectName = "protobuf";
constexpr const char* kConnectFailedKey = "QNAvaticaProtobufResponseError";
constexpr const char* kPrepareFailedKey = "QNAvaticaPrepareRequestError";
constexpr const char* kExecuteFailedKey = "QNAvaticaExecuteError";
constexpr const char* kMetadataFailedKey = "QNAvaticaMetadataRequestError";
constexpr const char* kFetchFailedKey = "QNAvaticaFetchError";

#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

orvane_wstring Utf8(const std::string& text)
{
    return orvane_wstring::FromUTF8(text);
}

// A restriction in UTF-8; none is the empty text.
std::string Restriction(const QNRestrictions& restrictions, std::uint32_t tag)
{
    const auto found = restrictions.find(tag);
    return found == restrictions.end() || found->second.IsNull() ? std::string() : found->second.GetAsUTF8();
}

// The control of an exchange whose answer carries rows the driver asked for: a frame of a few long
// rows may be larger than other answers (the decode holds the rest to the common bound).
ExchangeControl RowsExchange(ExchangeControl control)
{
    control.maxAnswerBytes = Protobuf::kMaxRowsAnswerBytes;
    return control;
}

// What a failed exchange of the client raises (see Exchange).
ErrorException ProtobufFailure(QNAvaticaClient& client, const ErrorException& transportError,
                               const std::string& answer, const char* failureKey)
{
    return client.FailureOfExchange(transportError, &DecodeErrorAnswer, answer, failureKey);
}
} // namespace

QNAvaticaProtobufClient::QNAvaticaProtobufClient(QNConnectionSettings& settings, Support::ILogger& logger)
    : QNAvaticaClient(settings, logger)
{
}

QNAvaticaProtobufClient::~QNAvaticaProtobufClient()
{
    try
    {
        CloseConnection();
    }
    catch (...)
    {
        DriverSupport::LogDebugLine(&GetLogger(), QN_SITE("~QNAvaticaProtobufClient"),
                                    "Error closing client.");
    }
}

QNAvaticaProtobufExecutionContext&
QNAvaticaProtobufClient::ProtobufContext(QNAvaticaExecutionContext& context) const
{
    auto* own = dynamic_cast<QNAvaticaProtobufExecutionContext*>(&context);
    if (own == nullptr)
    {
        ORVANE_THROW(MakeVazedezError("QNWrongExecutionContext"));
    }
    return *own;
}

void QNAvaticaProtobufClient::SendRequest(const char* data, std::size_t size, std::string& answer,
                                          const ExchangeControl& control)
{
    RESTAction* transport = GetTransport();
    if (transport == nullptr)
    {
        ORVANE_THROW(MakeVazedezError("QNNotConnected", {}, Support::DIAG_CONN_NOT_OPEN));
    }
    SendDeferredCloses(control);
    transport->Post(kAvaticaContentType, kAvaticaAccept, GetRequestPath(), BuildDefaultHttpHeaders(), answer,
                    RequestBody{data, size, 0}, control);
}

std::string QNAvaticaProtobufClient::Exchange(const google::protobuf::MessageLite& request,
                                              google::protobuf::MessageLite& response, const char* failureKey,
                                              const ExchangeControl& control)
{
    std::string answer;
    Send(request, answer, failureKey, control);
    ReadAnswer(answer, MessageTypeName(request), response);
    return answer;
}

void QNAvaticaProtobufClient::Send(const google::protobuf::MessageLite& request, std::string& answer,
                                   const char* failureKey, const ExchangeControl& control)
{
    const std::string body = WrapRequest(request);
    try
    {
        SendRequest(body.data(), body.size(), answer, control);
    }
    catch (const ErrorException& e)
    {
        ORVANE_THROW(ProtobufFailure(*this, e, answer, failureKey));
    }
}

void QNAvaticaProtobufClient::Connect()
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("Connect"));
    CreateTransport();
    m_connectionId = GenerateConnectionId();

    Protobuf::OpenConnectionRequest request;
    request.set_connection_id(m_connectionId);
    const std::string body = WrapRequest(request);
    std::string answer;
    try
    {
        SendRequest(body.data(), body.size(), answer, {});
    }
    catch (const ErrorException& e)
    {
        const std::string described = DescribeAnswerBytes(answer);
        DriverSupport::LogDebugLine(&GetLogger(), QN_SITE("Connect"),
                                    "Failed to connect. Response from server: \n%s", described.c_str());
        const Support::DiagState state = e.GetDiagState();
        if (state == Support::DIAG_INVALID_AUTH_SPEC || state == Support::DIAG_TIMEOUT_EXPIRED ||
            EndsDialectFallback(e))
        {
            // Refused credentials, a TLS failure or the login timeout say nothing about the
            // dialect and end the attempts: report them as they are, not as "no protobuf".
            throw;
        }
        if (std::optional<ErrorException> serverError = DecodeErrorAnswer(answer))
        {
            ORVANE_THROW(FailureToOpen(GetSettings(), *serverError, kDialectName));
        }
        ORVANE_THROW(
            MakeVazedezError(kConnectFailedKey, {orvane_wstring("OpenConnectionRequest"), Utf8(described)}));
    }
    Protobuf::OpenConnectionResponse opened;
    try
    {
        ReadAnswer(answer, "OpenConnectionRequest", opened);
    }
    catch (const ErrorException& e)
    {
        ORVANE_THROW(FailureToOpen(GetSettings(), e, kDialectName));
    }
    RunAfterOpening(
        [this]
        {
            ConnectionSync({});
            GetTableTypes();
        },
        [this] { AbandonConnection(); });
    SetConnected(true);
}

void QNAvaticaProtobufClient::AbandonConnection() noexcept
{
    try
    {
        Protobuf::CloseConnectionRequest request;
        request.set_connection_id(m_connectionId);
        Protobuf::CloseConnectionResponse response;
        Exchange(request, response, nullptr, CloseExchangeControl());
    }
    catch (...)
    {
        DriverSupport::LogDebugLine(&GetLogger(), QN_SITE("Connect"), "Error closing connection.");
    }
}

void QNAvaticaProtobufClient::ConnectionSync(const ExchangeControl& control)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("ConnectionSync"));
    Protobuf::ConnectionSyncRequest request;
    request.set_connection_id(m_connectionId);
    Protobuf::ConnectionProperties* properties = request.mutable_conn_props();
    properties->set_is_dirty(true);
    properties->set_auto_commit(GetSettings().AutoCommit);
    properties->set_has_auto_commit(true);
    properties->set_read_only(false);
    properties->set_has_read_only(true);
    Protobuf::ConnectionSyncResponse response;
    // The same properties again change nothing.
    Exchange(request, response, nullptr, ChangingNothing(control));
}

void QNAvaticaProtobufClient::CloseConnection()
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("CloseConnection"));
    CloseConnectionOnce(
        [this]
        {
            Protobuf::CloseConnectionRequest request;
            request.set_connection_id(m_connectionId);
            Protobuf::CloseConnectionResponse response;
            CloseExchange(request, response, "CloseConnection", "Error closing connection.");
        });
}

void QNAvaticaProtobufClient::CloseStatement(QNAvaticaExecutionContext& context)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("CloseStatement"));
    CloseServerStatement(ProtobufContext(context).GetStatementId(), context.WasAbandoned());
}

void QNAvaticaProtobufClient::SendCloseStatement(std::uint32_t statementId, const ExchangeControl& control)
{
    Protobuf::CloseStatementRequest request;
    request.set_connection_id(m_connectionId);
    request.set_statement_id(statementId);
    Protobuf::CloseStatementResponse response;
    CloseExchange(request, response, "CloseStatement", "Error closing statement.", control);
}

void QNAvaticaProtobufClient::CloseExchange(const google::protobuf::MessageLite& request,
                                            google::protobuf::MessageLite& response, const char* operation,
                                            const char* failureText, const ExchangeControl& control)
{
    const std::string body = WrapRequest(request);
    std::string answer;
    try
    {
        SendRequest(body.data(), body.size(), answer, control);
    }
    catch (const ErrorException& e)
    {
        DriverSupport::LogDebugLine(&GetLogger(), QN_SITE(operation), "%s\n Server response: %s", failureText,
                                    DescribeAnswerBytes(answer).c_str());
        ORVANE_THROW(ProtobufFailure(*this, e, answer, nullptr));
    }
    try
    {
        ReadAnswer(answer, MessageTypeName(request), response);
    }
    catch (const ErrorException&)
    {
        // The server got the request; what it answered changes nothing.
        DriverSupport::LogDebugLine(&GetLogger(), QN_SITE(operation), "%s\n Server response: %s", failureText,
                                    DescribeAnswerBytes(answer).c_str());
    }
}

std::unique_ptr<QNAvaticaExecutionContext> QNAvaticaProtobufClient::CreateExecutionContext()
{
    return std::make_unique<QNAvaticaProtobufExecutionContext>(GetSettings(), GetLogger(), *this);
}

std::unique_ptr<DSI::IResult> QNAvaticaProtobufClient::Prepare(const std::string& sql,
                                                               QNAvaticaExecutionContext& context)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("Prepare"));
    QNAvaticaProtobufExecutionContext& own = ProtobufContext(context);
    Protobuf::PrepareRequest request;
    request.set_connection_id(m_connectionId);
    request.set_sql(sql);
    request.set_max_row_count(std::numeric_limits<std::uint64_t>::max());
    Protobuf::PrepareResponse response;
    const std::string answer = Exchange(request, response, kPrepareFailedKey, own.MakeExchangeControl());
    if (!response.has_statement())
    {
        ORVANE_THROW(MakeVazedezError(kConnectFailedKey,
                                      {orvane_wstring("PrepareRequest"), Utf8(DescribeAnswerBytes(answer))}));
    }
    own.InitializeFromStatementHandle(
        std::unique_ptr<Protobuf::StatementHandle>(response.release_statement()));
    // The prepared statement has no rows until it is executed.
    Protobuf::Frame frame;
    frame.set_done(true);
    return std::make_unique<QNAvaticaProtobufResultSet>(ColumnFrameOf(frame, own), own, *this, GetSettings(),
                                                        GetLogger());
}

std::unique_ptr<DSI::IResult> QNAvaticaProtobufClient::Execute(QNAvaticaExecutionContext& context,
                                                               DSI::IInputParamSetIter* parameterSets)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("Execute"));
    QNAvaticaProtobufExecutionContext& own = ProtobufContext(context);
    Protobuf::ExecuteRequest request;
    Protobuf::StatementHandle* handle = request.mutable_statementhandle();
    handle->set_connection_id(m_connectionId);
    handle->set_id(own.GetStatementId());
    *handle->mutable_signature() = own.GetSignature();
    if (own.HasParameters() && parameterSets != nullptr)
    {
        const QNPushedDataMapHandle pushed = own.GetPushedParameterData();
        BuildParamValuesList(*parameterSets, pushed, request);
    }
    request.set_max_row_count(own.GetRowsPerFrame());
    // Without it the server ignores the values (and keeps those of the execute before).
    request.set_has_parameter_values(true);

    // The answer lands in the memory of answers gone, as a fetch answer does, and its first frame
    // is decoded straight out of it.
    QNFetchBuffer received;
    const ExchangeControl control = RowsExchange(own.MakeExchangeControl());
    Send(request, received.answer, kExecuteFailedKey, control);
    auto frame = std::make_unique<QNColumnFrame>();
    QNExecuteAnswerFacts facts;
    ReadAnswer(received.answer, MessageTypeName(request),
               MessageTypeName(Protobuf::ExecuteResponse::default_instance()),
               [&](std::string_view bytes)
               {
                   const bool read = DecodeExecuteResponse(bytes, ColumnRulesOf(own), *frame, facts, &control.answerDeadline);
                   if (!read && facts.tooLarge)
                   {
                       ORVANE_THROW(AnswerTooLargeError(Protobuf::kMaxAnswerBytes));
                   }
                   return read;
               });
    if (facts.missingStatement)
    {
        ORVANE_THROW(MakeVazedezError("QNStatementNotFound", {orvane_wstring("ExecuteRequest")}));
    }
    if (!facts.hasResult)
    {
        ORVANE_THROW(MakeVazedezError("QNNoExecuteResult"));
    }
    // The answer tells: a statement with rows comes with its first frame, anything else with a
    // count (the statement's first word would misread one that starts with a comment).
    if (!facts.hasFirstFrame)
    {
        return std::make_unique<QNAvaticaProtobufRowCountResult>(facts.updateCount);
    }
    return std::make_unique<QNAvaticaProtobufResultSet>(std::move(frame), own, *this, GetSettings(),
                                                        GetLogger());
}

void QNAvaticaProtobufClient::Fetch(QNAvaticaExecutionContext& context, std::uint64_t offset,
                                    QNFetchBuffer& buffer,
                                    const std::function<bool()>& stopRequested) noexcept
{
    try
    {
        buffer.Clear();
        QNAvaticaProtobufExecutionContext& own = ProtobufContext(context);
        Protobuf::FetchRequest request;
        request.set_connection_id(m_connectionId);
        request.set_statement_id(own.GetStatementId());
        request.set_offset(offset);
        request.set_fetch_max_row_count(own.GetRowsPerFrame());
        const std::string body = WrapRequest(request);
        const ExchangeControl control = own.MakeExchangeControl(stopRequested);
        try
        {
            SendRequest(body.data(), body.size(), buffer.answer, control);
            buffer.deadline = control.answerDeadline;
        }
        catch (const ErrorException& e)
        {
            buffer.SetError(ProtobufFailure(*this, e, buffer.answer, kFetchFailedKey));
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
            buffer.SetError(MakeVazedezError(kFetchFailedKey, {Utf8(DescribeAnswerBytes(buffer.answer))}));
        }
        catch (...)
        {
            // Out of memory for the error too: the reader finds neither answer nor error.
            buffer.answer.clear();
        }
    }
}

std::unique_ptr<DSI::IResult>
QNAvaticaProtobufClient::CatalogResult(const google::protobuf::MessageLite& request)
{
    Protobuf::ResultSetResponse response;
    Exchange(request, response, kMetadataFailedKey, ChangingNothing());
    auto context = std::make_unique<QNAvaticaProtobufExecutionContext>(GetSettings(), GetLogger(), *this);
    std::unique_ptr<Protobuf::Signature> signature(response.release_signature());
    if (!signature)
    {
        signature = std::make_unique<Protobuf::Signature>();
    }
    // A catalog answer that opened a statement of its own has it closed with the result.
    context->InitializeFromSignature(
        std::move(signature),
        response.own_statement() ? std::optional<std::uint32_t>(response.statement_id()) : std::nullopt);
    Protobuf::Frame none;
    none.set_done(true);
    // Decoded before the context moves into the result set.
    std::unique_ptr<QNColumnFrame> frame =
        ColumnFrameOf(response.has_first_frame() ? response.first_frame() : none, *context);
    return std::make_unique<QNAvaticaProtobufResultSet>(std::move(frame), std::move(context), *this,
                                                        GetSettings(), GetLogger());
}

std::unique_ptr<DSI::IResult> QNAvaticaProtobufClient::GetColumnsMetadata(const QNRestrictions& restrictions)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("GetColumnsMetadata"));
    Protobuf::ColumnsRequest request;
    request.set_catalog(Restriction(restrictions, 0));
    request.set_schema_pattern(Restriction(restrictions, 1));
    request.set_table_name_pattern(Restriction(restrictions, 2));
    request.set_column_name_pattern(Restriction(restrictions, 10));
    request.set_connection_id(m_connectionId);
    return CatalogResult(request);
}

std::unique_ptr<DSI::IResult> QNAvaticaProtobufClient::GetSchemasMetadata()
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("GetSchemasMetadata"));
    Protobuf::SchemasRequest request;
    request.set_connection_id(m_connectionId);
    return CatalogResult(request);
}

std::unique_ptr<DSI::IResult> QNAvaticaProtobufClient::GetTablesMetadata(const QNRestrictions& restrictions)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("GetTablesMetadata"));
    Protobuf::TablesRequest request;
    request.set_catalog(Restriction(restrictions, 0));
    request.set_schema_pattern(Restriction(restrictions, 1));
    request.set_table_name_pattern(Restriction(restrictions, 2));
    request.set_connection_id(m_connectionId);
    return CatalogResult(request);
}

std::unique_ptr<DSI::IResult> QNAvaticaProtobufClient::GetTableTypes()
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("GetTableTypes"));
    Protobuf::TableTypesRequest request;
    request.set_connection_id(m_connectionId);
    return CatalogResult(request);
}
} // namespace Orvane::Vazedez
