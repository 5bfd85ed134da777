#include "odbc/diagnostics/SqlStateDialects.h"

#include <algorithm>
#include <array>

namespace Orvane::ODBC
{
namespace
{
using namespace Support;

constexpr SqlStateMapping kOdbc2Map[] = {
    // Unchanged.
    {"01000", "01000"}, {"01002", "01002"}, {"01004", "01004"}, {"01006", "01006"}, {"01S00", "01S00"},
    {"01S01", "01S01"}, {"01S02", "01S02"}, {"01S03", "01S03"}, {"01S04", "01S04"}, {"01S05", "01S05"},
    {"07001", "07001"}, {"07006", "07006"}, {"08001", "08001"}, {"08002", "08002"}, {"08003", "08003"},
    {"08004", "08004"}, {"08007", "08007"}, {"08S01", "08S01"}, {"21000", "21000"}, {"21S01", "21S01"},
    {"21S02", "21S02"}, {"22001", "22001"}, {"22003", "22003"}, {"22005", "22005"}, {"22008", "22008"},
    {"22012", "22012"}, {"22026", "22026"}, {"23000", "23000"}, {"24000", "24000"}, {"25000", "25000"},
    {"28000", "28000"}, {"34000", "34000"}, {"37000", "37000"}, {"3C000", "3C000"}, {"40001", "40001"},
    {"42000", "42000"}, {"70100", "70100"}, {"S1002", "S1002"}, {"S1094", "S1094"}, {"S1108", "S1108"},
    {"S1T00", "S1T00"}, {"IM007", "IM007"}, {"IM008", "IM008"}, {"IM009", "IM009"},
    // Changed.
    {"01001", "01000"}, {"01003", "01000"}, {"01007", "01000"}, {"01S06", "01000"}, {"01S07", "01000"},
    {"01S08", "01000"}, {"01S09", "01000"}, {"07005", "24000"}, {"07009", "S1002"}, {"42S01", "S0001"},
    {"42S02", "S0002"}, {"42S11", "S0011"}, {"42S12", "S0012"}, {"42S21", "S0021"}, {"42S22", "S0022"},
    {"07002", "S1000"}, {"07S01", "S1000"}, {"22002", "S1000"}, {"22007", "S1000"}, {"22015", "S1000"},
    {"22018", "S1000"}, {"22019", "S1000"}, {"22025", "S1000"}, {"25S01", "S1000"}, {"25S02", "S1000"},
    {"25S03", "S1000"}, {"3D000", "S1000"}, {"3F000", "S1000"}, {"40003", "S1000"}, {"44000", "S1000"},
    {"HY000", "S1000"}, {"HY007", "S1000"}, {"HY013", "S1000"}, {"HY014", "S1000"}, {"HY016", "S1000"},
    {"HY017", "S1000"}, {"HY018", "S1000"}, {"HY019", "S1000"}, {"HY020", "S1000"}, {"HY021", "S1000"},
    {"HY024", "S1000"}, {"HYT00", "S1000"}, {"HYT01", "S1000"}, {"HY001", "S1001"}, {"HY003", "S1003"},
    {"HY004", "S1004"}, {"HY008", "S1008"}, {"HY009", "S1009"}, {"HY010", "S1010"}, {"HY011", "S1011"},
    {"HY012", "S1012"}, {"HY015", "S1015"}, {"HY090", "S1090"}, {"HY091", "S1091"}, {"HY092", "S1092"},
    {"HY093", "S1093"}, {"HY095", "S1095"}, {"HY096", "S1096"}, {"HY097", "S1097"}, {"HY098", "S1098"},
    {"HY099", "S1099"}, {"HY100", "S1100"}, {"HY101", "S1101"}, {"HY103", "S1103"}, {"HY104", "S1104"},
    {"HY105", "S1105"}, {"HY106", "S1106"}, {"HY107", "S1107"}, {"HY109", "S1109"}, {"HY110", "S1110"},
    {"HY111", "S1111"}, {"HYC00", "S1C00"},
};
static_assert(std::size(kOdbc2Map) == 116);

// Sorted by the 3.x SQLSTATE once, at load, for the lookups.
struct SortedOdbc2Map
{
    std::array<SqlStateMapping, std::size(kOdbc2Map)> entries;

    SortedOdbc2Map()
    {
        std::copy(std::begin(kOdbc2Map), std::end(kOdbc2Map), entries.begin());
        std::sort(entries.begin(), entries.end(),
                  [](const SqlStateMapping& a, const SqlStateMapping& b) { return a.m_odbc3 < b.m_odbc3; });
    }
};

const SortedOdbc2Map& GetSortedMap()
{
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
        flags[static_cast<std::size_t>(state)] = true;
    }
    return flags;
}
constexpr std::array<bool, kDiagStateCount> kOdbcDefinedFlags = MakeOdbcDefinedFlags();

bool IsTransactionStateError(std::int32_t diagState)
{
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
    return state.GetState().substr(0, 2) == sqlClass;
}
} // namespace

std::span<const SqlStateMapping> GetOdbc2Mappings() noexcept
{
    return kOdbc2Map;
}

SqlState TranslateToOdbc2(const SqlState& state) noexcept
{
    const auto& entries = GetSortedMap().entries;
    const std::string_view key = state.GetState();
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
    return (IsTransactionStateError(diagState) ? 250 : 200) + (odbcDefined ? 0 : 1);
}

void InitializeOdbc2SqlStates()
{
    GetSortedMap();
}
} // namespace Orvane::ODBC
