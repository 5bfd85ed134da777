#include "sqlengine/PSScanner.h"

#include "sqlengine/PSGrammar.hpp"
#include "sqlengine/PSParseTreeBuilder.h"
#include "sqlengine/PSParserException.h"
#include "sqlengine/PSParserLimits.h"
#include "sqlengine/PSScannerTables.h"
#include "support/exceptions/SEExceptions.h"
#include "support/trace/TraceMacros.h"

#include <cstring>
#include <string>

namespace Orvane::SQLEngine
{
namespace
{
// Bytes 0x80 to 0xFF count as letters, so UTF-8 names need no decoding.
bool IsWordStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsWordPart(unsigned char c)
{
    return IsWordStart(c) || IsDigit(c);
}

bool IsLetterOrUnderscore(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text starts with the upper-case prefix, ignoring ASCII case.
bool StartsWithIgnoringCase(const char* text, std::string_view prefix)
{
    for (std::size_t i = 0; i < prefix.size(); ++i)
    {
        const char c = text[i];
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != prefix[i])
        {
            return false;
        }
    }
    return true;
}

std::size_t CountWhile(const char* text, bool (*predicate)(unsigned char))
{
    std::size_t n = 0;
    while (text[n] != 0 && predicate(static_cast<unsigned char>(text[n])))
    {
        ++n;
    }
    return n;
}

// The largest unsigned-integer literal is one below this (it must fit a signed 64-bit value).
constexpr std::string_view kSignedInt64Overflow = "9223372036854775808";
} // namespace

PSScanner::PSScanner(std::string_view utf8Text, PSParseTreeBuilder& builder, const PSParserLimits& limits)
    : m_buffer(std::make_unique_for_overwrite<char[]>(utf8Text.size() + 2)), m_builder(builder),
      m_limits(limits)
{
    std::memcpy(m_buffer.get(), utf8Text.data(), utf8Text.size());
    m_buffer[utf8Text.size()] = 0;
    m_buffer[utf8Text.size() + 1] = 0;
    m_position = m_buffer.get();
    m_end = m_position + utf8Text.size();
}

int PSScanner::Emit(int token, std::size_t length, PSLocation* location)
{
    location->first_column = location->last_column + 1;
    location->last_column += static_cast<int>(length);
    m_position += length;
    return token;
}

int PSScanner::NextToken(PSSemanticValue* value, PSLocation* location)
{
    for (;;)
    {
        const char* p = m_position;
        const auto c = static_cast<unsigned char>(p[0]);
        switch (c)
        {
        case 0:
            // Text the application gave is never cut: a zero byte before the end is an error.
            if (p < m_end)
            {
                ORVANE_THROW(PSZeroByteException());
            }
            return 0;
        case ' ':
        case '\t':
        case '\r':
        case '\n':
            // White space moves the columns like a token but yields none.
            Emit(0, CountWhile(p, IsBlank), location);
            continue;
        case '/':
            if (p[1] == '*')
            {
                // Comments do not move the columns; an unterminated one runs to the end.
                const char* end = std::strstr(p + 2, "*/");
                m_position = end != nullptr ? end + 2 : p + std::strlen(p);
                continue;
            }
            return Emit('/', 1, location);
        case '-':
            if (p[1] == '-')
            {
                if (p[2] == '(' && p[3] == '*')
                {
                    return Emit(T_SVBEGIN, 4, location);
                }
                const char* end = std::strchr(p + 2, '\n');
                m_position = end != nullptr ? end + 1 : p + std::strlen(p);
                continue;
            }
            return Emit('-', 1, location);
        case '*':
            if (p[1] == ')' && p[2] == '-' && p[3] == '-')
            {
                return Emit(T_SVEND, 4, location);
            }
            return Emit('*', 1, location);
        case '\'':
            return ScanStringLiteral(value, location);
        case '"':
            return ScanQuotedName('"', '"', '"', value, location);
        case '[':
            return ScanQuotedName('[', ']', '[', value, location);
        case '`':
            return ScanQuotedName('`', '`', T_INVALID_CHAR, value, location);
        case '<':
            if (p[1] == '=')
            {
                return Emit(T_LE, 2, location);
            }
            if (p[1] == '>')
            {
                return Emit(T_NE, 2, location);
            }
            return Emit(T_LT, 1, location);
        case '>':
            return p[1] == '=' ? Emit(T_GE, 2, location) : Emit(T_GT, 1, location);
        case '=':
            return Emit(T_EQ, 1, location);
        case '!':
            return p[1] == '=' ? Emit(T_NE, 2, location) : Emit(T_INVALID_CHAR, 1, location);
        case '|':
            return p[1] == '|' ? Emit(T_CONCAT, 2, location) : Emit(T_INVALID_CHAR, 1, location);
        case ';':
            return Emit(T_SEMICOLON, 1, location);
        case '.':
            if (IsDigit(static_cast<unsigned char>(p[1])))
            {
                return ScanNumber(value, location);
            }
            return Emit('.', 1, location);
        case ',':
        case '?':
        case '(':
        case ')':
        case '+':
        case '{':
        case '}':
        case '\\':
        case ']':
            // A backslash or a lone closing bracket is returned as itself, which no rule accepts.
            return Emit(c, 1, location);
        default:
            if (IsDigit(c))
            {
                return ScanNumber(value, location);
            }
            if (IsWordStart(c))
            {
                return ScanWord(value, location);
            }
            return Emit(T_INVALID_CHAR, 1, location);
        }
    }
}

int PSScanner::ScanNumber(PSSemanticValue* value, PSLocation* location)
{
    const char* p = m_position;
    const std::size_t digits = CountWhile(p, IsDigit);
    std::size_t mantissa = digits;
    bool hasPoint = false;
    if (p[mantissa] == '.')
    {
        hasPoint = true;
        ++mantissa;
        mantissa += CountWhile(p + mantissa, IsDigit);
    }
    int token = T_USINT_LIT;
    std::size_t length = mantissa;
    // An exponent makes an approximate number only when at least one digit follows it.
    if (p[mantissa] == 'E' || p[mantissa] == 'e')
    {
        std::size_t exponent = mantissa + 1;
        if (p[exponent] == '+' || p[exponent] == '-')
        {
            ++exponent;
        }
        const std::size_t exponentDigits = CountWhile(p + exponent, IsDigit);
        if (exponentDigits > 0)
        {
            token = T_APPROX_NUM_LIT;
            length = exponent + exponentDigits;
        }
    }
    if (token == T_USINT_LIT)
    {
        if (hasPoint)
        {
            token = T_DECNUM_LIT;
        }
        else if (digits > kSignedInt64Overflow.size() ||
                 (digits == kSignedInt64Overflow.size() &&
                  std::string_view(p, digits) >= kSignedInt64Overflow))
        {
            token = T_DECNUM_LIT;
        }
    }
    value->text = m_builder.CopyTokenText(p, length);
    return Emit(token, length, location);
}

namespace
{
// The longest match of open, a body, close: the body holds any bytes but the delimiters, and
// doubled closing delimiters (a bracketed body holds no opening bracket either). When the text
// ends before a closing delimiter, the match ends at the last one that could have closed it.
// Returns the matched length, 0 when there is none.
std::size_t MatchDelimited(const char* p, char open, char close)
{
    std::size_t lastCloser = 0;
    for (std::size_t i = 1;;)
    {
        const char c = p[i];
        if (c == 0 || (c == open && open != close))
        {
            break;
        }
        if (c != close)
        {
            ++i;
            continue;
        }
        lastCloser = i;
        if (p[i + 1] != close)
        {
            break;
        }
        i += 2;
    }
    return lastCloser == 0 ? 0 : lastCloser + 1;
}

// The body of a match with each doubled closing delimiter reduced to one.
std::string Undoubled(const char* p, std::size_t length, char close)
{
    std::string body;
    body.reserve(length);
    for (std::size_t k = 1; k + 1 < length; ++k)
    {
        body += p[k];
        if (p[k] == close)
        {
            ++k;
        }
    }
    return body;
}
} // namespace

int PSScanner::ScanStringLiteral(PSSemanticValue* value, PSLocation* location)
{
    const char* p = m_position;
    const std::size_t length = MatchDelimited(p, '\'', '\'');
    if (length == 0)
    {
        // A lone quote starts no token.
        return Emit(T_INVALID_CHAR, 1, location);
    }
    if (!m_limits.m_enforcementOff && m_limits.m_maxCharLiteralLength != 0)
    {
        PSParserLimits::CheckCharLiteralLength(std::string_view(p, length), m_limits.m_maxCharLiteralLength);
    }
    // The value keeps its enclosing quotes.
    const std::string text = '\'' + Undoubled(p, length, '\'') + '\'';
    value->text = m_builder.CopyTokenText(text.data(), text.size());
    return Emit(T_CHAR_STR_LIT, length, location);
}

int PSScanner::ScanQuotedName(char open, char close, int stray, PSSemanticValue* value, PSLocation* location)
{
    const char* p = m_position;
    const std::size_t length = MatchDelimited(p, open, close);
    if (length == 0)
    {
        return Emit(stray, 1, location);
    }
    const std::string name = Undoubled(p, length, close);
    PSParserLimits::CheckIdentifierLength(name, m_limits.m_maxIdentifierLength);
    value->text = m_builder.CopyTokenText(name.data(), name.size());
    return Emit(T_QIDENTIFIER, length, location);
}

int PSScanner::ScanOdbcName(std::size_t length, bool isIntervalUnit, PSSemanticValue* value,
                            PSLocation* location)
{
    const std::string_view written(m_position, length);
    PSParserLimits::CheckIdentifierLength(written, m_limits.m_maxIdentifierLength);
    const std::string_view* name =
        FindNameIgnoringCase(isIntervalUnit ? GetIntervalUnitNames() : GetOdbcTypeNames(), written);
    if (name == nullptr)
    {
        ORVANE_THROW(SESqlErrorException(SEError(SE_ERR_INVALID_SQL_DATA_TYPE_SPECIFIED),
                                         {Support::orvane_wstring::FromUTF8(std::string(written))}));
    }
    // An interval unit keeps its spelling; a type name takes the list's, which is a constant.
    value->text = isIntervalUnit ? m_builder.CopyTokenText(written.data(), written.size()) : name->data();
    return Emit(isIntervalUnit ? T_TSIDATATYPE : T_DATATYPE, length, location);
}

int PSScanner::ScanWord(PSSemanticValue* value, PSLocation* location)
{
    const char* p = m_position;
    const std::size_t wordLength = CountWhile(p, IsWordPart);

    // "SQL_TSI_" and "SQL_" names are made of letters and underscores; they win only when they
    // are as long as the word (a digit or a byte above 0x7F makes the whole text a word).
    if (StartsWithIgnoringCase(p, "SQL_"))
    {
        if (StartsWithIgnoringCase(p, "SQL_TSI_"))
        {
            const std::size_t unitLength = 8 + CountWhile(p + 8, IsLetterOrUnderscore);
            if (unitLength > 8 && unitLength == wordLength)
            {
                return ScanOdbcName(unitLength, true, value, location);
            }
        }
        const std::size_t typeLength = 4 + CountWhile(p + 4, IsLetterOrUnderscore);
        if (typeLength > 4 && typeLength == wordLength)
        {
            return ScanOdbcName(typeLength, false, value, location);
        }
    }

    const std::string_view word(p, wordLength);
    const PSKeyword* keyword = FindKeyword(word);

    // NOT, blanks and LIKE are one token, longer than the word NOT.
    if (keyword != nullptr && keyword->m_token == T_NOT)
    {
        const std::size_t blanks = CountWhile(p + 3, IsBlank);
        if (blanks > 0 && StartsWithIgnoringCase(p + 3 + blanks, "LIKE"))
        {
            return Emit(T_NOTLIKE, 3 + blanks + 4, location);
        }
    }

    if (keyword != nullptr && keyword->m_class == PSKeywordClass::Plain)
    {
        return Emit(keyword->m_token, wordLength, location);
    }
    if (keyword == nullptr || keyword->m_class == PSKeywordClass::Relaxed)
    {
        m_limits.CheckReservedKeyword(word);
        PSParserLimits::CheckIdentifierLength(word, m_limits.m_maxIdentifierLength);
    }
    value->text = m_builder.CopyTokenText(p, wordLength);
    return Emit(keyword != nullptr ? keyword->m_token : T_IDENTIFIER, wordLength, location);
}
} // namespace Orvane::SQLEngine
