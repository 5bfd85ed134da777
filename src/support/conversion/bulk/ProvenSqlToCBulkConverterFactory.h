// The bulk converters a connection offers its results: the cells of the bulk table whose bulk
// member the differential harness holds to the converter the row path reads the pair with. The
// cursor keeps every other pair on the row path, so that a rowset fetched in bulk leaves exactly
// what the row path leaves.
#pragma once

#include "support/conversion/bulk/SqlToCBulkConverterFactory.h"
#include "support/typed_data/TDWType.h"

#include <cstddef>

namespace Orvane::Support
{
// Whether the pair (SQL_C_DEFAULT already resolved) is one of the proven cells.
bool IsProvenSqlToCBulkPair(TDWType source, TDWType target);
// How many cells are proven.
std::size_t CountProvenSqlToCBulkPairs();

class ProvenSqlToCBulkConverterFactory final : public ISqlToCBulkConverterFactory
{
public:
    bool Offers(const SqlTypeMetadata& source, const SqlCTypeMetadata& target) const override;
    // None for a pair that is not proven.
    std::unique_ptr<ISqlToCBulkConverter> CreateConverter(const SqlTypeMetadata& source,
                                                          const SqlCTypeMetadata& target,
                                                          IDiagnosticSink* diagnostics) override;

private:
    SqlToCBulkConverterFactory m_table;
};
} // namespace Orvane::Support
