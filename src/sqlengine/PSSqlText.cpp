/*
 * Manages the single heap block behind a growing UTF-16 text: appends enlarge it on demand, while
 * Insert and Erase shift units in place. Growth may move the block, so a view taken earlier must
 * not be used after an append, nor passed to one as its source. Indexes are not checked.
 */
#include "sqlengine/PSSqlText.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace Orvane::SQLEngine
{
PSSqlText::~PSSqlText()
{
    std::free(m_data);
}

// At least doubles, so repeated appends stay linear: from 256, a need of 300 gives 512 and a need
// of 600 gives 600. On failure the old block stays owned and intact.
void PSSqlText::Grow(std::size_t needed)
{
    constexpr std::size_t kFirstCapacity = 256;
    const std::size_t capacity = std::max({needed, 2 * m_capacity, kFirstCapacity});
    void* larger = std::realloc(m_data, capacity * sizeof(char16_t));
    if (larger == nullptr)
    {
        throw std::bad_alloc();
    }
    m_data = static_cast<char16_t*>(larger);
    m_capacity = capacity;
}

void PSSqlText::AppendLong(std::u16string_view text)
{
    if (text.size() > m_capacity - m_size)
    {
        Grow(m_size + text.size());
    }
    std::copy(text.begin(), text.end(), m_data + m_size);
    m_size += text.size();
}

void PSSqlText::AppendQuoted(std::u16string_view text, char16_t quote)
{
    Append(quote);
    for (const char16_t c : text)
    {
        Append(c);
        if (c == quote)
        {
            Append(quote);
        }
    }
    Append(quote);
}

void PSSqlText::Insert(std::size_t index, char16_t c)
{
    // Appending first makes the room and raises m_size; the tail then moves backward because the
    // ranges overlap.
    Append(c);
    std::move_backward(m_data + index, m_data + m_size - 1, m_data + m_size);
    m_data[index] = c;
}

void PSSqlText::Erase(std::size_t index, std::size_t count)
{
    std::move(m_data + index + count, m_data + m_size, m_data + index);
    m_size -= count;
}

void PSSqlText::Swap(PSSqlText& other) noexcept
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
}

Support::orvane_wstring PSSqlText::ToWString() const
{
    // An empty text is an empty string, never a null one.
    return m_size > 0 ? Support::orvane_wstring(m_data, static_cast<std::ptrdiff_t>(m_size))
                      : Support::orvane_wstring(u"");
}
} // namespace Orvane::SQLEngine
