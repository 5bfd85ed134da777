// How values of a column compare, hash and match LIKE patterns: a factory of comparators and
// hashers, each made for the encoding of the values it will see. Shared by every column that
// uses it; the binary collation is the process-wide default.
#pragma once

#include "support/text/EncodingType.h"
#include "support/typed_data/TDWGuid.h"

#include <memory>

namespace Orvane::DSI
{
class IComparator;
class IHasher;
class ILikeMatcher;

class ICollation
{
public:
    virtual ~ICollation() = default;

    virtual bool IsSameCollation(const ICollation& other) const = 0;
    virtual Support::TDWGuid GetCollationId() const = 0;
    virtual std::unique_ptr<IComparator> CreateComparator(Support::EncodingType encoding) const = 0;
    virtual std::unique_ptr<IHasher> CreateHasher(Support::EncodingType encoding) const = 0;
    // Pattern and escape are bytes in the encoding; an escape length of 0 means no escape.
    virtual std::unique_ptr<ILikeMatcher> CreateLikeMatcher(const void* pattern, std::int32_t patternLength,
                                                            const void* escape, std::int32_t escapeLength,
                                                            Support::EncodingType encoding) const = 0;
};
} // namespace Orvane::DSI
