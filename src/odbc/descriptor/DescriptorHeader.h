// The header of a descriptor: allocation type, count, array size and status pointer, bind offset
// pointer, bind type and rows-processed pointer. Array size and bind type are SQLULEN and the
// three pointers full pointers, in storage and on the way out.
#pragma once

#include "support/OdbcTypes.h"

namespace Orvane::ODBC
{
class DescriptorHeader
{
public:
    explicit DescriptorHeader(SQLSMALLINT allocType = SQL_DESC_ALLOC_AUTO, SQLULEN arraySize = 1)
        : m_allocType(allocType), m_arraySize(arraySize)
    {
    }

    // The value points to the typed value (SQLULEN for array size and bind type, SQLSMALLINT for
    // the count); for the pointer fields it is the pointer itself. ALLOC_TYPE throws HY000
    // "CannotSetDescAllocType", an unknown field HY000 "InvalidDescFieldIdent".
    void SetField(SQLSMALLINT field, SQLPOINTER value);
    // Writes at the field's own width and reports it; either output may be null.
    void GetField(SQLSMALLINT field, SQLPOINTER value, SQLINTEGER* length) const;

    SQLSMALLINT GetAllocType() const noexcept { return m_allocType; }
    SQLSMALLINT GetCount() const noexcept { return m_count; }
    void SetCount(SQLSMALLINT count) noexcept { m_count = count; }
    SQLULEN GetArraySize() const noexcept { return m_arraySize; }
    SQLULEN GetBindType() const noexcept { return m_bindType; }
    SQLPOINTER GetArrayStatusPtr() const noexcept { return m_arrayStatusPtr; }
    SQLPOINTER GetBindOffsetPtr() const noexcept { return m_bindOffsetPtr; }
    SQLPOINTER GetRowsProcessedPtr() const noexcept { return m_rowsProcessedPtr; }
    void SetArrayStatusPtr(SQLPOINTER pointer) noexcept { m_arrayStatusPtr = pointer; }
    void SetRowsProcessedPtr(SQLPOINTER pointer) noexcept { m_rowsProcessedPtr = pointer; }

private:
    SQLSMALLINT m_allocType;
    SQLPOINTER m_arrayStatusPtr = nullptr;
    SQLSMALLINT m_count = 0;
    SQLULEN m_arraySize;
    SQLPOINTER m_bindOffsetPtr = nullptr;
    SQLULEN m_bindType = SQL_BIND_BY_COLUMN;
    SQLPOINTER m_rowsProcessedPtr = nullptr;
};
} // namespace Orvane::ODBC
