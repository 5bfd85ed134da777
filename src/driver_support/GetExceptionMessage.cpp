/*
 * Looks up an exception's text in the registered driver's message source for a fixed locale;
 * without a driver the caller gets a default-constructed string and must supply its own fallback.
 */
#include "driver_support/GetExceptionMessage.h"

#include "dsi/DriverRegistration.h"
#include "dsi/IDriver.h"
#include "support/exceptions/IMessageSource.h"

namespace Orvane::DriverSupport
{
Support::orvane_wstring GetExceptionMessage(Support::ErrorException& exception)
{
    DSI::IDriver* driver = DSI::GetRegisteredDriver();
    if (driver == nullptr)
    {
        return Support::orvane_wstring();
    }
    const std::shared_ptr<DSI::IMessageSource> source = driver->GetMessageSource();
    return exception.GetMessageText(source.get(), "en-US");
}
} // namespace Orvane::DriverSupport
