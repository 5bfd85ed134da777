// The bulk converters of a connection: a table of creators indexed by SQL type and C type, filled
// from the lines of the SQL-to-C table, so that a pair converts in bulk as it does one value at a
// time. SQL_C_DEFAULT stands for the SQL type's default C type.
#pragma once

#include "support/conversion/bulk/ISqlToCBulkConverterFactory.h"

namespace Orvane::Support
{
class SqlToCBulkConverterFactory final : public ISqlToCBulkConverterFactory
{
public:
    // Throws for SQL_C_DEFAULT with a source type that has no default C type.
    std::unique_ptr<ISqlToCBulkConverter> CreateConverter(const SqlTypeMetadata& source,
                                                          const SqlCTypeMetadata& target,
                                                          IDiagnosticSink* diagnostics) override;
};
} // namespace Orvane::Support
