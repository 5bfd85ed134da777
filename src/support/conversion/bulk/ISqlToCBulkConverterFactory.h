// Makes the bulk converter for a pair of source SQL type and target C type. A connection owns
// one; it answers none for a pair without a bulk converter.
#pragma once

#include "support/conversion/bulk/ISqlToCBulkConverter.h"

#include <memory>

namespace Orvane::Support
{
class IDiagnosticSink;
class SqlCTypeMetadata;
class SqlTypeMetadata;

class ISqlToCBulkConverterFactory
{
public:
    virtual ~ISqlToCBulkConverterFactory() = default;
    // Null when the pair has no bulk converter; never throws for an unsupported pair.
    virtual std::unique_ptr<ISqlToCBulkConverter> CreateConverter(const SqlTypeMetadata& source,
                                                                  const SqlCTypeMetadata& target,
                                                                  IDiagnosticSink* diagnostics) = 0;
};
} // namespace Orvane::Support
