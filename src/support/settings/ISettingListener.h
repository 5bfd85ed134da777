// Told when a driver-wide setting it registered for changes value.
#pragma once

#include <string>

namespace Orvane::Support
{
class ISettingListener
{
public:
    virtual ~ISettingListener() = default;
    virtual void SettingChanged(const std::string& name, const std::string& oldValue,
                                const std::string& newValue) = 0;
};
} // namespace Orvane::Support
