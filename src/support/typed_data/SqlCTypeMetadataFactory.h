// Creates C type descriptions and resets them to the defaults of their C type. One process-wide
// object; a driver derives from it to support its own C types.
#pragma once

#include "support/typed_data/SqlCTypeMetadata.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class SqlCTypeMetadataFactory
{
public:
    virtual ~SqlCTypeMetadataFactory() = default;

    // Answers true when the driver reset the metadata itself.
    virtual bool ResetCustomTypeDefaults(SqlCTypeMetadata& metadata);
    // The base has no custom C types and refuses.
    virtual std::unique_ptr<SqlCTypeMetadata> CreateNewCustomSqlCTypeMetadata(std::int16_t cType);

    std::unique_ptr<SqlCTypeMetadata> CreateNewSqlCTypeMetadata(std::int16_t cType);
    // Re-applies the defaults of the metadata's own C type code.
    void ResetTypeDefaults(SqlCTypeMetadata& metadata);
};
} // namespace Orvane::Support
