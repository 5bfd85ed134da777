// The client of the JSON 1.3 dialect: each request travels in a "request: " header line with an
// empty body. There is no openConnection; a prepared statement runs by a fetch that carries the
// parameter values, a statement with a row count and no parameters by prepareAndExecute, and
// server statements are never closed. Against a server that takes only bare parameter values
// (it answers typed ones with a ClassCastException) one execution is retried with bare values,
// which the connection then keeps.
#pragma once

#include "vazedez/client/QNAvaticaJSONClient.h"

namespace Orvane::Vazedez
{
class QNAvatica13JSONClient : public QNAvaticaJSONClient
{
public:
    QNAvatica13JSONClient(QNConnectionSettings& settings, Support::ILogger& logger);

    // Sends nothing.
    void CloseStatement(QNAvaticaExecutionContext& context) override;
    std::unique_ptr<DSI::IResult> Execute(QNAvaticaExecutionContext& context,
                                          DSI::IInputParamSetIter* parameterSets) override;

protected:
    // Nothing: the connection sync names the connection.
    void ConnectInternal() override {}

private:
    // One execution; answer keeps the server's answer, also of a failure.
    std::unique_ptr<DSI::IResult> ExecuteInternal(QNAvaticaJSONExecutionContext& context, std::string& answer,
                                                  DSI::IInputParamSetIter* parameterSets);
};
} // namespace Orvane::Vazedez
