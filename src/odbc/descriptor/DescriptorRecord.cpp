/*
 * Turns the type codes set on a descriptor record into one concise type, and checks that the codes
 * and the value's metadata agree. SetSharedField routes a field write to SetType or straight to
 * SetConciseType; SetType either throws or ends in SetConciseType too, so the derived record has
 * the last word on a type. The verbose type and the interval code are the shared state:
 * StoreTypeOf derives both from a concise code, and CheckConsistency compares them with one. The
 * interval code has to be in place before SQL_DATETIME or SQL_INTERVAL is set.
 */
#include "odbc/descriptor/DescriptorRecord.h"

#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/exceptions/SupportException.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypeMetadata.h"
#include "support/typed_data/TypedDataGlobals.h"

namespace Orvane::ODBC
{
using Support::DIAG_INCONSISTENT_DSCPTR_INFO;
using Support::ErrorException;

namespace
{
// With no utilities registered no type counts as custom, so the callers fall back on the built-in
// types alone.
bool IsCustomCType(SQLSMALLINT type)
{
    const Support::CTypeUtilities* utilities = Support::TypedDataGlobals::FindCTypeUtilities();
    return utilities != nullptr && utilities->IsCustomType(type);
}
} // namespace

void DescriptorRecord::ThrowNoRecordField()
{
    ORVANE_THROW(ODBCInternalException(Support::orvane_wstring("InvalidDescFieldIdent")));
}

// An empty result means the field is not answered here, which keeps it apart from a real answer of
// 0; ReadSharedField turns it into a throw.
std::optional<std::int64_t> MetadataField(SQLSMALLINT field, const Support::TypeMetadata& metadata)
{
    switch (field)
    {
    case SQL_DESC_NUM_PREC_RADIX:
        return metadata.GetNumPrecRadix();
    case kDescEncodingField:
        return metadata.GetEncoding();
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> MetadataField(SQLSMALLINT field, const Support::SqlTypeMetadata& metadata)
{
    switch (field)
    {
    case SQL_DESC_UNSIGNED:
        return metadata.IsUnsigned() ? 1 : 0;
    case SQL_DESC_FIXED_PREC_SCALE:
        return metadata.IsFixedPrecScale() ? 1 : 0;
    case kDescDriverAttributeField:
        return metadata.GetDriverFieldC();
    default:
        // The cast selects the overload for the base class; without it this call would resolve to
        // itself and recurse without end.
        return MetadataField(field, static_cast<const Support::TypeMetadata&>(metadata));
    }
}

// The value must point to at least two readable bytes, since Read copies a 16-bit code from it.
void DescriptorRecord::SetSharedField(SQLSMALLINT field, SQLPOINTER value)
{
    switch (field)
    {
    case SQL_DESC_CONCISE_TYPE:
        SetConciseType(Read<std::int16_t>(value));
        break;
    case SQL_DESC_TYPE:
        SetType(Read<std::int16_t>(value));
        break;
    case SQL_DESC_DATETIME_INTERVAL_CODE:
        // Stored unchecked and without touching the concise type; the range is tested when SetType
        // or CheckConsistency uses it.
        m_dateTimeIntervalCode = Read<std::int16_t>(value);
        break;
    default:
        ThrowNoRecordField();
    }
}

void DescriptorRecord::SetType(SQLSMALLINT type)
{
    if (type == SQL_DATETIME)
    {
        // A new record holds code 0, so setting SQL_DATETIME on it first throws HY021, while code
        // 2 passes and picks the concise type.
        if (m_dateTimeIntervalCode < 1 || m_dateTimeIntervalCode > 3)
        {
            ORVANE_THROW(OdbcError(DIAG_INCONSISTENT_DSCPTR_INFO, "InvalidDatetimeCodeIdent"));
        }
        SetConciseType(DescriptorHelper::GetDatetimeConciseType(m_dateTimeIntervalCode));
        return;
    }
    if (type == SQL_INTERVAL)
    {
        if (!DescriptorHelper::IsValidIntervalCode(m_dateTimeIntervalCode))
        {
            ORVANE_THROW(OdbcError(DIAG_INCONSISTENT_DSCPTR_INFO, "InvalidIntervalCode"));
        }
        SetConciseType(DescriptorHelper::GetIntervalConciseType(m_dateTimeIntervalCode));
        return;
    }
    if (!IsValidType(type))
    {
        ORVANE_THROW(OdbcError(DIAG_INCONSISTENT_DSCPTR_INFO, "IllegalDescType"));
    }
    // For a plain type the verbose and the concise code are the same number.
    SetConciseType(type);
}

void DescriptorRecord::CheckConsistency(SQLSMALLINT conciseType, const Support::TypeMetadata& description) const
{
    // A datetime or interval verbose type fits through its own clause only with a concise type of
    // the same family.
    const bool typeFits = IsValidType(m_type) || IsCustomCType(m_type) ||
                          (m_type == SQL_DATETIME && DescriptorHelper::IsDatetimeConciseType(conciseType)) ||
                          (m_type == SQL_INTERVAL && DescriptorHelper::IsIntervalConciseType(conciseType));
    if (!typeFits)
    {
        ORVANE_THROW(OdbcError(DIAG_INCONSISTENT_DSCPTR_INFO, "IllegalDescType"));
    }
    if (!IsValidType(conciseType) && !DescriptorHelper::IsDatetimeConciseType(conciseType) &&
        !DescriptorHelper::IsIntervalConciseType(conciseType) && !IsCustomCType(conciseType))
    {
        ORVANE_THROW(OdbcError(DIAG_INCONSISTENT_DSCPTR_INFO, "IllegalDescConciseType"));
    }
    // The code can have changed since the type was set, for example to 7 on a datetime record, so
    // it is tested again.
    if (m_type == SQL_DATETIME && (m_dateTimeIntervalCode < 1 || m_dateTimeIntervalCode > 3))
    {
        ORVANE_THROW(OdbcError(DIAG_INCONSISTENT_DSCPTR_INFO, "InvalidDatetimeCodeIdent"));
    }
    if (m_type == SQL_INTERVAL && !DescriptorHelper::IsValidIntervalCode(m_dateTimeIntervalCode))
    {
        ORVANE_THROW(OdbcError(DIAG_INCONSISTENT_DSCPTR_INFO, "InvalidIntervalCode"));
    }
    // Metadata failures are rethrown with a descriptor SQLSTATE, keeping their component and
    // message; exceptions of other kinds pass through unchanged.
    try
    {
        description.CheckValidity();
    }
    catch (const Support::BadPrecisionException& exception)
    {
        ORVANE_THROW(ErrorException(Support::DIAG_INVALID_PRECISION_OR_SCALE, exception.GetComponentId(),
                                    exception.GetMessageKeyOrText()));
    }
    catch (const Support::BadScaleException& exception)
    {
        ORVANE_THROW(ErrorException(Support::DIAG_INVALID_PRECISION_OR_SCALE, exception.GetComponentId(),
                                    exception.GetMessageKeyOrText()));
    }
    catch (const Support::BadTypeMetadataException& exception)
    {
        ORVANE_THROW(ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, exception.GetComponentId(),
                                    exception.GetMessageKeyOrText()));
    }
}

// Overwrites both codes together, so an interval code set earlier does not outlive a change of
// concise type.
void DescriptorRecord::StoreTypeOf(SQLSMALLINT conciseType) noexcept
{
    m_type = DescriptorHelper::GetVerboseType(conciseType);
    m_dateTimeIntervalCode = DescriptorHelper::GetDateTimeIntervalCode(conciseType);
}
} // namespace Orvane::ODBC
