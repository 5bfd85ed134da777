// The text type of the whole system: UTF-16 held in one ICU UnicodeString, where a null string
// (no text at all, an SQL NULL) stays distinct from an empty one.
#pragma once

#include "support/text/EncodingType.h"

#include <unicode/uversion.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace Orvane::Support
{
class orvane_wstring
{
public:
    // The application ANSI encoding (every narrow text) and the driver-manager encoding (SQLWCHAR
    // buffers). Both are UTF-8 until start-up sets them; they are not changed afterwards.
    // kEncInvalid asks for the process's own encoding: nl_langinfo(CODESET), where ASCII (the C
    // locale) means UTF-8.
    static void InitializeAnsiEncoding(EncodingType encoding);
    static void SetDriverManagerEncoding(EncodingType encoding);
    static EncodingType GetAnsiEncoding() noexcept;
    static EncodingType GetDriverManagerEncoding() noexcept;

    orvane_wstring() noexcept = default;
    orvane_wstring(const orvane_wstring& other);
    orvane_wstring(orvane_wstring&& other) noexcept;
    ~orvane_wstring();

    // Narrow text is in the application ANSI encoding; a null pointer gives a null string.
    orvane_wstring(const char* text);
    orvane_wstring(const char* text, std::ptrdiff_t byteLength);
    orvane_wstring(const std::string& text);

    // UTF-16 text; a null pointer gives a null string. A length of SQL_NTS measures to the NUL.
    orvane_wstring(const char16_t* text);
    orvane_wstring(const char16_t* text, std::ptrdiff_t length);
    orvane_wstring(const std::u16string& text);

    // Bytes in any encoding; a null pointer gives a null string.
    orvane_wstring(const void* bytes, std::int32_t byteLength, EncodingType encoding);

    static orvane_wstring FromUTF8(const std::string& text);

    orvane_wstring& operator=(const orvane_wstring& other);
    orvane_wstring& operator=(orvane_wstring&& other) noexcept;
    orvane_wstring& operator=(const char* text);
    orvane_wstring& operator=(const std::string& text);
    orvane_wstring& operator=(const char16_t* text);

    bool IsNull() const noexcept { return m_text == nullptr; }
    bool IsEmpty() const noexcept;
    std::int32_t GetLength() const noexcept;
    std::int32_t GetLengthInBytes() const noexcept { return GetLength() * 2; }
    const char16_t* GetBuffer() const noexcept;

    // Write access for the converters: AcquireBuffer creates the text when the string is null and
    // returns room for at least byteCapacity / 2 code units; ReleaseBuffer sets the length to
    // byteLength / 2 code units, or up to the first NUL for SQL_NTS.
    char16_t* AcquireBuffer(std::int32_t byteCapacity);
    void ReleaseBuffer(std::int32_t byteLength);

    // A null or empty string gives an empty result.
    std::string GetAsString(EncodingType encoding) const;
    std::string GetAsUTF8() const { return GetAsString(kEncUtf8); }
    std::string GetAsAnsiString() const { return GetAsString(GetAnsiEncoding()); }
    std::u16string GetAsWString() const;

    // The code point at a code-unit index; -1 for a null string or an index outside the text.
    std::int32_t Char32At(std::int32_t index) const noexcept;

    // Two null strings are equal; a null and a non-null string are not.
    bool operator==(const orvane_wstring& other) const noexcept;
    bool operator!=(const orvane_wstring& other) const noexcept { return !(*this == other); }
    bool operator<(const orvane_wstring& other) const noexcept { return Compare(other, true) < 0; }
    bool IsEqual(const orvane_wstring& other, bool caseSensitive) const noexcept;
    // -1, 0 or 1; a null string sorts before every non-null one.
    std::int32_t Compare(const orvane_wstring& other, bool caseSensitive) const noexcept;
    bool StartsWith(const orvane_wstring& prefix) const noexcept;

    // A null operand counts as absent: null + null is null.
    orvane_wstring operator+(const orvane_wstring& other) const;
    orvane_wstring& operator+=(const orvane_wstring& other);

    // Editing; each does nothing on a null string.
    void Clear() noexcept;
    void SetUnicodeString(icu::UnicodeString* text) noexcept;
    void Replace(const orvane_wstring& from, const orvane_wstring& to);
    orvane_wstring Substr(std::int32_t start, std::int32_t length) const;
    orvane_wstring Substr(std::int32_t start) const;
    std::int32_t Find(const orvane_wstring& text, std::int32_t start = 0) const noexcept;
    void Trim();
    // Spaces (U+0020) and tabs (U+0009) only.
    void TrimLeadingBlanks();
    void TrimTrailingBlanks();
    void ToUpper();

    // Flags: 0x02 case-insensitive, 0x04 comments in the pattern, 0x08 multi-line, 0x20 dot
    // matches line ends; a negative value replaces the first match only. Throws "ICURegexError".
    void RegexReplace(const orvane_wstring& pattern, const orvane_wstring& replacement, std::int32_t flags);

    // The next token before the delimiter, advancing position; -1 in position means no tokens
    // remain. A backslash right before a delimiter escapes it (the token keeps the delimiter).
    orvane_wstring GetNextToken(std::int32_t& position, const orvane_wstring& delimiter) const;

    // The ICU text behind a non-null string, for the layers that work on ICU directly.
    const icu::UnicodeString* GetUnicodeString() const noexcept { return m_text; }

private:
    void ConvertFrom(const void* bytes, std::int32_t byteLength, EncodingType encoding);
    icu::UnicodeString& EnsureText();

    icu::UnicodeString* m_text = nullptr;
};

// A NUL-terminated text on the left: the narrow one is in the application ANSI encoding.
orvane_wstring operator+(const char* left, const orvane_wstring& right);
orvane_wstring operator+(const char16_t* left, const orvane_wstring& right);
} // namespace Orvane::Support

template <>
struct std::hash<Orvane::Support::orvane_wstring>
{
    std::size_t operator()(const Orvane::Support::orvane_wstring& text) const noexcept;
};
