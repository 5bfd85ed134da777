// The client of the JSON 1.5 dialect: each request is the body of the POST; the connection
// opens with openConnection, a statement executes with execute (one per parameter set) and its
// server statement is closed with closeStatement.
#pragma once

#include "vazedez/client/QNAvaticaJSONClient.h"

namespace Orvane::Vazedez
{
class QNAvatica15JSONClient : public QNAvaticaJSONClient
{
public:
    QNAvatica15JSONClient(QNConnectionSettings& settings, Support::ILogger& logger);

    void CloseStatement(QNAvaticaExecutionContext& context) override;
    std::unique_ptr<DSI::IResult> Execute(QNAvaticaExecutionContext& context,
                                          DSI::IInputParamSetIter* parameterSets) override;

protected:
    void ConnectInternal() override;
};
} // namespace Orvane::Vazedez
