// The proven cells are the bulk table less one block: character and binary columns into
// SQL_C_CHAR, SQL_C_WCHAR and SQL_C_BINARY. The row path writes those through its output
// strategies (a copy or a chunked transcoding with the process's encodings, a total length counted
// only so far), not through the single-value converter the harness compares the bulk members with.
#include "support/conversion/bulk/ProvenSqlToCBulkConverterFactory.h"

#include "support/conversion/bulk/SqlToCBulkCells.h"
#include "support/conversion/sql_to_c/SqlToCNamedPairs.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypeConversionInfo.h"
#include "support/typed_data/TypeFacts.h"

#include <array>

namespace Orvane::Support
{
namespace
{
// The C types the row path writes character and binary columns into through its output strategies.
constexpr bool IsOutputStrategyTarget(TDWType target)
{
    return target == TDW_C_CHAR || target == TDW_C_WCHAR || target == TDW_C_BINARY;
}

using ProvenCells = std::array<bool, SqlConverterFactory::kTableSize>;

constexpr ProvenCells MakeProvenCells()
{
    const SqlToCPairCounts named = SqlToCNamedPairs();
    ProvenCells proven{};
    for (std::size_t i = 0; i < named.size(); ++i)
    {
        const auto source = static_cast<TDWType>(i / kTDWTypeCount);
        const auto target = static_cast<TDWType>(i % kTDWTypeCount);
        proven[i] = named[i] != 0 && IsBulkPair(source, target) &&
                    !(TypeFacts::IsCharacterOrBinary(source) && IsOutputStrategyTarget(target));
    }
    return proven;
}

constexpr ProvenCells kProvenCells = MakeProvenCells();

constexpr std::size_t CountProven()
{
    std::size_t count = 0;
    for (const bool proven : kProvenCells)
    {
        count += proven ? 1 : 0;
    }
    return count;
}
// 884 bulk cells less the 27 of the nine character and binary rows into the three C types.
static_assert(CountProven() == 857);
} // namespace

bool IsProvenSqlToCBulkPair(TDWType source, TDWType target)
{
    if (source < TDW_SQL_CHAR || source >= TDW_SQL_NOTYPE || target < TDW_C_CHAR || target > TDW_C_CUSTOM)
    {
        return false;
    }
    return kProvenCells[SqlToCCellIndex(source, target)];
}

std::size_t CountProvenSqlToCBulkPairs()
{
    return CountProven();
}

bool ProvenSqlToCBulkConverterFactory::Offers(const SqlTypeMetadata& source,
                                              const SqlCTypeMetadata& target) const
{
    const TDWType sqlType = source.GetTDWType();
    TDWType cType = target.GetTDWType();
    if (cType == TDW_C_DEFAULT)
    {
        cType = TypeConversionInfo::GetCDefaultType(sqlType);
    }
    return IsProvenSqlToCBulkPair(sqlType, cType);
}

std::unique_ptr<ISqlToCBulkConverter> ProvenSqlToCBulkConverterFactory::CreateConverter(
    const SqlTypeMetadata& source, const SqlCTypeMetadata& target, IDiagnosticSink* diagnostics)
{
    return Offers(source, target) ? m_table.CreateConverter(source, target, diagnostics) : nullptr;
}
} // namespace Orvane::Support
