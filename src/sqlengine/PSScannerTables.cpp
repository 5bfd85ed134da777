/*
 * Finds keywords, ODBC type names and interval unit names in SQL text, whatever their ASCII case.
 * Keywords go through a slot table that the compiler fills from the keyword list: the text is
 * folded to upper case, hashed to a slot, and compared from there on until a match or an empty
 * slot. A compile-time check ties the list, the hash and the length limits together, so a change
 * to one must suit the others. The name lists are plain arrays for a linear search. The tables are
 * constant, so lookups share no changing state.
 */
#include "sqlengine/PSScannerTables.h"

#include "sqlengine/PSGrammar.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Orvane::SQLEngine
{
namespace
{
using enum PSKeywordClass;

// The slot table holds positions in this array and is rebuilt by the compiler, so a new row needs
// no change to the lookup. Words must be upper case, because FindKeyword compares them with folded
// text.
constexpr PSKeyword kKeywords[] = {
    {"ADD", T_ADD, Plain},
    {"ALL", T_ALL, Plain},
    {"ALTER", T_ALTER, Plain},
    {"AND", T_AND, Plain},
    {"ANY", T_ANY, Plain},
    {"AS", T_AS, Plain},
    {"ASC", T_ASC, Plain},
    {"AVG", T_AVG, Relaxed},
    {"BETWEEN", T_BETWEEN, Plain},
    {"BY", T_BY, Plain},
    {"CALL", T_CALL, Plain},
    {"CASCADE", T_CASCADE, Plain},
    {"CASE", T_CASE, Plain},
    {"CAST", T_CAST, Plain},
    {"CATALOG", T_CATALOG, Plain},
    {"CHECK", T_CHECK, Plain},
    {"COALESCE", T_COALESCE, Plain},
    {"COLUMN", T_COLUMN, Plain},
    {"CONSTRAINT", T_CONSTRAINT, Plain},
    {"CONVERT", T_CONVERT, Plain},
    {"CORRESPONDING", T_CORRESPONDING, Plain},
    {"COUNT", T_COUNT, Relaxed},
    {"CREATE", T_CREATE, Plain},
    {"CROSS", T_CROSS, Plain},
    {"CURRENT_DATE", T_CURRENT_DATE, Current},
    {"CURRENT_TIME", T_CURRENT_TIME, Current},
    {"CURRENT_TIMESTAMP", T_CURRENT_TIMESTAMP, Current},
    {"DATE", T_DATE, Relaxed},
    {"DAY", T_DAY, Relaxed},
    {"DEFAULT", T_DEFAULT, Plain},
    {"DELETE", T_DELETE, Plain},
    {"DESC", T_DESC, Plain},
    {"DISTINCT", T_DISTINCT, Plain},
    {"DROP", T_DROP, Plain},
    {"ELSE", T_ELSE, Plain},
    {"END", T_END, Plain},
    {"ESCAPE", T_ESCAPE, Plain},
    {"EXCEPT", T_EXCEPT, Plain},
    {"EXISTS", T_EXISTS, Plain},
    {"EXTRACT", T_EXTRACT, Relaxed},
    {"FN", T_FN, Plain},
    {"FOR", T_FOR, Plain},
    {"FOREIGN", T_FOREIGN, Plain},
    {"FROM", T_FROM, Plain},
    {"FULL", T_FULL, Plain},
    {"GRANT", T_GRANT, Plain},
    {"GROUP", T_GROUP, Plain},
    {"HAVING", T_HAVING, Plain},
    {"HOUR", T_HOUR, Relaxed},
    {"IF", T_IF, Plain},
    {"IN", T_IN, Plain},
    {"INDEX", T_INDEX, Plain},
    {"INNER", T_INNER, Plain},
    {"INSERT", T_INSERT, Plain},
    {"INTERVAL", T_INTERVAL, Plain},
    {"INTO", T_INTO, Plain},
    {"IS", T_IS, Plain},
    {"JOIN", T_JOIN, Plain},
    {"KEY", T_KEY, Plain},
    {"LEFT", T_LEFT, Plain},
    {"LIKE", T_LIKE, Plain},
    {"LIMIT", T_LIMIT, Plain},
    {"MATCHED", T_MATCHED, Plain},
    {"MAX", T_MAX, Relaxed},
    {"MERGE", T_MERGE, Plain},
    {"MIN", T_MIN, Relaxed},
    {"MINUTE", T_MINUTE, Relaxed},
    {"MONTH", T_MONTH, Relaxed},
    {"NOT", T_NOT, Plain},
    {"NULL", T_NULL, Plain},
    {"NULLIF", T_NULLIF, Plain},
    {"ON", T_ON, Plain},
    {"OPTION", T_OPTION, Plain},
    {"OR", T_OR, Plain},
    {"ORDER", T_ORDER, Plain},
    {"OUTER", T_OUTER, Plain},
    {"PERCENT", T_PERCENT, Plain},
    {"PRIMARY", T_PRIMARY, Plain},
    {"PRIVILEGES", T_PRIVILEGES, Plain},
    {"PROCEDURE", T_PROCEDURE, Plain},
    {"PUBLIC", T_PUBLIC, Plain},
    {"REFERENCES", T_REFERENCES, Plain},
    {"RESTRICT", T_RESTRICT, Plain},
    {"REVOKE", T_REVOKE, Plain},
    {"RIGHT", T_RIGHT, Plain},
    {"SCHEMA", T_SCHEMA, Plain},
    {"SECOND", T_SECOND, Relaxed},
    {"SELECT", T_SELECT, Plain},
    {"SET", T_SET, Plain},
    {"SOME", T_SOME, Plain},
    {"STDDEV", T_STDDEV, Plain},
    {"STDDEV_POP", T_STDDEV_POP, Plain},
    {"SUM", T_SUM, Relaxed},
    {"SVBEGIN", T_SVBEGIN, Plain},
    {"SVEND", T_SVEND, Plain},
    {"TABLE", T_TABLE, Plain},
    {"THEN", T_THEN, Plain},
    {"TIME", T_TIME, Relaxed},
    {"TIMESTAMP", T_TIMESTAMP, Relaxed},
    {"TIMESTAMPADD", T_TIMESTAMPADD, Plain},
    {"TIMESTAMPDIFF", T_TIMESTAMPDIFF, Plain},
    {"TO", T_TO, Plain},
    {"TOP", T_TOP, Plain},
    {"UNION", T_UNION, Plain},
    {"UNIQUE", T_UNIQUE, Plain},
    {"UPDATE", T_UPDATE, Plain},
    {"UPSERT", T_UPSERT, Relaxed},
    {"USAGE", T_USAGE, Plain},
    {"USER", T_USER, Relaxed},
    {"USING", T_USING, Plain},
    {"VALUES", T_VALUES, Plain},
    {"VAR", T_VAR, Plain},
    {"VAR_POP", T_VAR_POP, Plain},
    {"VIEW", T_VIEW, Plain},
    {"WHEN", T_WHEN, Plain},
    {"WHERE", T_WHERE, Plain},
    {"WITH", T_WITH, Plain},
    {"YEAR", T_YEAR, Relaxed},
};

// Keywords by a hash of their length and three of their letters, in an open-addressing table:
// a word costs one comparison or two instead of a binary search over all of them.
constexpr std::size_t kShortestKeyword = 2;  // AS, BY, IN, IS, ON, OR, TO
constexpr std::size_t kLongestKeyword = 17;  // CURRENT_TIMESTAMP
constexpr std::size_t kKeywordSlots = 512;   // a power of two, over four times the keywords
// Zero cannot mark an empty slot, as it is the position of ADD.
constexpr std::int16_t kNoKeyword = -1;

// Needs at least two characters, already in upper case. Traced for AS: 2 * 31 + 65 = 127, 127 * 31
// + 83 = 4020, 4020 * 31 + 83 = 124703; the shift mixes in 243 and the mask leaves slot 492.
constexpr std::size_t KeywordSlot(std::string_view upper)
{
    // A byte above 127 may be a negative char; in unsigned arithmetic the sums just wrap, and the
    // mask still gives a valid slot.
    const auto letter = [upper](std::size_t i) { return static_cast<std::uint32_t>(upper[i]); };
    std::uint32_t h = static_cast<std::uint32_t>(upper.size());
    h = h * 31 + letter(0);
    h = h * 31 + letter(1);
    h = h * 31 + letter(upper.size() - 1);
    // The mask keeps nine bits, so the higher bits are mixed in first.
    h ^= h >> 9;
    return h & (kKeywordSlots - 1);
}

constexpr std::array<std::int16_t, kKeywordSlots> BuildKeywordSlots()
{
    std::array<std::int16_t, kKeywordSlots> slots{};
    slots.fill(kNoKeyword);
    for (std::size_t k = 0; k < std::size(kKeywords); ++k)
    {
        std::size_t slot = KeywordSlot(kKeywords[k].m_word);
        // CURRENT_DATE and CURRENT_TIME have the same length and the same three letters, so they
        // hash alike; the later one moves on to the next free slot. The loop ends because there
        // are more slots than keywords.
        while (slots[slot] != kNoKeyword)
        {
            slot = (slot + 1) & (kKeywordSlots - 1);
        }
        slots[slot] = static_cast<std::int16_t>(k);
    }
    return slots;
}

constexpr std::array<std::int16_t, kKeywordSlots> kKeywordSlotTable = BuildKeywordSlots();

// The longest run of taken slots a lookup may walk, and every keyword within its lengths.
constexpr bool KeywordTableIsCompact()
{
    std::size_t run = 0;
    // Goes round twice, so that a run over the end of the table is counted whole: taken slots 510,
    // 511, 0 and 1 make a run of four.
    for (std::size_t i = 0; i < 2 * kKeywordSlots; ++i)
    {
        run = kKeywordSlotTable[i & (kKeywordSlots - 1)] == kNoKeyword ? 0 : run + 1;
        if (run > 4)
        {
            return false;
        }
    }
    // FindKeyword turns away other lengths before it hashes, so a keyword outside the limits could
    // not be found.
    return std::all_of(std::begin(kKeywords), std::end(kKeywords), [](const PSKeyword& k) {
        return k.m_word.size() >= kShortestKeyword && k.m_word.size() <= kLongestKeyword;
    });
}
static_assert(KeywordTableIsCompact(), "the keyword hash needs short probe runs");

// FindNameIgnoringCase folds the text but not the entries, so these must stay upper case. The
// order is not strictly ascending, SQL_TINYINT follows SQL_TYPE_TIMESTAMP, so a binary search
// would miss names.
constexpr std::string_view kOdbcTypeNames[] = {
    "SQL_BIGINT",
    "SQL_BINARY",
    "SQL_BIT",
    "SQL_CHAR",
    "SQL_DATE",
    "SQL_DECIMAL",
    "SQL_DOUBLE",
    "SQL_FLOAT",
    "SQL_GUID",
    "SQL_INTEGER",
    "SQL_INTERVAL_DAY",
    "SQL_INTERVAL_DAY_TO_HOUR",
    "SQL_INTERVAL_DAY_TO_MINUTE",
    "SQL_INTERVAL_DAY_TO_SECOND",
    "SQL_INTERVAL_HOUR",
    "SQL_INTERVAL_HOUR_TO_MINUTE",
    "SQL_INTERVAL_HOUR_TO_SECOND",
    "SQL_INTERVAL_MINUTE",
    "SQL_INTERVAL_MINUTE_TO_SECOND",
    "SQL_INTERVAL_MONTH",
    "SQL_INTERVAL_SECOND",
    "SQL_INTERVAL_YEAR",
    "SQL_INTERVAL_YEAR_TO_MONTH",
    "SQL_LONGVARBINARY",
    "SQL_LONGVARCHAR",
    "SQL_NUMERIC",
    "SQL_REAL",
    "SQL_SMALLINT",
    "SQL_TIME",
    "SQL_TIMESTAMP",
    "SQL_TYPE_DATE",
    "SQL_TYPE_TIME",
    "SQL_TYPE_TIMESTAMP",
    "SQL_TINYINT",
    "SQL_VARBINARY",
    "SQL_VARCHAR",
    "SQL_WCHAR",
    "SQL_WLONGVARCHAR",
    "SQL_WVARCHAR",
};

constexpr std::string_view kIntervalUnitNames[] = {
    "SQL_TSI_DAY",     "SQL_TSI_HOUR",   "SQL_TSI_FRAC_SECOND", "SQL_TSI_MINUTE", "SQL_TSI_MONTH",
    "SQL_TSI_QUARTER", "SQL_TSI_SECOND", "SQL_TSI_WEEK",        "SQL_TSI_YEAR",
};

// Independent of the locale, unlike toupper. The bytes of a multibyte UTF-8 character lie outside
// a to z and pass unchanged.
char ToUpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringCase(std::string_view upper, std::string_view text)
{
    // Equal lengths keep the index below within both texts.
    if (upper.size() != text.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (upper[i] != ToUpperAscii(text[i]))
        {
            return false;
        }
    }
    return true;
}
} // namespace

std::span<const PSKeyword> GetKeywords()
{
    return kKeywords;
}

std::span<const std::string_view> GetOdbcTypeNames()
{
    return kOdbcTypeNames;
}

std::span<const std::string_view> GetIntervalUnitNames()
{
    return kIntervalUnitNames;
}

// The result points into the constant keyword array, so it stays valid and is not to be freed.
const PSKeyword* FindKeyword(std::string_view text)
{
    // Keeps the copy within the buffer of 17 characters and gives KeywordSlot the two letters it
    // reads; empty text ends here too.
    if (text.size() < kShortestKeyword || text.size() > kLongestKeyword)
    {
        return nullptr;
    }
    char upper[kLongestKeyword];
    std::transform(text.begin(), text.end(), upper, ToUpperAscii);
    const std::string_view word(upper, text.size());
    // Needs no bound: the table has empty slots, and the probe follows the same steps by which
    // BuildKeywordSlots placed the words.
    for (std::size_t slot = KeywordSlot(word);; slot = (slot + 1) & (kKeywordSlots - 1))
    {
        const std::int16_t index = kKeywordSlotTable[slot];
        if (index == kNoKeyword)
        {
            return nullptr;
        }
        // The hash reads just three letters, so an equal slot does not yet mean an equal word.
        if (kKeywords[index].m_word == word)
        {
            return &kKeywords[index];
        }
    }
}

// Returns the address of the list's own entry, which gives the caller the upper-case spelling for
// text such as sql_char. The pointer is valid as long as the array behind the span.
const std::string_view* FindNameIgnoringCase(std::span<const std::string_view> names, std::string_view text)
{
    for (const std::string_view& name : names)
    {
        if (EqualsIgnoringCase(name, text))
        {
            return &name;
        }
    }
    return nullptr;
}
} // namespace Orvane::SQLEngine
