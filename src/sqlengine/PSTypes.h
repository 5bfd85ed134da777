// The numbering vocabulary of the parse tree, shared by the grammar, the nodes, the visitor and the
// SQL generators: non-terminal kinds, node data types, literal types, flags and interval types.
#pragma once

#include <cstdint>

namespace Orvane::SQLEngine
{
enum PSNonTerminalType : std::int32_t
{
#define X(name, value, sqlText) name = value,
#include "sqlengine/PSNonTerminalTypes.inc"
#undef X
};

// The largest kind value; 128 has no name and is never used.
inline constexpr std::int32_t kPSNtMaxValue = 144;

// UNION, UNION ALL, EXCEPT and EXCEPT ALL: the kinds that combine two queries.
constexpr bool IsSetOperationKind(PSNonTerminalType kind)
{
    return kind == PS_NT_UNION || kind == PS_NT_UNION_ALL || kind == PS_NT_EXCEPT || kind == PS_NT_EXCEPT_ALL;
}

enum PSDataType : std::int32_t
{
    PS_DT_NONTERMINAL = 0,
    PS_DT_IDENTIFIER = 1,
    PS_DT_NULL = 2,
    PS_DT_FLAG = 3,
    PS_DT_SCALARORAGGRFN = 4,
    PS_DT_LITERAL = 5,
    PS_DT_PARAMETER = 6,
    PS_DT_INTERVAL_LITERAL = 7,
    PS_DT_INTERVAL_DATATYPE = 8,
};

enum PSLiteralType : std::int32_t
{
    PS_LT_APPROXNUM = 0,
    PS_LT_CHARSTR = 2,
    PS_LT_KEYWORD = 3,
    PS_LT_DATE = 4,
    PS_LT_DECIMAL = 5,
    PS_LT_GUID = 6,
    PS_LT_TIME = 7,
    PS_LT_TIMESTAMP = 8,
    PS_LT_USINT = 9,
    PS_LT_INTERVAL_YEAR = 10,
    PS_LT_INTERVAL_YEAR_TO_MONTH = 11,
    PS_LT_INTERVAL_MONTH = 12,
    PS_LT_INTERVAL_DAY = 13,
    PS_LT_INTERVAL_DAY_TO_HOUR = 14,
    PS_LT_INTERVAL_DAY_TO_MINUTE = 15,
    PS_LT_INTERVAL_DAY_TO_SECOND = 16,
    PS_LT_INTERVAL_HOUR = 17,
    PS_LT_INTERVAL_HOUR_TO_MINUTE = 18,
    PS_LT_INTERVAL_HOUR_TO_SECOND = 19,
    PS_LT_INTERVAL_MINUTE = 20,
    PS_LT_INTERVAL_MINUTE_TO_SECOND = 21,
    PS_LT_INTERVAL_SECOND = 22,
    PS_LT_NULL = 23,
};

enum PSIntervalType : std::int32_t
{
    PS_INTERVAL_YEAR = 0,
    PS_INTERVAL_YEAR_TO_MONTH = 1,
    PS_INTERVAL_MONTH = 2,
    PS_INTERVAL_DAY = 3,
    PS_INTERVAL_DAY_TO_HOUR = 4,
    PS_INTERVAL_DAY_TO_MINUTE = 5,
    PS_INTERVAL_DAY_TO_SECOND = 6,
    PS_INTERVAL_HOUR = 7,
    PS_INTERVAL_HOUR_TO_MINUTE = 8,
    PS_INTERVAL_HOUR_TO_SECOND = 9,
    PS_INTERVAL_MINUTE = 10,
    PS_INTERVAL_MINUTE_TO_SECOND = 11,
    PS_INTERVAL_SECOND = 12,
};

// An interval literal's kind is its interval type plus this offset.
inline constexpr std::int32_t kPSLtIntervalOffset =
    std::int32_t{PS_LT_INTERVAL_YEAR} - std::int32_t{PS_INTERVAL_YEAR};

enum PSFlagType : std::int32_t
{
    PS_FLAG_ALL = 0,
    PS_FLAG_ALL_PRIVILEGES = 1,
    PS_FLAG_AND = 2,
    PS_FLAG_ANY = 3,
    PS_FLAG_AS = 4,
    PS_FLAG_ASC = 5,
    PS_FLAG_CASCADE = 6,
    PS_FLAG_DEFAULT = 7,
    PS_FLAG_DELETE = 8,
    PS_FLAG_DESC = 9,
    PS_FLAG_DISTINCT = 10,
    PS_FLAG_IS = 11,
    PS_FLAG_NOT = 12,
    PS_FLAG_NOT_NULL = 13,
    PS_FLAG_NULL = 14,
    PS_FLAG_OR = 15,
    PS_FLAG_PRIMARY_KEY = 17,
    PS_FLAG_RETURN_VALUE = 18,
    PS_FLAG_PUBLIC = 19,
    PS_FLAG_RESTRICT = 20,
    PS_FLAG_SELECT = 21,
    PS_FLAG_STAR = 23,
    PS_FLAG_UNIQUE = 24,
    PS_FLAG_USAGE = 25,
    PS_FLAG_USER = 26,
};
} // namespace Orvane::SQLEngine
