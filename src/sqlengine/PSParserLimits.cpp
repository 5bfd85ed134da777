#include "sqlengine/PSParserLimits.h"

#include "support/exceptions/SEExceptions.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::SQLEngine
{
using Support::NumberConverter;
using Support::orvane_wstring;

namespace
{
orvane_wstring FromUtf8(std::string_view text)
{
    return orvane_wstring::FromUTF8(std::string(text));
}

bool IsAscii(std::string_view text)
{
    for (const char c : text)
    {
        if (static_cast<unsigned char>(c) >= 0x80)
        {
            return false;
        }
    }
    return true;
}

// True when the default locale upper-cases the ASCII letters to A-Z (not so for Turkish 'i').
bool DefaultLocaleUpperCasesAsciiPlainly()
{
    orvane_wstring letters(u"abcdefghijklmnopqrstuvwxyz");
    letters.ToUpper();
    return letters == orvane_wstring(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}
} // namespace

PSParserLimits::PSParserLimits() = default;

void PSParserLimits::BuildReservedKeywords()
{
    if (m_enforcementOff)
    {
        return;
    }
    // Pieces keep their blanks: "FOO, BAR" holds " BAR", which no word can equal.
    const orvane_wstring comma(u",");
    std::int32_t position = 0;
    while (position != -1)
    {
        orvane_wstring keyword = m_reservedKeywordText.GetNextToken(position, comma);
        if (keyword.IsNull())
        {
            continue;
        }
        keyword.ToUpper();
        m_reservedUtf8.insert(keyword.GetAsUTF8());
        m_reservedKeywords.insert(keyword.GetAsWString());
    }
    m_asciiUpperIsPlain = m_reservedKeywords.empty() || DefaultLocaleUpperCasesAsciiPlainly();
}

void PSParserLimits::ResetCounts()
{
    m_selectColumnCount = 0;
    m_orderByColumnCount = 0;
    m_groupByColumnCount = 0;
    m_tableCount = 0;
}

void PSParserLimits::CheckIdentifierLength(std::string_view utf8Identifier, std::uint16_t maximum)
{
    if (utf8Identifier.size() > maximum)
    {
        ORVANE_THROW(SESqlErrorException(
            SEError(SE_ERR_MAX_IDENTIFIER_LEN_EXCEEDED),
            {FromUtf8(utf8Identifier), NumberConverter::ConvertUInt16ToWString(maximum)}));
    }
}

void PSParserLimits::CheckCharLiteralLength(std::string_view utf8Literal, std::uint32_t maximum)
{
    if (utf8Literal.size() > maximum)
    {
        ORVANE_THROW(
            SESqlErrorException(SEError(SE_ERR_MAX_CHAR_LITERAL_LEN_EXCEEDED),
                                {FromUtf8(utf8Literal), NumberConverter::ConvertUInt32ToWString(maximum)}));
    }
}

void PSParserLimits::CheckNameLength(const orvane_wstring& name, std::uint16_t maximum, SEErrorType code)
{
    if (name.GetLength() > maximum)
    {
        ORVANE_THROW(
            SESqlErrorException(SEError(code), {name, NumberConverter::ConvertUInt16ToWString(maximum)}));
    }
}

void PSParserLimits::ThrowLimitExceeded(std::uint16_t maximum, SEErrorType code)
{
    ORVANE_THROW(SESqlErrorException(SEError(code), {NumberConverter::ConvertUInt16ToWString(maximum)}));
}

void PSParserLimits::ThrowLimitExceeded(std::uint32_t maximum, SEErrorType code)
{
    ORVANE_THROW(SESqlErrorException(SEError(code), {NumberConverter::ConvertUInt32ToWString(maximum)}));
}

void PSParserLimits::CheckReservedKeyword(const orvane_wstring& identifier) const
{
    if (m_reservedKeywords.empty())
    {
        return;
    }
    orvane_wstring upper(identifier);
    upper.ToUpper();
    if (m_reservedKeywords.count(upper.GetAsWString()) != 0)
    {
        ORVANE_THROW(SESqlErrorException(SEError(SE_ERR_RESERVED_KEYWORD_USED), {identifier}));
    }
}

void PSParserLimits::CheckReservedKeyword(std::string_view utf8Identifier) const
{
    if (m_reservedKeywords.empty())
    {
        return;
    }
    if (!m_asciiUpperIsPlain || !IsAscii(utf8Identifier))
    {
        CheckReservedKeyword(FromUtf8(utf8Identifier));
        return;
    }
    std::string upper(utf8Identifier);
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
        {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (m_reservedUtf8.count(upper) != 0)
    {
        ORVANE_THROW(SESqlErrorException(SEError(SE_ERR_RESERVED_KEYWORD_USED), {FromUtf8(utf8Identifier)}));
    }
}
} // namespace Orvane::SQLEngine
