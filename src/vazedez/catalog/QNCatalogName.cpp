#include "vazedez/catalog/QNCatalogName.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvane::Vazedez
{
namespace
{
constexpr std::u16string_view kName(kCatalogName);

char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// The bare catalog name and its full stop at position, letter case ignored.
bool BarePrefixAt(std::u16string_view text, std::size_t position)
{
    if (text.size() - position < kName.size() + 1 || text[position + kName.size()] != u'.')
    {
        return false;
    }
    for (std::size_t i = 0; i < kName.size(); ++i)
    {
        if (Upper(text[position + i]) != kName[i])
        {
            return false;
        }
    }
    return true;
}

// Past the end of a construct that ends with closing, doubled closings standing for one.
std::size_t SkipQuoted(std::u16string_view text, std::size_t position, char16_t closing)
{
    std::size_t i = position + 1;
    while (i < text.size())
    {
        if (text[i] == closing)
        {
            if (i + 1 < text.size() && text[i + 1] == closing)
            {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return text.size();
}

std::size_t SkipComment(std::u16string_view text, std::size_t position)
{
    if (text[position] == u'-')
    {
        const std::size_t end = text.find(u'\n', position);
        return end == std::u16string_view::npos ? text.size() : end + 1;
    }
    const std::size_t end = text.find(u"*/", position + 2);
    return end == std::u16string_view::npos ? text.size() : end + 2;
}
} // namespace

Support::orvane_wstring StripCatalogName(const Support::orvane_wstring& sql)
{
    if (sql.IsNull())
    {
        return sql;
    }
    const std::u16string source = sql.GetAsWString();
    const std::u16string_view text(source);
    // The quoted name with its quotes and full stop.
    const std::u16string quoted = u"\"" + std::u16string(kName) + u"\".";
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        const char16_t c = text[i];
        std::size_t end = i + 1;
        if (c == u'"' && text.substr(i, quoted.size()) == quoted)
        {
            out += u' ';
            i += quoted.size();
            continue;
        }
        if (c == u'\'' || c == u'"')
        {
            end = SkipQuoted(text, i, c);
        }
        else if ((c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') ||
                 (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*'))
        {
            end = SkipComment(text, i);
        }
        else if (BarePrefixAt(text, i))
        {
            out += u' ';
            i += kName.size() + 1;
            continue;
        }
        out.append(text.substr(i, end - i));
        i = end;
    }
    return Support::orvane_wstring(out);
}
} // namespace Orvane::Vazedez
