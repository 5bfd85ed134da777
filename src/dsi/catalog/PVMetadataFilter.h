// A pattern value argument: rows pass whose value matches the LIKE pattern ("%", "_" and the
// search-pattern escape) under the binary collation. A null pattern passes every row.
#pragma once

#include "dsi/catalog/DSIMetadataFilter.h"
#include "dsi/collation/ILikeMatcher.h"

namespace Orvane::DSI
{
class PVMetadataFilter final : public DSIStringMetadataFilter
{
public:
    // A pattern that does not compile throws "InvalidEscapeChar" or "InvalidEscapeSequence".
    PVMetadataFilter(const Support::orvane_wstring& pattern, const Support::orvane_wstring& escape,
                     DSIOutputMetadataColumnTag tag, bool isWide = true);

    std::unique_ptr<DSIMetadataFilter> Clone() const override;
    bool Matches() override;
    void LogFilter(Support::ILogger* logger) override;
    void Accept(DSIMetadataRestrictionGenerator& generator) override;

    const Support::orvane_wstring& GetPattern() const { return m_pattern; }
    // Whether the pattern holds "_", "%" or the escape; false for a null pattern.
    bool HasWildcard() const;

private:
    Support::orvane_wstring m_pattern;
    Support::orvane_wstring m_escape;
    std::unique_ptr<ILikeMatcher> m_matcher; // null for a null pattern
};
} // namespace Orvane::DSI
