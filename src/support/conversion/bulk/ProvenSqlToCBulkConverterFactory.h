// The bulk converters a connection offers its results: the cells of the bulk table whose bulk
// member is held to what the row path does with the pair (the differential harness holds each to
// the single-value converter; the cursor's tests hold the character copies to the row path's copy
// strategy). The cursor keeps every other pair on the row path, so that a rowset fetched in bulk
// leaves exactly what the row path leaves.
#pragma once

#include "support/conversion/bulk/SqlToCBulkConverterFactory.h"

namespace Orvane::Support
{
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
