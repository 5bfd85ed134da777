/*
 * Provides the binary collation as one shared object that creates the comparator, hasher and LIKE
 * matcher for a given encoding. The object holds no encoding itself: each factory call builds a
 * new helper, which the caller owns. Collations are matched by their GUID.
 */
#include "dsi/collation/DSIBinaryCollation.h"

#include "dsi/DSILoadTimeConstants.h"
#include "dsi/collation/DSIBinaryComparator.h"
#include "dsi/collation/DSIBinaryHasher.h"
#include "dsi/collation/DSIBinaryLikeMatcher.h"

#include <cstring>

namespace Orvane::DSI
{
namespace
{
bool SameGuid(const Support::TDWGuid& a, const Support::TDWGuid& b)
{
    // Data4 is an array, so it needs memcmp; == would compare the addresses of the two arrays.
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}
} // namespace

std::shared_ptr<ICollation> DSIBinaryCollation::GetInstance()
{
    // Built once, thread-safely; shared_ptr copies count atomically, so no lock is needed to hand
    // out references.
    static const std::shared_ptr<ICollation> instance = std::make_shared<DSIBinaryCollation>();
    return instance;
}

bool DSIBinaryCollation::IsSameCollation(const ICollation& other) const
{
    // The identifier decides, not the address, so a second object with the same GUID counts as the
    // same collation.
    return SameGuid(other.GetCollationId(), DSILoadTimeConstants::BinaryCollationId());
}

Support::TDWGuid DSIBinaryCollation::GetCollationId() const
{
    return DSILoadTimeConstants::BinaryCollationId();
}

std::unique_ptr<IComparator> DSIBinaryCollation::CreateComparator(Support::EncodingType encoding) const
{
    return std::make_unique<DSIBinaryComparator>(encoding);
}

std::unique_ptr<IHasher> DSIBinaryCollation::CreateHasher(Support::EncodingType encoding) const
{
    return std::make_unique<DSIBinaryHasher>(encoding);
}

std::unique_ptr<ILikeMatcher> DSIBinaryCollation::CreateLikeMatcher(const void* pattern, std::int32_t patternLength,
                                                                    const void* escape, std::int32_t escapeLength,
                                                                    Support::EncodingType encoding) const
{
    // Unlike the other two helpers, a matcher is tied to one pattern and escape, so a new pattern
    // needs a new matcher.
    return std::make_unique<DSIBinaryLikeMatcher>(pattern, patternLength, escape, escapeLength, encoding);
}
} // namespace Orvane::DSI
