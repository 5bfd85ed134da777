// What the ODBC-layer tests share: the encodings a unixODBC host runs with (SQLWCHAR UTF-16LE,
// ANSI UTF-8), set before any converter is made; a message source that records its lookups; and
// helpers for application buffers.
#pragma once

#include "support/exceptions/IMessageSource.h"
#include "support/text/orvane_wstring.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace OrvaneTest
{
inline const bool kOdbcEncodingsSet = [] {
    Orvane::Support::orvane_wstring::SetDriverManagerEncoding(Orvane::Support::kEncUtf16Le);
    Orvane::Support::orvane_wstring::InitializeAnsiEncoding(Orvane::Support::kEncUtf8);
    return true;
}();

// Texts are "[Test] <key>" followed by " (p1, p2)" when there are parameters; native code 7.
// Keys listed as missing answer with native code -1 and a notice, as a real source does.
class RecordingMessageSource : public Orvane::DSI::IMessageSource
{
public:
    std::int32_t GetNativeErrorCode(const Orvane::Support::orvane_wstring& key, std::int32_t) override
    {
        return IsMissing(key) ? -1 : 7;
    }
    void LoadMessage(const std::string& locale, const Orvane::Support::orvane_wstring& key, std::int32_t component,
                     const std::vector<Orvane::Support::orvane_wstring>& parameters,
                     Orvane::Support::orvane_wstring& text, std::int32_t& nativeErrorCode) override
    {
        Record(locale, key, component);
        if (IsMissing(key))
        {
            text = Orvane::Support::orvane_wstring("No message found for the given MessageID/Component combination.");
            nativeErrorCode = -1;
            return;
        }
        std::string out = "[Test] " + key.GetAsUTF8();
        for (std::size_t i = 0; i < parameters.size(); ++i)
        {
            out += (i == 0 ? " (" : ", ") + parameters[i].GetAsUTF8();
        }
        if (!parameters.empty())
        {
            out += ")";
        }
        text = Orvane::Support::orvane_wstring::FromUTF8(out);
        nativeErrorCode = 7;
    }
    void LoadMessage(const std::string& locale, const Orvane::Support::orvane_wstring& key, std::int32_t component,
                     const std::vector<Orvane::Support::orvane_wstring>& parameters,
                     Orvane::Support::orvane_wstring& text) override
    {
        std::int32_t code = 0;
        LoadMessage(locale, key, component, parameters, text, code);
    }
    void LoadMessage(const std::string& locale, const Orvane::Support::orvane_wstring& key, std::int32_t component,
                     Orvane::Support::orvane_wstring& text, std::int32_t& nativeErrorCode) override
    {
        LoadMessage(locale, key, component, {}, text, nativeErrorCode);
    }
    void LoadMessage(const std::string& locale, const Orvane::Support::orvane_wstring& key, std::int32_t component,
                     Orvane::Support::orvane_wstring& text) override
    {
        LoadMessage(locale, key, component, {}, text);
    }

    // How often a key was looked up.
    int LookupCount(const std::string& key)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return static_cast<int>(m_lookups.count(key));
    }
    std::string LastLocale()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lastLocale;
    }
    void SetMissing(const std::string& key)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_missing.insert(key);
    }

private:
    bool IsMissing(const Orvane::Support::orvane_wstring& key)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_missing.count(key.GetAsUTF8()) != 0;
    }
    void Record(const std::string& locale, const Orvane::Support::orvane_wstring& key, std::int32_t)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lookups.insert(key.GetAsUTF8());
        m_lastLocale = locale;
    }

    std::mutex m_lock;
    std::multiset<std::string> m_lookups;
    std::set<std::string> m_missing;
    std::string m_lastLocale;
};

// An application buffer prefilled with 0xAA, so that every byte a write leaves alone shows.
struct FilledBuffer
{
    explicit FilledBuffer(std::size_t size = 8) : bytes(size, 0xAA) {}
    void* data() { return bytes.data(); }
    // How many leading bytes were written, judged by the first byte still 0xAA from the end.
    std::size_t WrittenPrefix() const
    {
        std::size_t n = bytes.size();
        while (n > 0 && bytes[n - 1] == 0xAA)
        {
            --n;
        }
        return n;
    }
    template <typename T>
    T As() const
    {
        T value;
        std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
    }
    std::vector<unsigned char> bytes;
};

inline std::u16string Utf16(const char16_t* text)
{
    return std::u16string(text);
}
} // namespace OrvaneTest
