/*
 * Stores a descriptor's header values and moves them in and out by field identifier. Integers are
 * copied from or to the address the caller gives, while a pointer field is kept exactly as handed
 * over. Neither direction checks which descriptor kind may use a field, so the caller settles that
 * from the field table first.
 */
#include "odbc/descriptor/DescriptorHeader.h"

#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/trace/TraceMacros.h"

#include <cstring>

namespace Orvane::ODBC
{
void DescriptorHeader::SetField(SQLSMALLINT field, SQLPOINTER value)
{
    // The three copied fields are read with no null check, so value must point to a whole value of
    // the member's type. For the pointer fields null is a legal value and clears the stored
    // pointer.
    switch (field)
    {
    case SQL_DESC_ARRAY_SIZE:
        std::memcpy(&m_arraySize, value, sizeof m_arraySize);
        break;
    case SQL_DESC_BIND_TYPE:
        std::memcpy(&m_bindType, value, sizeof m_bindType);
        break;
    case SQL_DESC_COUNT:
        std::memcpy(&m_count, value, sizeof m_count);
        break;
    case SQL_DESC_ARRAY_STATUS_PTR:
        m_arrayStatusPtr = value;
        break;
    case SQL_DESC_BIND_OFFSET_PTR:
        m_bindOffsetPtr = value;
        break;
    case SQL_DESC_ROWS_PROCESSED_PTR:
        m_rowsProcessedPtr = value;
        break;
    case SQL_DESC_ALLOC_TYPE:
        ORVANE_THROW(ODBCInternalException(Support::orvane_wstring("CannotSetDescAllocType")));
    default:
        ORVANE_THROW(ODBCInternalException(Support::orvane_wstring("InvalidDescFieldIdent")));
    }
}

void DescriptorHeader::GetField(SQLSMALLINT field, SQLPOINTER value, SQLINTEGER* length) const
{
    switch (field)
    {
    case SQL_DESC_ALLOC_TYPE:
        DescriptorHelper::WriteInteger(FieldKind::kInt16, m_allocType, value, length);
        break;
    case SQL_DESC_COUNT:
        DescriptorHelper::WriteInteger(FieldKind::kInt16, m_count, value, length);
        break;
    case SQL_DESC_ARRAY_SIZE:
        // The cast keeps the bits, so a size too large for a signed 64-bit integer still reaches
        // the caller unchanged once it is written at the SQLULEN width.
        DescriptorHelper::WriteInteger(FieldKind::kULen, static_cast<std::int64_t>(m_arraySize), value, length);
        break;
    case SQL_DESC_BIND_TYPE:
        DescriptorHelper::WriteInteger(FieldKind::kULen, static_cast<std::int64_t>(m_bindType), value, length);
        break;
    case SQL_DESC_ARRAY_STATUS_PTR:
        DescriptorHelper::WritePointer(m_arrayStatusPtr, value, length);
        break;
    case SQL_DESC_BIND_OFFSET_PTR:
        DescriptorHelper::WritePointer(m_bindOffsetPtr, value, length);
        break;
    case SQL_DESC_ROWS_PROCESSED_PTR:
        DescriptorHelper::WritePointer(m_rowsProcessedPtr, value, length);
        break;
    default:
        ORVANE_THROW(ODBCInternalException(Support::orvane_wstring("InvalidDescFieldIdent")));
    }
}
} // namespace Orvane::ODBC
