// The collation that compares raw bytes, ignoring trailing blanks. One instance per process,
// shared by every column that is given no collation of its own.
#pragma once

#include "dsi/collation/ICollation.h"

namespace Orvane::DSI
{
class DSIBinaryCollation final : public ICollation
{
public:
    // The process-wide instance; every caller gets a reference of its own.
    static std::shared_ptr<ICollation> GetInstance();

    // True when the other collation has the binary collation's identifier.
    bool IsSameCollation(const ICollation& other) const override;
    Support::TDWGuid GetCollationId() const override;
    std::unique_ptr<IComparator> CreateComparator(Support::EncodingType encoding) const override;
    std::unique_ptr<IHasher> CreateHasher(Support::EncodingType encoding) const override;
    // "InvalidEscapeChar" (DiagState 38) or "InvalidEscapeSequence" (39) for a pattern that does
    // not compile.
    std::unique_ptr<ILikeMatcher> CreateLikeMatcher(const void* pattern, std::int32_t patternLength,
                                                    const void* escape, std::int32_t escapeLength,
                                                    Support::EncodingType encoding) const override;
};
} // namespace Orvane::DSI
