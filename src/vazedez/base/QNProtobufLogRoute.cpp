#include "vazedez/base/QNProtobufLogRoute.h"

#include "driver_support/DSLog.h"

#include <atomic>
#include <string>

namespace Orvane::Vazedez
{
namespace
{
std::atomic<Support::ILogger*> g_logger{nullptr};

void ToDriverLog(google::protobuf::LogLevel level, const char* file, int line, const std::string& message)
{
    Support::ILogger* logger = g_logger.load(std::memory_order_acquire);
    const DriverSupport::LogSite site{"Orvane::Vazedez", "libprotobuf", "Log", file, line};
    switch (level)
    {
    case google::protobuf::LOGLEVEL_INFO:
        DriverSupport::LogInfoLine(logger, site, "%s", message.c_str());
        break;
    case google::protobuf::LOGLEVEL_WARNING:
        DriverSupport::LogWarningLine(logger, site, "%s", message.c_str());
        break;
    default:
        DriverSupport::LogErrorLine(logger, site, "%s", message.c_str());
        break;
    }
}
} // namespace

QNProtobufLogRoute::QNProtobufLogRoute(Support::ILogger* logger)
{
    g_logger.store(logger, std::memory_order_release);
    m_previous = google::protobuf::SetLogHandler(&ToDriverLog);
}

QNProtobufLogRoute::~QNProtobufLogRoute()
{
    google::protobuf::SetLogHandler(m_previous);
    g_logger.store(nullptr, std::memory_order_release);
}
} // namespace Orvane::Vazedez
