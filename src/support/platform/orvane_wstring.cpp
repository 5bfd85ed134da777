#include "support/platform/orvane_wstring.h"

#include <unicode/unistr.h>

#include <memory>

namespace Orvane::Support
{
namespace
{
constexpr std::ptrdiff_t kNts = -3; // SQL_NTS

icu::UnicodeString* NewText(const icu::UnicodeString& source)
{
    return new icu::UnicodeString(source);
}

std::ptrdiff_t NtsLength(const char16_t* text)
{
    std::ptrdiff_t n = 0;
    while (text[n] != 0)
    {
        ++n;
    }
    return n;
}
} // namespace

orvane_wstring::orvane_wstring(const orvane_wstring& other)
    : m_text(other.m_text ? NewText(*other.m_text) : nullptr)
{
}

orvane_wstring::orvane_wstring(orvane_wstring&& other) noexcept : m_text(other.m_text)
{
    other.m_text = nullptr;
}

orvane_wstring::~orvane_wstring()
{
    delete m_text;
}

orvane_wstring::orvane_wstring(const char* text) : orvane_wstring(text, kNts) {}

orvane_wstring::orvane_wstring(const char* text, std::ptrdiff_t byteLength)
{
    if (text == nullptr)
    {
        return;
    }
    const std::ptrdiff_t n = byteLength == kNts ? static_cast<std::ptrdiff_t>(std::char_traits<char>::length(text))
                                                : byteLength;
    m_text = new icu::UnicodeString(icu::UnicodeString::fromUTF8(icu::StringPiece(text, static_cast<int32_t>(n))));
}

orvane_wstring::orvane_wstring(const std::string& text) : orvane_wstring(text.data(), static_cast<std::ptrdiff_t>(text.size())) {}

orvane_wstring::orvane_wstring(const char16_t* text) : orvane_wstring(text, kNts) {}

orvane_wstring::orvane_wstring(const char16_t* text, std::ptrdiff_t length)
{
    if (text == nullptr)
    {
        return;
    }
    const std::ptrdiff_t n = length == kNts ? NtsLength(text) : length;
    m_text = new icu::UnicodeString(text, static_cast<int32_t>(n));
}

orvane_wstring::orvane_wstring(const std::u16string& text)
    : orvane_wstring(text.data(), static_cast<std::ptrdiff_t>(text.size()))
{
}

orvane_wstring& orvane_wstring::operator=(const orvane_wstring& other)
{
    if (this == &other)
    {
        return *this;
    }
    if (other.m_text == nullptr)
    {
        Clear();
    }
    else if (m_text != nullptr)
    {
        *m_text = *other.m_text;
    }
    else
    {
        m_text = NewText(*other.m_text);
    }
    return *this;
}

orvane_wstring& orvane_wstring::operator=(orvane_wstring&& other) noexcept
{
    if (this != &other)
    {
        delete m_text;
        m_text = other.m_text;
        other.m_text = nullptr;
    }
    return *this;
}

bool orvane_wstring::IsEmpty() const noexcept
{
    return m_text == nullptr || m_text->length() == 0;
}

std::int32_t orvane_wstring::GetLength() const noexcept
{
    return m_text ? m_text->length() : 0;
}

const char16_t* orvane_wstring::GetBuffer() const noexcept
{
    return m_text ? m_text->getBuffer() : nullptr;
}

std::string orvane_wstring::GetAsUTF8() const
{
    std::string out;
    if (m_text != nullptr)
    {
        m_text->toUTF8String(out);
    }
    return out;
}

std::u16string orvane_wstring::GetAsWString() const
{
    return m_text ? std::u16string(m_text->getBuffer(), static_cast<std::size_t>(m_text->length())) : std::u16string();
}

bool orvane_wstring::operator==(const orvane_wstring& other) const noexcept
{
    if (m_text == nullptr || other.m_text == nullptr)
    {
        return m_text == other.m_text;
    }
    return *m_text == *other.m_text;
}

orvane_wstring orvane_wstring::operator+(const orvane_wstring& other) const
{
    orvane_wstring result(*this);
    result += other;
    return result;
}

orvane_wstring& orvane_wstring::operator+=(const orvane_wstring& other)
{
    if (other.m_text == nullptr)
    {
        return *this;
    }
    if (m_text == nullptr)
    {
        m_text = NewText(*other.m_text);
    }
    else
    {
        m_text->append(*other.m_text);
    }
    return *this;
}

void orvane_wstring::Clear() noexcept
{
    delete m_text;
    m_text = nullptr;
}
} // namespace Orvane::Support
