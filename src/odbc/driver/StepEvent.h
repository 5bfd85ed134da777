// Step events of the handle methods: a prefix and a step name sent to the calling thread's
// step-point context, when the host lent it one.
#pragma once

namespace Orvane::ODBC
{
// Sends prefix + stepName without a null check.
void SendStepPoint(const char* prefix, const char* stepName);

// Sends prefix + stepName; does nothing for a null step name (checked inline: most frames have
// none) or without a context.
inline void StepPoint(const char* prefix, const char* stepName)
{
    if (stepName != nullptr)
    {
        SendStepPoint(prefix, stepName);
    }
}
} // namespace Orvane::ODBC
