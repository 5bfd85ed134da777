// The message source of the registered driver, for the loggers and the exception-message helper.
// The data store interface installs the provider when it registers its driver.
#pragma once

#include <memory>

namespace Orvane::DSI
{
class IMessageSource;
}

namespace Orvane::Support
{
// Gives the registered driver's message source, or null when no driver is registered.
using MessageSourceProvider = std::shared_ptr<DSI::IMessageSource> (*)();

void SetMessageSourceProvider(MessageSourceProvider provider);
std::shared_ptr<DSI::IMessageSource> GetRegisteredMessageSource();
} // namespace Orvane::Support
