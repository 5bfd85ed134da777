// The growing text of one SQL generation. Every node operation appends to it, so building the
// statement costs time linear in its length however deep the tree is.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvane::SQLEngine
{
// The code units of a wide string; empty for a null string.
inline std::u16string_view ViewOf(const Support::orvane_wstring& text)
{
    return text.GetBuffer() != nullptr
               ? std::u16string_view(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()))
               : std::u16string_view();
}

class PSSqlText
{
public:
    void Append(std::u16string_view text) { m_text.append(text); }
    // Fixed texts ("SELECT ", " AND " ...).
    void Append(const char16_t* text) { m_text.append(text); }
    void Append(char16_t c) { m_text.push_back(c); }
    // A null string appends nothing.
    void Append(const Support::orvane_wstring& text) { m_text.append(ViewOf(text)); }
    // The text between two quote characters, each quote inside doubled.
    void AppendQuoted(std::u16string_view text, char16_t quote);

    std::size_t Size() const { return m_text.size(); }
    std::u16string_view View() const { return m_text; }
    std::u16string_view View(std::size_t start) const { return std::u16string_view(m_text).substr(start); }
    char16_t At(std::size_t index) const { return m_text[index]; }
    void Insert(std::size_t index, char16_t c)
    {
        m_text.insert(m_text.begin() + static_cast<std::ptrdiff_t>(index), c);
    }
    void Erase(std::size_t index, std::size_t count) { m_text.erase(index, count); }
    void PopBack() { m_text.pop_back(); }
    void Clear() { m_text.clear(); }
    void Swap(PSSqlText& other) noexcept { m_text.swap(other.m_text); }

    Support::orvane_wstring ToWString() const { return Support::orvane_wstring(m_text); }

private:
    std::u16string m_text;
};
} // namespace Orvane::SQLEngine
