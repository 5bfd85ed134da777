/*
 * Makes C type metadata and fills it with the defaults found in a table of type facts, keyed by
 * the C type code. Creation asks the utilities whether a code is custom and hands such a code to
 * the driver's hook; any other code gets a plain object that goes through the same reset as reused
 * metadata. The reset in turn offers the metadata to a driver hook before it reads the table.
 */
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

// The code map gives what a search of the C code rows finds: the index of the first row of each
// code, none for a code without a row. A reset looks the code up in the map.
constexpr bool CodeMapMatchesRows()
{
    // The counter is wider than the 16-bit code, so the loop would end even with a highest code of
    // 32767.
    for (std::int32_t code = kLowestTypeCode; code <= kHighestTypeCode; ++code)
    {
        TDWType found = TDW_SQL_NOTYPE;
        bool hasRow = false;
        for (const CCodeRow& row : kCCodeRows)
        {
            if (!hasRow && row.code == code)
            {
                found = row.index;
                hasRow = true;
            }
        }
        // A row that itself carries TDW_SQL_NOTYPE fails the check, because the map could not tell
        // it from a code without a row.
        if ((hasRow && found == TDW_SQL_NOTYPE) ||
            TypeFacts::IndexOfCCode(static_cast<std::int16_t>(code)) != found)
        {
            return false;
        }
    }
    return true;
}
static_assert(CodeMapMatchesRows());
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
    // Codes below the custom range never reach the utilities, and without utilities even a high
    // code is treated as a built-in one.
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
    // Cleared before the hook runs, so a driver that resets the metadata itself starts without
    // type classes and has to set its own, along with the encoding.
    metadata.ClearTypeClasses();
    if (ResetCustomTypeDefaults(metadata))
    {
        return;
    }
    const std::int16_t code = metadata.m_cType;
    // Every code but SQL_C_CHAR gets the driver manager's encoding, including codes that hold no
    // characters.
    metadata.SetEncoding(code == SQL_C_CHAR ? orvane_wstring::GetAnsiEncoding()
                                            : orvane_wstring::GetDriverManagerEncoding());
    if (const TDWType index = TypeFacts::IndexOfCCode(code); index != TDW_SQL_NOTYPE)
    {
        const CTypeRow& row = TypeFacts::C(index);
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
