/*
 * Speaks the JSON 1.5 dialect: it builds the openConnection and execute requests and leaves
 * sending and answer checking to the base client. Execute refers to the statement by connection id
 * and statement id, so the context must have been prepared first.
 */
#include "vazedez/client/QNAvatica15JSONClient.h"

#include "driver_support/DSLog.h"
#include "vazedez/client/QNAvaticaJSONExecutionContext.h"
#include "vazedez/client/QNAvaticaJSONResultSet.h"
#include "vazedez/wire/QNJsonParameterValues.h"

namespace Orvane::Vazedez
{
namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNAvatica15JSONClient";

#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)
} // namespace

QNAvatica15JSONClient::QNAvatica15JSONClient(QNConnectionSettings& settings, Support::ILogger& logger)
    : QNAvaticaJSONClient(settings, logger, RequestPlace::kBody, true)
{
    // Both flags are written although they are false, because the settings outlive the client and
    // may hold what a 1.3 client set.
    settings.IsJson13Dialect = false;
    settings.UseUntypedParameterValues = false;
}

void QNAvatica15JSONClient::ConnectInternal()
{
    QNJsonRequest request("openConnection");
    request.Text("connectionId", GetConnectionId());
    // The info member is sent as an empty object.
    QNJsonRequest::Writer& info = request.Member("info");
    info.StartObject();
    info.EndObject();
    CheckedExchange(request, "openConnection", {});
}

std::unique_ptr<DSI::IResult> QNAvatica15JSONClient::Execute(QNAvaticaExecutionContext& context,
                                                             DSI::IInputParamSetIter* parameterSets)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("Execute"));
    QNAvaticaJSONExecutionContext& own = JsonContext(context);
    QNJsonRequest request("execute");
    QNJsonRequest::Writer& handle = request.Member("statementHandle");
    // Everything written up to the second EndObject lands inside statementHandle: the first
    // EndObject closes the signature, the second the handle itself.
    handle.StartObject();
    request.Text("connectionId", GetConnectionId());
    request.Uint64("id", own.GetStatementId());
    // The server takes the signature of its prepare answer; an empty one stands for it.
    request.Member("signature").StartObject();
    handle.EndObject();
    handle.EndObject();
    const QNPushedDataMapHandle pushed = own.GetPushedParameterData();
    // The last argument is fixed to false, so values go out typed; this dialect has no retry with
    // bare ones.
    WriteJsonParameterValues(request.Member("parameterValues"), own.HasParameters() ? parameterSets : nullptr,
                             &pushed, false);
    request.Uint64("maxRowCount", own.GetRowsPerFrame());
    std::string answer;
    rapidjson::Document document;
    return ExecuteExchange(request, answer, document, own, true);
}
} // namespace Orvane::Vazedez
