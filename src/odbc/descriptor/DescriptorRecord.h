// The base of the IPD's and the application descriptors' records: the verbose type and the
// datetime-interval code, the rules that turn SQL_DESC_TYPE into a concise type, and the
// consistency check run when a data pointer is set or the IPD was described.
#pragma once

#include "odbc/descriptor/DescriptorHelper.h"
#include "support/OdbcTypes.h"

namespace Orvane::Support
{
class TypeMetadata;
}

namespace Orvane::ODBC
{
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
    void StoreTypeOf(SQLSMALLINT conciseType) noexcept;
    // The fields both record kinds read alike, after the kind's own: the two type codes kept
    // here, and the radix and the encoding of the value's type. Any other field is none of the
    // record's (an internal "InvalidDescFieldIdent": the descriptor checked the field first).
    template <typename Metadata, typename Write>
    void ReadSharedField(SQLSMALLINT field, const Metadata& metadata, Write&& write) const
    {
        switch (field)
        {
        case SQL_DESC_TYPE:
            write(m_type);
            break;
        case SQL_DESC_DATETIME_INTERVAL_CODE:
            write(m_dateTimeIntervalCode);
            break;
        case SQL_DESC_NUM_PREC_RADIX:
            write(metadata.GetNumPrecRadix());
            break;
        case kDescEncodingField:
            write(metadata.GetEncoding());
            break;
        default:
            ThrowNoRecordField();
        }
    }

    [[noreturn]] static void ThrowNoRecordField();

    SQLSMALLINT m_type = SQL_C_DEFAULT;
    SQLSMALLINT m_dateTimeIntervalCode = 0;
};
} // namespace Orvane::ODBC
