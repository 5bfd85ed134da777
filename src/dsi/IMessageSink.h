// The receiver of the messages a message-file parser reads.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>

namespace Orvane::DSI
{
class IMessageSink
{
public:
    virtual ~IMessageSink() = default;
    // Takes the text; true when this is the message the sink waited for and parsing is to stop.
    virtual bool AddMessage(std::int32_t componentId, const Support::orvane_wstring& key, Support::orvane_wstring text,
                            std::int32_t nativeErrorCode) = 0;
};
} // namespace Orvane::DSI
