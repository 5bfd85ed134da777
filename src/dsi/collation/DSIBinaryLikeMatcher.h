// The binary collation's LIKE matcher: "%" matches any run of code units, "_" exactly one, an
// escape makes the next unit literal, other text matches itself (compared without trailing
// blanks), and blanks after the end of a match are ignored. Compiled once into segments; Match
// works on the caller's bytes in place, in whole code units of the encoding.
#pragma once

#include "dsi/collation/DSIBinaryComparator.h"
#include "dsi/collation/DSIBinaryLikeHelper.h"
#include "dsi/collation/ILikeMatcher.h"

#include <vector>

namespace Orvane::DSI
{
class DSIBinaryLikeMatcher final : public ILikeMatcher
{
public:
    DSIBinaryLikeMatcher(const void* pattern, std::int32_t patternLength, const void* escape,
                         std::int32_t escapeLength, Support::EncodingType encoding);

    bool Match(const void* data, std::int32_t length) const override;

private:
    enum class SegmentKind : std::uint8_t
    {
        kLiteral, // the text right here
        kSearch,  // "%" then its text, found anywhere further on
        kSkip,    // a run of "_"
    };
    struct Segment
    {
        SegmentKind kind;
        std::uint32_t offset = 0; // of the text in the escape-free pattern
        std::uint32_t length = 0;
        std::uint32_t skip = 0;   // code units of a skip
        std::int32_t retry = -1;  // the search segment to retry from when this one fails
    };

    void BuildSegments(const LikePatternUnits& units);
    bool RestIsBlank(const unsigned char* data, std::size_t from, std::size_t length) const;
    // The first (or last) occurrence of the segment's text at a code-unit position from start.
    std::int64_t Find(const Segment& segment, const unsigned char* data, std::size_t start, std::size_t length,
                      bool last) const;

    LikeSpecialUnits m_units;
    std::vector<unsigned char> m_pattern; // escape-free
    std::vector<Segment> m_segments;
    // Compare keeps no state between calls but needs its trimmers; Match is logically const.
    mutable DSIBinaryComparator m_comparator;
};
} // namespace Orvane::DSI
