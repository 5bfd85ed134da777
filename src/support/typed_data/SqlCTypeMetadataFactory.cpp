#include "support/typed_data/SqlCTypeMetadataFactory.h"

#include "support/numbers/TypedDataErrors.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/TypeFacts.h"
#include "support/typed_data/TypedDataGlobals.h"

namespace Orvane::Support
{
namespace
{
constexpr const char* kSourceFile = "typed_data/SqlCTypeMetadataFactory";
} // namespace

bool SqlCTypeMetadataFactory::ResetCustomTypeDefaults(SqlCTypeMetadata&)
{
    return false;
}

std::unique_ptr<SqlCTypeMetadata> SqlCTypeMetadataFactory::CreateNewCustomSqlCTypeMetadata(std::int16_t)
{
    TypedDataErrors::ThrowInvalidOperation("SqlCTypeMetadataFactory::CreateNewCustomSqlCTypeMetadata",
                                           kSourceFile, __LINE__);
}

std::unique_ptr<SqlCTypeMetadata> SqlCTypeMetadataFactory::CreateNewSqlCTypeMetadata(std::int16_t cType)
{
    const CTypeUtilities* utilities = TypedDataGlobals::FindCTypeUtilities();
    if (cType >= kFirstCustomCType && utilities != nullptr && utilities->IsCustomType(cType))
    {
        return CreateNewCustomSqlCTypeMetadata(cType);
    }
    auto metadata = std::make_unique<SqlCTypeMetadata>(cType);
    ResetTypeDefaults(*metadata);
    return metadata;
}

void SqlCTypeMetadataFactory::ResetTypeDefaults(SqlCTypeMetadata& metadata)
{
    metadata.ClearTypeClasses();
    if (ResetCustomTypeDefaults(metadata))
    {
        return;
    }
    const std::int16_t code = metadata.m_cType;
    metadata.SetEncoding(code == SQL_C_CHAR ? orvane_wstring::GetAnsiEncoding()
                                            : orvane_wstring::GetDriverManagerEncoding());
    if (const CCodeRow* codeRow = TypeFacts::FindCCode(code))
    {
        const CTypeRow& row = TypeFacts::C(codeRow->index);
        metadata.SetTDWType(row.index);
        metadata.m_fixedLength = row.fixedLength;
        metadata.m_fixedSize = row.fixedSize;
        metadata.m_lengthOrIntervalPrecision = row.length;
        metadata.m_precision = row.precision;
        metadata.m_scale = row.scale;
        metadata.SetNumPrecRadix(row.radix);
        metadata.SetTypeClasses(row.classes);
        return;
    }
    TypedDataErrors::ThrowInvalidArgParam("io_typeMetadata", kSourceFile, __LINE__);
}
} // namespace Orvane::Support
