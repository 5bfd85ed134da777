// An identifier argument (SQL_ATTR_METADATA_ID on): the name between the first two identifier
// quotes, else the argument without trailing blanks; rows pass whose value equals it ignoring
// case. A null identifier passes every row.
#pragma once

#include "dsi/catalog/DSIMetadataFilter.h"

namespace Orvane::DSI
{
class IDMetadataFilter final : public DSIStringMetadataFilter
{
public:
    IDMetadataFilter(DSIOutputMetadataColumnTag tag, const Support::orvane_wstring& argument,
                     const Support::orvane_wstring& identifierQuote, bool isWide = true);

    std::unique_ptr<DSIMetadataFilter> Clone() const override;
    bool Matches() override;
    void LogFilter(Support::ILogger* logger) override;
    void Accept(DSIMetadataRestrictionGenerator& generator) override;

    const Support::orvane_wstring& GetIdentifier() const { return m_identifier; }

    // An identifier already processed (a clone's).
    struct Processed
    {
    };
    IDMetadataFilter(DSIOutputMetadataColumnTag tag, const Support::orvane_wstring& identifier, bool isWide,
                     Processed);

private:
    Support::orvane_wstring m_identifier;
};
} // namespace Orvane::DSI
