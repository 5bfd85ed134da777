#include "support/typed_data/TypedDataObjectFactory.h"

#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/SqlCTypeMetadataFactory.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/SqlTypeUtilities.h"

namespace Orvane::Support
{
TypedDataObjectFactory::~TypedDataObjectFactory() = default;

std::unique_ptr<SqlConverterFactory> TypedDataObjectFactory::CreateSqlConverterFactory()
{
    return std::make_unique<SqlConverterFactory>();
}

std::unique_ptr<SqlDataFactory> TypedDataObjectFactory::CreateSqlDataFactory()
{
    return std::make_unique<SqlDataFactory>();
}

std::unique_ptr<SqlTypeUtilities> TypedDataObjectFactory::CreateSqlTypeUtilities()
{
    return std::make_unique<SqlTypeUtilities>();
}

std::unique_ptr<SqlTypeMetadataFactory> TypedDataObjectFactory::CreateSqlTypeMetadataFactory()
{
    return std::make_unique<SqlTypeMetadataFactory>();
}

std::unique_ptr<CTypeUtilities> TypedDataObjectFactory::CreateCTypeUtilities()
{
    return std::make_unique<CTypeUtilities>();
}

std::unique_ptr<SqlCTypeMetadataFactory> TypedDataObjectFactory::CreateSqlCTypeMetadataFactory()
{
    return std::make_unique<SqlCTypeMetadataFactory>();
}
} // namespace Orvane::Support
