/*
 * Builds the description of a C type, checks its numeric precision and refuses descriptor field
 * access, which a derived class may support. The constructor sets just the type code and one flag;
 * sizes, precision and scale stay zero until the metadata factory applies the type's defaults.
 */
#include "support/typed_data/SqlCTypeMetadata.h"

#include "support/exceptions/SupportException.h"
#include "support/numbers/TypedDataErrors.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/TypedDataGlobals.h"

namespace Orvane::Support
{
namespace
{
constexpr const char* kSourceFile = "typed_data/SqlCTypeMetadata";
constexpr std::int16_t kMaxNumericCPrecision = 38;
}

SqlCTypeMetadata::SqlCTypeMetadata(std::int16_t cType) : m_cType(cType)
{
    const CTypeUtilities* utilities = TypedDataGlobals::FindCTypeUtilities();
    // With no utilities object to find, a temporary one of the base class answers.
    m_utilitiesFlag =
        utilities != nullptr ? utilities->GetMetadataFlag(cType) : CTypeUtilities().GetMetadataFlag(cType);
}

void SqlCTypeMetadata::CheckValidity() const
{
    // Other C types pass whatever their precision. For SQL_C_NUMERIC, 0 and 38 pass while -1 and
    // 39 throw.
    if (m_cType == SQL_C_NUMERIC && m_precision < 0)
    {
        ORVANE_THROW(BadPrecisionException(SupportError(SI_ERR_PREC_LESS_THAN_ZERO)));
    }
    // SQL_NUMERIC_STRUCT holds at most 38 digits.
    if (m_cType == SQL_C_NUMERIC && m_precision > kMaxNumericCPrecision)
    {
        ORVANE_THROW(BadPrecisionException(SupportError(SI_ERR_PREC_EXCEEDED)));
    }
}

void SqlCTypeMetadata::SetField(SQLSMALLINT, SQLPOINTER, SQLINTEGER)
{
    TypedDataErrors::ThrowInvalidOperation("SqlCTypeMetadata::SetField", kSourceFile, __LINE__);
}

void SqlCTypeMetadata::GetField(SQLSMALLINT, SQLPOINTER, SQLINTEGER, SQLINTEGER*) const
{
    TypedDataErrors::ThrowInvalidOperation("SqlCTypeMetadata::GetField", kSourceFile, __LINE__);
}
} // namespace Orvane::Support
