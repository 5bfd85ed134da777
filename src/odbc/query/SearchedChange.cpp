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

// Bytes of multi-byte UTF-8 characters count as letters of an unquoted name.
bool IsWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Reads the statement's head: words, quoted names and parenthesised parts, past blanks and
// comments. A part that does not end (an open literal, comment or parenthesis) stops the reading.
class HeadReader
{
public:
    explicit HeadReader(std::string_view text) : m_text(text) {}

    // The next character after blanks and comments; NUL at the end.
    char Next()
    {
        SkipBlanksAndComments();
        return m_at < m_text.size() ? m_text[m_at] : '\0';
    }

    bool Take(char c)
    {
        if (Next() != c)
        {
            return false;
        }
        ++m_at;
        return true;
    }

    // The next unquoted word in upper case, consumed; empty when none starts here.
    std::string Word()
    {
        Next();
        std::string word;
        for (; m_at < m_text.size() && IsWordCharacter(m_text[m_at]); ++m_at)
        {
            const char c = m_text[m_at];
            word += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        return word;
    }

    // A name, unquoted or in double quotes.
    bool SkipName() { return Next() == '"' ? SkipQuoted('"') : !Word().empty(); }

    // From an opening parenthesis past its matching one.
    bool SkipParenthesised()
    {
        if (!Take('('))
        {
            return false;
        }
        for (int depth = 1; depth > 0;)
        {
            const char c = Next();
            if (c == '\0')
            {
                return false;
            }
            if (c == '\'' || c == '"')
            {
                if (!SkipQuoted(c))
                {
                    return false;
                }
                continue;
            }
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            ++m_at;
        }
        return true;
    }

private:
    void SkipBlanksAndComments()
    {
        while (m_at < m_text.size())
        {
            if (IsBlank(m_text[m_at]))
            {
                ++m_at;
            }
            else if (m_text.substr(m_at, 2) == "--")
            {
                const std::size_t end = m_text.find('\n', m_at);
                m_at = end == std::string_view::npos ? m_text.size() : end + 1;
            }
            else if (m_text.substr(m_at, 2) == "/*")
            {
                const std::size_t end = m_text.find("*/", m_at + 2);
                m_at = end == std::string_view::npos ? m_text.size() : end + 2;
            }
            else
            {
                return;
            }
        }
    }

    // A literal or quoted name; a doubled quote stands for itself.
    bool SkipQuoted(char quote)
    {
        for (std::size_t at = m_at + 1; at < m_text.size(); ++at)
        {
            if (m_text[at] != quote)
            {
                continue;
            }
            if (at + 1 < m_text.size() && m_text[at + 1] == quote)
            {
                ++at;
                continue;
            }
            m_at = at + 1;
            return true;
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// WITH [RECURSIVE] name [(columns)] AS [[NOT] MATERIALIZED] (query) [, ...], read past its end.
bool SkipCommonTableExpressions(HeadReader& reader)
{
    bool first = true;
    do
    {
        if (first && reader.Next() != '"')
        {
            // RECURSIVE, unless it is the first expression's own name.
            HeadReader ahead = reader;
            if (ahead.Word() == "RECURSIVE" && ahead.Word() != "AS")
            {
                reader.Word();
            }
        }
        first = false;
        if (!reader.SkipName() || (reader.Next() == '(' && !reader.SkipParenthesised()) || reader.Word() != "AS")
        {
            return false;
        }
        for (int words = 0; reader.Next() != '('; ++words)
        {
            const std::string word = reader.Word();
            if (words == 2 || (word != "NOT" && word != "MATERIALIZED"))
            {
                return false;
            }
        }
        if (!reader.SkipParenthesised())
        {
            return false;
        }
    } while (reader.Take(','));
    return true;
}

// The statement's first word, behind opening parentheses.
std::string StatementWord(HeadReader& reader)
{
    while (reader.Take('('))
    {
    }
    return reader.Word();
}
} // namespace

bool IsSearchedChange(const Support::orvane_wstring& sql)
{
    static constexpr std::array<std::string_view, 3> kChanges{"UPDATE", "DELETE", "UPSERT"};
    const std::string text = sql.GetAsUTF8();
    HeadReader reader(text);
    std::string word = StatementWord(reader);
    if (word == "WITH")
    {
        if (!SkipCommonTableExpressions(reader))
        {
            return false;
        }
        word = StatementWord(reader);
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
