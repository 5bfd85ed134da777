// A prepared query of a data engine: it describes its parameters, gathers data-at-execution
// pieces, executes with the bound parameter sets and hands out its results. The ODBC statement
// layer drives it on the statement's thread; only CancelExecute may come from another thread.
#pragma once

#include <cstdint>

namespace Orvane::Support
{
class IDiagnosticSink;
}

namespace Orvane::DSI
{
class IInputParamSetIter;
class IOutputParamSetIter;
class IParameterSetStatusSet;
class IParameterSource;
class IParameterSources;
class IResults;

class IQueryExecutor
{
public:
    virtual ~IQueryExecutor() = default;

    // Asks the running (or the next) execution to stop; any thread may call it.
    virtual void CancelExecute() = 0;
    virtual void ClearCancel() = 0;
    // The number of parameter markers of the prepared statement.
    virtual std::uint16_t GetNumParams() = 0;
    // Describes every parameter (numbered from 1) through its source's setters.
    virtual void PopulateParameters(IParameterSources& parameters) = 0;
    // Keeps one SQLPutData piece of a parameter of a set (numbered from 0); a default value is
    // refused with BadDefaultParamException "DefaultParamNotAllowed".
    virtual void PushParamData(std::uint64_t parameterSet, IParameterSource& parameter) = 0;
    // Joins the pieces pushed for each parameter into one value; called once before each Execute.
    virtual void FinalizePushedParamData() = 0;
    // Executes once per parameter set of input (or once when the statement has no parameters),
    // recording each set's outcome in statuses. Failures are thrown.
    virtual void Execute(Support::IDiagnosticSink* warnings, IInputParamSetIter* input, IOutputParamSetIter* output,
                         IParameterSetStatusSet* statuses) = 0;
    // Still owned by the executor.
    virtual IResults* GetResults() = 0;
};

// The output parameters of an execution; no driver of this system has any.
class IOutputParamSetIter
{
public:
    virtual ~IOutputParamSetIter() = default;
};
} // namespace Orvane::DSI
