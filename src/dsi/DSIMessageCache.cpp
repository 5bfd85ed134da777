/*
 * Finds a message by locale, then component, then key, and turns to the message file when the
 * cache lacks it. Both public lookups go through FindLocked under the lock, and GetMessage holds
 * it while the reader parses, so one thread at a time fills the tables.
 */
#include "dsi/DSIMessageCache.h"

#include "dsi/DSIXmlMessageReader.h"
#include "support/trace/Trace.h"

namespace Orvane::DSI
{
using namespace Support;

// The caller must hold m_lock. On a miss at any level the output arguments keep their old values
// and no empty table is added.
bool DSIMessageCache::FindLocked(const std::string& locale, const orvane_wstring& key, std::int32_t componentId,
                                 orvane_wstring& text, std::int32_t& nativeErrorCode) const
{
    const auto table = m_tables.find(locale);
    if (table == m_tables.end())
    {
        return false;
    }
    const auto component = table->second.find(componentId);
    if (component == table->second.end())
    {
        return false;
    }
    const auto entry = component->second.find(key);
    if (entry == component->second.end())
    {
        return false;
    }
    text = entry->second.text;
    nativeErrorCode = entry->second.nativeErrorCode;
    return true;
}

bool DSIMessageCache::FindMessage(const std::string& locale, const orvane_wstring& key, std::int32_t componentId,
                                  orvane_wstring& text, std::int32_t& nativeErrorCode)
{
    CriticalSectionLock lock(m_lock);
    return FindLocked(locale, key, componentId, text, nativeErrorCode);
}

DSIMessageCache::Status DSIMessageCache::GetMessage(DSIXmlMessageReader& reader, const std::string& locale,
                                                    const orvane_wstring& key, std::int32_t componentId,
                                                    const orvane_wstring* vendorPrefix, orvane_wstring& text,
                                                    std::int32_t& nativeErrorCode)
{
    CriticalSectionLock lock(m_lock);
    if (FindLocked(locale, key, componentId, text, nativeErrorCode))
    {
        return kFound;
    }
    bool found = false;
    // The reader fills the locale's table directly. Its return value says whether a file could be
    // used, and found whether the key turned up.
    if (!reader.FindMessage(key, componentId, vendorPrefix, m_tables[locale], found))
    {
        return kFileNotAvailable;
    }
    if (!found)
    {
        return kNotInFile;
    }
    // The text is fetched by a second lookup because the reader left it in the table; a reader
    // that reports a message without storing it breaks that agreement.
    if (!FindLocked(locale, key, componentId, text, nativeErrorCode))
    {
        orvane_abort(__FILE__, __LINE__, "Should never happen.");
    }
    return kFound;
}

void DSIMessageCache::Clear()
{
    CriticalSectionLock lock(m_lock);
    for (auto& [locale, table] : m_tables)
    {
        table.clear();
    }
}
} // namespace Orvane::DSI
