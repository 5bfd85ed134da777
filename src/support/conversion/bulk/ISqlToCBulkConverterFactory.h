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
    // Whether the pair gets a converter; a caller told no keeps the pair to one value at a time.
    // By default every pair is offered and CreateConverter alone decides.
    virtual bool Offers(const SqlTypeMetadata&, const SqlCTypeMetadata&) const { return true; }
    // Null when the pair has no bulk converter; never throws for an unsupported pair.
    virtual std::unique_ptr<ISqlToCBulkConverter> CreateConverter(const SqlTypeMetadata& source,
                                                                  const SqlCTypeMetadata& target,
                                                                  IDiagnosticSink* diagnostics) = 0;
};
} // namespace Orvane::Support
