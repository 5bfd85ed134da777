// The text type of the whole system: UTF-16 held in one ICU UnicodeString, where a null string
// (no text at all, an SQL NULL) stays distinct from an empty one.
#pragma once

#include <unicode/uversion.h>

#include <cstddef>
#include <cstdint>
#include <string>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace Orvane::Support
{
class orvane_wstring
{
public:
    orvane_wstring() noexcept = default;
    orvane_wstring(const orvane_wstring& other);
    orvane_wstring(orvane_wstring&& other) noexcept;
    ~orvane_wstring();

    // Narrow text is in the application ANSI encoding; a null pointer gives a null string.
    orvane_wstring(const char* text);
    orvane_wstring(const char* text, std::ptrdiff_t byteLength);
    orvane_wstring(const std::string& text);

    // UTF-16 text; a null pointer gives a null string.
    orvane_wstring(const char16_t* text);
    orvane_wstring(const char16_t* text, std::ptrdiff_t length);
    orvane_wstring(const std::u16string& text);

    orvane_wstring& operator=(const orvane_wstring& other);
    orvane_wstring& operator=(orvane_wstring&& other) noexcept;

    bool IsNull() const noexcept { return m_text == nullptr; }
    bool IsEmpty() const noexcept;
    std::int32_t GetLength() const noexcept;
    std::int32_t GetLengthInBytes() const noexcept { return GetLength() * 2; }
    const char16_t* GetBuffer() const noexcept;

    std::string GetAsUTF8() const;
    std::u16string GetAsWString() const;

    bool operator==(const orvane_wstring& other) const noexcept;
    orvane_wstring operator+(const orvane_wstring& other) const;
    orvane_wstring& operator+=(const orvane_wstring& other);

    void Clear() noexcept;

    // The ICU text behind a non-null string, for the layers that work on ICU directly.
    const icu::UnicodeString* GetUnicodeString() const noexcept { return m_text; }

private:
    icu::UnicodeString* m_text = nullptr;
};
} // namespace Orvane::Support
