// Step events of the handle methods: a prefix and a step name sent to the calling thread's
// step-point context, when the host lent it one.
#pragma once

namespace Orvane::ODBC
{
// Sends prefix + stepName; does nothing for a null step name or without a context.
void StepPoint(const char* prefix, const char* stepName);
} // namespace Orvane::ODBC
