// The ODBC 3.x to 2.x SQLSTATE map, the ODBC-defined states and the record ranks, checked against
// the groups they are defined by rather than entry by entry.
#include "odbc/diagnostics/SqlStateDialects.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
using namespace Orvane::ODBC;
using Orvane::Support::DiagState;
using Orvane::Support::SqlState;

// Runs single states, the whole map and the record ranks through the ODBC library and compares
// them with expectations built here. The expected map is assembled from groups that share a
// translation rule, so a failure points at a rule as well as an entry. The map is checked twice,
// once as the table GetOdbc2Mappings returns and once through the lookup in TranslateToOdbc2,
// which also has an answer for states that are no keys. Two tests walk every DiagState value,
// which ties these tables to the states a record can carry.
std::string Translate(const std::string& state)
{
    return std::string(TranslateToOdbc2(SqlState(std::string_view(state))).GetState());
}

// "HY090".."HY093" and the like: the keys of a range that keeps its last three digits.
void AddRange(std::map<std::string, std::string>& expected, int first, int last)
{
    for (int n = first; n <= last; ++n)
    {
        // The zero pads two-digit numbers to three: 90 gives "090" and so HY090 to S1090, while
        // 100 stays as it is. The padding suits numbers from 10 to 999.
        const std::string digits = (n < 100 ? "0" : "") + std::to_string(n);
        expected["HY" + digits] = "S1" + digits;
    }
}

std::map<std::string, std::string> ExpectedMap()
{
    std::map<std::string, std::string> expected;
    // States that keep their code. They include 2.x codes such as S1002 and S1T00, which must come
    // through unchanged.
    for (const char* same :
         {"01000", "01002", "01004", "01006", "01S00", "01S01", "01S02", "01S03", "01S04", "01S05", "07001",
          "07006", "08001", "08002", "08003", "08004", "08007", "08S01", "21000", "21S01", "21S02", "22001",
          "22003", "22005", "22008", "22012", "22026", "23000", "24000", "25000", "28000", "34000", "37000",
          "3C000", "40001", "42000", "70100", "S1002", "S1094", "S1108", "S1T00", "IM007", "IM008", "IM009"})
    {
        expected[same] = same;
    }
    // Warnings without a 2.x code of their own become the general warning.
    for (const char* key : {"01001", "01003", "01007", "01S06", "01S07", "01S08", "01S09"})
    {
        expected[key] = "01000";
    }
    expected["07005"] = "24000";
    expected["07009"] = "S1002";
    for (const char* table : {"01", "02", "11", "12", "21", "22"})
    {
        // Only the prefix changes: 42S01 becomes S0001 and 42S22 becomes S0022.
        expected[std::string("42S") + table] = std::string("S00") + table;
    }
    for (const char* key : {"07002", "07S01", "22002", "22007", "22015", "22018", "22019", "22025", "25S01", "25S02",
                            "25S03", "3D000", "3F000", "40003", "44000", "HY000", "HY007", "HY013", "HY014", "HY016",
                            "HY017", "HY018", "HY019", "HY020", "HY021", "HY024", "HYT00", "HYT01"})
    {
        expected[key] = "S1000";
    }
    for (const char* digits : {"001", "003", "004", "008", "009", "010", "011", "012", "015"})
    {
        expected[std::string("HY") + digits] = std::string("S1") + digits;
    }
    // The gaps between the ranges are deliberate entries of the expectation: HY094, HY102 and
    // HY108 are not keys.
    AddRange(expected, 90, 93);
    AddRange(expected, 95, 101);
    AddRange(expected, 103, 107);
    AddRange(expected, 109, 111);
    expected["HYC00"] = "S1C00";
    return expected;
}

TEST(SqlStateDialects, TheMapHoldsExactlyTheListedEntries)
{
    const std::map<std::string, std::string> expected = ExpectedMap();
    // Assigning through operator[] overwrites silently, so a key listed in two groups would go
    // unnoticed without this count: 44 + 7 + 2 + 6 + 28 + 9 + 19 + 1 = 116.
    ASSERT_EQ(expected.size(), 116u);
    std::map<std::string, std::string> actual;
    for (const SqlStateMapping& entry : GetOdbc2Mappings())
    {
        // A repeated key in the table makes emplace return false; the map comparison below could
        // not show it.
        EXPECT_TRUE(actual.emplace(std::string(entry.m_odbc3), std::string(entry.m_odbc2)).second)
            << "twice: " << entry.m_odbc3;
    }
    EXPECT_EQ(actual, expected);
    for (const auto& [odbc3, odbc2] : expected)
    {
        EXPECT_EQ(Translate(odbc3), odbc2) << odbc3;
    }
}

