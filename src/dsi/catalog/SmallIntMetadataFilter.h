// A small-integer argument: rows pass whose value equals it; for SCOPE (SQLSpecialColumns) rows
// pass whose scope is at least it, and rows without a scope.
#pragma once

#include "dsi/catalog/DSIMetadataFilter.h"

namespace Orvane::DSI
{
class SmallIntMetadataFilter final : public DSIMetadataFilter
{
public:
    SmallIntMetadataFilter(DSIOutputMetadataColumnTag tag, std::int16_t value);
    ~SmallIntMetadataFilter() override;

    std::unique_ptr<DSIMetadataFilter> Clone() const override;
    bool Matches() override;
    Support::SqlData& GetSqlData() override { return *m_holder; }
    void LogFilter(Support::ILogger* logger) override;
    void Accept(DSIMetadataRestrictionGenerator& generator) override;

    std::int16_t GetValue() const { return m_value; }

private:
    std::int16_t m_value;
    std::unique_ptr<Support::SqlTypeMetadata> m_metadata;
    std::unique_ptr<Support::SqlData> m_holder;
};
} // namespace Orvane::DSI
