// The cells of the SQL-to-C table, keyed on the type facts: row = the SQL type's index, column =
// the C type's. The lines are in sql_to_c/SqlToCTable.inc, registered family by family; the table
// is checked while it compiles: no pair is named twice and it has its 887 cells. An empty cell is a
// pair the factory reports as not supported.
#include "support/conversion/sql_to_c/SqlToCNamedPairs.h"
#include "support/typed_data/SqlCTypeMetadataFactory.h"

#include <algorithm>
#include <numeric>

namespace Orvane::Support
{
namespace
{
constexpr SqlToCPairCounts kNamedPairs = SqlToCNamedPairs();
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
