// The compile step of a LIKE pattern: the wildcard and blank code units of the encoding, the
// escape check, and the pattern without its escape units with the positions of its wildcards.
// Everything runs in whole code units of the encoding, so that no search lands inside a unit.
#pragma once

#include "support/text/EncodingType.h"

#include <cstdint>
#include <vector>

namespace Orvane::DSI
{
// "%", "_" and " " as code units of an encoding, each width bytes.
struct LikeSpecialUnits
{
    std::int32_t width = 1;
    unsigned char percent[4] = {};
    unsigned char underscore[4] = {};
    unsigned char space[4] = {};
};

struct LikeWildcard
{
    std::uint32_t offset; // byte offset in the escape-free pattern
    bool isPercent;       // else "_"
};

struct LikePatternUnits
{
    std::vector<unsigned char> text; // the pattern without its escape units
    std::vector<LikeWildcard> wildcards;
};

class DSIBinaryLikeHelper
{
public:
    static LikeSpecialUnits GetSpecialUnits(Support::EncodingType encoding);

    // An escape that is not one code unit, or is "%" or "_", throws "InvalidEscapeChar" with the
    // escape as text of the encoding; an escape not followed by the escape, "%" or "_" throws
    // "InvalidEscapeSequence".
    static LikePatternUnits FindIndexesInString(const void* pattern, std::int32_t patternLength, const void* escape,
                                                std::int32_t escapeLength, Support::EncodingType encoding,
                                                const LikeSpecialUnits& units);
};
} // namespace Orvane::DSI
