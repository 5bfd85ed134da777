// The base of the IPD's and the application descriptors' records: the verbose type and the
// datetime-interval code, the rules that turn SQL_DESC_TYPE into a concise type, and the
// consistency check run when a data pointer is set or the IPD was described.
#pragma once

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

    SQLSMALLINT m_type = SQL_C_DEFAULT;
    SQLSMALLINT m_dateTimeIntervalCode = 0;
};
} // namespace Orvane::ODBC
