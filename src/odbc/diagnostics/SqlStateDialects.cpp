/*
 * Merges the 2.x column of the state table with a short extra list at compile time, then keeps a
 * copy sorted by 3.x SQLSTATE that translation searches by bisection. A second compile-time table
 * flags the states that ODBC defines. The record rank combines that flag with the class of the
 * SQLSTATE and a fixed set of transaction states.
 */
#include "odbc/diagnostics/SqlStateDialects.h"

#include <algorithm>
#include <array>

namespace Orvane::ODBC
{
namespace
{
using namespace Support;

// The ODBC 2 form of each diagnostic state is a column of the state table.
constexpr SqlStateMapping kStateColumn[] = {
#define X(name, sqlState, odbc2SqlState) {sqlState, odbc2SqlState},
#include "support/exceptions/DiagStateTable.inc"
#undef X
};

// 3.x SQLSTATEs that no diagnostic state carries but a server or an older component may report.
constexpr SqlStateMapping kOtherStates[] = {
    {"01S03", "01S03"}, {"01S04", "01S04"}, {"22005", "22005"}, {"37000", "37000"}, {"70100", "70100"},
    {"S1002", "S1002"}, {"S1094", "S1094"}, {"S1108", "S1108"}, {"S1T00", "S1T00"}, {"HY093", "S1093"},
};

// Counted first because an array size must be a constant. Rows with an empty 2.x column are left
// out of the map, so unless another entry has their SQLSTATE, it translates to the class default.
constexpr std::size_t kMappedStates =
    std::count_if(std::begin(kStateColumn), std::end(kStateColumn),
                  [](const SqlStateMapping& m) { return !m.m_odbc2.empty(); });

constexpr std::array<SqlStateMapping, kMappedStates + std::size(kOtherStates)> MakeOdbc2Map()
{
    std::array<SqlStateMapping, kMappedStates + std::size(kOtherStates)> map{};
    std::size_t next = 0;
    for (const SqlStateMapping& entry : kStateColumn)
    {
        // This must stay the same test as in kMappedStates, or the entries would no longer fit the
        // array exactly.
        if (!entry.m_odbc2.empty())
        {
            map[next++] = entry;
        }
    }
    for (const SqlStateMapping& entry : kOtherStates)
    {
        map[next++] = entry;
    }
    return map;
}
constexpr auto kOdbc2Map = MakeOdbc2Map();
// The extra list gives 10 entries and the state table the other 106; adding or removing a mapped
// row stops the build until this number follows.
static_assert(std::size(kOdbc2Map) == 116);

// Sorted by the 3.x SQLSTATE once, at load, for the lookups.
struct SortedOdbc2Map
{
    std::array<SqlStateMapping, std::size(kOdbc2Map)> entries;

