// The source of message texts: looks a message key up for a component in a locale and
// substitutes the parameters. A native error code of -1 says the key was not found.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane::DSI
{
class IMessageSource
{
public:
    virtual ~IMessageSource() = default;

    virtual std::int32_t GetNativeErrorCode(const Support::orvane_wstring& key, std::int32_t componentId) = 0;

    virtual void LoadMessage(const std::string& locale, const Support::orvane_wstring& key,
                             std::int32_t componentId, const std::vector<Support::orvane_wstring>& parameters,
                             Support::orvane_wstring& text, std::int32_t& nativeErrorCode) = 0;

    virtual void LoadMessage(const std::string& locale, const Support::orvane_wstring& key,
                             std::int32_t componentId, const std::vector<Support::orvane_wstring>& parameters,
                             Support::orvane_wstring& text) = 0;

    virtual void LoadMessage(const std::string& locale, const Support::orvane_wstring& key,
                             std::int32_t componentId, Support::orvane_wstring& text,
                             std::int32_t& nativeErrorCode) = 0;

    virtual void LoadMessage(const std::string& locale, const Support::orvane_wstring& key,
                             std::int32_t componentId, Support::orvane_wstring& text) = 0;
};
} // namespace Orvane::DSI
