// The client of the JSON 1.5 dialect: each request is the body of the POST; the connection
// opens with openConnection and a statement executes with execute (one per parameter set).
#pragma once

#include "vazedez/client/QNAvaticaJSONClient.h"

namespace Orvane::Vazedez
{
class QNAvatica15JSONClient : public QNAvaticaJSONClient
{
public:
    QNAvatica15JSONClient(QNConnectionSettings& settings, Support::ILogger& logger);

    std::unique_ptr<DSI::IResult> Execute(QNAvaticaExecutionContext& context,
                                          DSI::IInputParamSetIter* parameterSets) override;

protected:
    void ConnectInternal() override;
};
} // namespace Orvane::Vazedez
