/*
 * Turns descriptor field numbers into reads and writes of one C data object and two application
 * pointers. Setting a concise type starts the C data over, so the type has to come before length,
 * precision, scale and data pointer. Some fields are stored in two metadata slots at once, and a
 * read picks its slot by the family of the type. PositionOnRow has to run for each row before the
 * current indicator, length or data address is used, since they depend on the offsets it stores.
 */
#include "odbc/descriptor/AppDescriptorRecord.h"

#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/SqlCDataPool.h"
#include "support/typed_data/TypedDataGlobals.h"

namespace Orvane::ODBC
{
using Support::orvane_wstring;

namespace
{
// The pool may be absent, in which case the object comes from the heap. Either way it starts as
// SQL_C_DEFAULT until a concise type is set.
std::unique_ptr<Support::SqlCData> AcquireCData()
{
    if (Support::SqlCDataPool* pool = Support::SqlCDataPool::GetInstance())
    {
        return pool->Acquire(SQL_C_DEFAULT);
    }
    return std::make_unique<Support::SqlCData>(SQL_C_DEFAULT);
}

bool IsCustomCType(SQLSMALLINT type)
{
    const Support::CTypeUtilities* utilities = Support::TypedDataGlobals::FindCTypeUtilities();
    return utilities != nullptr && utilities->IsCustomType(type);
}

} // namespace

AppDescriptorRecord::AppDescriptorRecord() : m_data(AcquireCData())
{
}

AppDescriptorRecord::~AppDescriptorRecord()
{
    // Without a pool the unique_ptr keeps the object and frees it.
    if (Support::SqlCDataPool* pool = Support::SqlCDataPool::GetInstance())
    {
        pool->Release(std::move(m_data));
    }
}

// Datetime and interval codes are not in the list; SetConciseType accepts them by tests of its
// own. Another code passes only if it is a registered custom type.
bool AppDescriptorRecord::IsValidType(SQLSMALLINT type) const
{
    switch (type)
    {
    case SQL_C_CHAR:
    case SQL_C_NUMERIC:
    case SQL_C_LONG:
    case SQL_C_SHORT:
    case SQL_C_FLOAT:
    case SQL_C_DOUBLE:
    case SQL_C_DEFAULT:
    case SQL_C_BINARY:
    case SQL_C_TINYINT:
    case SQL_C_BIT:
    case SQL_C_WCHAR:
    case SQL_C_GUID:
    case SQL_C_SSHORT:
    case SQL_C_SLONG:
    case SQL_C_USHORT:
    case SQL_C_ULONG:
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT:
    case SQL_C_STINYINT:
    case SQL_C_UTINYINT:
        return true;
    default:
        return IsCustomCType(type);
    }
}

void AppDescriptorRecord::SetConciseType(SQLSMALLINT conciseType)
{
    if (!IsValidType(conciseType) && !DescriptorHelper::IsDatetimeConciseType(conciseType) &&
        !DescriptorHelper::IsIntervalConciseType(conciseType))
    {
        ORVANE_THROW(InvalidCTypeException(orvane_wstring("IllegalDescConciseType")));
    }
    // The check above comes first, so a refused type leaves the record as it was. The buffer
    // length becomes the new type's octet length, so a caller with a length of its own must set it
    // afterwards.
    m_data->Reset(conciseType);
    m_data->SetBufferLength(m_data->GetMetadata().GetOctetLength());
    StoreTypeOf(conciseType);
}

void AppDescriptorRecord::SetField(SQLSMALLINT field, SQLPOINTER value)
{
    Support::SqlCTypeMetadata& metadata = m_data->GetMetadata();
    switch (field)
    {
    case SQL_DESC_DATETIME_INTERVAL_PRECISION: {
        const auto precision = Read<std::int32_t>(value);
        metadata.SetLengthOrIntervalPrecision(precision);
        if (m_type != SQL_INTERVAL)
        {
            metadata.SetPrecision(static_cast<std::int16_t>(precision));
        }
        break;
    }
    case SQL_DESC_NUM_PREC_RADIX: {
        const auto radix = Read<std::int32_t>(value);
        if (radix != 0 && radix != 2 && radix != 10)
        {
            ORVANE_THROW(OdbcError(Support::DIAG_GENERAL_ERROR, "InvalidNumPrecRadix"));
        }
        metadata.SetNumPrecRadix(radix);
        break;
    }
    case SQL_DESC_LENGTH: {
        const auto length = Read<std::int64_t>(value);
        // SQLULEN: a value above what the C metadata holds is refused, not cut.
        if (length < 0 || length > INT32_MAX)
        {
            ORVANE_THROW(OdbcError(Support::DIAG_INVALID_ATTR_VAL, "InvalidAttrVal"));
        }
        metadata.SetLengthOrIntervalPrecision(static_cast<std::int32_t>(length));
        if (m_type != SQL_INTERVAL)
        {
            metadata.SetPrecision(static_cast<std::int16_t>(length));
        }
        break;
    }
    case SQL_DESC_OCTET_LENGTH_PTR:
        m_octetLengthPtr = value;
        break;
    case SQL_DESC_PRECISION: {
        const auto precision = Read<std::int16_t>(value);
        // An interval keeps its precision in the scale slot too, while other types mirror it into
        // the length: precision 10 on SQL_C_NUMERIC stores 10 as both precision and length.
        metadata.SetPrecision(precision);
        if (m_type == SQL_INTERVAL)
        {
            metadata.SetScale(precision);
        }
        else
        {
            metadata.SetLengthOrIntervalPrecision(precision);
        }
        break;
    }
    case SQL_DESC_SCALE: {
        const auto scale = Read<std::int16_t>(value);
        metadata.SetScale(scale);
        if (m_type == SQL_INTERVAL)
        {
            metadata.SetPrecision(scale);
        }
        break;
    }
    case SQL_DESC_INDICATOR_PTR:
        m_indicatorPtr = value;
        break;
    case SQL_DESC_DATA_PTR:
        // Comes before the store, so if the check throws, the previous address stays bound.
        CheckConsistency(metadata.GetCType(), metadata);
        m_data->SetBaseAddress(value);
        break;
    case SQL_DESC_OCTET_LENGTH: {
        // The buffer length at the width of SQLLEN; a negative one fits no buffer.
        const auto length = Read<std::int64_t>(value);
        if (length < 0)
        {
            ORVANE_THROW(OdbcError(Support::DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen"));
        }
        m_data->SetBufferLength(length);
        break;
    }
    case kDescEncodingField: {
        const auto encoding = static_cast<std::uint32_t>(Read<std::int32_t>(value));
        // The unsigned type lets one comparison catch both ends: -1 becomes 4294967295 and is
        // refused just as 119 is.
        if (encoding > 118)
        {
            ORVANE_THROW(OdbcError(Support::DIAG_GENERAL_ERROR, "InvalidEncodingType"));
        }
        metadata.SetEncoding(static_cast<Support::EncodingType>(encoding));
        break;
    }
    default:
        SetSharedField(field, value);
    }
}

void AppDescriptorRecord::GetField(SQLSMALLINT field, SQLPOINTER value, SQLINTEGER* length) const
{
    const Support::SqlCTypeMetadata& metadata = m_data->GetMetadata();
    // The encoding field gets its width here, the same 32 bits SetField reads, and does not go
    // through GetFieldType.
    const FieldKind kind = field == kDescEncodingField ? FieldKind::kInt32 : DescriptorHelper::GetFieldType(field);
    const bool numeric = metadata.IsApproximateNumericType() || metadata.IsExactNumericType();
    const bool datetimeOrInterval = metadata.IsDatetimeType() || metadata.IsIntervalType();
    auto write = [&](std::int64_t integer) { DescriptorHelper::WriteInteger(kind, integer, value, length); };
    switch (field)
    {
    case SQL_DESC_CONCISE_TYPE:
        write(metadata.GetCType());
        break;
    case SQL_DESC_DATETIME_INTERVAL_PRECISION:
    case SQL_DESC_LENGTH:
        // Numeric types answer a request for the length with their precision.
        write(numeric ? metadata.GetPrecision() : metadata.GetLengthOrIntervalPrecision());
        break;
    case SQL_DESC_OCTET_LENGTH_PTR:
        DescriptorHelper::WritePointer(m_octetLengthPtr, value, length);
        break;
    case SQL_DESC_INDICATOR_PTR:
        DescriptorHelper::WritePointer(m_indicatorPtr, value, length);
        break;
    case SQL_DESC_PRECISION:
        write(numeric || datetimeOrInterval ? metadata.GetPrecision() : metadata.GetLengthOrIntervalPrecision());
        break;
    case SQL_DESC_SCALE:
        // Datetime and interval types answer with their precision, so a timestamp of precision 6
        // reports scale 6.
        write(datetimeOrInterval ? metadata.GetPrecision() : metadata.GetScale());
        break;
    case SQL_DESC_DATA_PTR:
        DescriptorHelper::WritePointer(m_data->GetBaseAddress(), value, length);
        break;
    case SQL_DESC_OCTET_LENGTH:
        write(m_data->GetBufferLength());
        break;
    default:
        ReadSharedField(field, metadata, write);
    }
}

// With an offset of 16, row 2 of a column-bound 4-byte type has its data at 16 + 2 * 4 = 24 bytes
// and its indicator, with an 8-byte SQLLEN, at 16 + 2 * 8 = 32. Row-wise with a bind type of 64,
// both lie at 16 + 2 * 64 = 144.
void AppDescriptorRecord::PositionOnRow(std::ptrdiff_t bindOffset, std::ptrdiff_t rowIndex, SQLULEN bindType)
{
    if (bindType == SQL_BIND_BY_COLUMN)
    {
        const Support::SqlCTypeMetadata& metadata = m_data->GetMetadata();
        // A fixed-length type steps by its own size, whatever buffer length the application set.
        // Other types step by the buffer length, so with a length of 0 the rows would share one
        // address.
        const std::ptrdiff_t element = metadata.IsFixedLength() ? metadata.GetFixedSize() : m_data->GetBufferLength();
        m_currentRowOffset = bindOffset + rowIndex * static_cast<std::ptrdiff_t>(sizeof(SQLLEN));
        m_data->SetOffset(bindOffset + rowIndex * element);
        return;
    }
    const std::ptrdiff_t offset = bindOffset + rowIndex * static_cast<std::ptrdiff_t>(bindType);
    m_currentRowOffset = offset;
    m_data->SetOffset(offset);
}

// The offset counts bytes, hence the char pointer. A null pointer is returned as null and not
// moved, so callers can tell that nothing was bound. Until the first PositionOnRow the offset is
// 0.
SQLLEN* AppDescriptorRecord::GetCurrentIndicator() const noexcept
{
    return m_indicatorPtr == nullptr
               ? nullptr
               : reinterpret_cast<SQLLEN*>(static_cast<char*>(m_indicatorPtr) + m_currentRowOffset);
}

// Shares the row offset with the indicator, so an application that binds one array for both gets
// the same element from both getters.
SQLLEN* AppDescriptorRecord::GetCurrentOctetLength() const noexcept
{
    return m_octetLengthPtr == nullptr
               ? nullptr
               : reinterpret_cast<SQLLEN*>(static_cast<char*>(m_octetLengthPtr) + m_currentRowOffset);
}
} // namespace Orvane::ODBC
