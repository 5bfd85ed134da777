/*
 * Keeps one process-wide function pointer, null until set, and calls it at each request for a
 * source.
 */
#include "support/logging/RegisteredMessageSource.h"

#include <atomic>

namespace Orvane::Support
{
namespace
{
std::atomic<MessageSourceProvider>& Provider()
{
    static std::atomic<MessageSourceProvider> provider{nullptr};
    return provider;
}
} // namespace

void SetMessageSourceProvider(MessageSourceProvider provider)
{
    Provider().store(provider);
}

std::shared_ptr<DSI::IMessageSource> GetRegisteredMessageSource()
{
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces it.
    const MessageSourceProvider provider = Provider().load();
    return provider != nullptr ? provider() : nullptr;
}
} // namespace Orvane::Support
