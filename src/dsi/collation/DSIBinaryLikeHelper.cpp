#include "dsi/collation/DSIBinaryLikeHelper.h"

#include "support/exceptions/ErrorException.h"
#include "support/text/Platform.h"
#include "support/text/EncodingUtils.h"
#include "support/text/IWideStringConverter.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>
#include <cstring>

namespace Orvane::DSI
{
using Support::orvane_wstring;

namespace
{
void EncodeUnit(char16_t character, Support::EncodingType encoding, std::int32_t width, unsigned char* out)
{
    bool truncated = false;
    unsigned char buffer[16] = {};
    const std::int32_t produced = Support::Platform::Get().GetWideStringConverter().ConvertFromWString(
        &character, 1, buffer, sizeof buffer, encoding, truncated);
    if (produced == width && !truncated)
    {
        std::memcpy(out, buffer, static_cast<std::size_t>(width));
        return;
    }
    // An encoding whose character takes another number of bytes (a stateful code page): the
    // ASCII byte as one unit.
    const char ascii = static_cast<char>(character);
    Support::EncodingUtils::ConvertASCIIToEncoding(&ascii, 1, out, width, encoding, false);
}

bool IsUnit(const unsigned char* at, const unsigned char* unit, std::int32_t width)
{
    return std::memcmp(at, unit, static_cast<std::size_t>(width)) == 0;
}
} // namespace

LikeSpecialUnits DSIBinaryLikeHelper::GetSpecialUnits(Support::EncodingType encoding)
{
    LikeSpecialUnits units;
    units.width = Support::EncodingUtils::GetCodeUnitSize(encoding);
    EncodeUnit(u'%', encoding, units.width, units.percent);
    EncodeUnit(u'_', encoding, units.width, units.underscore);
    EncodeUnit(u' ', encoding, units.width, units.space);
    return units;
}

LikePatternUnits DSIBinaryLikeHelper::FindIndexesInString(const void* pattern, std::int32_t patternLength,
                                                          const void* escape, std::int32_t escapeLength,
                                                          Support::EncodingType encoding,
                                                          const LikeSpecialUnits& units)
{
    const std::int32_t w = units.width;
    const auto* escapeUnit = static_cast<const unsigned char*>(escape);
    const bool hasEscape = escape != nullptr && escapeLength > 0;
    if (hasEscape &&
        (escapeLength != w || IsUnit(escapeUnit, units.percent, w) || IsUnit(escapeUnit, units.underscore, w)))
    {
        ORVANE_THROW(Support::ErrorException(Support::DIAG_INVALID_ESC_CHAR, Support::DSI_ERROR,
                                             orvane_wstring("InvalidEscapeChar"),
                                             {orvane_wstring(escape, escapeLength, encoding)}));
    }

    const auto* bytes = static_cast<const unsigned char*>(pattern);
    const std::int32_t length = pattern != nullptr ? std::max(patternLength, 0) : 0;
    LikePatternUnits result;
    result.text.reserve(static_cast<std::size_t>(length));
    std::int32_t at = 0;
    for (; at + w <= length; at += w)
    {
        const unsigned char* unit = bytes + at;
        bool escaped = false;
        if (hasEscape && IsUnit(unit, escapeUnit, w))
        {
            const unsigned char* next = unit + w;
            if (at + 2 * w > length ||
                !(IsUnit(next, escapeUnit, w) || IsUnit(next, units.percent, w) || IsUnit(next, units.underscore, w)))
            {
                ORVANE_THROW(Support::ErrorException(Support::DIAG_INVALID_ESC_SQNCE, Support::DSI_ERROR,
                                                     orvane_wstring("InvalidEscapeSequence")));
            }
            unit = next; // the escaped unit is text, never itself an escape
            at += w;
            escaped = true;
        }
        if (!escaped && (IsUnit(unit, units.percent, w) || IsUnit(unit, units.underscore, w)))
        {
            result.wildcards.push_back({static_cast<std::uint32_t>(result.text.size()), IsUnit(unit, units.percent, w)});
        }
        result.text.insert(result.text.end(), unit, unit + w);
    }
    // A trailing partial unit is text.
    result.text.insert(result.text.end(), bytes + at, bytes + length);
    return result;
}
} // namespace Orvane::DSI
