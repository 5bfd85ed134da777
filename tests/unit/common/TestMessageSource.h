// A message source for tests: the text of every key is a fixed prefix followed by the key, with
// a fixed native error code; it records the locale it was last asked for.
#pragma once

#include "support/exceptions/IMessageSource.h"

#include <string>
#include <utility>

namespace OrvaneTest
{
class TestMessageSource : public Orvane::DSI::IMessageSource
{
public:
    explicit TestMessageSource(std::string prefix = "", std::int32_t nativeErrorCode = 1)
        : m_prefix(std::move(prefix)), m_nativeErrorCode(nativeErrorCode)
    {
    }

    std::int32_t GetNativeErrorCode(const Orvane::Support::orvane_wstring&, std::int32_t) override
    {
        return m_nativeErrorCode;
    }
    void LoadMessage(const std::string& locale, const Orvane::Support::orvane_wstring& key, std::int32_t,
                     const std::vector<Orvane::Support::orvane_wstring>&,
                     Orvane::Support::orvane_wstring& text, std::int32_t& nativeErrorCode) override
    {
        lastLocale = locale;
        text = Orvane::Support::orvane_wstring(m_prefix) + key;
        nativeErrorCode = m_nativeErrorCode;
    }
    void LoadMessage(const std::string& locale, const Orvane::Support::orvane_wstring& key,
                     std::int32_t component, const std::vector<Orvane::Support::orvane_wstring>& parameters,
                     Orvane::Support::orvane_wstring& text) override
    {
        std::int32_t code = 0;
        LoadMessage(locale, key, component, parameters, text, code);
    }
    void LoadMessage(const std::string& locale, const Orvane::Support::orvane_wstring& key,
                     std::int32_t component, Orvane::Support::orvane_wstring& text,
                     std::int32_t& nativeErrorCode) override
    {
        LoadMessage(locale, key, component, {}, text, nativeErrorCode);
    }
    void LoadMessage(const std::string& locale, const Orvane::Support::orvane_wstring& key,
                     std::int32_t component, Orvane::Support::orvane_wstring& text) override
    {
        LoadMessage(locale, key, component, {}, text);
    }

    std::string lastLocale;

private:
    std::string m_prefix;
    std::int32_t m_nativeErrorCode;
};
} // namespace OrvaneTest
