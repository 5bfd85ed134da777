// Whether an exact numeric record copied in from outside is one the type holds: a magnitude of no
// more words than it has. Every operation on the value trusts the word count, so a record that a
// converter reads from a source is tested before its use.
#pragma once

#include "support/typed_data/LargeInteger.h"
#include "support/typed_data/TDWExactNumericType.h"

namespace Orvane::Support
{
inline bool HasValidWordCount(const TDWExactNumericType& value)
{
    return value.GetMagnitude().GetWordCount() <= LargeInteger::kMaxWords;
}

// Whether a converter may read a source value it copied in: only an exact number can be malformed.
template <typename Source> bool IsReadable(const Source&)
{
    return true;
}
inline bool IsReadable(const TDWExactNumericType& value)
{
    return HasValidWordCount(value);
}
} // namespace Orvane::Support
