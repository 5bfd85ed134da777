// The base of the IPD's and the application descriptors' records: the verbose type and the
// datetime-interval code, the rules that turn SQL_DESC_TYPE into a concise type, and the
// consistency check run when a data pointer is set or the IPD was described.
#pragma once

#include "odbc/descriptor/DescriptorHelper.h"
#include "support/OdbcTypes.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace Orvane::Support
{
class SqlTypeMetadata;
class TypeMetadata;
} // namespace Orvane::Support

namespace Orvane::ODBC
{
// The fields a value's type metadata answers alike wherever a descriptor reads them: the radix
// and the encoding of any value; of an SQL type (the IPD's records, the IRD's columns) also
// whether it is unsigned or of fixed precision and scale, and the driver's attribute. None for
// any other field.
std::optional<std::int64_t> MetadataField(SQLSMALLINT field, const Support::TypeMetadata& metadata);
std::optional<std::int64_t> MetadataField(SQLSMALLINT field, const Support::SqlTypeMetadata& metadata);

class DescriptorRecord
{
public:
    DescriptorRecord() = default;
    virtual ~DescriptorRecord() = default;
    DescriptorRecord(const DescriptorRecord&) = delete;
    DescriptorRecord& operator=(const DescriptorRecord&) = delete;

    // Whether a plain type code (neither datetime nor interval) suits this kind of record.
    virtual bool IsValidType(SQLSMALLINT type) const = 0;
    // Sets the concise type and with it SQL_DESC_TYPE and the interval code; a type the record
    // does not take throws an InvalidTypeException.
    virtual void SetConciseType(SQLSMALLINT conciseType) = 0;

    // SQL_DESC_TYPE: SQL_DATETIME and SQL_INTERVAL take the concise type from the interval code.
    void SetType(SQLSMALLINT type);
    // HY021 for a type or code that does not fit, HY104 for a bad precision or scale.
    void CheckConsistency(SQLSMALLINT conciseType, const Support::TypeMetadata& description) const;

    SQLSMALLINT GetType() const noexcept { return m_type; }
    SQLSMALLINT GetDateTimeIntervalCode() const noexcept { return m_dateTimeIntervalCode; }
    void SetDateTimeIntervalCode(SQLSMALLINT code) noexcept { m_dateTimeIntervalCode = code; }

protected:
    // The value SQLSetDescField points at, read as the field's type.
    template <typename T> static T Read(SQLPOINTER value)
    {
        T typed;
        std::memcpy(&typed, value, sizeof typed);
        return typed;
    }

    void StoreTypeOf(SQLSMALLINT conciseType) noexcept;
    // The fields both record kinds read alike, after the kind's own: the two type codes kept
    // here, then what the value's metadata answers (MetadataField). Any other field is none of
    // the record's (an internal "InvalidDescFieldIdent": the descriptor checked the field first).
    template <typename Metadata, typename Write>
    void ReadSharedField(SQLSMALLINT field, const Metadata& metadata, Write&& write) const
    {
        switch (field)
        {
        case SQL_DESC_TYPE:
            write(m_type);
            return;
        case SQL_DESC_DATETIME_INTERVAL_CODE:
            write(m_dateTimeIntervalCode);
            return;
        default:
            break;
        }
        const std::optional<std::int64_t> answer = MetadataField(field, metadata);
        if (!answer)
        {
            ThrowNoRecordField();
        }
        write(*answer);
    }
    // The fields both record kinds set alike, after the kind's own: the concise type, the type
    // and the interval code. Any other field throws as ReadSharedField does.
    void SetSharedField(SQLSMALLINT field, SQLPOINTER value);

    [[noreturn]] static void ThrowNoRecordField();

    SQLSMALLINT m_type = SQL_C_DEFAULT;
    SQLSMALLINT m_dateTimeIntervalCode = 0;
};
} // namespace Orvane::ODBC
