// Free functions on wide strings: quoting for message parameters and joining.
#pragma once

#include "support/utilities/MemUtils.h"
#include "support/text/orvane_wstring.h"

#include <iterator>

namespace Orvane::Support
{
// Every double quote preceded by a backslash; backslashes are not doubled.
orvane_wstring EscapeDoubleQuotes(const orvane_wstring& text);

// The text framed by double quotes, inner quotes escaped; a null text gives two double quotes.
orvane_wstring QuoteWString(const orvane_wstring& text);

// The strings of a range with the separator between neighbours, built in one allocation. Null
// elements and a null separator count as empty; an empty range gives a null string.
template <class Iterator>
orvane_wstring JoinWStrings(const orvane_wstring& separator, Iterator first, Iterator last)
{
    if (first == last)
    {
        return orvane_wstring();
    }
    std::int32_t total = 0;
    std::int32_t count = 0;
    for (Iterator it = first; it != last; ++it, ++count)
    {
        total += it->GetLength();
    }
    total += separator.GetLength() * (count - 1);
    orvane_wstring result;
    char16_t* out = result.AcquireBuffer(2 * total);
    std::int32_t at = 0;
    auto append = [&](const orvane_wstring& part) {
        const std::int32_t bytes = part.GetLengthInBytes();
        if (bytes > 0)
        {
            MemCopy(out + at, static_cast<std::size_t>(2 * (total - at)), part.GetBuffer(),
                    static_cast<std::size_t>(bytes));
            at += part.GetLength();
        }
    };
    for (Iterator it = first; it != last; ++it)
    {
        if (it != first)
        {
            append(separator);
        }
        append(*it);
    }
    result.ReleaseBuffer(2 * total);
    return result;
}
} // namespace Orvane::Support
