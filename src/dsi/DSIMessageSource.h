// The driver's message source: texts from the message files through a message manager of its own,
// with the %n% placeholders replaced by the parameters. It drops its caches when the
// ERRORMESSAGESPATH setting changes; the driver stops that listening at shutdown, before the
// setting reader goes.
#pragma once

#include "dsi/DSIMessageManager.h"
#include "support/exceptions/IMessageSource.h"
#include "support/settings/ISettingListener.h"

#include <atomic>

namespace Orvane::DSI
{
class DSIMessageSource : public IMessageSource, public Support::ISettingListener
{
public:
    // Vendor "Orvane"; listens to ERRORMESSAGESPATH when a setting reader exists.
    DSIMessageSource();
    ~DSIMessageSource() override;

    std::int32_t GetNativeErrorCode(const Support::orvane_wstring& key, std::int32_t componentId) override;
    void LoadMessage(const std::string& locale, const Support::orvane_wstring& key, std::int32_t componentId,
                     const std::vector<Support::orvane_wstring>& parameters, Support::orvane_wstring& text,
                     std::int32_t& nativeErrorCode) override;
    void LoadMessage(const std::string& locale, const Support::orvane_wstring& key, std::int32_t componentId,
                     const std::vector<Support::orvane_wstring>& parameters, Support::orvane_wstring& text) override;
    void LoadMessage(const std::string& locale, const Support::orvane_wstring& key, std::int32_t componentId,
                     Support::orvane_wstring& text, std::int32_t& nativeErrorCode) override;
    void LoadMessage(const std::string& locale, const Support::orvane_wstring& key, std::int32_t componentId,
                     Support::orvane_wstring& text) override;

    void SettingChanged(const std::string& name, const std::string& oldValue, const std::string& newValue) override;

    void SetVendorName(const Support::orvane_wstring& vendorName);
    // The file base's messages are looked up under the component id.
    void RegisterMessages(const std::string& fileBase, std::int32_t componentId);
    // Stops listening to the setting reader; idempotent.
    void StopListening() noexcept;

    // The text with %n% replaced by the n-th parameter (from 1); problems are warnings only.
    static Support::orvane_wstring GetParameterizedMessage(const Support::orvane_wstring& text,
                                                           const std::vector<Support::orvane_wstring>& parameters);
    // The 0-based index of the placeholder at or after start, -1 when there is none or it is no
    // number; tokenStart and tokenEnd are the positions of its two '%' (-1 when absent).
    static std::int32_t GetParameterIndex(const Support::orvane_wstring& text, std::int32_t start,
                                          std::int32_t& tokenStart, std::int32_t& tokenEnd);

private:
    DSIMessageManager m_manager;
    std::atomic<bool> m_listening{false};
};
} // namespace Orvane::DSI
