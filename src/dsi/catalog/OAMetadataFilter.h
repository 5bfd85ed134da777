// An ordinary argument: rows pass whose value has exactly the argument's bytes (case-sensitive).
// A null argument passes every row.
#pragma once

#include "dsi/catalog/DSIMetadataFilter.h"

namespace Orvane::DSI
{
class OAMetadataFilter final : public DSIStringMetadataFilter
{
public:
    OAMetadataFilter(const Support::orvane_wstring& value, DSIOutputMetadataColumnTag tag, bool isWide = true);

    std::unique_ptr<DSIMetadataFilter> Clone() const override;
    bool Matches() override;
    void LogFilter(Support::ILogger* logger) override;
    void Accept(DSIMetadataRestrictionGenerator& generator) override;

    const Support::orvane_wstring& GetValue() const { return m_value; }

private:
    Support::orvane_wstring m_value;
    EncodedText m_encoded;
};
} // namespace Orvane::DSI
