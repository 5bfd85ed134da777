// Creates SQL type descriptions filled with the standard defaults of each ODBC SQL type. One
// process-wide object; a driver derives from it to add its own types through the hooks.
#pragma once

#include "support/typed_data/SqlTypeMetadata.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class SqlTypeMetadataFactory
{
public:
    virtual ~SqlTypeMetadataFactory() = default;

    // A driver's own description of the type, or none (the base) for the standard setup.
    virtual std::unique_ptr<SqlTypeMetadata>
    CreateNewCustomSqlTypeMetadata(std::int16_t code, bool isUnsigned, bool bufferAttached);
    // Answers true when the driver switched the signedness itself.
    virtual bool SetCustomUnsigned(SqlTypeMetadata& metadata, bool isUnsigned);

    std::unique_ptr<SqlTypeMetadata> CreateNewSqlTypeMetadata(std::int16_t code, bool isUnsigned = false,
                                                              bool bufferAttached = false);
    // Raises "SQLTypeNotSupported" for a code without standard defaults.
    static void SetupStandardMetadata(SqlTypeMetadata& metadata, std::int16_t code, bool isUnsigned,
                                      bool bufferAttached);
    // Re-types the metadata and keeps the length, precision and scale the new type allows.
    static void SetStandardTypeDefaults(std::int16_t code, SqlTypeMetadata& metadata);
};
} // namespace Orvane::Support
