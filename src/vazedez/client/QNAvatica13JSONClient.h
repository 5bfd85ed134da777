// The client of the JSON 1.3 dialect: each request travels in a "request: " header line with an
// empty body. There is no openConnection; a prepared statement runs by a fetch that carries the
// parameter values and a statement with a row count and no parameters by prepareAndExecute.
// Against a server that takes only bare parameter values (it answers typed ones with a
// ClassCastException) one execution is retried with bare values, which the connection then keeps.
#pragma once

#include "vazedez/client/QNAvaticaJSONClient.h"

namespace Orvane::Vazedez
{
class QNAvatica13JSONClient : public QNAvaticaJSONClient
{
public:
    QNAvatica13JSONClient(QNConnectionSettings& settings, Support::ILogger& logger);

    std::unique_ptr<DSI::IResult> Execute(QNAvaticaExecutionContext& context,
                                          DSI::IInputParamSetIter* parameterSets) override;

protected:
    // Nothing: the connection sync names the connection.
    void ConnectInternal() override {}

private:
    // Closes the statement a prepareAndExecute answer names when it is not the prepared one.
    void CloseOwnStatementOfAnswer(const rapidjson::Document& document, std::uint32_t preparedStatement) noexcept;
    // One execution; answer keeps the server's answer, also of a failure.
    std::unique_ptr<DSI::IResult> ExecuteInternal(QNAvaticaJSONExecutionContext& context, std::string& answer,
                                                  DSI::IInputParamSetIter* parameterSets);
};
} // namespace Orvane::Vazedez
