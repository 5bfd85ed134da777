/*
 * Produces a list of SQL types row by row: first the standard type codes in ascending order, then
 * the entries of m_userTypes. Move builds the current row in m_row, where FillRow gathers it from
 * the type's metadata and the table of type facts, and AdjustTypeRow decides whether it is
 * returned, returned and offered again, or left out. GetMetadata copies single columns out of
 * m_row and goes by the type code to decide which of them are NULL, so it needs a Move that
 * returned true before it.
 */
#include "dsi/catalog/DSIExtTypeInfoMetadataSource.h"

#include "dsi/results/DSITypeUtilities.h"
#include "dsi/results/IResult.h"
#include "support/OdbcTypes.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/SEExceptions.h"
#include "support/numbers/NumberConverter.h"
#include "support/platform/LoadTimeConstants.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/SqlTypeUtilities.h"
#include "support/typed_data/TypeFacts.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <algorithm>

namespace Orvane::SQLEngine
{
using DSI::DSITypeUtilities;
using Support::orvane_wstring;
using Support::SqlData;
using Support::TypeFacts;

namespace
{
// Goes into the parameters of the exceptions thrown below, together with the line number.
constexpr const char* kSourceFile = "dsi/catalog/DSIExtTypeInfoMetadataSource.cpp";

// The standard types; the three date and time codes follow the ODBC version. Their rows come out
// ordered by DATA_TYPE, as applications that take the first row of a type expect.
constexpr std::int16_t kLeadingTypes[] = {SQL_CHAR, SQL_BIGINT, SQL_BINARY, SQL_BIT, SQL_DECIMAL, SQL_DOUBLE,
                                          SQL_FLOAT, SQL_GUID, SQL_INTEGER, SQL_INTERVAL_DAY,
                                          SQL_INTERVAL_DAY_TO_HOUR, SQL_INTERVAL_DAY_TO_MINUTE,
                                          SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_HOUR,
                                          SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_SECOND,
                                          SQL_INTERVAL_MINUTE, SQL_INTERVAL_MINUTE_TO_SECOND, SQL_INTERVAL_MONTH,
                                          SQL_INTERVAL_SECOND, SQL_INTERVAL_YEAR, SQL_INTERVAL_YEAR_TO_MONTH,
                                          SQL_LONGVARCHAR, SQL_LONGVARBINARY, SQL_NUMERIC, SQL_REAL, SQL_SMALLINT,
                                          SQL_TINYINT};
// ODBC 3 codes, 91 to 93; they sort after SQL_VARCHAR (12) and before the interval types, which
// start at 101.
constexpr std::int16_t kOdbc3DateTimeTypes[] = {SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP};
// ODBC 2 codes, 9 to 11; they sort between SQL_DOUBLE (8) and SQL_VARCHAR (12).
constexpr std::int16_t kOdbc2DateTimeTypes[] = {SQL_DATE, SQL_TIME, SQL_TIMESTAMP};
constexpr std::int16_t kTrailingTypes[] = {SQL_VARBINARY, SQL_VARCHAR, SQL_WCHAR, SQL_WLONGVARCHAR, SQL_WVARCHAR};

// A text of the type facts, where empty stands for NULL.
orvane_wstring TextOrNull(std::string_view text)
{
    // The length is passed along because a string_view need not end with a null character.
    return text.empty() ? orvane_wstring()
                        : orvane_wstring(text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

// Character data, dates and times are searchable with LIKE; binary data is not searchable at all.
std::int32_t SearchableOf(Support::TDWType index)
{
    if (TypeFacts::IsCharacter(index) || TypeFacts::IsDatetime(index))
    {
        return SQL_SEARCHABLE;
    }
    // What is left, such as the numeric types, can be compared but not used with LIKE.
    return TypeFacts::IsBinary(index) ? SQL_UNSEARCHABLE : SQL_ALL_EXCEPT_LIKE;
}

bool CopyNull(SqlData& target)
{
    target.SetNull(true);
    return false;
}

// The parameter type matters: callers pass expressions such as "flag ? 1 : 0", which are int, and
// here they become the 16-bit value that is copied.
bool CopyInt16(std::int16_t value, SqlData& target)
{
    return DSITypeUtilities::CopyFixedToSqlData(value, target);
}
} // namespace

DSIExtTypeInfoMetadataSource::DSIExtTypeInfoMetadataSource(DSI::DSIMetadataRestrictions restrictions,
                                                           bool odbc3Behavior)
    : DSIMetadataSource(std::move(restrictions))
{
    m_standardTypes.assign(std::begin(kLeadingTypes), std::end(kLeadingTypes));
    // Both arrays must keep the same length: the conditional needs two arrays of one type, or the
    // reference no longer binds to an array and std::begin does not compile.
    const auto& dateTime = odbc3Behavior ? kOdbc3DateTimeTypes : kOdbc2DateTimeTypes;
    m_standardTypes.insert(m_standardTypes.end(), std::begin(dateTime), std::end(dateTime));
    m_standardTypes.insert(m_standardTypes.end(), std::begin(kTrailingTypes), std::end(kTrailingTypes));
    // The lists above are not in numeric order. Sorted, the rows begin with SQL_GUID (-11),
    // SQL_WLONGVARCHAR (-10) and SQL_WVARCHAR (-9), and the interval types come last.
    std::sort(m_standardTypes.begin(), m_standardTypes.end());
}

void DSIExtTypeInfoMetadataSource::CloseCursor()
{
    // Counts as started even if Move was never called; otherwise the next Move would set both
    // positions back to 0 and serve the rows after all.
    m_hasStarted = true;
    m_standardPosition = m_standardTypes.size();
    m_userPosition = m_userTypes.size();
}

void DSIExtTypeInfoMetadataSource::InitializeUserDataType(std::int16_t, TypeInfoRow&)
{
    // Move calls this only for an entry of m_userTypes. This version has no row to give, so a
    // source with such entries needs its own.
    ORVANE_THROW(Support::InvalidOperationException(
        Support::kDsiComponent, Support::SupportError(Support::SI_ERR_INVALID_OPR),
        {orvane_wstring("InitializeUserDataType"), orvane_wstring(kSourceFile),
         Support::NumberConverter::ConvertInt32ToWString(__LINE__)}));
}

// Builds m_row for one standard type. Whatever AdjustTypeRow changes comes afterwards, so it sees
// the complete row.
void DSIExtTypeInfoMetadataSource::FillRow(std::int16_t code)
{
    const Support::TDWType index = TypeFacts::IndexOfSqlCode(code);
    if (!TypeFacts::IsValueSqlType(index))
    {
        ORVANE_THROW(SEInvalidArgumentException(Support::LoadTimeConstants::InvalidArgumentKey(),
                                                {orvane_wstring("DSIExtTypeInfoMetadataSource::FillRow"),
                                                 orvane_wstring(kSourceFile),
                                                 Support::NumberConverter::ConvertInt32ToWString(__LINE__)}));
    }
    const Support::SqlTypeRow& facts = TypeFacts::Sql(index);
    // Starts from the defaults, so that nothing set for the type before, by this method or by
    // AdjustTypeRow, carries over.
    m_row = TypeInfoRow{};
    m_row.dataType = code;
    const auto metadata = Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(code);
    m_row.fixedPrecScale = metadata->IsFixedPrecScale();
    m_row.isUnsigned = metadata->IsUnsigned();
    m_row.localTypeName = metadata->GetLocalTypeName();
    m_row.typeName = metadata->GetTypeName();
    m_row.userDataType = metadata->GetSourceType();
    m_row.radix = metadata->GetNumPrecRadix();
    // The size of a number is its precision in digits or bits; other types work theirs out from
    // their length or, for intervals, their leading precision.
    const bool numeric =
        metadata->IsExactNumericType() || metadata->IsApproximateNumericType() || metadata->IsIntegerType();
    m_row.columnSize = numeric ? metadata->GetPrecision()
                               : metadata->GetColumnSize(metadata->GetLengthOrIntervalPrecision());
    if (metadata->IsIntervalType())
    {
        m_row.intervalPrecision = static_cast<std::int16_t>(metadata->GetLengthOrIntervalPrecision());
    }
    // A size in the type facts overrides the one from the metadata; 0 there means that the facts
    // name none.
    if (facts.infoColumnSize != 0)
    {
        m_row.columnSize = facts.infoColumnSize;
    }
    m_row.literalPrefix = TextOrNull(facts.literalPrefix);
    m_row.literalSuffix = TextOrNull(facts.literalSuffix);
    m_row.createParams = TextOrNull(facts.infoCreateParams);
    m_row.caseSensitive = TypeFacts::IsCharacter(index);
    m_row.searchable = SearchableOf(index);
    // Only these two have a range of scales, from 0 up to the full precision: a precision of 38
    // gives 0 to 38. Other types keep the defaults of TypeInfoRow.
    if (code == SQL_NUMERIC || code == SQL_DECIMAL)
    {
        m_row.minimumScale = 0;
        m_row.maximumScale = metadata->GetPrecision();
    }
}

bool DSIExtTypeInfoMetadataSource::Move(std::int32_t direction, std::int64_t)
{
    if (direction != DSI::kMoveNext)
    {
        DSI::ThrowTraverseDirNotSupported(direction);
    }
    // The first call sets the start. After the last row the positions stay at the end, so further
    // calls keep returning false.
    if (!m_hasStarted)
    {
        m_standardPosition = 0;
        m_userPosition = 0;
        m_hasStarted = true;
    }
    while (m_standardPosition < m_standardTypes.size())
    {
        // A pending row has already been returned once and goes back to AdjustTypeRow as that call
        // left it; filling it again would wipe out those changes.
        if (!m_pending)
        {
            FillRow(m_standardTypes[m_standardPosition]);
        }
        // The answer decides about the position. If AdjustTypeRow says kReturnAgain and then
        // kReturnRow for SQL_VARCHAR, two rows come out for that type and only the second moves on
        // to the next one.
        switch (AdjustTypeRow(m_row))
        {
        case kReturnRow:
            ++m_standardPosition;
            m_pending = false;
            return true;
        case kReturnAgain:
            m_pending = true;
            return true;
        // The type is left out: the loop goes straight on to the next one without returning. After
        // a kReturnAgain this ends the type with the rows it has already given.
        default:
            ++m_standardPosition;
            m_pending = false;
            break;
        }
    }
    // The driver's own types follow, also when the last standard type was left out.
    if (m_userPosition >= m_userTypes.size())
    {
        return false;
    }
    // A row of the driver's own starts blank and does not pass through AdjustTypeRow.
    // InitializeUserDataType has to set the type code as well, since GetMetadata goes by
    // m_row.dataType.
    m_row = TypeInfoRow{};
    InitializeUserDataType(m_userTypes[m_userPosition], m_row);
    // Moved on only after the row was built, so an exception from InitializeUserDataType leaves
    // the position at the same entry.
    ++m_userPosition;
    return true;
}

// Copies one column of the current row. The offset and maximum size matter only for the text
// columns, which can be fetched in parts; the others are copied whole.
bool DSIExtTypeInfoMetadataSource::GetMetadata(DSI::DSIOutputMetadataColumnTag tag, SqlData& target,
                                               std::int64_t offset, std::int64_t maxSize)
{
    const Support::SqlTypeUtilities& types = Support::TypedDataGlobals::GetSqlTypeUtilities();
    const std::int16_t code = m_row.dataType;
    // The numeric test by type code, as rows of the driver's own have no metadata object here.
    const bool numeric = types.IsApproximateNumericType(code) || types.IsExactNumericType(code) ||
                         types.IsIntegerType(code);
    switch (tag)
    {
    case DSI::DSI_DATA_TYPE_COLUMN_TAG:
        return CopyInt16(code, target);
    case DSI::DSI_TYPE_NAME_COLUMN_TAG:
        return DSITypeUtilities::CopyWideStringToSqlData(m_row.typeName, target, offset, maxSize);
    case DSI::DSI_COLUMN_SIZE_COLUMN_TAG:
        return DSITypeUtilities::CopyFixedToSqlData(m_row.columnSize, target);
    case DSI::DSI_LITERAL_PREFIX_COLUMN_TAG:
        return DSITypeUtilities::CopyWideStringToSqlData(m_row.literalPrefix, target, offset, maxSize);
    case DSI::DSI_LITERAL_SUFFIX_COLUMN_TAG:
        return DSITypeUtilities::CopyWideStringToSqlData(m_row.literalSuffix, target, offset, maxSize);
    case DSI::DSI_CREATE_PARAMS_COLUMN_TAG:
        return DSITypeUtilities::CopyWideStringToSqlData(m_row.createParams, target, offset, maxSize);
    case DSI::DSI_LOCAL_TYPE_NAME_COLUMN_TAG:
        return DSITypeUtilities::CopyWideStringToSqlData(m_row.localTypeName, target, offset, maxSize);
    case DSI::DSI_NULLABLE_COLUMN_TAG:
        return CopyInt16(static_cast<std::int16_t>(m_row.nullable), target);
    case DSI::DSI_CASE_SENSITIVE_COLUMN_TAG:
        // Both must hold: AdjustTypeRow can turn the flag off for a character type, but turning it
        // on for another type has no effect.
        return CopyInt16(types.IsCharacterType(code) && m_row.caseSensitive ? 1 : 0, target);
    case DSI::DSI_SEARCHABLE_COLUMN_TAG:
        return CopyInt16(static_cast<std::int16_t>(m_row.searchable), target);
    case DSI::DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG:
        // Signedness has no meaning outside the numeric types, so the column is NULL there and not
        // 0.
        return numeric ? CopyInt16(m_row.isUnsigned ? 1 : 0, target) : CopyNull(target);
    case DSI::DSI_FIXED_PREC_SCALE_COLUMN_TAG:
        return CopyInt16(m_row.fixedPrecScale ? 1 : 0, target);
    case DSI::DSI_AUTO_UNIQUE_VALUE_COLUMN_TAG:
        // An autoUnique of -1 stands for no statement and becomes NULL, also for a numeric type.
        return numeric && m_row.autoUnique != -1 ? CopyInt16(m_row.autoUnique, target) : CopyNull(target);
    case DSI::DSI_MINIMUM_SCALE_COLUMN_TAG:
    case DSI::DSI_MAXIMUM_SCALE_COLUMN_TAG:
    {
        // The time and timestamp types are listed under both their ODBC 2 and ODBC 3 codes, so the
        // test holds for either behavior. Approximate types such as SQL_DOUBLE, and dates, get
        // NULL whatever scale the row carries.
        const bool hasScale = types.IsExactNumericType(code) || types.IsIntegerType(code) || code == SQL_BIT ||
                              code == SQL_TIME || code == SQL_TIMESTAMP || code == SQL_TYPE_TIME ||
                              code == SQL_TYPE_TIMESTAMP;
        const std::int16_t scale = tag == DSI::DSI_MINIMUM_SCALE_COLUMN_TAG ? m_row.minimumScale : m_row.maximumScale;
        return hasScale ? CopyInt16(scale, target) : CopyNull(target);
    }
    case DSI::DSI_SQL_DATA_TYPE_COLUMN_TAG:
        return CopyInt16(Support::SqlTypeUtilities::GetVerboseType(code), target);
    case DSI::DSI_SQL_DATETIME_SUB_COLUMN_TAG:
    {
        // The range runs from 9 to 113 and also takes in SQL_VARCHAR (12), which is no date or
        // interval type; a subcode of 0 therefore has to become NULL as well.
        const std::int16_t subcode = code >= SQL_DATE && code <= SQL_INTERVAL_MINUTE_TO_SECOND
                                         ? Support::SqlTypeUtilities::GetDateTimeIntervalCode(code)
                                         : 0;
        return subcode != 0 ? CopyInt16(subcode, target) : CopyNull(target);
    }
    case DSI::DSI_NUM_PREC_RADIX_COLUMN_TAG:
        // A radix of 0 means that the type has none.
        return m_row.radix != 0 ? DSITypeUtilities::CopyFixedToSqlData(m_row.radix, target) : CopyNull(target);
    case DSI::DSI_INTERVAL_PRECISION_COLUMN_TAG:
        return types.IsIntervalType(code) ? CopyInt16(m_row.intervalPrecision, target) : CopyNull(target);
    case DSI::DSI_USER_DATA_TYPE_COLUMN_TAG:
        return CopyInt16(m_row.userDataType, target);
    case DSI::DSI_BEST_MATCH_COLUMN_TAG:
        // Copied as a single byte, unlike the 16-bit flags above.
        return DSITypeUtilities::CopyFixedToSqlData(static_cast<std::uint8_t>(m_row.bestMatch ? 1 : 0), target);
    // Known columns for which the row holds no value: they are answered with NULL, while a tag
    // outside this switch is an error.
    case DSI::DSI_IS_LONG_COLUMN_TAG:
    case DSI::DSI_IS_FIXEDLENGTH_COLUMN_TAG:
    case DSI::DSI_TABLE_GUID_COLUMN_TAG:
    case DSI::DSI_TYPELIB_COLUMN_TAG:
    case DSI::DSI_VERSION_COLUMN_TAG:
        return CopyNull(target);
    default:
        // Has to leave by throwing, as no return value follows.
        DSI::ThrowTagNotServed(tag);
    }
}
} // namespace Orvane::SQLEngine
