// The cells of the C-to-SQL table, keyed on the type facts: row = the C type's index, column = the
// SQL type's. The lines are in c_to_sql/CToSqlTable.inc, registered family by family; the table is
// checked while it compiles: no pair is named twice and it has its 789 cells. An empty cell is a
// pair the factory reports as not supported.
#include "support/conversion/c_to_sql/CToSqlCellSteps.h"
#include "support/typed_data/SqlCTypeMetadataFactory.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace Orvane::Support
{
namespace
{
using Presence = std::array<std::uint8_t, SqlConverterFactory::kTableSize>;

template <TDWType... Cs, TDWType... Ss> constexpr void Mark(Presence& presence, TypeSet<Cs...>, TypeSet<Ss...>)
{
    const auto markRow = [&](TDWType row) { ((++presence[CToSqlCellIndex(row, Ss)]), ...); };
    (markRow(Cs), ...);
}

constexpr Presence NamedPairs()
{
    using namespace CToSqlCells;
    Presence presence{};
#define ORVANE_C_TO_SQL_MARK(rows, columns, cell) Mark(presence, rows{}, columns{});
#define ORVANE_C_TO_SQL_Character ORVANE_C_TO_SQL_MARK
#define ORVANE_C_TO_SQL_Text ORVANE_C_TO_SQL_MARK
#define ORVANE_C_TO_SQL_Parse ORVANE_C_TO_SQL_MARK
#define ORVANE_C_TO_SQL_BinaryBitGuid ORVANE_C_TO_SQL_MARK
#define ORVANE_C_TO_SQL_Number ORVANE_C_TO_SQL_MARK
#define ORVANE_C_TO_SQL_DateTimeInterval ORVANE_C_TO_SQL_MARK
#include "support/conversion/c_to_sql/CToSqlTable.inc"
#undef ORVANE_C_TO_SQL_MARK
    return presence;
}

constexpr Presence kNamedPairs = NamedPairs();
static_assert(std::ranges::max(kNamedPairs) == 1, "a pair of the C-to-SQL table is named twice");
static_assert(std::accumulate(kNamedPairs.begin(), kNamedPairs.end(), 0) == 789);
} // namespace

CellSourceMetadata::CellSourceMetadata(TDWType cell, const SqlCTypeMetadata& source) : m_source(source)
{
    if (source.GetTDWType() != cell)
    {
        m_standard = SqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(TypeFacts::OdbcCode(cell));
        m_standard->SetTDWType(cell);
        m_standard->SetOctetLength(source.GetOctetLength());
    }
}

void SqlConverterFactory::RegisterCToSqlConverters(CToSqlConverterCreator* table)
{
    RegisterCharacterCToSqlCells(table);
    RegisterTextCToSqlCells(table);
    RegisterParseCToSqlCells(table);
    RegisterBinaryBitGuidCToSqlCells(table);
    RegisterNumberCToSqlCells(table);
    RegisterDateTimeIntervalCToSqlCells(table);
}
} // namespace Orvane::Support
