/*
 * Runs statements in the JSON 1.3 dialect and adapts to servers that refuse typed parameter
 * values. Execute calls ExecuteInternal, which picks the request by statement kind and leaves the
 * raw answer in a string, so that Execute can still inspect it after an exception. The choice
 * between typed and bare values lives in the shared connection settings, so one refusal changes
 * later executions too.
 */
#include "vazedez/client/QNAvatica13JSONClient.h"

#include "driver_support/DSLog.h"
#include "vazedez/client/QNAvaticaJSONExecutionContext.h"
#include "vazedez/client/QNAvaticaJSONResultSet.h"
#include "vazedez/wire/QNJsonParameterValues.h"
#include "vazedez/wire/QNJsonValues.h"

#include <limits>

namespace Orvane::Vazedez
{
namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNAvatica13JSONClient";

#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)
} // namespace

QNAvatica13JSONClient::QNAvatica13JSONClient(QNConnectionSettings& settings, Support::ILogger& logger)
    : QNAvaticaJSONClient(settings, logger, RequestPlace::kHeader, false)
{
    // Each new client starts with typed values; Execute switches to bare ones after a refusal.
    settings.IsJson13Dialect = true;
    settings.UseUntypedParameterValues = false;
}

std::unique_ptr<DSI::IResult> QNAvatica13JSONClient::Execute(QNAvaticaExecutionContext& context,
                                                             DSI::IInputParamSetIter* parameterSets)
{
    DriverSupport::LogEntrance(&GetLogger(), QN_SITE("Execute"));
    QNAvaticaJSONExecutionContext& own = JsonContext(context);
    // Declared outside the try block so that the handler can search the answer of the failed
    // attempt.
    std::string answer;
    try
    {
        return ExecuteInternal(own, answer, parameterSets);
    }
    catch (const Support::ErrorException&)
    {
        // A retry makes sense only if typed values were really sent: the statement has parameters
        // and the bare form is not yet in use. Any other failure goes to the caller unchanged.
        const bool retry = own.HasParameters() && !GetSettings().UseUntypedParameterValues &&
                           answer.find("ClassCastException") != std::string::npos;
        if (!retry)
        {
            throw;
        }
    }
    DriverSupport::LogDebugLine(
        &GetLogger(), QN_SITE("Execute"),
        "The server refused typed parameter values; sending bare values from now on.");
    // Must be set before the second attempt, because ExecuteInternal reads it when it writes the
    // values. That attempt runs outside the try block, so its failure is thrown and there is no
    // third one.
    GetSettings().UseUntypedParameterValues = true;
    answer.clear();
    return ExecuteInternal(own, answer, parameterSets);
}

void QNAvatica13JSONClient::CloseOwnStatementOfAnswer(const rapidjson::Document& document,
                                                      std::uint32_t preparedStatement) noexcept
{
    // Only a count came of that statement: nothing reads it again, and it would stay open.
    const QNJsonValue* results = FindJsonMember(document, "results");
    if (results == nullptr || !results->IsArray() || results->Size() != 1)
    {
        return;
    }
    const std::optional<std::int64_t> id = OptionalJsonInt64((*results)[0], "statementId");
    // The range is checked before the cast: an id of 4294967296 would otherwise be cut to 0 and
    // name another statement. The prepared statement's own id is skipped because the context still
    // uses it.
    if (!id || *id < 0 || *id > std::numeric_limits<std::uint32_t>::max() ||
        static_cast<std::uint32_t>(*id) == preparedStatement)
    {
        return;
    }
    // The execution itself has succeeded by now, so a failed close is logged and does not turn it
    // into an error.
    try
    {
        CloseServerStatement(static_cast<std::uint32_t>(*id), false);
    }
    catch (...)
    {
        DriverSupport::LogDebugLine(&GetLogger(), QN_SITE("ExecuteInternal"), "Error closing statement.");
    }
}

std::unique_ptr<DSI::IResult> QNAvatica13JSONClient::ExecuteInternal(QNAvaticaJSONExecutionContext& context,
                                                                     std::string& answer,
                                                                     DSI::IInputParamSetIter* parameterSets)
{
    rapidjson::Document document;
    // "DELETE FROM T" takes this branch; "DELETE FROM T WHERE A = ?" and a SELECT go on to the
    // fetch below.
    if (HasRowCount(context.GetSql()) && !context.HasParameters())
    {
        QNJsonRequest request("prepareAndExecute");
        request.Text("connectionId", GetConnectionId());
        request.Text("sql", context.GetSql());
        request.Int64("maxRowCount", -1);
        // The answer names the statement the server made for it.
        std::unique_ptr<DSI::IResult> result = ExecuteExchange(request, answer, document, context, false);
        // A result set may still read from its statement, so only a row count lets it be closed
        // here.
        if (result->GetResultKind() == DSI::kResultRowCount)
        {
            CloseOwnStatementOfAnswer(document, context.GetStatementId());
        }
        return result;
    }
    QNJsonRequest request("fetch");
    WriteFetchMembers(request, context, 0);
    // Held in a local because its address is passed to the writer on the next step.
    const QNPushedDataMapHandle pushed = context.GetPushedParameterData();
    WriteJsonParameterValues(request.Member("parameterValues"),
                             context.HasParameters() ? parameterSets : nullptr, &pushed,
                             GetSettings().UseUntypedParameterValues);
    return ExecuteExchange(request, answer, document, context, true);
}
} // namespace Orvane::Vazedez
