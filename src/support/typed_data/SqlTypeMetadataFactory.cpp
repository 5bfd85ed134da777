/*
 * Builds SQL type descriptions from the TypeFacts tables, keyed by ODBC type code. Creation offers
 * the code to the driver's hook first and runs the standard setup just when the hook returns
 * nothing. SetupStandardMetadata overwrites a metadata in a fixed order: the type classes are
 * cleared first and set last, and the signedness step for integers follows the general defaults
 * because it replaces some of them. SetStandardTypeDefaults reuses that setup on a metadata
 * already in use and puts back the attributes the new type keeps.
 */
#include "support/typed_data/SqlTypeMetadataFactory.h"

#include "support/numbers/NumberConverter.h"
#include "support/numbers/TypedDataErrors.h"
#include "support/typed_data/SqlTypeUtilities.h"
#include "support/typed_data/TypeFacts.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <string_view>

namespace Orvane::Support
{
namespace
{
orvane_wstring ToText(std::string_view text)
{
    return orvane_wstring(text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

[[noreturn]] void ThrowNotSupported(std::int16_t code)
{
    // The utilities object may not exist; the error is then raised with a placeholder name rather
    // than lost.
    const SqlTypeUtilities* utilities = TypedDataGlobals::FindSqlTypeUtilities();
    const orvane_wstring name =
        utilities != nullptr ? utilities->GetTypeName(code) : orvane_wstring("UNKNOWN");
    TypedDataErrors::ThrowSupport(SI_ERR_INVALID_SQL_TYPE,
                                  {name, NumberConverter::ConvertInt16ToWString(code)});
}
} // namespace

std::unique_ptr<SqlTypeMetadata> SqlTypeMetadataFactory::CreateNewCustomSqlTypeMetadata(std::int16_t, bool,
                                                                                        bool)
{
    return nullptr;
}

bool SqlTypeMetadataFactory::SetCustomUnsigned(SqlTypeMetadata&, bool)
{
    return false;
}

std::unique_ptr<SqlTypeMetadata>
SqlTypeMetadataFactory::CreateNewSqlTypeMetadata(std::int16_t code, bool isUnsigned, bool bufferAttached)
{
    // A driver's description is returned as it came: no standard default is applied on top of it.
    if (auto custom = CreateNewCustomSqlTypeMetadata(code, isUnsigned, bufferAttached))
    {
        return custom;
    }
    auto metadata = std::make_unique<SqlTypeMetadata>();
    SetupStandardMetadata(*metadata, code, isUnsigned, bufferAttached);
    return metadata;
}

void SqlTypeMetadataFactory::SetupStandardMetadata(SqlTypeMetadata& metadata, std::int16_t code,
                                                   bool isUnsigned, bool bufferAttached)
{
    // The lookup precedes the first write, so an unknown code raises with the metadata unchanged.
    const SqlCodeRow* codeRow = TypeFacts::FindSqlCode(code);
    if (codeRow == nullptr)
    {
        ThrowNotSupported(code);
    }
    // Integers start from their signed form; the signedness step below switches them.
    const SqlTypeRow& row = TypeFacts::Sql(TypeFacts::SqlForm(codeRow->index, false));
    metadata.m_conciseType = code;
    metadata.m_sourceType = 0;
    metadata.m_verboseType = SqlTypeUtilities::GetVerboseType(code);
    metadata.ClearTypeClasses();
    // A provisional value: for a row that is not unsigned it makes SetUnsigned below see a change,
    // ask the driver's hook and store false. For an unsigned row it is already right.
    metadata.m_unsigned = true;
    metadata.m_dateTimeIntervalCode = SqlTypeUtilities::GetDateTimeIntervalCode(code);
    metadata.SetTDWType(row.index);
    metadata.m_typeName = ToText(codeRow->name);
    metadata.m_localTypeName = ToText(codeRow->localName);
    metadata.m_createParams = ToText(row.createParams);
    metadata.m_literalPrefix = ToText(row.literalPrefix);
    metadata.m_literalSuffix = ToText(row.literalSuffix);
    // kKeepSize leaves the column and display sizes the metadata already has: 0 in a new one, the
    // former sizes in one being re-typed. The octet length can still be set on its own.
    if (row.columnSize != kKeepSize)
    {
        metadata.m_columnSize = row.columnSize;
        metadata.m_displaySize = row.displaySize;
        metadata.SetOctetLength(row.octetLength);
    }
    else if (row.octetLength != kKeepSize)
    {
        metadata.SetOctetLength(row.octetLength);
    }
    // The type-class flags are still clear, so the precision leaves the octet length alone.
    const bool integer = (row.classes & kTcInteger) != 0;
    if (!integer)
    {
        metadata.SetUnsigned(row.isUnsigned);
    }
    metadata.SetPrecision(row.precision);
    metadata.SetScale(0);
    metadata.SetLengthOrIntervalPrecision(row.length);
    if (integer)
    {
        // Called directly because SetUnsigned(true) would find the provisional flag equal and
        // return, leaving the signed form's index and sizes. It comes after SetPrecision and the
        // local name, both of which it may replace.
        metadata.ApplySignedness(isUnsigned);
    }
    const bool wide = (row.classes & kTcWideCharacter) != 0;
    metadata.SetEncoding(wide ? TypedDataGlobals::GetWideSqlEncoding()
                              : TypedDataGlobals::GetNarrowSqlEncoding());
    // The request for an attached buffer is dropped for types that are neither character nor
    // binary.
    metadata.m_bufferAttached = TypeFacts::IsCharacterOrBinary(row.index) && bufferAttached;
    metadata.m_wideData = wide;
    metadata.m_fixedPrecScale = false;
    metadata.SetNumPrecRadix(row.radix);
    metadata.SetTypeClasses(row.classes);
}

void SqlTypeMetadataFactory::SetStandardTypeDefaults(std::int16_t code, SqlTypeMetadata& metadata)
{
    // Saved first because the setup below overwrites all three.
    const std::uint32_t length = metadata.GetLengthOrIntervalPrecision();
    const std::int16_t scale = metadata.GetScale();
    const std::int16_t precision = metadata.GetPrecision();
    // A metadata never set up takes the code's default signedness (TINYINT is unsigned).
    const bool isUnsigned = metadata.GetTDWType() == TDW_SQL_NOTYPE
                                ? TypeFacts::IsUnsigned(TypeFacts::IndexOfSqlCode(code))
                                : metadata.IsUnsigned();
    SetupStandardMetadata(metadata, code, isUnsigned, metadata.IsBufferAttached());
    switch (TypeFacts::Sql(TypeFacts::IndexOfSqlCode(code)).retype)
    {
    case RetypeKeeps::kKeepAll:
        // The type classes are set again by now, so these setters check against the new type: an
        // interval refuses a length above 9, and an exact numeric with precision 10 gets octet
        // length 12.
        metadata.SetLengthOrIntervalPrecision(length);
        metadata.SetPrecision(precision);
        metadata.SetScale(scale);
        break;
    case RetypeKeeps::kKeepScale:
        metadata.SetScale(scale);
        break;
    case RetypeKeeps::kKeepLength:
        metadata.SetLengthOrIntervalPrecision(length);
        break;
    case RetypeKeeps::kKeepNone:
        break;
    case RetypeKeeps::kRefused:
        // Raised after the setup, so the metadata already carries the new code's defaults.
        ThrowNotSupported(code);
    }
}
} // namespace Orvane::Support
