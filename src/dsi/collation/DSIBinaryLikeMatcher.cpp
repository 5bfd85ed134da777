#include "dsi/collation/DSIBinaryLikeMatcher.h"

#include <algorithm>
#include <cstring>

namespace Orvane::DSI
{
namespace
{
struct Token
{
    enum Kind : std::uint8_t
    {
        kText,
        kPercent,
        kUnderscores,
    } kind;
    std::uint32_t offset = 0;
    std::uint32_t length = 0; // bytes of text, or the number of "_"
};

// The pattern as text and wildcard runs; a run becomes its "_" count followed by one "%" when it
// had any, so "%%" is "%" and "%_" is "_%".
std::vector<Token> Tokenise(const LikePatternUnits& units, std::uint32_t width)
{
    std::vector<Token> tokens;
    const auto size = static_cast<std::uint32_t>(units.text.size());
    std::size_t i = 0;
    std::uint32_t at = 0;
    while (at < size)
    {
        if (i < units.wildcards.size() && units.wildcards[i].offset == at)
        {
            std::uint32_t underscores = 0;
            bool percent = false;
            for (; i < units.wildcards.size() && units.wildcards[i].offset == at; ++i, at += width)
            {
                percent = percent || units.wildcards[i].isPercent;
                underscores += units.wildcards[i].isPercent ? 0 : 1;
            }
            if (underscores > 0)
            {
                tokens.push_back({Token::kUnderscores, 0, underscores});
            }
            if (percent)
            {
                tokens.push_back({Token::kPercent, 0, 0});
            }
            continue;
        }
        const std::uint32_t next = i < units.wildcards.size() ? units.wildcards[i].offset : size;
        tokens.push_back({Token::kText, at, next - at});
        at = next;
    }
    return tokens;
}
} // namespace

DSIBinaryLikeMatcher::DSIBinaryLikeMatcher(const void* pattern, std::int32_t patternLength, const void* escape,
                                           std::int32_t escapeLength, Support::EncodingType encoding)
    : m_units(DSIBinaryLikeHelper::GetSpecialUnits(encoding)), m_comparator(encoding)
{
    LikePatternUnits units =
        DSIBinaryLikeHelper::FindIndexesInString(pattern, patternLength, escape, escapeLength, encoding, m_units);
    BuildSegments(units);
    m_pattern = std::move(units.text);
}

void DSIBinaryLikeMatcher::BuildSegments(const LikePatternUnits& units)
{
    const std::vector<Token> tokens = Tokenise(units, static_cast<std::uint32_t>(m_units.width));
    std::size_t t = 0;
    if (tokens.empty() || tokens[0].kind == Token::kText)
    {
        Segment leading{SegmentKind::kLiteral};
        if (!tokens.empty())
        {
            leading.offset = tokens[0].offset;
            leading.length = tokens[0].length;
            t = 1;
        }
        m_segments.push_back(leading);
    }
    std::int32_t lastSearch = -1;
    for (; t < tokens.size(); ++t)
    {
        const bool textFollows = t + 1 < tokens.size() && tokens[t + 1].kind == Token::kText;
        if (tokens[t].kind == Token::kPercent)
        {
            Segment search{SegmentKind::kSearch};
            if (textFollows)
            {
                search.offset = tokens[t + 1].offset;
                search.length = tokens[t + 1].length;
                ++t;
            }
            lastSearch = static_cast<std::int32_t>(m_segments.size());
            m_segments.push_back(search);
            continue;
        }
        Segment skip{SegmentKind::kSkip};
        skip.skip = tokens[t].length;
        skip.retry = lastSearch;
        m_segments.push_back(skip);
        if (textFollows)
        {
            Segment literal{SegmentKind::kLiteral, tokens[t + 1].offset, tokens[t + 1].length, 0, lastSearch};
            m_segments.push_back(literal);
            ++t;
        }
    }
}

bool DSIBinaryLikeMatcher::RestIsBlank(const unsigned char* data, std::size_t from, std::size_t length) const
{
    const auto w = static_cast<std::size_t>(m_units.width);
    for (std::size_t at = from; at + w <= length; at += w)
    {
        if (std::memcmp(data + at, m_units.space, w) != 0)
        {
            return false;
        }
    }
    return true; // a partial unit at the end counts as nothing, as the trimmers drop it
}

std::int64_t DSIBinaryLikeMatcher::Find(const Segment& segment, const unsigned char* data, std::size_t start,
                                        std::size_t length, bool last) const
{
    const auto w = static_cast<std::size_t>(m_units.width);
    const std::size_t textLength = segment.length;
    start = (start + w - 1) / w * w; // only at code-unit boundaries of the value
    if (textLength > length || start > length - textLength)
    {
        return -1;
    }
    const unsigned char* text = m_pattern.data() + segment.offset;
    const std::size_t highest = start + (length - textLength - start) / w * w;
    const auto matchesAt = [&](std::size_t at) { return std::memcmp(data + at, text, textLength) == 0; };
    if (!last)
    {
        for (std::size_t at = start; at <= highest; at += w)
        {
            if (matchesAt(at))
            {
                return static_cast<std::int64_t>(at);
            }
        }
        return -1;
    }
    for (std::size_t at = highest;; at -= w)
    {
        if (matchesAt(at))
        {
            return static_cast<std::int64_t>(at);
        }
        if (at < start + w)
        {
            return -1;
        }
    }
}

bool DSIBinaryLikeMatcher::Match(const void* data, std::int32_t length) const
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::size_t size = bytes != nullptr ? static_cast<std::size_t>(std::max(length, 0)) : 0;
    const auto w = static_cast<std::size_t>(m_units.width);
    std::size_t p = 0;
    std::size_t restart = 0; // where the most recent search looks again on a retry
    bool retrying = false;
    std::size_t i = 0;
    // Each retry moves the search it returns to at least one code unit further, so this ends.
    for (;;)
    {
        const Segment& segment = m_segments[i];
        const bool last = i + 1 == m_segments.size();
        bool passed = false;
        switch (segment.kind)
        {
        case SegmentKind::kLiteral:
            passed = size - p >= segment.length &&
                     (segment.length == 0 ||
                      m_comparator.Compare(bytes + p, static_cast<std::int32_t>(segment.length),
                                           m_pattern.data() + segment.offset,
                                           static_cast<std::int32_t>(segment.length)) == 0);
            if (passed)
            {
                p += segment.length;
                passed = !last || RestIsBlank(bytes, p, size);
            }
            break;
        case SegmentKind::kSearch:
        {
            const std::size_t start = retrying ? restart : p;
            retrying = false;
            if (last)
            {
                if (segment.length == 0)
                {
                    return true;
                }
                const std::int64_t found = Find(segment, bytes, start, size, true);
                return found >= 0 && RestIsBlank(bytes, static_cast<std::size_t>(found) + segment.length, size);
            }
            const std::int64_t found = Find(segment, bytes, start, size, false);
            if (found < 0)
            {
                return false;
            }
            p = static_cast<std::size_t>(found) + segment.length;
            restart = static_cast<std::size_t>(found) + w;
            passed = true;
            break;
        }
        case SegmentKind::kSkip:
        {
            const std::size_t skipped = segment.skip * w;
            if (skipped > size - p)
            {
                return false;
            }
            p += skipped;
            passed = !last || p == size || RestIsBlank(bytes, p, size);
            break;
        }
        }
        if (passed)
        {
            if (last)
            {
                return true;
            }
            ++i;
            continue;
        }
        if (segment.retry < 0)
        {
            return false;
        }
        i = static_cast<std::size_t>(segment.retry);
        retrying = true;
    }
}
} // namespace Orvane::DSI
