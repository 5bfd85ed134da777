/*
 * Checks names, literals and words against limits held in the object or passed in, and throws
 * SESqlErrorException on the first breach. Reserved words come from a comma-separated text that is
 * split, upper-cased and stored both as UTF-16 and as UTF-8. A small cache shared by the process
 * and guarded by a mutex hands out these sets, so parses with the same text share one read-only
 * copy. BuildReservedKeywords has to run after the text is set and before the keyword checks,
 * which otherwise accept every word.
 */
#include "sqlengine/PSParserLimits.h"

#include "support/exceptions/SEExceptions.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>
#include <array>
#include <mutex>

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
        // Where char is signed, a byte such as 0xC3 is negative and would pass as ASCII without
        // the cast.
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

using ReservedKeywords = PSParserLimits::ReservedKeywords;

std::shared_ptr<const ReservedKeywords> BuildKeywordSets(const orvane_wstring& text)
{
    auto sets = std::make_shared<ReservedKeywords>();
    // Pieces keep their blanks: "FOO, BAR" holds " BAR", which no word can equal.
    const orvane_wstring comma(u",");
    std::int32_t position = 0;
    while (position != -1)
    {
        orvane_wstring keyword = text.GetNextToken(position, comma);
        // A null piece adds no keyword; the loop still ends only through the position turning -1.
        if (keyword.IsNull())
        {
            continue;
        }
        keyword.ToUpper();
        sets->utf8.insert(keyword.GetAsUTF8());
        sets->wide.insert(keyword.GetAsWString());
    }
    // With no keywords nothing is ever looked up, so the locale probe is skipped.
    sets->asciiUpperIsPlain = sets->wide.empty() || DefaultLocaleUpperCasesAsciiPlainly();
    return sets;
}

// The keyword sets of the last few texts, newest first: a process holds a connection or a few,
// each of whose parses asks for the same text again.
class KeywordSetCache
{
public:
    std::shared_ptr<const ReservedKeywords> Get(const orvane_wstring& text)
    {
        const std::u16string key = text.GetAsWString();
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            for (std::size_t i = 0; i < m_entries.size(); ++i)
            {
                // An unused slot has an empty text, which would equal an empty key; the null test
                // keeps it from counting as a hit.
                if (m_entries[i].sets != nullptr && m_entries[i].text == key)
                {
                    // Moves the hit to the front and shifts the newer ones back by one: a hit on C
                    // in A B C D leaves C A B D.
                    std::rotate(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(i),
                                m_entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                    return m_entries.front().sets;
                }
            }
        }
        // Built outside the lock; two parses that miss at once each build, the last one is kept.
        std::shared_ptr<const ReservedKeywords> sets = BuildKeywordSets(text);
        const std::lock_guard<std::mutex> guard(m_lock);
        // Brings the oldest entry to the front, where the next line overwrites it: A B C D becomes
        // D A B C, then N A B C. A limits object still holding the dropped set keeps it alive
        // through its shared_ptr.
        std::rotate(m_entries.rbegin(), m_entries.rbegin() + 1, m_entries.rend());
        m_entries.front() = {key, sets};
        return sets;
    }

private:
    struct Entry
    {
        std::u16string text;
        std::shared_ptr<const ReservedKeywords> sets;
    };
    std::mutex m_lock;
    std::array<Entry, 4> m_entries;
};

KeywordSetCache& KeywordSets()
{
    static KeywordSetCache cache;
    return cache;
}
} // namespace

PSParserLimits::PSParserLimits() = default;

void PSParserLimits::BuildReservedKeywords()
{
    // The pointer stays null, which HasReservedKeywords reports as no keywords, so both checks
    // return at once.
    if (m_enforcementOff)
    {
        return;
    }
    m_reservedKeywords = KeywordSets().Get(m_reservedKeywordText);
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
    // Counts UTF-8 bytes, not characters: with a maximum of 255, a name of 128 two-byte letters
    // has 256 bytes and is refused.
    if (maximum != 0 && utf8Identifier.size() > maximum)
    {
        ORVANE_THROW(SESqlErrorException(
            SEError(SE_ERR_MAX_IDENTIFIER_LEN_EXCEEDED),
            {FromUtf8(utf8Identifier), NumberConverter::ConvertUInt16ToWString(maximum)}));
    }
}

void PSParserLimits::CheckCharLiteralLength(std::string_view utf8Literal, std::uint32_t maximum)
{
    // Unlike the identifier check, 0 is not "no limit" here, so the scanner tests for it first. It
    // passes the literal as written, quotes included: 'abc' counts as 5.
    if (utf8Literal.size() > maximum)
    {
        ORVANE_THROW(
            SESqlErrorException(SEError(SE_ERR_MAX_CHAR_LITERAL_LEN_EXCEEDED),
                                {FromUtf8(utf8Literal), NumberConverter::ConvertUInt32ToWString(maximum)}));
    }
}

void PSParserLimits::CheckNameLength(const orvane_wstring& name, std::uint16_t maximum, SEErrorType code)
{
    // A maximum of 0 would refuse any name that is not empty, so callers have to leave out the
    // check when no limit is set.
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
    if (!HasReservedKeywords())
    {
        return;
    }
    orvane_wstring upper(identifier);
    // Must be the same locale-dependent upper-casing that built the set, or equal words would not
    // match.
    upper.ToUpper();
    if (m_reservedKeywords->wide.count(upper.GetAsWString()) != 0)
    {
        ORVANE_THROW(SESqlErrorException(SEError(SE_ERR_RESERVED_KEYWORD_USED), {identifier}));
    }
}

void PSParserLimits::CheckReservedKeyword(std::string_view utf8Identifier) const
{
    if (!HasReservedKeywords())
    {
        return;
    }
    // The byte-wise path is right only if the locale maps a-z to A-Z. Under Turkish rules the
    // keyword "limit" is stored with dotted capitals, so a lookup of plain LIMIT would miss it;
    // such words, and those with non-ASCII bytes, take the wide check.
    if (!m_reservedKeywords->asciiUpperIsPlain || !IsAscii(utf8Identifier))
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
    if (m_reservedKeywords->utf8.count(upper) != 0)
    {
        ORVANE_THROW(SESqlErrorException(SEError(SE_ERR_RESERVED_KEYWORD_USED), {FromUtf8(utf8Identifier)}));
    }
}
} // namespace Orvane::SQLEngine
