/*
 * Chooses between event tracing and a log file anew at each CreateLogger call. The provider
 * identifier therefore has to be set before the loggers that should use it are created: one made
 * earlier stays a file logger.
 */
#include "driver_support/LoggerFactory.h"

#include "driver_support/DSProductHelper.h"
#include "dsi/DSIDriver.h"
#include "support/logging/EtwLogger.h"
#include "support/logging/FileLogger.h"
#include "support/settings/OrvaneSettingReader.h"

namespace Orvane::DriverSupport
{
std::unique_ptr<Support::ILogger> CreateLogger(const Support::orvane_wstring& fileName)
{
    if (IsEtwLogging())
    {
        // The events carry the driver's name as it names its log files.
        Support::EtwLogger::SetEventIdentity(DSProductHelper::GetLogFileNamePrefix().GetAsUTF8());
        return std::make_unique<Support::EtwLogger>();
    }
    return std::make_unique<Support::FileLogger>(DSI::DSIDriver::GetLogFilePrefix() + fileName);
}

bool IsEtwLogging()
{
    return Support::OrvaneSettingReader::GetLogType() == "ETW" &&
           Support::EtwLogger::GetProviderGuid() != nullptr;
}

void SetEtwProviderGuid(const SQLGUID* providerGuid)
{
    Support::EtwLogger::SetProviderGuid(providerGuid);
}

void SetLoggerActivityId(const std::string& activityId, Support::ILogger* logger)
{
    if (IsEtwLogging())
    {
        // The setting alone does not tell what this logger is: it may be a file logger made before
        // the identifier was set. The cast skips such a logger, and a null one too.
        if (auto* etwLogger = dynamic_cast<Support::EtwLogger*>(logger); etwLogger != nullptr)
        {
            etwLogger->SetActivityId(activityId);
        }
    }
}
} // namespace Orvane::DriverSupport
