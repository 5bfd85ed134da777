/*
 * Turns the standard type rows into the server's by looking each one up in a fixed table and
 * rewriting its name, user type and sizes. AdjustTypeRow is a small state machine: a row that has
 * a companion returns kReturnAgain and sets a flag, and the next call uses that flag to fill in
 * the companion row. The two flags are the only state kept between calls, so the call after
 * kReturnAgain must be for the same type.
 */
#include "vazedez/catalog/QNTypeInfoMetadataSource.h"

#include "vazedez/wire/QNTypeMapping.h"

#include <array>
#include <sqlext.h>

namespace Orvane::Vazedez
{
namespace
{
// Which character setting a row needs.
enum class CharacterForm
{
    kAny,
    kNarrow, // UseUnicodeSqlCharacterTypes off
    kWide,   // UseUnicodeSqlCharacterTypes on
};

// A null unsignedName means the type has no unsigned twin, and unsignedUserType is then 0 and not
// read.
struct TypeInfoEntry
{
    std::int16_t sqlType; // dates, times and timestamps as 91 to 93
    const char16_t* name;
    std::int16_t userType; // 4100 + the server's type code
    const char16_t* unsignedName;
    std::int16_t unsignedUserType;
    CharacterForm form;
    bool arrayFollows;
};

// Built on the same 4100 base as the user types in the table.
constexpr std::int16_t kArrayUserType = 4100 + VazedezTypeCode::kArray;

// User types follow from the type code: VARCHAR is 4100 + 12 = 4112, WCHAR is 4100 - 8 = 4092 and
// DATE is 4100 + 91 = 4191. A type without an entry is left out of the result. No entry has both
// an unsigned name and arrayFollows; AdjustTypeRow tests the unsigned name first, so such an entry
// would never get its ARRAY row.
constexpr std::array<TypeInfoEntry, 17> kTypeInfo{{
    {SQL_CHAR, u"CHAR", 4101, nullptr, 0, CharacterForm::kNarrow, false},
    {SQL_WCHAR, u"WCHAR", 4092, nullptr, 0, CharacterForm::kWide, false},
    {SQL_VARCHAR, u"VARCHAR", 4112, nullptr, 0, CharacterForm::kNarrow, true},
    {SQL_WVARCHAR, u"WVARCHAR", 4091, nullptr, 0, CharacterForm::kWide, true},
    {SQL_DECIMAL, u"DECIMAL", 4103, nullptr, 0, CharacterForm::kAny, false},
    {SQL_BIT, u"BOOLEAN", 4116, nullptr, 0, CharacterForm::kAny, false},
    {SQL_BINARY, u"BINARY", 4098, nullptr, 0, CharacterForm::kAny, false},
    {SQL_VARBINARY, u"VARBINARY", 4097, nullptr, 0, CharacterForm::kAny, false},
    {SQL_INTEGER, u"INTEGER", 4104, u"UNSIGNED_INT", 4109, CharacterForm::kAny, false},
    {SQL_SMALLINT, u"SMALLINT", 4105, u"UNSIGNED_SMALLINT", 4113, CharacterForm::kAny, false},
    {SQL_TINYINT, u"TINYINT", 4094, u"UNSIGNED_TINYINT", 4111, CharacterForm::kAny, false},
    {SQL_BIGINT, u"BIGINT", 4095, u"UNSIGNED_LONG", 4110, CharacterForm::kAny, false},
    {SQL_FLOAT, u"FLOAT", 4106, u"UNSIGNED_FLOAT", 4114, CharacterForm::kAny, false},
    {SQL_DOUBLE, u"DOUBLE", 4108, u"UNSIGNED_DOUBLE", 4115, CharacterForm::kAny, false},
    {SQL_TYPE_DATE, u"DATE", 4191, u"UNSIGNED_DATE", 4119, CharacterForm::kAny, false},
    {SQL_TYPE_TIME, u"TIME", 4192, u"UNSIGNED_TIME", 4118, CharacterForm::kAny, false},
    {SQL_TYPE_TIMESTAMP, u"TIMESTAMP", 4193, u"UNSIGNED_TIMESTAMP", 4120, CharacterForm::kAny, false},
}};

// Maps the ODBC 2 date and time codes to the ODBC 3 ones the table uses, for example 9 to 91. Only
// the search key is mapped; the row keeps the code it came with.
std::int16_t ToOdbc3DatetimeCode(std::int16_t type)
{
    switch (type)
    {
    case SQL_DATE:
        return SQL_TYPE_DATE;
    case SQL_TIME:
        return SQL_TYPE_TIME;
    case SQL_TIMESTAMP:
        return SQL_TYPE_TIMESTAMP;
    default:
        return type;
    }
}

// The sizes the server's columns of the type have, where they differ from the standard type's:
// the longest varying text and bytes it takes, the milliseconds of its times and timestamps.
void ApplyServerSizes(SQLEngine::TypeInfoRow& row)
{
    // The row's code is not normalized here, so both the ODBC 2 and the ODBC 3 codes of times and
    // timestamps are listed.
    switch (row.dataType)
    {
    case SQL_VARCHAR:
    case SQL_WVARCHAR:
    case SQL_VARBINARY:
        row.columnSize = kLongestVaryingLength;
        break;
    case SQL_TIME:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
    {
        Support::SqlTypeMetadata withFraction = GetCachedSqlTypeMetadata(row.dataType);
        // The precision has to be set before the column size is asked for, so that the size is
        // worked out with the fraction digits.
        withFraction.SetPrecision(kFractionDigits);
        row.columnSize = withFraction.GetColumnSize(0);
        row.minimumScale = 0;
        row.maximumScale = kFractionDigits;
        break;
    }
    default:
        break;
    }
}

// Returns a pointer into the constant table, which the caller must not free, or null for a type
// the table does not have.
const TypeInfoEntry* FindEntry(std::int16_t sqlType)
{
    const std::int16_t type = ToOdbc3DatetimeCode(sqlType);
    for (const TypeInfoEntry& entry : kTypeInfo)
    {
        if (entry.sqlType == type)
        {
            return &entry;
        }
    }
    return nullptr;
}
} // namespace

QNTypeInfoMetadataSource::QNTypeInfoMetadataSource(DSI::DSIMetadataRestrictions restrictions,
                                                   const QNConnectionSettings& settings, bool odbc3Behavior)
    : DSIExtTypeInfoMetadataSource(std::move(restrictions), odbc3Behavior), m_settings(settings)
{
}

QNTypeInfoMetadataSource::AdjustResult QNTypeInfoMetadataSource::AdjustTypeRow(SQLEngine::TypeInfoRow& row)
{
    const TypeInfoEntry* entry = FindEntry(row.dataType);
    if (entry == nullptr)
    {
        return kLeaveOut;
    }
    // Set by the previous call for the same type. INTEGER, for example, first returns as INTEGER
    // with 4104 and kReturnAgain, then as UNSIGNED_INT with 4109 and kReturnRow. The flag is
    // cleared before returning, or the next type would be taken for a twin.
    if (m_unsignedRow)
    {
        // The second row of a signed type: its UNSIGNED_ twin, otherwise the same.
        row.typeName = Support::orvane_wstring(entry->unsignedName);
        row.localTypeName = row.typeName;
        row.userDataType = entry->unsignedUserType;
        row.isUnsigned = true;
        m_unsignedRow = false;
        return kReturnRow;
    }
    if (m_arrayRow)
    {
        row.typeName = Support::orvane_wstring(std::string(kArrayTypeName));
        // The size of an array column comes from the connection settings, not from the server
        // sizes used for the other types.
        row.columnSize = m_settings.ArrayColumnLength;
        row.literalPrefix = Support::orvane_wstring(u"ARRAY[");
        row.literalSuffix = Support::orvane_wstring(u"]");
        row.userDataType = kArrayUserType;
        m_arrayRow = false;
        return kReturnRow;
    }
    const bool wide = m_settings.UseUnicodeSqlCharacterTypes;
    // Of each narrow and wide pair one row is dropped: with the setting on, VARCHAR is left out
    // and WVARCHAR stays. The dropped row returns before m_arrayRow can be set, so ARRAY follows
    // only the form that is kept.
    if ((entry->form == CharacterForm::kNarrow && wide) || (entry->form == CharacterForm::kWide && !wide))
    {
        return kLeaveOut;
    }
    row.typeName = Support::orvane_wstring(entry->name);
    row.localTypeName = row.typeName;
    row.userDataType = entry->userType;
    ApplyServerSizes(row);
    if (entry->unsignedName != nullptr)
    {
        m_unsignedRow = true;
        return kReturnAgain;
    }
    if (entry->arrayFollows)
    {
        m_arrayRow = true;
        return kReturnAgain;
    }
    return kReturnRow;
}
} // namespace Orvane::Vazedez