    SortedOdbc2Map()
    {
        std::copy(std::begin(kOdbc2Map), std::end(kOdbc2Map), entries.begin());
        // std::sort promises no order among entries with equal 3.x SQLSTATEs, so such entries need
        // the same 2.x form for the lookup to have one definite answer.
        std::sort(entries.begin(), entries.end(),
                  [](const SqlStateMapping& a, const SqlStateMapping& b) { return a.m_odbc3 < b.m_odbc3; });
    }
};

const SortedOdbc2Map& GetSortedMap()
{
    // Built by the first call and only read afterwards.
    static const SortedOdbc2Map map;
    return map;
}

constexpr DiagState kOdbcDefinedStates[] = {
    DIAG_INVALID_CONN_STR_ATTR, DIAG_ERROR_IN_ROW, DIAG_OPT_VAL_CHANGED, DIAG_FETCH_BEFORE_FIRST_ROWSET,
    DIAG_FRACTIONAL_TRUNC, DIAG_INVALID_DEFAULT_PARAM, DIAG_COMM_LINK_FAILURE, DIAG_INSERT_VALUE_LIST_MISMATCH,
    DIAG_DERIVED_TABLE_DEGREE_MISMATCH, DIAG_TRANSACTION_STATE_UNKNOWN, DIAG_TRANSACTION_STILL_ACTIVE,
    DIAG_TRANSACTION_ROLLED_BACK, DIAG_TABLE_OR_VIEW_ALREADY_EXISTS, DIAG_TABLE_OR_VIEW_NOT_FOUND,
    DIAG_INDEX_ALREADY_EXISTS, DIAG_INDEX_NOT_FOUND, DIAG_COLUMN_ALREADY_EXISTS, DIAG_COLUMN_NOT_FOUND,
    DIAG_FUNC_TYPE_OUT_OF_RANGE, DIAG_COLUMN_TYPE_OUT_OF_RANGE, DIAG_SCOPE_TYPE_OUT_OF_RANGE,
    DIAG_NULLABLE_TYPE_OUT_OF_RANGE, DIAG_UNIQUENESS_OPT_OUT_OF_RANGE, DIAG_ACCURACY_OPT_OUT_OF_RANGE,
    DIAG_INVALID_PARAM_TYPE, DIAG_ROW_VAL_OUT_OF_RANGE, DIAG_INVALID_CURSOR_POS, DIAG_INVALID_DRIVER_COMPLETION,
    DIAG_INVALID_BOOKMARK_VAL, DIAG_TIMEOUT_EXPIRED, DIAG_CONN_TIMEOUT_EXPIRED, DIAG_DIALOG_PROHIBITED,
    DIAG_DIALOG_FAILED,
};
static_assert(std::size(kOdbcDefinedStates) == 33);

constexpr std::array<bool, kDiagStateCount> MakeOdbcDefinedFlags()
{
    std::array<bool, kDiagStateCount> flags{};
    for (const DiagState state : kOdbcDefinedStates)
    {
        // The enumerator's value is the index, so a state at or beyond kDiagStateCount would fail
        // to compile here.
        flags[static_cast<std::size_t>(state)] = true;
    }
    return flags;
}
constexpr std::array<bool, kDiagStateCount> kOdbcDefinedFlags = MakeOdbcDefinedFlags();

bool IsTransactionStateError(std::int32_t diagState)
{
    // Takes a plain integer, so a value outside the table simply reaches the default.
    switch (diagState)
    {
    case DIAG_CONN_FAILURE_DURING_TRANSACTION:
    case DIAG_INVALID_TRANSACTION_STATE:
    case DIAG_TRANSACTION_STATE_UNKNOWN:
    case DIAG_TRANSACTION_STILL_ACTIVE:
    case DIAG_TRANSACTION_ROLLED_BACK:
    case DIAG_SERIALIZATION_FAILURE:
    case DIAG_ROLLBACK_INTEGRITY_CONSTRAINT_VIOLATION:
    case DIAG_STMT_COMPLETION_UNKNOWN:
    case DIAG_INVALID_TRANSACTION_OPCODE:
        return true;
    default:
        return false;
    }
}

bool HasClass(const SqlState& state, std::string_view sqlClass)
{
    // The class is the first two characters; a shorter or empty state compares unequal instead of
    // throwing.
    return state.GetState().substr(0, 2) == sqlClass;
}
} // namespace

std::span<const SqlStateMapping> GetOdbc2Mappings() noexcept
{
    // The span views a constant with static lifetime, so callers may keep it.
    return kOdbc2Map;
}

SqlState TranslateToOdbc2(const SqlState& state) noexcept
{
    const auto& entries = GetSortedMap().entries;
    const std::string_view key = state.GetState();
    // The search stops at the first entry not below the key, which may be a larger SQLSTATE or the
    // end, hence both checks before it is used.
    const auto found = std::lower_bound(entries.begin(), entries.end(), key,
                                        [](const SqlStateMapping& entry, std::string_view k) { return entry.m_odbc3 < k; });
    if (found != entries.end() && found->m_odbc3 == key)
    {
        return SqlState(found->m_odbc2);
    }
    return SqlState(std::string_view(HasClass(state, "01") ? "01000" : "S1000"));
}

bool IsOdbcDefinedState(std::int32_t diagState) noexcept
{
    // The range tests must come before the lookup: a negative value cast to size_t would index far
    // past the array.
    return diagState >= 0 && diagState < kDiagStateCount && kOdbcDefinedFlags[static_cast<std::size_t>(diagState)];
}

std::int32_t ComputeRecordRank(const SqlState& state, std::int32_t diagState) noexcept
{
    const bool odbcDefined = IsOdbcDefinedState(diagState);
    if (HasClass(state, "01") && !odbcDefined)
    {
        return 1;
    }
    if (HasClass(state, "02"))
    {
        return 100;
    }
    // The added 1 lifts a state ODBC does not define just above a defined one of its kind. Outside
    // classes 01 and 02, DIAG_TRANSACTION_STATE_UNKNOWN gets 250, DIAG_INVALID_TRANSACTION_STATE
    // 251 and DIAG_TIMEOUT_EXPIRED 200.
    return (IsTransactionStateError(diagState) ? 250 : 200) + (odbcDefined ? 0 : 1);
}

void InitializeOdbc2SqlStates()
{
    // Called only to build the static map; the result is not needed.
    GetSortedMap();
}
} // namespace Orvane::ODBC
