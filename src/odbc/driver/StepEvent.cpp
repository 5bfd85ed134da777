/*
 * Joins a prefix and a step name and passes the text to the calling thread's step-point context,
 * if any.
 */
#include "odbc/driver/StepEvent.h"

#include "support/trace/StepPoint.h"

#include <string>

namespace Orvane::ODBC
{
void SendStepPoint(const char* prefix, const char* stepName)
{
    if (Support::StepPointContext* context = Support::GetCurrentStepPointContext())
    {
        Support::trace_step_point(context, (std::string(prefix) + stepName).c_str());
    }
}
} // namespace Orvane::ODBC
