// One fuzz input: the bytes as a connection string. Parsing either succeeds or throws an
// ErrorException; what parses must survive a round trip: the output connection string built from
// the raw values parses to the same pairs and the same DRIVER-first answer, and every value,
// escaped, parses back to itself (an unbraced one without its leading white space).
#pragma once

#include "odbc/settings/ConnectionSettingParser.h"
#include "support/exceptions/ErrorException.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvane::ODBC::Fuzzing
{
inline std::string DescribePairs(const ConnectionSettingMap& map)
{
    std::string out;
    for (const auto& [key, value] : map)
    {
        out += "[" + key.GetAsUTF8() + "]=[" + value.GetStringValue() + "] ";
    }
    return out;
}

inline bool SamePairs(const ConnectionSettingMap& a, const ConnectionSettingMap& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
    {
        if (i->first != j->first || i->second.GetWStringValue() != j->second.GetWStringValue())
        {
            return false;
        }
    }
    return true;
}

inline bool IsWhiteSpaceByte(char byte)
{
    return byte == ' ' || (byte >= 9 && byte <= 13);
}

// Empty when the input behaved; otherwise what went wrong.
inline std::string FuzzConnectionStringOnce(const std::uint8_t* data, std::size_t size)
{
    using Support::orvane_wstring;
    const orvane_wstring input = orvane_wstring::FromUTF8(std::string(reinterpret_cast<const char*>(data), size));
    ConnectionSettingMap parsed;
    ConnectionSettingMap raw;
    bool driverFirst = false;
    try
    {
        driverFirst = ConnectionSettingParser::ParseConnectionString(input, parsed, raw);
    }
    catch (const Support::ErrorException&)
    {
        return {};
    }
    const orvane_wstring rebuilt = ConnectionSettingParser::BuildConnectionString(raw, driverFirst);
    ConnectionSettingMap parsedAgain;
    ConnectionSettingMap rawAgain;
    try
    {
        if (ConnectionSettingParser::ParseConnectionString(rebuilt, parsedAgain, rawAgain) != driverFirst)
        {
            return "the rebuilt string changed DRIVER-first: " + rebuilt.GetAsUTF8();
        }
    }
    catch (const Support::ErrorException&)
    {
        return "the rebuilt string does not parse: " + rebuilt.GetAsUTF8();
    }
    if (!SamePairs(parsed, parsedAgain))
    {
        return "the rebuilt string parses differently: " + DescribePairs(parsed) + "| " + DescribePairs(parsedAgain);
    }
    for (const auto& [key, value] : parsed)
    {
        const orvane_wstring escaped = ConnectionSettingParser::EscapeValue(value.GetWStringValue());
        ConnectionSettingMap one;
        ConnectionSettingMap oneRaw;
        try
        {
            ConnectionSettingParser::ParseConnectionString(orvane_wstring(u"K=") + escaped, one, oneRaw);
        }
        catch (const Support::ErrorException&)
        {
            return "an escaped value does not parse: " + escaped.GetAsUTF8();
        }
        std::string expected = value.GetStringValue();
        const std::string escapedText = escaped.GetAsUTF8();
        if (escapedText.empty() || escapedText.front() != '{')
        {
            std::size_t lead = 0;
            while (lead < expected.size() && IsWhiteSpaceByte(expected[lead]))
            {
                ++lead;
            }
            expected.erase(0, lead);
        }
        const auto found = one.find(orvane_wstring(u"K"));
        if (one.size() != 1 || found == one.end() || found->second.GetStringValue() != expected)
        {
            return "an escaped value parses to something else: " + escapedText + " -> " + DescribePairs(one);
        }
    }
    return {};
}
} // namespace Orvane::ODBC::Fuzzing
