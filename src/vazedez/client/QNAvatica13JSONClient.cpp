#include "vazedez/client/QNAvatica13JSONClient.h"

#include "driver_support/DSLog.h"
#include "vazedez/client/QNAvaticaJSONExecutionContext.h"
#include "vazedez/client/QNAvaticaJSONResultSet.h"
#include "vazedez/wire/QNJsonParameterValues.h"

namespace Orvane::Vazedez
{
namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNAvatica13JSONClient";

#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)

constexpr const char* kExecuteFailedKey = "QNAvaticaExecuteError";
} // namespace

QNAvatica13JSONClient::QNAvatica13JSONClient(QNConnectionSettings& settings, Support::ILogger& logger)
    : QNAvaticaJSONClient(settings, logger, RequestPlace::kHeader, false)
{
    settings.IsJson13Dialect = true;
    settings.UseUntypedParameterValues = false;
}

void QNAvatica13JSONClient::CloseStatement(QNAvaticaExecutionContext&)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("CloseStatement"));
}

std::unique_ptr<DSI::IResult> QNAvatica13JSONClient::Execute(QNAvaticaExecutionContext& context,
                                                            DSI::IInputParamSetIter* parameterSets)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("Execute"));
    QNAvaticaJSONExecutionContext& own = JsonContext(context);
    std::string answer;
    try
    {
        return ExecuteInternal(own, answer, parameterSets);
    }
    catch (const Support::ErrorException&)
    {
        const bool retry = own.HasParameters() && !GetSettings().UseUntypedParameterValues &&
                           answer.find("ClassCastException") != std::string::npos;
        if (!retry)
        {
            throw;
        }
    }
    DriverSupport::LogDebugLine(&GetLogger(), QN_SITE("Execute"),
                                "The server refused typed parameter values; sending bare values from now on.");
    GetSettings().UseUntypedParameterValues = true;
    answer.clear();
    return ExecuteInternal(own, answer, parameterSets);
}

std::unique_ptr<DSI::IResult> QNAvatica13JSONClient::ExecuteInternal(QNAvaticaJSONExecutionContext& context,
                                                                    std::string& answer,
                                                                    DSI::IInputParamSetIter* parameterSets)
{
    rapidjson::Document document;
    if (HasRowCount(context.GetSql()) && !context.HasParameters())
    {
        QNJsonRequest request("prepareAndExecute");
        request.Text("connectionId", GetConnectionId());
        request.Text("sql", context.GetSql());
        request.Int64("maxRowCount", -1);
        Exchange(request, answer, document, kExecuteFailedKey, context.MakeExchangeControl());
        // The answer names the statement the server made for it.
        return ReadJsonExecuteAnswer(document, context, *this, GetSettings(), GetLogger(), false);
    }
    QNJsonRequest request("fetch");
    WriteFetchMembers(request, context.GetStatementId(), 0);
    const QNPushedDataMapHandle pushed = context.GetPushedParameterData();
    WriteJsonParameterValues(request.Member("parameterValues"), context.HasParameters() ? parameterSets : nullptr,
                             &pushed, GetSettings().UseUntypedParameterValues);
    Exchange(request, answer, document, kExecuteFailedKey, context.MakeExchangeControl());
    return ReadJsonExecuteAnswer(document, context, *this, GetSettings(), GetLogger(), true);
}
} // namespace Orvane::Vazedez
