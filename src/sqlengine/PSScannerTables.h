// The fixed word lists of the scanner: the keywords, the ODBC type names and the interval units.
#pragma once

#include <span>
#include <string_view>

namespace Orvane::SQLEngine
{
enum class PSKeywordClass
{
    // A keyword token without text.
    Plain,
    // May also stand as a name: checked against the reserved words and the identifier length, and
    // carries its text as written.
    Relaxed,
    // CURRENT_DATE, CURRENT_TIME, CURRENT_TIMESTAMP: carry their text, without checks.
    Current,
};

struct PSKeyword
{
    std::string_view m_word; // upper case
    int m_token;
    PSKeywordClass m_class;
};

// In ascending order of the words, for binary search.
std::span<const PSKeyword> GetKeywords();
// Upper case; the spelling is the token's value.
std::span<const std::string_view> GetOdbcTypeNames();
std::span<const std::string_view> GetIntervalUnitNames();

// The keyword whose word equals the text, ignoring ASCII case; null when none does.
const PSKeyword* FindKeyword(std::string_view text);
// The list entry equal to the text ignoring ASCII case; null when none is.
const std::string_view* FindNameIgnoringCase(std::span<const std::string_view> names, std::string_view text);
} // namespace Orvane::SQLEngine
