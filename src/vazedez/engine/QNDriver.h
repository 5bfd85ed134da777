// The one driver object of the Vazedez driver: its own log, the Vazedez and driver-support
// message files, the vendor prefix of every message, and the driver properties that make the
// ODBC layer pass statements through native SQL and read the server's text as UTF-8.
#pragma once

#include "dsi/DSIDriver.h"
#include "vazedez/base/QNProtobufLogRoute.h"

#include <memory>

namespace Orvane::Vazedez
{
inline constexpr char16_t kDefaultDriverVersion[] = u"1.0.8.1011";

class QNDriver : public DSI::DSIDriver
{
public:
    QNDriver();
    ~QNDriver() override;

    std::unique_ptr<DSI::IEnvironment> CreateEnvironment() override;
    // "vazedez_driver.log".
    Support::ILogger* GetDriverLog() override { return m_log.get(); }
    // The name SQLGetTypeInfo gives the type, for parameters by the type they travel as.
    Support::orvane_wstring GetDataSourceTypeName(std::int16_t sqlType, bool isUnsigned) const override;

private:
    std::unique_ptr<Support::ILogger> m_log;
    // libprotobuf's lines go to m_log while the driver exists.
    std::unique_ptr<QNProtobufLogRoute> m_protobufLog;
};

// The driver factory the process-wide start-up calls: records the product information and makes
// the driver; module receives the library's module handle.
std::unique_ptr<DSI::IDriver> CreateDriver(const void*& module);
} // namespace Orvane::Vazedez
