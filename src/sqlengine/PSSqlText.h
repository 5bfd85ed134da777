// The growing text of one SQL generation. Every node operation appends to it, so building the
// statement costs time linear in its length however deep the tree is.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstddef>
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
    PSSqlText() = default;
    PSSqlText(const PSSqlText&) = delete;
    PSSqlText& operator=(const PSSqlText&) = delete;
    ~PSSqlText();

    void Append(std::u16string_view text)
    {
        // Most pieces are a few units (a keyword, a name, a number): copied here, not by a call.
        if (text.empty())
        {
            return;
        }
        if (text.size() > kShortPiece || text.size() > m_capacity - m_size)
        {
            AppendLong(text);
            return;
        }
        char16_t* to = m_data + m_size;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            to[i] = text[i];
        }
        m_size += text.size();
    }
    // Fixed texts ("SELECT ", " AND " ...).
    void Append(const char16_t* text) { Append(std::u16string_view(text)); }
    void Append(char16_t c)
    {
        if (m_size == m_capacity)
        {
            Grow(m_size + 1);
        }
        m_data[m_size++] = c;
    }
    // A null string appends nothing.
    void Append(const Support::orvane_wstring& text) { Append(ViewOf(text)); }
    // The text between two quote characters, each quote inside doubled.
    void AppendQuoted(std::u16string_view text, char16_t quote);

    std::size_t Size() const { return m_size; }
    std::u16string_view View() const { return {m_data, m_size}; }
    std::u16string_view View(std::size_t start) const { return View().substr(start); }
    char16_t At(std::size_t index) const { return m_data[index]; }
    void Insert(std::size_t index, char16_t c);
    void Erase(std::size_t index, std::size_t count);
    void PopBack() { --m_size; }
    void Clear() { m_size = 0; }
    void Swap(PSSqlText& other) noexcept;

    Support::orvane_wstring ToWString() const;

private:
    static constexpr std::size_t kShortPiece = 16;

    // Appends a piece that is long or does not fit the room left.
    void AppendLong(std::u16string_view text);
    // Room for at least that many code units; throws std::bad_alloc.
    void Grow(std::size_t needed);

    // Held in memory from the C allocator: a long text grows by reallocation, which the system
    // can do by moving whole pages instead of copying every unit of the text.
    char16_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
} // namespace Orvane::SQLEngine
