#include "vazedez/client/QNAvatica15JSONClient.h"

#include "driver_support/DSLog.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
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
    settings.IsJson13Dialect = false;
    settings.UseUntypedParameterValues = false;
}

void QNAvatica15JSONClient::ConnectInternal()
{
    QNJsonRequest request("openConnection");
    request.Text("connectionId", GetConnectionId());
    QNJsonRequest::Writer& info = request.Member("info");
    info.StartObject();
    info.EndObject();
    CheckedExchange(request, "openConnection", {});
}

void QNAvatica15JSONClient::CloseStatement(QNAvaticaExecutionContext& context)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("CloseStatement"));
    if (GetTransport() == nullptr)
    {
        // The connection is closed, and the server's statements with it.
        return;
    }
    // Called while the context goes, when only its base is left.
    auto* statement = dynamic_cast<QNAvaticaProtobufExecutionContext*>(&context);
    if (statement == nullptr)
    {
        ORVANE_THROW(MakeVazedezError("QNWrongExecutionContext"));
    }
    QNJsonRequest request("closeStatement");
    request.Text("connectionId", GetConnectionId());
    request.Uint64("statementId", statement->GetStatementId());
    CloseExchange(request, "closeStatement", "CloseStatement", "Error closing statement.");
}

std::unique_ptr<DSI::IResult> QNAvatica15JSONClient::Execute(QNAvaticaExecutionContext& context,
                                                            DSI::IInputParamSetIter* parameterSets)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("Execute"));
    QNAvaticaJSONExecutionContext& own = JsonContext(context);
    QNJsonRequest request("execute");
    QNJsonRequest::Writer& handle = request.Member("statementHandle");
    handle.StartObject();
    request.Text("connectionId", GetConnectionId());
    request.Uint64("id", own.GetStatementId());
    // The server takes the signature of its prepare answer; an empty one stands for it.
    request.Member("signature").StartObject();
    handle.EndObject();
    handle.EndObject();
    const QNPushedDataMapHandle pushed = own.GetPushedParameterData();
    WriteJsonParameterValues(request.Member("parameterValues"), own.HasParameters() ? parameterSets : nullptr, &pushed,
                             false);
    request.Uint64("maxRowCount", GetSettings().RowsFetchPerBlock);
    std::string answer;
    rapidjson::Document document;
    Exchange(request, answer, document, "QNAvaticaExecuteError", own.MakeExchangeControl());
    return ReadJsonExecuteAnswer(document, own, *this, GetSettings(), GetLogger(), true);
}
} // namespace Orvane::Vazedez
