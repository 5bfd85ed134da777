// How the driver creates its loggers: an event-tracing logger when the settings ask for it and a
// provider identifier is set, a rotating file logger otherwise.
#pragma once

#include "support/logging/ILogger.h"
#include "support/text/orvane_wstring.h"

#include <memory>
#include <sqltypes.h>

namespace Orvane::DriverSupport
{
// A new logger; a file logger's name gets the driver's log-file prefix in front.
std::unique_ptr<Support::ILogger> CreateLogger(const Support::orvane_wstring& fileName);
// LogType is exactly "ETW" and a provider identifier has been set.
bool IsEtwLogging();
// Kept by pointer: the identifier must live as long as the process.
void SetEtwProviderGuid(const SQLGUID* providerGuid);
// Gives an event-tracing logger its activity id; nothing for other loggers.
void SetLoggerActivityId(const std::string& activityId, Support::ILogger* logger);
} // namespace Orvane::DriverSupport
