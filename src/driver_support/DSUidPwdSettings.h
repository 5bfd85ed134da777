// The user/password part of a connection's settings (UTF-8).
#pragma once

#include <string>

namespace Orvane::DriverSupport
{
struct DSUidPwdSettings
{
    std::string UID;
    std::string PWD;
};
} // namespace Orvane::DriverSupport
