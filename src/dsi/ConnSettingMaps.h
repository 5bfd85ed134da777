// The settings an application supplies (connection string, DSN) and the settings a connection
// still needs, both keyed by setting name compared case-insensitively.
#pragma once

#include "dsi/ConnectionSettingEntry.h"
#include "support/attributes/Variant.h"
#include "support/text/orvane_wstring.h"

#include <map>
#include <memory>

namespace Orvane::DSI
{
// Full Unicode case folding.
struct CaseInsensitiveWLess
{
    bool operator()(const Support::orvane_wstring& left, const Support::orvane_wstring& right) const noexcept
    {
        return left.Compare(right, false) < 0;
    }
};

using ConnSettingRequestMap = std::map<Support::orvane_wstring, Support::Variant, CaseInsensitiveWLess>;
using ConnSettingResponseMap =
    std::map<Support::orvane_wstring, std::unique_ptr<ConnectionSettingEntry>, CaseInsensitiveWLess>;
} // namespace Orvane::DSI
