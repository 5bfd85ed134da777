// Connection strings: parsing an application's string into key/value pairs, and writing pairs back
// as the output connection string and as the request text of SQLBrowseConnect.
#pragma once

#include "dsi/ConnSettingMaps.h"

#include <vector>

namespace Orvane::ODBC
{
// Upper-cased keys, ordered without regard to case, to wide-text values.
using ConnectionSettingMap = DSI::ConnSettingRequestMap;

// One setting a browse request asks for.
struct BrowseEntry
{
    Support::orvane_wstring m_key;
    Support::orvane_wstring m_label;
    std::vector<Support::Variant> m_values;
    bool m_required = false;
};

class ConnectionSettingParser
{
public:
    // Adds the pairs of the string to both maps: the parsed map gets the values without their
    // braces, the raw map the values as written. The first occurrence of a key wins, also against
    // keys the maps held before. Returns whether DRIVER came before DSN. A null string or a syntax
    // error throws "InvalidConnStr" (HY000), keeping the pairs read before it.
    static bool ParseConnectionString(const Support::orvane_wstring& input, ConnectionSettingMap& parsed,
                                      ConnectionSettingMap& raw);

    // Every pair as KEY=value; in key order, DRIVER (when driverFirst) or DSN leading.
    static Support::orvane_wstring BuildConnectionString(const ConnectionSettingMap& raw, bool driverFirst);

    // "*" for optional entries, the key, ":label", "=" and the value or "{v1,v2}", then ";".
    static Support::orvane_wstring BuildBrowseResultString(const std::vector<BrowseEntry>& entries);

    // The value braced (and every "}" doubled) when it holds a reserved character.
    static Support::orvane_wstring EscapeValue(const Support::orvane_wstring& value);

    // ! ( ) * , ; = ? [ ] { } @
    static bool IsReservedCharacter(unsigned char byte) noexcept;
};
} // namespace Orvane::ODBC
