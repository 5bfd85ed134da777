/*
 * Turns connection strings into key/value maps and writes maps and browse requests back as text.
 * Parsing runs one Scanner forward over UTF-8 bytes, alternating ReadKey and ReadValue; the
 * unbraced value goes to one map and the text as written to the other. BuildConnectionString adds
 * no braces itself, so it needs values already in written form, as the raw map holds them.
 * EscapeValue produces the braced form that ReadValue undoes.
 */
#include "odbc/settings/ConnectionSettingParser.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "support/trace/TraceMacros.h"

#include <string>
#include <string_view>

namespace Orvane::ODBC
{
using Support::orvane_wstring;
using Support::Variant;

namespace
{
bool IsWhiteSpace(unsigned char byte)
{
    // Bytes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return. Unlike
    // isspace, the test does not depend on the locale.
    return byte == ' ' || (byte >= 9 && byte <= 13);
}

[[noreturn]] void ThrowInvalidConnectionString()
{
    ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidConnStr")));
}

// Reads one connection string byte by byte; bytes of 128 and above are ordinary.
class Scanner
{
public:
    explicit Scanner(std::string text) : m_text(std::move(text)) {}

    bool AtEnd() const { return m_position >= m_text.size(); }
    // AtEnd must be false, since the position is not checked here.
    unsigned char Peek() const { return static_cast<unsigned char>(m_text[m_position]); }
    void Skip() { ++m_position; }
    void SkipWhiteSpace()
    {
        while (!AtEnd() && IsWhiteSpace(Peek()))
        {
            ++m_position;
        }
    }

    // The key up to the next "=", which is consumed; none or an empty key is a syntax error.
    std::string_view ReadKey()
    {
        const std::size_t equals = m_text.find('=', m_position);
        if (equals == std::string::npos || equals == m_position)
        {
            ThrowInvalidConnectionString();
        }
        // A view into m_text: it holds only as long as the scanner does, so the parser copies it
        // at once.
        const std::string_view key(m_text.data() + m_position, equals - m_position);
        m_position = equals + 1;
        return key;
    }

