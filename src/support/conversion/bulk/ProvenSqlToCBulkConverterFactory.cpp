// The proven cells: every cell of the bulk table whose row path is the pair's single-value
// converter, which the differential harness holds each bulk member to. The row path writes
// character and binary columns into SQL_C_CHAR, SQL_C_WCHAR and SQL_C_BINARY through its output
// strategies instead; of those, the character columns into text whose encoding is the column's own
// are a plain copy of code units on both paths (held to each other at every buffer length by the
// cursor's bulk tests), and the others (transcoding, hexadecimal text, bytes) stay on the row path.
#include "support/conversion/bulk/ProvenSqlToCBulkConverterFactory.h"

#include "support/conversion/CharacterConverters.h"
#include "support/conversion/bulk/SqlToCBulkCells.h"
#include "support/conversion/sql_to_c/SqlToCNamedPairs.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypeConversionInfo.h"
#include "support/typed_data/TypeFacts.h"

#include <array>
#include <cstdint>

namespace Orvane::Support
{
namespace
{
enum class Proof : std::uint8_t
{
    kRowPathOnly,
    kProven,
    kProvenAsCopy, // when the column's encoding is the target's
};

// The C types the row path writes character and binary columns into through its output strategies.
constexpr bool IsOutputStrategyTarget(TDWType target)
{
    return target == TDW_C_CHAR || target == TDW_C_WCHAR || target == TDW_C_BINARY;
}

using ProofTable = std::array<Proof, SqlConverterFactory::kTableSize>;

constexpr ProofTable MakeProofTable()
{
    const SqlToCPairCounts named = SqlToCNamedPairs();
    ProofTable proofs{};
    for (std::size_t i = 0; i < named.size(); ++i)
    {
        const auto source = static_cast<TDWType>(i / kTDWTypeCount);
        const auto target = static_cast<TDWType>(i % kTDWTypeCount);
        if (named[i] == 0 || !IsBulkPair(source, target))
        {
            proofs[i] = Proof::kRowPathOnly;
        }
        else if (!TypeFacts::IsCharacterOrBinary(source) || !IsOutputStrategyTarget(target))
        {
            proofs[i] = Proof::kProven;
        }
        else
        {
            proofs[i] = TypeFacts::IsCharacter(source) && target != TDW_C_BINARY ? Proof::kProvenAsCopy
                                                                                : Proof::kRowPathOnly;
        }
    }
    return proofs;
}

constexpr ProofTable kProofs = MakeProofTable();

constexpr std::size_t Count(Proof proof)
{
    std::size_t count = 0;
    for (const Proof p : kProofs)
    {
        count += p == proof ? 1 : 0;
    }
    return count;
}
// Of the 884 bulk cells, the nine character and binary rows into the three C types are 27: the
// six character rows into text are copies when the encodings agree, the other 15 stay out.
static_assert(Count(Proof::kProven) == 857);
static_assert(Count(Proof::kProvenAsCopy) == 12);
} // namespace

bool ProvenSqlToCBulkConverterFactory::Offers(const SqlTypeMetadata& source, const SqlCTypeMetadata& target) const
{
    const TDWType sqlType = source.GetTDWType();
    TDWType cType = target.GetTDWType();
    if (cType == TDW_C_DEFAULT)
    {
        cType = TypeConversionInfo::GetCDefaultType(sqlType);
    }
    if (sqlType < TDW_SQL_CHAR || sqlType >= TDW_SQL_NOTYPE || cType < TDW_C_CHAR || cType > TDW_C_CUSTOM)
    {
        return false;
    }
    switch (kProofs[SqlToCCellIndex(sqlType, cType)])
    {
    case Proof::kProven:
        return true;
    case Proof::kProvenAsCopy:
        return SqlToCSteps::CharacterTargetEncoding(source, target) == source.GetEncoding();
    default:
        return false;
    }
}

std::unique_ptr<ISqlToCBulkConverter>
ProvenSqlToCBulkConverterFactory::CreateConverter(const SqlTypeMetadata& source, const SqlCTypeMetadata& target,
                                                   IDiagnosticSink* diagnostics)
{
    return Offers(source, target) ? m_table.CreateConverter(source, target, diagnostics) : nullptr;
}
} // namespace Orvane::Support
