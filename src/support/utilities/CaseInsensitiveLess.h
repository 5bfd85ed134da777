// Case-insensitive byte order of narrow strings: the key order of the driver-wide settings.
#pragma once

#include <string>
#include <strings.h>

namespace Orvane::Support
{
struct CaseInsensitiveLess
{
    bool operator()(const std::string& left, const std::string& right) const noexcept
    {
        return ::strcasecmp(left.c_str(), right.c_str()) < 0;
    }
};
} // namespace Orvane::Support
