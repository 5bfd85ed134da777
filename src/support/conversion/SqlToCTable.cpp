// The cells of the SQL-to-C table, keyed on the type facts: row = the SQL type's index, column =
// the C type's. The lines are in sql_to_c/SqlToCTable.inc, registered family by family; the table
// is checked while it compiles: no pair is named twice and it has its 887 cells. An empty cell is a
// pair the factory reports as not supported.
#include "support/conversion/sql_to_c/SqlToCCellSteps.h"
#include "support/typed_data/SqlCTypeMetadataFactory.h"

#include <algorithm>
#include <numeric>

namespace Orvane::Support
{
namespace
{
using Presence = std::array<std::uint8_t, SqlConverterFactory::kTableSize>;

template <TDWType... Ss, TDWType... Cs> constexpr void Mark(Presence& presence, TypeSet<Ss...>, TypeSet<Cs...>)
{
    const auto markRow = [&](TDWType row) { ((++presence[SqlToCCellIndex(row, Cs)]), ...); };
    (markRow(Ss), ...);
}

constexpr Presence NamedPairs()
{
    using namespace SqlToCCells;
    Presence presence{};
#define ORVANE_SQL_TO_C_MARK(rows, columns, cell) Mark(presence, rows{}, columns{});
#define ORVANE_SQL_TO_C_Character ORVANE_SQL_TO_C_MARK
#define ORVANE_SQL_TO_C_BinaryBitGuid ORVANE_SQL_TO_C_MARK
#define ORVANE_SQL_TO_C_Numeric ORVANE_SQL_TO_C_MARK
#define ORVANE_SQL_TO_C_Integer ORVANE_SQL_TO_C_MARK
#define ORVANE_SQL_TO_C_DateTime ORVANE_SQL_TO_C_MARK
#define ORVANE_SQL_TO_C_Interval ORVANE_SQL_TO_C_MARK
#include "support/conversion/sql_to_c/SqlToCTable.inc"
#undef ORVANE_SQL_TO_C_MARK
    return presence;
}

constexpr Presence kNamedPairs = NamedPairs();
static_assert(std::ranges::max(kNamedPairs) == 1, "a pair of the SQL-to-C table is named twice");
static_assert(std::accumulate(kNamedPairs.begin(), kNamedPairs.end(), 0) == 887);
} // namespace

CellTargetMetadata::CellTargetMetadata(TDWType cell, const SqlCTypeMetadata& target) : m_target(target)
{
    if (target.GetTDWType() != cell)
    {
        m_standard = SqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(TypeFacts::OdbcCode(cell));
        m_standard->SetTDWType(cell);
        m_standard->SetOctetLength(target.GetOctetLength());
    }
}

SqlToCTargetRoom RoomOf(TDWType cell, const SqlCTypeMetadata& target)
{
    if (!TypeFacts::C(cell).fixedLength)
    {
        return {};
    }
    return {true, target.IsFixedLength() ? target.GetEffectiveLength() : TypeFacts::ValueSize(cell)};
}

void SqlConverterFactory::InitSqlToCTable(SqlToCConverterCreator* table)
{
    RegisterCharacterSqlToCCells(table);
    RegisterBinaryBitGuidSqlToCCells(table);
    RegisterNumericSqlToCCells(table);
    RegisterIntegerSqlToCCells(table);
    RegisterDateTimeSqlToCCells(table);
    RegisterIntervalSqlToCCells(table);
}
} // namespace Orvane::Support
