// How a prepared statement runs with a parameter array: one execute request per parameter set,
// in set order, each set's outcome recorded, each result kept in set order.
#pragma once

namespace Orvane::DSI
{
class DSIResults;
class IInputParamSetIter;
class IParameterSetStatusSet;
} // namespace Orvane::DSI

namespace Orvane::Vazedez
{
class IQNAvaticaClient;
class QNAvaticaExecutionContext;

// A statement without parameters runs once, whatever is bound. With parameters each set the
// iterator moves to is executed and marked succeeded; the set whose execute fails is marked
// failed and its error ends the execution, the results of the sets before it kept.
void ExecuteParameterSets(IQNAvaticaClient& client, QNAvaticaExecutionContext& context,
                          DSI::IInputParamSetIter* parameterSets, DSI::IParameterSetStatusSet* statuses,
                          DSI::DSIResults& results);
} // namespace Orvane::Vazedez
