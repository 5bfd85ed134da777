// Creates the SqlData subclass that holds values of a type. One process-wide object; a driver
// derives from it for its own types.
#pragma once

#include "support/typed_data/SqlData.h"

#include <memory>

namespace Orvane::Support
{
class SqlDataFactory
{
public:
    virtual ~SqlDataFactory() = default;

    // A driver's own value holder, or none (the base).
    virtual std::unique_ptr<SqlData> CreateNewCustomSqlData(const SqlTypeMetadata* metadata);

    // Raises "SQLTDWTypeNotSupported" for a type index outside 39 to 78.
    std::unique_ptr<SqlData> CreateNewSqlData(const SqlTypeMetadata* metadata);
};
} // namespace Orvane::Support
