// The messages read so far for one locale: component id -> message key (exact, case-sensitive)
// -> the finished text and native error code.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <map>

namespace Orvane::DSI
{
struct DSIMessageEntry
{
    Support::orvane_wstring text; // with the vendor, component and native-code prefixes
    std::int32_t nativeErrorCode = -1;
};

using DSIMessageTable = std::map<std::int32_t, std::map<Support::orvane_wstring, DSIMessageEntry>>;
} // namespace Orvane::DSI
