// The bulk table is the SQL-to-C table less the pairs only the single-value table converts; it is
// checked while it compiles for its 884 cells, and filled once for every connection.
#include "support/conversion/bulk/SqlToCBulkConverterFactory.h"

#include "support/conversion/bulk/SqlToCBulkCells.h"
#include "support/conversion/sql_to_c/SqlToCNamedPairs.h"
#include "support/typed_data/TypeConversionInfo.h"

#include <array>

namespace Orvane::Support
{
namespace
{
constexpr std::size_t CountBulkPairs()
{
    const SqlToCPairCounts named = SqlToCNamedPairs();
    std::size_t count = 0;
    for (std::size_t i = 0; i < named.size(); ++i)
    {
        // A cell's index is row * kTDWTypeCount + column, so the division gives the source type
        // and the remainder the target type.
        const auto row = static_cast<TDWType>(i / kTDWTypeCount);
        const auto column = static_cast<TDWType>(i % kTDWTypeCount);
        count += named[i] != 0 && IsBulkPair(row, column) ? 1 : 0;
    }
    return count;
}
// Stops the build when a change to the table's lines or to kSingleValueOnlyPairs alters the number
// of bulk pairs. The proof counts rest on the same total: 857 proven, 12 copies and 15 left out
// make 884.
static_assert(CountBulkPairs() == 884);

using BulkTable = std::array<SqlToCBulkConverterCreator, SqlConverterFactory::kTableSize>;

const BulkTable& Table()
{
    static const BulkTable table = []
    {
        // Value-initialized, so a cell that no family fills stays null, which CreateConverter
        // takes as no converter.
        BulkTable cells{};
        RegisterCharacterSqlToCBulkCells(cells.data());
        RegisterBinaryBitGuidSqlToCBulkCells(cells.data());
        RegisterNumericSqlToCBulkCells(cells.data());
        RegisterIntegerSqlToCBulkCells(cells.data());
        RegisterDateTimeSqlToCBulkCells(cells.data());
        RegisterIntervalSqlToCBulkCells(cells.data());
        return cells;
    }();
    return table;
}
} // namespace

void CreateCharConverter(std::unique_ptr<ISqlToCBulkConverter>& out, const SqlTypeMetadata& source,
                         const SqlCTypeMetadata& target)
{
    // The step's type depends on the encodings, known only at run time, so the generic lambda
    // builds the converter for whichever step it is handed.
    SqlToCSteps::WithCharacterStep(
        source, target,
        [&out]<typename Step>(Step step)
        { out = std::make_unique<SqlToCBulkConverter<Step>>(std::move(step), SqlToCTargetRoom{}); });
}

std::unique_ptr<ISqlToCBulkConverter>
SqlToCBulkConverterFactory::CreateConverter(const SqlTypeMetadata& source, const SqlCTypeMetadata& target,
                                            IDiagnosticSink*)
{
    const TDWType sqlType = source.GetTDWType();
    TDWType cType = target.GetTDWType();
    // Resolved before the range check and the lookup, since both need the concrete C type.
    if (cType == TDW_C_DEFAULT)
    {
        cType = TypeConversionInfo::GetCDefaultType(sqlType);
    }
    // Must come before the table is indexed. The SQL bound leaves TDW_SQL_NOTYPE out, while the C
    // bound lets TDW_C_CUSTOM in.
    if (sqlType < TDW_SQL_CHAR || sqlType >= TDW_SQL_NOTYPE || cType < TDW_C_CHAR || cType > TDW_C_CUSTOM)
    {
        return nullptr;
    }
    const SqlToCBulkConverterCreator creator = Table()[SqlToCCellIndex(sqlType, cType)];
    if (creator == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<ISqlToCBulkConverter> out;
    creator(out, source, target);
    return out;
}
} // namespace Orvane::Support
