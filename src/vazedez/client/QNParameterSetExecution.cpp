#include "vazedez/client/QNParameterSetExecution.h"

#include "dsi/parameters/IInputParamSetIter.h"
#include "dsi/parameters/IParameterSetStatusSet.h"
#include "dsi/results/DSIResults.h"
#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/client/QNAvaticaExecutionContext.h"

namespace Orvane::Vazedez
{
void ExecuteParameterSets(IQNAvaticaClient& client, QNAvaticaExecutionContext& context,
                          DSI::IInputParamSetIter* parameterSets, DSI::IParameterSetStatusSet* statuses,
                          DSI::DSIResults& results)
{
    if (!context.HasParameters() || parameterSets == nullptr)
    {
        results.AddResult(client.Execute(context, nullptr));
        return;
    }
    while (parameterSets->MoveToNextSet())
    {
        const std::uint64_t set = parameterSets->GetCurrentSetNumber();
        try
        {
            results.AddResult(client.Execute(context, parameterSets));
        }
        catch (...)
        {
            if (statuses != nullptr)
            {
                statuses->SetStatus(set, DSI::kParameterSetFailed);
            }
            throw;
        }
        if (statuses != nullptr)
        {
            statuses->SetStatus(set, DSI::kParameterSetSucceeded);
        }
    }
}
} // namespace Orvane::Vazedez
