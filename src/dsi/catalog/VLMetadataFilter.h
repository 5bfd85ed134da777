// A value-list argument (the table types of SQLTables): rows pass whose value equals one of the
// comma-separated items ignoring case; "%" or a null list passes every row, an empty one none.
#pragma once

#include "dsi/catalog/DSIMetadataFilter.h"

namespace Orvane::DSI
{
class VLMetadataFilter final : public DSIStringMetadataFilter
{
public:
    // A null item throws "InvalidFilterVal".
    VLMetadataFilter(DSIOutputMetadataColumnTag tag, const Support::orvane_wstring& list,
                     const Support::orvane_wstring& identifierQuote, bool isWide = true);

    std::unique_ptr<DSIMetadataFilter> Clone() const override;
    bool Matches() override;
    void LogFilter(Support::ILogger* logger) override;
    void Accept(DSIMetadataRestrictionGenerator& generator) override;

    const Support::orvane_wstring& GetListText() const { return m_list; }
    const std::vector<Support::orvane_wstring>& GetItems() const { return m_items; }
    bool IsEmptyList() const { return m_emptyList; }

    // The items of a list: each trimmed, taken from between the first two identifier quotes or
    // else single quotes when it has them.
    static void ParseFilter(const Support::orvane_wstring& list, const Support::orvane_wstring& identifierQuote,
                            std::vector<Support::orvane_wstring>& items, bool& emptyList);

private:
    Support::orvane_wstring m_list;
    std::vector<Support::orvane_wstring> m_items;
    bool m_emptyList = false;
};
} // namespace Orvane::DSI
