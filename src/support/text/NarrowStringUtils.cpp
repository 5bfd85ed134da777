/*
 * Compares, trims, folds and escapes narrow strings one byte at a time, with no notion of
 * multi-byte characters. Case goes through the C library's tolower and toupper, so it follows the
 * process's C locale. Both comparisons share one byte predicate.
 */
#include "support/text/NarrowStringUtils.h"

#include <algorithm>
#include <cctype>

namespace Orvane::Support
{
namespace
{
bool EqualNoCase(char a, char b)
{
    // tolower is undefined for negative values other than EOF, so a byte such as 0xE9 has to
    // become unsigned char first.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}
} // namespace

bool StringStartsWithNoCase(const std::string& text, const std::string& prefix)
{
    // The size test must come first, since std::equal reads prefix.size() bytes of the text. An
    // empty prefix matches any text.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), EqualNoCase);
}

bool StringEqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), EqualNoCase);
}

void StringRemoveAll(std::string& text, char character)
{
    std::erase(text, character);
}

std::string StringEscapeNulls(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        if (c == '\0')
        {
            out += "\\0";
        }
        else
        {
            out += c;
        }
    }
    return out;
}

void StringToLower(std::string& text)
{
    for (char& c : text)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
}

void StringToUpper(std::string& text)
{
    for (char& c : text)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        // For 'c' this is 99 - 97 + 10 = 12.
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

void StringTrimRight(std::string& text)
{
    const auto end = text.find_last_not_of(" \v\n\t\r\f");
    // "ab \n" gives end 1 and is cut from index 2; npos, for an empty or all-blank text, clears
    // everything.
    text.erase(end == std::string::npos ? 0 : end + 1);
}

std::string_view StringTrim(std::string_view text)
{
    constexpr std::string_view kWhiteSpace = " \v\n\t\r\f";
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
    {
        return {};
    }
    // The result views the caller's characters and must not outlive them. " ab " has first 1 and
    // last 2, so the length is 2.
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}
} // namespace Orvane::Support
