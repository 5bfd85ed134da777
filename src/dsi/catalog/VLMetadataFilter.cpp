/*
 * Filters catalog rows by a comma-separated list of values. ParseFilter turns the list into items
 * once, at construction, and Matches looks for the row's value among them. Two outputs carry the
 * special cases: no items with m_emptyList false passes every row, while m_emptyList true passes
 * none.
 */
#include "dsi/catalog/VLMetadataFilter.h"

#include "dsi/DSIException.h"
#include "dsi/catalog/DSIMetadataRestrictionGenerator.h"
#include "support/text/WStringUtils.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DSI
{
using Support::orvane_wstring;

VLMetadataFilter::VLMetadataFilter(DSIOutputMetadataColumnTag tag, const orvane_wstring& list,
                                   const orvane_wstring& identifierQuote, bool isWide)
    : DSIStringMetadataFilter(tag, isWide), m_list(list)
{
    ParseFilter(list, identifierQuote, m_items, m_emptyList);
}

void VLMetadataFilter::ParseFilter(const orvane_wstring& list, const orvane_wstring& identifierQuote,
                                   std::vector<orvane_wstring>& items, bool& emptyList)
{
    items.clear();
    emptyList = false;
    // Both outputs are left cleared here, which Matches reads as no restriction.
    if (list.IsNull() || list == orvane_wstring(u"%"))
    {
        return;
    }
    orvane_wstring text = list;
    text.Trim();
    if (text.IsEmpty())
    {
        emptyList = true;
        return;
    }
    const orvane_wstring comma(u",");
    // Drops one trailing comma, so TABLE, gives one item; TABLE,, still gives TABLE and an empty
    // item.
    if (text.GetLength() > 0 && text.Substr(text.GetLength() - 1) == comma)
    {
        text = text.Substr(0, text.GetLength() - 1);
    }
    std::int32_t start = 0;
    for (;;)
    {
        const std::int32_t end = text.Find(comma, start);
        // For 'TABLE', VIEW the first comma is at 7, so the first item is characters 0 to 6; start
        // becomes 8 and the last item runs to the end of the text.
        orvane_wstring item = text.Substr(start, end < 0 ? text.GetLength() - start : end - start);
        if (item.IsNull())
        {
            ORVANE_THROW(DSIException(orvane_wstring("InvalidFilterVal")));
        }
        // Single quotes are tried only when no text between identifier quotes was found.
        if (!TextBetweenQuotes(item, identifierQuote, item))
        {
            TextBetweenQuotes(item, orvane_wstring(u"'"), item);
        }
        item.Trim();
        items.push_back(std::move(item));
        if (end < 0)
        {
            break;
        }
        start = end + comma.GetLength();
    }
}

std::unique_ptr<DSIMetadataFilter> VLMetadataFilter::Clone() const
{
    // Built from default strings and then overwritten in all three fields: the identifier quote is
    // not kept, so the list could not be parsed again.
    auto clone = std::make_unique<VLMetadataFilter>(GetColumnTag(), orvane_wstring(), orvane_wstring(), IsWide());
    clone->m_list = m_list;
    clone->m_items = m_items;
    clone->m_emptyList = m_emptyList;
    return clone;
}

bool VLMetadataFilter::Matches()
{
    // Must come before the test of m_items, which is empty in this case too.
    if (m_emptyList)
    {
        return false;
    }
    if (m_items.empty())
    {
        return true;
    }
    const orvane_wstring value = GetValueText();
    for (const orvane_wstring& item : m_items)
    {
        // A NULL value can match only a null item.
        if (value.IsNull() ? item.IsNull() : value.IsEqual(item, false))
        {
            return true;
        }
    }
    return false;
}

void VLMetadataFilter::LogFilter(Support::ILogger* logger)
{
    try
    {
        const orvane_wstring joined = Support::JoinWStrings(orvane_wstring(u", "), m_items.begin(), m_items.end());
        LogFilterLine(logger, "VLMetadataFilter", "Filter strings are (in UTF-8): %s", joined.GetAsUTF8());
    }
    catch (...)
    {
    }
}

void VLMetadataFilter::Accept(DSIMetadataRestrictionGenerator& generator)
{
    generator.Visit(*this);
}
} // namespace Orvane::DSI
