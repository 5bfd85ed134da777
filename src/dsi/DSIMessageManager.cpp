/*
 * Turns a message key and a component id into a text and a native error code. A lookup tries the
 * cache, then LoadMessage picks the file base by component and reads the requested locale and
 * after it "en-US"; a failure yields a text that gives the reason, with code -1. m_lock guards the
 * components, readers, prepared locales and vendor prefix, and is taken before the cache's own
 * lock, never after it. A changed vendor prefix or a raised m_stale drops cached messages and
 * readers together.
 */
#include "dsi/DSIMessageManager.h"

#include "dsi/DriverRegistration.h"
#include "dsi/IDriver.h"
#include "dsi/LocaleName.h"
#include "dsi/MessageLog.h"
#include "support/exceptions/ErrorException.h"
#include "support/trace/Trace.h"

#include <array>

namespace Orvane::DSI
{
using namespace Support;

namespace
{
// PrepareLocale makes a reader for each of these; a base added through RegisterMessages gets its
// reader on first use.
constexpr std::array<const char16_t*, 5> kBuiltInFileBases = {u"ODBCMessages", u"SQLEngineMessages",
                                                              u"CSCommonMessages", u"ServerMessages", u"OLEDBMessages"};

// Several components may share one file base, as the first three do.
constexpr std::pair<std::int32_t, const char16_t*> kBuiltInComponents[] = {
    {ODBC_ERROR, u"ODBCMessages"},         {DSI_ERROR, u"ODBCMessages"},     {SUPPORT_ERROR, u"ODBCMessages"},
    {SQLENGINE_ERROR, u"SQLEngineMessages"}, {5, u"CSCommonMessages"},      {7, u"ServerMessages"},
    {11, u"OLEDBMessages"},
};
} // namespace

DSIMessageManager::DSIMessageManager()
{
    for (const auto& [id, base] : kBuiltInComponents)
    {
        m_components.emplace(id, orvane_wstring(base));
    }
    PrepareLocale(kDefaultLocale);
}

DSIMessageManager::~DSIMessageManager() = default;

// The caller must hold m_lock, because the vendor prefix is read. For key 'DSIEnvPropNotFound' of
// component 2 the text ends in "for key 'DSIEnvPropNotFound' and component ID 2: " and the reason.
void DSIMessageManager::SetRetrievalError(const orvane_wstring& key, std::int32_t componentId, const std::string& reason,
                                          orvane_wstring& text, std::int32_t& nativeErrorCode) const
{
    text = m_vendorPrefix + orvane_wstring(u"[DSI] An error occurred while attempting to retrieve the error message for key '") +
           key + orvane_wstring("' and component ID " + std::to_string(componentId) + ": ") +
           orvane_wstring::FromUTF8(reason);
    nativeErrorCode = -1;
}

void DSIMessageManager::GetErrorMessage(const std::string& requestedLocale, const orvane_wstring& key,
                                        std::int32_t componentId, orvane_wstring& text,
                                        std::int32_t& nativeErrorCode) noexcept
{
    // An invalid name is replaced before it can become a map key or reach a reader.
    const std::string locale = IsValidLocaleName(requestedLocale) ? requestedLocale : std::string(kDefaultLocale);
    try
    {
        // Reading and clearing the mark is one atomic step, so one of several threads does the
        // reset, and a mark raised meanwhile is kept for the next call.
        if (m_stale.exchange(false))
        {
            ResetCache();
        }
        // A hit here needs only the cache's lock, not m_lock.
        if (m_cache.FindMessage(locale, key, componentId, text, nativeErrorCode))
        {
            return;
        }
        LoadMessage(locale, key, componentId, text, nativeErrorCode);
    }
    catch (...)
    {
        try
        {
            IDriver* driver = GetRegisteredDriver();
            const std::shared_ptr<IMessageSource> source = driver != nullptr ? driver->GetMessageSource() : nullptr;
            const std::string reason = ErrorException::GetCurrentExceptionMessage(source.get(), locale).GetAsUTF8();
            const std::string keyText = key.GetAsUTF8();
            LogMessageError("DSIMessageManager", "GetErrorMessage",
                            "Exception caught - in_locale='%s' in_messageID='%s' in_sourceComponentID=%d : %s",
                            locale.c_str(), keyText.c_str(), componentId, reason.c_str());
            // The lock taken in LoadMessage was released when the exception left it, so it is
            // taken afresh for the vendor prefix.
            CriticalSectionLock lock(m_lock);
            SetRetrievalError(key, componentId, reason, text, nativeErrorCode);
        }
        catch (...)
        {
            // The function is noexcept, so a failure while composing the detailed text must end
            // here too; this fixed text needs no prefix, locale or reason.
            text = orvane_wstring(u"[DSI] An error occurred while attempting to retrieve an error message.");
            nativeErrorCode = -1;
        }
    }
}

void DSIMessageManager::LoadMessage(const std::string& requestedLocale, const orvane_wstring& key,
                                    std::int32_t componentId, orvane_wstring& text, std::int32_t& nativeErrorCode)
{
    CriticalSectionLock lock(m_lock);
    const auto component = m_components.find(componentId);
    if (component == m_components.end())
    {
        SetRetrievalError(key, componentId, "Invalid source component ID: " + std::to_string(componentId), text,
                          nativeErrorCode);
        return;
    }
    // A bounded number of locales get readers of their own; the others read "en-US".
    const bool known = m_preparedLocales.count(requestedLocale) != 0;
    // A locale that is already prepared keeps its readers once the limit is reached; only new ones
    // are redirected, so requests for ever more names cannot grow the reader maps without bound.
    const std::string locale =
        known || m_preparedLocales.size() < kMaxPreparedLocales ? requestedLocale : std::string(kDefaultLocale);
    if (LoadMessageFromFile(component->second, locale, key, componentId, text, nativeErrorCode) ==
        DSIMessageCache::kFound)
    {
        return;
    }
    // The second attempt overwrites text, so the first reason is saved. If both fail, the caller
    // learns what went wrong for the locale tried first.
    const orvane_wstring reasonText = text;
    if (LoadMessageFromFile(component->second, kDefaultLocale, key, componentId, text, nativeErrorCode) !=
        DSIMessageCache::kFound)
    {
        text = reasonText;
        nativeErrorCode = -1;
    }
}

DSIMessageCache::Status DSIMessageManager::LoadMessageFromFile(const orvane_wstring& fileBase, const std::string& locale,
                                                               const orvane_wstring& key, std::int32_t componentId,
                                                               orvane_wstring& text, std::int32_t& nativeErrorCode)
{
    if (m_preparedLocales.count(locale) == 0)
    {
        PrepareLocale(locale);
    }
    // A base outside the built-in ones has no entry yet, so the lookup creates an empty one and
    // the reader is made below.
    std::unique_ptr<DSIXmlMessageReader>& reader = m_readers[locale][fileBase];
    if (reader == nullptr)
    {
        reader = std::make_unique<DSIXmlMessageReader>(fileBase, locale);
    }
    const DSIMessageCache::Status status =
        m_cache.GetMessage(*reader, locale, key, componentId, &m_vendorPrefix, text, nativeErrorCode);
    switch (status)
    {
    case DSIMessageCache::kFound:
        break;
    case DSIMessageCache::kNotInFile:
        // "Not in file" implies that a file was read, so an empty name here contradicts the
        // status.
        if (reader->GetFileNameInUse().empty())
        {
            orvane_abort(__FILE__, __LINE__, "Should never get here.");
        }
        SetRetrievalError(key, componentId, "Message not found in file " + reader->GetFileNameInUse(), text,
                          nativeErrorCode);
        break;
    case DSIMessageCache::kFileNotAvailable:
    {
        const auto [first, second] = reader->GetFileNames(true);
        SetRetrievalError(key, componentId,
                          "Could not open error message files - Check that " + first + " or " + second +
                              " exists and are accessible.",
                          text, nativeErrorCode);
        break;
    }
    }
    return status;
}

// Needs m_lock except in the constructor. The locale is marked last, so if making a reader throws,
// it stays unprepared and the next request starts over.
void DSIMessageManager::PrepareLocale(const std::string& locale)
{
    ReaderMap& readers = m_readers[locale];
    for (const char16_t* base : kBuiltInFileBases)
    {
        readers[orvane_wstring(base)] = std::make_unique<DSIXmlMessageReader>(orvane_wstring(base), locale);
    }
    m_preparedLocales.insert(locale);
}

void DSIMessageManager::RegisterMessages(const orvane_wstring& fileBase, const std::vector<std::int32_t>& componentIds)
{
    CriticalSectionLock lock(m_lock);
    for (const std::int32_t id : componentIds)
    {
        // try_emplace keeps an existing entry, so the first registration wins and a built-in
        // component cannot be moved to another file.
        m_components.try_emplace(id, fileBase);
    }
}

void DSIMessageManager::SetVendorName(const orvane_wstring& vendorName)
{
    const orvane_wstring prefix = orvane_wstring(u"[") + vendorName + orvane_wstring(u"]");
    CriticalSectionLock lock(m_lock);
    // The reader is given the prefix when it reads a message, so a new prefix requires reading
    // again; setting the same vendor name twice keeps the cache.
    if (m_vendorPrefix.IsNull() || m_vendorPrefix != prefix)
    {
        m_vendorPrefix = prefix;
        ResetLocked();
    }
}

void DSIMessageManager::ResetCache()
{
    CriticalSectionLock lock(m_lock);
    ResetLocked();
}

// The caller must hold m_lock, as ResetCache and SetVendorName do.
void DSIMessageManager::ResetLocked()
{
    m_cache.Clear();
    m_readers.clear();
    // The set must be emptied along with the readers: a locale still listed would not be prepared
    // again. It also frees the places counted against kMaxPreparedLocales.
    m_preparedLocales.clear();
    PrepareLocale(kDefaultLocale);
}
} // namespace Orvane::DSI
