/*
 * Makes a new connection for each request and logs the call, adding no state of its own to the
 * base environment.
 */
#include "vazedez/engine/QNEnvironment.h"

#include "driver_support/DSLog.h"
#include "vazedez/engine/QNConnection.h"

namespace Orvane::Vazedez
{
namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNEnvironment";
#define QN_SITE(fn) DS_LOG_SITE(kNamespace, kClass, fn)
} // namespace

QNEnvironment::QNEnvironment(DSI::IDriver* driver) : DSIEnvironment(driver)
{
    DriverSupport::LogEntrance(GetLog(), QN_SITE("QNEnvironment"));
}

QNEnvironment::~QNEnvironment() = default;

std::unique_ptr<DSI::IConnection> QNEnvironment::CreateConnection()
{
    DriverSupport::LogEntrance(GetLog(), QN_SITE("CreateConnection"));
    // The connection gets a plain pointer to this environment, while the caller owns the
    // connection.
    return std::make_unique<QNConnection>(this);
}
} // namespace Orvane::Vazedez
