#include "support/typed_data/TypedDataGlobals.h"

#include "support/numbers/TypedDataErrors.h"
#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/SqlCTypeMetadataFactory.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/SqlTypeUtilities.h"
#include "support/typed_data/TypedDataObjectFactory.h"

#include <memory>

namespace Orvane::Support
{
namespace
{
constexpr const char* kSourceFile = "typed_data/TypedDataGlobals";

struct Installed
{
    std::unique_ptr<SqlConverterFactory> converterFactory;
    std::unique_ptr<SqlDataFactory> sqlDataFactory;
    std::unique_ptr<SqlTypeUtilities> sqlTypeUtilities;
    std::unique_ptr<SqlTypeMetadataFactory> sqlTypeMetadataFactory;
    std::unique_ptr<CTypeUtilities> cTypeUtilities;
    std::unique_ptr<SqlCTypeMetadataFactory> sqlCTypeMetadataFactory;
    EncodingType narrowEncoding = kEncUtf8;
    EncodingType wideEncoding = kEncUtf16Le;
};

Installed& GetInstalled()
{
    static Installed installed;
    return installed;
}

template <typename T> T& Require(const std::unique_ptr<T>& object, const char* name)
{
    if (!object)
    {
        TypedDataErrors::ThrowInvalidOperation(name, kSourceFile, __LINE__);
    }
    return *object;
}
} // namespace

void TypedDataGlobals::Install(TypedDataObjectFactory& factory)
{
    auto converterFactory = factory.CreateSqlConverterFactory();
    auto sqlDataFactory = factory.CreateSqlDataFactory();
    auto sqlTypeUtilities = factory.CreateSqlTypeUtilities();
    auto sqlTypeMetadataFactory = factory.CreateSqlTypeMetadataFactory();
    auto cTypeUtilities = factory.CreateCTypeUtilities();
    auto sqlCTypeMetadataFactory = factory.CreateSqlCTypeMetadataFactory();
    Installed& installed = GetInstalled();
    installed.converterFactory = std::move(converterFactory);
    installed.sqlDataFactory = std::move(sqlDataFactory);
    installed.sqlTypeUtilities = std::move(sqlTypeUtilities);
    installed.sqlTypeMetadataFactory = std::move(sqlTypeMetadataFactory);
    installed.cTypeUtilities = std::move(cTypeUtilities);
    installed.sqlCTypeMetadataFactory = std::move(sqlCTypeMetadataFactory);
}

void TypedDataGlobals::Uninstall()
{
    Installed& installed = GetInstalled();
    installed.converterFactory.reset();
    installed.sqlDataFactory.reset();
    installed.sqlTypeUtilities.reset();
    installed.sqlTypeMetadataFactory.reset();
    installed.cTypeUtilities.reset();
    installed.sqlCTypeMetadataFactory.reset();
}

bool TypedDataGlobals::IsInstalled()
{
    return GetInstalled().converterFactory != nullptr;
}

SqlConverterFactory& TypedDataGlobals::GetConverterFactory()
{
    return Require(GetInstalled().converterFactory, "GetConverterFactory");
}

SqlDataFactory& TypedDataGlobals::GetSqlDataFactory()
{
    return Require(GetInstalled().sqlDataFactory, "GetSqlDataFactory");
}

SqlTypeUtilities& TypedDataGlobals::GetSqlTypeUtilities()
{
    return Require(GetInstalled().sqlTypeUtilities, "GetSqlTypeUtilities");
}

SqlTypeMetadataFactory& TypedDataGlobals::GetSqlTypeMetadataFactory()
{
    return Require(GetInstalled().sqlTypeMetadataFactory, "GetSqlTypeMetadataFactory");
}

CTypeUtilities& TypedDataGlobals::GetCTypeUtilities()
{
    return Require(GetInstalled().cTypeUtilities, "GetCTypeUtilities");
}

SqlCTypeMetadataFactory& TypedDataGlobals::GetSqlCTypeMetadataFactory()
{
    return Require(GetInstalled().sqlCTypeMetadataFactory, "GetSqlCTypeMetadataFactory");
}

SqlConverterFactory* TypedDataGlobals::FindConverterFactory()
{
    return GetInstalled().converterFactory.get();
}

SqlTypeUtilities* TypedDataGlobals::FindSqlTypeUtilities()
{
    return GetInstalled().sqlTypeUtilities.get();
}

SqlTypeMetadataFactory* TypedDataGlobals::FindSqlTypeMetadataFactory()
{
    return GetInstalled().sqlTypeMetadataFactory.get();
}

CTypeUtilities* TypedDataGlobals::FindCTypeUtilities()
{
    return GetInstalled().cTypeUtilities.get();
}

void TypedDataGlobals::SetSqlTypeEncodings(EncodingType narrow, EncodingType wide)
{
    GetInstalled().narrowEncoding = narrow;
    GetInstalled().wideEncoding = wide;
}

EncodingType TypedDataGlobals::GetNarrowSqlEncoding()
{
    return GetInstalled().narrowEncoding;
}

EncodingType TypedDataGlobals::GetWideSqlEncoding()
{
    return GetInstalled().wideEncoding;
}
} // namespace Orvane::Support
