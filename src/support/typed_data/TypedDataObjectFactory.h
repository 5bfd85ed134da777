// The seam through which a driver supplies the six typed-data objects: start-up asks it for each
// one and installs it process-wide. A driver derives from it to return its own subclasses.
#pragma once

#include <memory>

namespace Orvane::Support
{
class CTypeUtilities;
class SqlConverterFactory;
class SqlCTypeMetadataFactory;
class SqlDataFactory;
class SqlTypeMetadataFactory;
class SqlTypeUtilities;

class TypedDataObjectFactory
{
public:
    virtual ~TypedDataObjectFactory();

    virtual std::unique_ptr<SqlConverterFactory> CreateSqlConverterFactory();
    virtual std::unique_ptr<SqlDataFactory> CreateSqlDataFactory();
    virtual std::unique_ptr<SqlTypeUtilities> CreateSqlTypeUtilities();
    virtual std::unique_ptr<SqlTypeMetadataFactory> CreateSqlTypeMetadataFactory();
    virtual std::unique_ptr<CTypeUtilities> CreateCTypeUtilities();
    virtual std::unique_ptr<SqlCTypeMetadataFactory> CreateSqlCTypeMetadataFactory();
};
} // namespace Orvane::Support