TEST(SqlStateDialects, CodesThatAreNoKeysFallBackByClass)
{
    // The first three are no keys: class 01 falls back to 01000, the others to S1000. The last two
    // are keys that map to themselves, so 01S02 must not end up as the 01000 its class would give.
    const std::pair<const char*, const char*> cases[] = {
        {"01S99", "01000"}, {"40002", "S1000"}, {"HY999", "S1000"}, {"S1T00", "S1T00"}, {"01S02", "01S02"}};
    for (const auto& [state, expected] : cases)
    {
        EXPECT_EQ(Translate(state), expected) << state;
    }
    // Of the states a record can carry, only 40002 is no key.
    for (int state = 0; state < Orvane::Support::kDiagStateCount; ++state)
    {
        const std::string sqlState(Orvane::Support::GetSqlState(static_cast<DiagState>(state)));
        const bool isKey = ExpectedMap().count(sqlState) != 0;
        // Fails in both directions: when a new DiagState brings a state the map lacks, and when
        // 40002 becomes a key.
        EXPECT_EQ(isKey, sqlState != "40002") << sqlState;
    }
}

TEST(SqlStateDialects, OdbcDefinedStatesAreTheSubclassOriginsOfOdbc)
{
    const std::set<std::string> defined = {"01S00", "01S01", "01S02", "01S06", "01S07", "07S01", "08S01", "21S01",
                                           "21S02", "25S01", "25S02", "25S03", "42S01", "42S02", "42S11", "42S12",
                                           "42S21", "42S22", "HY095", "HY097", "HY098", "HY099", "HY100", "HY101",
                                           "HY105", "HY107", "HY109", "HY110", "HY111", "HYT00", "HYT01", "IM007",
                                           "IM008"};
    // A set drops repeated entries without notice, so the count guards the list above.
    ASSERT_EQ(defined.size(), 33u);
    for (int state = 0; state < Orvane::Support::kDiagStateCount; ++state)
    {
        const std::string sqlState(Orvane::Support::GetSqlState(static_cast<DiagState>(state)));
        EXPECT_EQ(IsOdbcDefinedState(state), defined.count(sqlState) != 0) << sqlState;
    }
    // The nearest values outside the range on either side must answer false instead of indexing a
    // table.
    EXPECT_FALSE(IsOdbcDefinedState(-1));
    EXPECT_FALSE(IsOdbcDefinedState(Orvane::Support::kDiagStateCount));
}

TEST(SqlStateDialects, RanksOrderTransactionErrorsThenErrorsThenNoDataThenWarnings)
{
    using namespace Orvane::Support;
    struct Case
    {
        const char* sqlState;
        std::int32_t diagState;
        std::int32_t rank;
    };
    // Errors rank from 200 and transaction errors from 250, and a state that ODBC defines sits one
    // below the others of its group: 42S02 gives 200 and HY000 201, 25S01 gives 250 and 25000 251.
    // HY012 and 08007 count as transaction errors although their classes are not 25 or 40. The
    // last row shares its DiagState with HY000, so its 100 has to come from the SQLSTATE.
    const Case cases[] = {
        {"01004", DIAG_STR_RIGHT_TRUNC_WARNING, 1},
        {"01S02", DIAG_OPT_VAL_CHANGED, 200}, // an ODBC-defined warning ranks with the errors
        {"HY000", DIAG_GENERAL_ERROR, 201},
        {"42S02", DIAG_TABLE_OR_VIEW_NOT_FOUND, 200},
        {"25000", DIAG_INVALID_TRANSACTION_STATE, 251},
        {"25S01", DIAG_TRANSACTION_STATE_UNKNOWN, 250},
        {"08007", DIAG_CONN_FAILURE_DURING_TRANSACTION, 251},
        {"40002", DIAG_ROLLBACK_INTEGRITY_CONSTRAINT_VIOLATION, 251},
        {"HY012", DIAG_INVALID_TRANSACTION_OPCODE, 251},
        {"02000", DIAG_GENERAL_ERROR, 100},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ComputeRecordRank(SqlState(std::string_view(c.sqlState)), c.diagState), c.rank) << c.sqlState;
    }
}
} // namespace
