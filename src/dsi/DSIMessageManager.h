// Turns (locale, key, component) into a message text and native error code: maps components to
// message file bases, keeps one reader per locale and file base, caches what it read, puts the
// vendor prefix in front and falls back to "en-US". It never fails: a message that cannot be had
// gives a retrieval-error text naming the key, the component and the reason, with native code -1.
#pragma once

#include "dsi/DSIMessageCache.h"
#include "dsi/DSIXmlMessageReader.h"
#include "support/platform/threading/CriticalSection.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvane::DSI
{
class DSIMessageManager
{
public:
    // Locales beyond this many are answered from "en-US" without readers or cache of their own.
    static constexpr std::size_t kMaxPreparedLocales = 16;

    DSIMessageManager();
    ~DSIMessageManager();

    // A locale that is no locale name is read as "en-US".
    void GetErrorMessage(const std::string& locale, const Support::orvane_wstring& key, std::int32_t componentId,
                         Support::orvane_wstring& text, std::int32_t& nativeErrorCode) noexcept;
    // Ids already in the table keep their file base.
    void RegisterMessages(const Support::orvane_wstring& fileBase, const std::vector<std::int32_t>& componentIds);
    // Texts start with "[" + vendor + "]"; a new prefix drops every cached text.
    void SetVendorName(const Support::orvane_wstring& vendorName);
    void ResetCache();
    // The next lookup drops every cached text and reader first (the message folder changed). Safe
    // from any thread and under any lock.
    void MarkStale() noexcept { m_stale.store(true); }

private:
    using ReaderMap = std::map<Support::orvane_wstring, std::unique_ptr<DSIXmlMessageReader>>;

    void LoadMessage(const std::string& locale, const Support::orvane_wstring& key, std::int32_t componentId,
                     Support::orvane_wstring& text, std::int32_t& nativeErrorCode);
    DSIMessageCache::Status LoadMessageFromFile(const Support::orvane_wstring& fileBase, const std::string& locale,
                                                const Support::orvane_wstring& key, std::int32_t componentId,
                                                Support::orvane_wstring& text, std::int32_t& nativeErrorCode);
    void PrepareLocale(const std::string& locale);
    void SetRetrievalError(const Support::orvane_wstring& key, std::int32_t componentId, const std::string& reason,
                           Support::orvane_wstring& text, std::int32_t& nativeErrorCode) const;
    void ResetLocked();

    std::map<std::string, ReaderMap> m_readers;
    std::map<std::int32_t, Support::orvane_wstring> m_components;
    DSIMessageCache m_cache;
    std::set<std::string> m_preparedLocales;
    Support::CriticalSection m_lock;
    Support::orvane_wstring m_vendorPrefix;
    std::atomic<bool> m_stale{false};
};
} // namespace Orvane::DSI