    // A braced value ends at a "}" that no second "}" follows, and "}}" stands for one "}";
    // another value ends before the next ";". Returns the value, with the raw text through raw.
    std::string ReadValue(std::string_view& raw)
    {
        const std::size_t start = m_position;
        std::string value;
        if (!AtEnd() && Peek() == '{')
        {
            Skip();
            for (;;)
            {
                if (AtEnd())
                {
                    ThrowInvalidConnectionString();
                }
                const char byte = m_text[m_position++];
                if (byte == '}')
                {
                    // For "{a}}b}" the first "}" is followed by another, so one is skipped and one
                    // kept; the last has none after it and ends the value "a}b".
                    if (AtEnd() || Peek() != '}')
                    {
                        break;
                    }
                    Skip();
                }
                value += byte;
            }
        }
        else
        {
            // Without a further ";" find returns npos, which min turns into the text's size, so
            // the last pair needs no ";".
            const std::size_t end = std::min(m_text.find(';', m_position), m_text.size());
            value.assign(m_text, m_position, end - m_position);
            m_position = end;
        }
        // For a braced value the raw text includes the braces and doubled "}" just passed; for
        // another value it equals the value.
        raw = std::string_view(m_text.data() + start, m_position - start);
        return value;
    }

private:
    std::string m_text;
    std::size_t m_position = 0;
};

bool KeyIs(const orvane_wstring& key, const char16_t* name)
{
    return key.IsEqual(orvane_wstring(name), false);
}
} // namespace

bool ConnectionSettingParser::ParseConnectionString(const orvane_wstring& input, ConnectionSettingMap& parsed,
                                                    ConnectionSettingMap& raw)
{
    if (input.IsNull())
    {
        ThrowInvalidConnectionString();
    }
    // The delimiters are ASCII, and ASCII bytes never occur inside a multi-byte UTF-8 sequence, so
    // scanning by bytes cannot split a character.
    Scanner scanner(input.GetAsUTF8());
    bool driverFirst = false;
    bool decided = false;
    while (!scanner.AtEnd())
    {
        scanner.SkipWhiteSpace();
        if (!scanner.AtEnd() && scanner.Peek() == ';')
        {
            scanner.Skip();
            continue;
        }
        orvane_wstring key = orvane_wstring::FromUTF8(std::string(scanner.ReadKey()));
        key.Trim();
        if (key.IsEmpty())
        {
            ThrowInvalidConnectionString();
        }
        key.ToUpper();
        scanner.SkipWhiteSpace();
        // The first of the two keys settles the answer; a later DRIVER or DSN no longer changes
        // it.
        if (!decided && (KeyIs(key, u"DRIVER") || KeyIs(key, u"DSN")))
        {
            driverFirst = KeyIs(key, u"DRIVER");
            decided = true;
        }
        std::string_view rawText;
        const std::string value = scanner.ReadValue(rawText);
        // The value of a repeated key was still read above, which moves the scanner past it; only
        // the storing is skipped. The parsed map alone decides for both maps.
        if (parsed.find(key) == parsed.end())
        {
            raw[key] = Variant(orvane_wstring::FromUTF8(std::string(rawText)));
            parsed[key] = Variant(orvane_wstring::FromUTF8(value));
        }
        scanner.SkipWhiteSpace();
        // The ";" is optional after a braced value: in "A={x}B=2" the next round starts at "B".
        if (!scanner.AtEnd() && scanner.Peek() == ';')
        {
            scanner.Skip();
            scanner.SkipWhiteSpace();
        }
    }
    return driverFirst;
}

orvane_wstring ConnectionSettingParser::BuildConnectionString(const ConnectionSettingMap& raw, bool driverFirst)
{
    orvane_wstring leading(u"");
    orvane_wstring rest(u"");
    bool leadingFound = false;
    for (const auto& [key, value] : raw)
    {
        const orvane_wstring pair = key + orvane_wstring(u"=") + value.GetWStringValue() + orvane_wstring(u";");
        // If the leading key is absent, leading stays empty; the other of the two keys is treated
        // like any ordinary pair.
        if (!leadingFound && KeyIs(key, driverFirst ? u"DRIVER" : u"DSN"))
        {
            leading = pair;
            leadingFound = true;
        }
        else
        {
            rest += pair;
        }
    }
    return leading + rest;
}

orvane_wstring ConnectionSettingParser::BuildBrowseResultString(const std::vector<BrowseEntry>& entries)
{
    std::u16string out;
    for (const BrowseEntry& entry : entries)
    {
        if (!entry.m_required)
        {
            out += u'*';
        }
        out += entry.m_key.GetAsWString();
        if (!entry.m_label.IsNull() && !entry.m_label.IsEmpty())
        {
            out += u':';
            out += entry.m_label.GetAsWString();
        }
        out += u'=';
        // Exactly one value is written bare. An entry without values gets "{}", so an optional key
        // K becomes "*K={};".
        if (entry.m_values.size() == 1)
        {
            out += entry.m_values.front().GetWStringValue().GetAsWString();
        }
        else
        {
            out += u'{';
            for (std::size_t i = 0; i < entry.m_values.size(); ++i)
            {
                if (i != 0)
                {
                    out += u',';
                }
                out += entry.m_values[i].GetWStringValue().GetAsWString();
            }
            out += u'}';
        }
        out += u';';
    }
    return orvane_wstring(out);
}

orvane_wstring ConnectionSettingParser::EscapeValue(const orvane_wstring& value)
{
    const std::string bytes = value.GetAsUTF8();
    std::string escaped;
    bool reserved = false;
    for (const char byte : bytes)
    {
        reserved = reserved || IsReservedCharacter(static_cast<unsigned char>(byte));
        escaped += byte;
        if (byte == '}')
        {
            escaped += '}';
        }
    }
    // "a}b" was collected as "a}}b" and becomes "{a}}b}", which ReadValue turns back into "a}b".
    // Doubling without braces cannot happen, as "}" is itself reserved.
    return orvane_wstring::FromUTF8(reserved ? "{" + escaped + "}" : escaped);
}

bool ConnectionSettingParser::IsReservedCharacter(unsigned char byte) noexcept
{
    switch (byte)
    {
    case '!':
    case '(':
    case ')':
    case '*':
    case ',':
    case ';':
    case '=':
    case '?':
    case '@':
    case '[':
    case ']':
    case '{':
    case '}':
        return true;
    default:
        return false;
    }
}
} // namespace Orvane::ODBC
