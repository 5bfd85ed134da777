/*
 * Answers questions about ODBC SQL type codes from the TypeFacts tables. A code is first turned
 * into a type index, and the index selects the row or class bits that hold the answer. The class
 * questions are virtual so that a driver can add its own codes, while the static methods read the
 * tables directly and do not see such overrides. The only state is the name map, filled in the
 * constructor.
 */
#include "support/typed_data/SqlTypeUtilities.h"

#include "support/typed_data/TypeFacts.h"

namespace Orvane::Support
{
namespace
{
orvane_wstring ToText(std::string_view text)
{
    return orvane_wstring(text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

// The row of a code's index, the integers in the requested form; the no-type row for a code
// without an index.
const SqlTypeRow& RowOfCode(std::int16_t code, bool isUnsigned)
{
    return TypeFacts::Sql(TypeFacts::SqlForm(TypeFacts::IndexOfSqlCode(code), isUnsigned));
}

// True when the type has at least one of the given class bits, so a mask of several classes asks
// for either of them.
bool Has(std::int16_t code, std::uint16_t classes)
{
    return (TypeFacts::Classes(TypeFacts::IndexOfSqlCode(code)) & classes) != 0;
}
} // namespace

SqlTypeUtilities::SqlTypeUtilities()
{
    // The map keys are views, so the name texts in the table have to outlive this object. Codes
    // without a name are left out, and emplace keeps the first code if a name occurs twice.
    for (const SqlCodeRow& row : TypeFacts::SqlCodes())
    {
        if (!row.name.empty())
        {
            m_nameToCode.emplace(row.name, row.code);
        }
    }
}

bool SqlTypeUtilities::IsCharacterType(std::int16_t code) const
{
    // Asks the virtual questions instead of testing both bits at once, so a driver that overrides
    // one of them changes this answer too.
    return IsNarrowCharacterType(code) || IsWideCharacterType(code);
}

bool SqlTypeUtilities::IsApproximateNumericType(std::int16_t code) const
{
    return Has(code, kTcApproximateNumeric);
}

bool SqlTypeUtilities::IsBinaryType(std::int16_t code) const
{
    return Has(code, kTcBinary);
}

bool SqlTypeUtilities::IsNarrowCharacterType(std::int16_t code) const
{
    return Has(code, kTcNarrowCharacter);
}

bool SqlTypeUtilities::IsCharacterOrBinaryType(std::int16_t code) const
{
    return IsBinaryType(code) || IsNarrowCharacterType(code) || IsWideCharacterType(code);
}

bool SqlTypeUtilities::IsDatetimeType(std::int16_t code) const
{
    return Has(code, kTcDatetime);
}

bool SqlTypeUtilities::IsExactNumericType(std::int16_t code) const
{
    return Has(code, kTcExactNumeric);
}

bool SqlTypeUtilities::IsIntegerType(std::int16_t code) const
{
    return Has(code, kTcInteger);
}

bool SqlTypeUtilities::IsIntervalType(std::int16_t code) const
{
    return Has(code, kTcInterval);
}

bool SqlTypeUtilities::IsLongDataType(std::int16_t code) const
{
    return Has(code, kTcLong);
}

bool SqlTypeUtilities::IsNumericType(std::int16_t code) const
{
    return IsApproximateNumericType(code) || IsExactNumericType(code) || IsIntegerType(code);
}

bool SqlTypeUtilities::IsCustomType(std::int16_t) const
{
    // The base knows no driver types; an override answers for them.
    return false;
}

bool SqlTypeUtilities::IsTimeWithFractionType(std::int16_t code) const
{
    return Has(code, kTcTimeWithFraction);
}

bool SqlTypeUtilities::IsWideCharacterType(std::int16_t code) const
{
    return Has(code, kTcWideCharacter);
}

std::uint32_t SqlTypeUtilities::GetColumnSize(std::int16_t code, bool isUnsigned) const
{
    // The size reported for the type as such; the default a new metadata receives is a separate
    // field of the same row.
    return RowOfCode(code, isUnsigned).reportedColumnSize;
}

orvane_wstring SqlTypeUtilities::GetTypeName(std::int16_t code) const
{
    const SqlCodeRow* row = TypeFacts::FindSqlCode(code);
    return row != nullptr && !row->name.empty() ? ToText(row->name) : ToText("UNKNOWN");
}

orvane_wstring SqlTypeUtilities::GetTDWTypeName(std::int32_t tdwType) const
{
    if (tdwType == TDW_SQL_INTERVAL_MINUTE)
    {
        // The name this index has always been reported under.
        return ToText("TDW_SQL_INTERVAL_MINUTEcase");
    }
    // The index is checked before it selects a row, so a number outside the SQL types yields the
    // no-type name.
    return ToText(TypeFacts::Sql(IsSqlTDWType(tdwType) ? tdwType : TDW_SQL_NOTYPE).enumerator);
}

std::int16_t SqlTypeUtilities::GetVerboseType(std::int16_t code)
{
    // SQL_TYPE_TIMESTAMP (93) gives 9, SQL_INTERVAL_YEAR (101) gives 10, and SQL_INTEGER (4) stays
    // 4.
    if (Has(code, kTcDatetime))
    {
        return SQL_DATETIME;
    }
    return Has(code, kTcInterval) ? std::int16_t{SQL_INTERVAL} : code;
}

std::int16_t SqlTypeUtilities::GetDateTimeIntervalCode(std::int16_t code)
{
    return TypeFacts::Subcode(TypeFacts::IndexOfSqlCode(code));
}

std::uint16_t SqlTypeUtilities::GetDBTypeForSqlType(std::int16_t code, bool isUnsigned)
{
    return RowOfCode(code, isUnsigned).dbType;
}
} // namespace Orvane::Support
