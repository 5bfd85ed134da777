/*
 * Puts text between double quotes, working on copies: inner quotes are escaped first, so the two
 * outer ones stay bare.
 */
#include "support/text/WStringUtils.h"

namespace Orvane::Support
{
orvane_wstring EscapeDoubleQuotes(const orvane_wstring& text)
{
    orvane_wstring result(text);
    result.Replace(u"\"", u"\\\"");
    return result;
}

orvane_wstring QuoteWString(const orvane_wstring& text)
{
    orvane_wstring result(u"\"");
    result += EscapeDoubleQuotes(text);
    result += orvane_wstring(u"\"");
    return result;
}
} // namespace Orvane::Support
