#include "odbc/query/SearchedChange.h"

#include <array>
#include <string>
#include <string_view>

namespace Orvane::ODBC
{
namespace
{
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Where the first word starts: past blanks, "--" line comments and "/* */" comments.
std::size_t FirstWordStart(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        if (IsBlank(text[at]))
        {
            ++at;
        }
        else if (text.substr(at, 2) == "--")
        {
            const std::size_t end = text.find('\n', at);
            at = end == std::string_view::npos ? text.size() : end + 1;
        }
        else if (text.substr(at, 2) == "/*")
        {
            const std::size_t end = text.find("*/", at + 2);
            at = end == std::string_view::npos ? text.size() : end + 2;
        }
        else
        {
            break;
        }
    }
    return at;
}
} // namespace

bool IsSearchedChange(const Support::orvane_wstring& sql)
{
    static constexpr std::array<std::string_view, 3> kChanges{"UPDATE", "DELETE", "UPSERT"};
    const std::string text = sql.GetAsUTF8();
    const std::size_t start = FirstWordStart(text);
    std::size_t end = start;
    while (end < text.size() && IsWordCharacter(text[end]))
    {
        ++end;
    }
    std::string word = text.substr(start, end - start);
    for (char& c : word)
    {
        if (c >= 'a' && c <= 'z')
        {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    for (const std::string_view change : kChanges)
    {
        if (word == change)
        {
            return true;
        }
    }
    return false;
}
} // namespace Orvane::ODBC
