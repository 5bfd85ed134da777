// Orders values by their raw bytes, unsigned, after dropping the trailing blanks (space and tab
// code units of the encoding); a value that is a prefix of the other sorts first.
#pragma once

#include "dsi/collation/IComparator.h"
#include "support/text/TrailingBlankTrimmer.h"

#include <memory>

namespace Orvane::DSI
{
class DSIBinaryComparator final : public IComparator
{
public:
    explicit DSIBinaryComparator(Support::EncodingType encoding);

    std::int32_t Compare(const void* data1, std::int32_t length1, const void* data2,
                         std::int32_t length2) override;

    Support::EncodingType GetEncoding() const { return m_encoding; }

private:
    Support::EncodingType m_encoding;
    // One per operand: a converting trimmer returns a view into its own buffer.
    std::unique_ptr<Support::ITrailingBlankTrimmer> m_firstTrimmer;
    std::unique_ptr<Support::ITrailingBlankTrimmer> m_secondTrimmer;
};
} // namespace Orvane::DSI
