#include "odbc/descriptor/ImplRowDescriptor.h"

#include "dsi/results/IColumn.h"
#include "dsi/results/IColumns.h"
#include "odbc/LockOrder.h"
#include "odbc/descriptor/DescriptorRecord.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/numbers/NumberConverter.h"
#include "support/text/EncodingUtils.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypeConversionInfo.h"

namespace Orvane::ODBC
{
using Support::DIAG_INVALID_DSCPTR_INDEX;
using Support::orvane_wstring;

namespace
{
[[noreturn]] void ThrowCannotModify()
{
    ORVANE_THROW(OdbcError(Support::DIAG_CANT_MODIFY_ROW_DSCPTR, "CannotModImpRowDesc"));
}

[[noreturn]] void ThrowValueNotSupported(const char* field, std::int32_t value)
{
    ORVANE_THROW(ODBCInternalException(orvane_wstring("DescFieldValueNotSupported"),
                                       {orvane_wstring(field), Support::NumberConverter::ConvertInt32ToWString(value)}));
}

// The code-unit size the value crosses the application boundary in: the ANSI encoding for a
// type whose default C type is SQL_C_CHAR, else the driver manager's.
std::int64_t CodeUnitSizeFor(const Support::SqlTypeMetadata& metadata)
{
    bool narrowDefault = false;
    try
    {
        narrowDefault = Support::TypeConversionInfo::GetODBCTypeCode(
                            Support::TypeConversionInfo::GetCDefaultType(metadata.GetTDWType())) == SQL_C_CHAR;
    }
    catch (...)
    {
        narrowDefault = false;
    }
    return Support::EncodingUtils::GetCodeUnitSize(narrowDefault ? orvane_wstring::GetAnsiEncoding()
                                                                 : orvane_wstring::GetDriverManagerEncoding());
}

// Octet length of a column of that size.
std::int64_t OctetLengthOf(const Support::SqlTypeMetadata& metadata, std::int64_t columnSize)
{
    if (metadata.IsWideCharacterType())
    {
        return columnSize * CodeUnitSizeFor(metadata);
    }
    if (metadata.IsNarrowCharacterType() || metadata.IsBinaryType())
    {
        return columnSize;
    }
    return metadata.GetOctetLength();
}
} // namespace

ImplRowDescriptor::ImplRowDescriptor(HandleValue handle, std::shared_ptr<DSI::IMessageSource> messageSource,
                                     Support::ILogger* logger, IDescriptorStatement* statement, Connection* owner)
    : Descriptor(handle, std::move(messageSource), logger, owner, SQL_DESC_ALLOC_AUTO, 1, FieldHolder::kImplRow,
                 LockOrder::kImplRowDescriptor),
      m_statement(statement)
{
}

Support::CriticalSection* ImplRowDescriptor::GetOuterLock()
{
    return m_statement != nullptr ? &m_statement->GetStatementLock() : &m_noStatementLock;
}

void ImplRowDescriptor::Populate(DSI::IColumns* columns)
{
    Support::CriticalSectionLock lock(GetLock());
    m_columns = columns;
    GetHeader().SetCount(columns == nullptr ? 0 : static_cast<SQLSMALLINT>(columns->GetColumnCount()));
    m_populated = true;
}

void ImplRowDescriptor::DropColumns()
{
    Support::CriticalSectionLock lock(GetLock());
    m_columns = nullptr;
    GetHeader().SetCount(0);
}

DSI::IColumn& ImplRowDescriptor::GetColumn(SQLSMALLINT record)
{
    if (m_columns == nullptr || record < 1 || record > GetHeader().GetCount())
    {
        ORVANE_THROW(NoDataException(orvane_wstring("DescRecNotFound")));
    }
    return *m_columns->GetColumn(static_cast<std::uint16_t>(record - 1));
}

bool ImplRowDescriptor::HasRecord(SQLSMALLINT record)
{
    Support::CriticalSectionLock lock(GetLock());
    return m_columns != nullptr && record >= 1 && record <= GetHeader().GetCount();
}

void ImplRowDescriptor::GetField(IDiagnosticListener* listener, SQLSMALLINT record, SQLSMALLINT field,
                                 SQLPOINTER value, SQLINTEGER bufferLength, SQLINTEGER* length,
                                 bool lengthInCharacters)
{
    // The statement's lock first, as the statement's own calls take it before this one.
    Support::CriticalSectionLock outer(*GetOuterLock());
    Support::CriticalSectionLock lock(GetLock());
    if (IsHeaderField(field))
    {
        if (field == SQL_DESC_COUNT)
        {
            if (!m_populated)
            {
                ORVANE_THROW(OdbcError(Support::DIAG_STMT_NOT_PREPARED, "StmtNotPrep"));
            }
            if (GetHeader().GetCount() == 0)
            {
                ORVANE_THROW(NoDataException(orvane_wstring("InvalidDescCount")));
            }
        }
        GetHeader().GetField(field, value, length);
        return;
    }
    RejectUnreadableRecordField(field);
    if (!m_populated)
    {
        ORVANE_THROW(OdbcError(Support::DIAG_STMT_NOT_PREPARED, "StmtNotPrep"));
    }
    if (record == 0)
    {
        if (m_statement == nullptr || m_statement->AreBookmarksOff())
        {
            ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "BookmarkColumnNotSupported"));
        }
        ORVANE_THROW(ODBCInternalException(orvane_wstring("BookmarkColumnNotSupported")));
    }
    GetRecordField(listener, GetColumn(record), field, value, bufferLength, length, lengthInCharacters);
}

void ImplRowDescriptor::GetRecordField(IDiagnosticListener* listener, DSI::IColumn& column, SQLSMALLINT field,
                                       SQLPOINTER value, SQLINTEGER bufferLength, SQLINTEGER* length,
                                       bool lengthInCharacters)
{
    const Support::SqlTypeMetadata& metadata = *column.GetTypeMetadata();
    const FieldKind kind = DescriptorHelper::GetFieldType(field);
    auto write = [&](std::int64_t integer) { DescriptorHelper::WriteInteger(kind, integer, value, length); };
    auto text = [&](const orvane_wstring& string) {
        DescriptorHelper::ExtractStringField(listener, string, bufferLength, value, length, lengthInCharacters);
    };
    const auto columnSize = static_cast<std::int64_t>(column.GetColumnSize());
    const SQLSMALLINT concise = metadata.GetConciseType();
    switch (field)
    {
    case SQL_DESC_CONCISE_TYPE:
        write(DescriptorHelper::AdaptConciseTypeWithOdbcVersion(
            concise, m_statement != nullptr ? m_statement->GetStatementOdbcVersion() : 380));
        break;
    case SQL_COLUMN_LENGTH:
    case SQL_DESC_OCTET_LENGTH:
        write(OctetLengthOf(metadata, columnSize));
        break;
    case SQL_COLUMN_PRECISION:
    case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        write(metadata.IsExactNumericType() ? metadata.GetPrecision()
              : metadata.IsIntervalType()   ? static_cast<std::int64_t>(metadata.GetLengthOrIntervalPrecision())
                                            : columnSize);
        break;
    case SQL_COLUMN_SCALE:
    case SQL_DESC_SCALE:
        write(metadata.IsTimeWithFractionType() || metadata.IsIntervalType() ? metadata.GetPrecision()
                                                                             : metadata.GetScale());
        break;
    case SQL_DESC_DISPLAY_SIZE:
        write(metadata.GetDisplaySize(static_cast<std::uint32_t>(columnSize)));
        break;
    case SQL_DESC_UPDATABLE: {
        const std::int32_t updatable = column.GetUpdatable();
        if (updatable < 0 || updatable > 2)
        {
            ThrowValueNotSupported("SQL_DESC_UPDATABLE", updatable);
        }
        write(updatable);
        break;
    }
    case SQL_DESC_AUTO_UNIQUE_VALUE:
        write(column.IsAutoUnique() ? 1 : 0);
        break;
    case SQL_DESC_CASE_SENSITIVE:
        write(column.IsCaseSensitive() ? 1 : 0);
        break;
    case SQL_DESC_SEARCHABLE: {
        const std::int32_t searchable = column.GetSearchable();
        if (searchable < 0 || searchable > 3)
        {
            ThrowValueNotSupported("SQL_DESC_SEARCHABLE", searchable);
        }
        write(searchable);
        break;
    }
    case SQL_DESC_TYPE_NAME:
        text(metadata.GetTypeName());
        break;
    case SQL_DESC_TABLE_NAME:
    case SQL_DESC_BASE_TABLE_NAME:
        text(column.GetTableName());
        break;
    case SQL_DESC_SCHEMA_NAME:
        text(column.GetSchemaName());
        break;
    case SQL_DESC_CATALOG_NAME:
        text(column.GetCatalogName());
        break;
    case SQL_DESC_LABEL:
        text(column.GetLabel());
        break;
    case SQL_DESC_BASE_COLUMN_NAME:
        text(column.GetName());
        break;
    case SQL_DESC_LITERAL_PREFIX:
        text(metadata.GetLiteralPrefix());
        break;
    case SQL_DESC_LITERAL_SUFFIX:
        text(metadata.GetLiteralSuffix());
        break;
    case SQL_DESC_LOCAL_TYPE_NAME:
        text(metadata.GetLocalTypeName());
        break;
    case SQL_DESC_TYPE:
        write(DescriptorHelper::GetVerboseType(concise));
        break;
    case SQL_DESC_LENGTH:
        write(metadata.IsExactNumericType() ? metadata.GetPrecision() : columnSize);
        break;
    case SQL_DESC_PRECISION:
        write(metadata.IsApproximateNumericType() || metadata.IsExactNumericType() ||
                      metadata.IsTimeWithFractionType() || metadata.IsIntervalType()
                  ? metadata.GetPrecision()
                  : columnSize);
        break;
    case SQL_DESC_DATETIME_INTERVAL_CODE:
        write(DescriptorHelper::GetDateTimeIntervalCode(concise));
        break;
    case SQL_DESC_NULLABLE: {
        const std::int32_t nullable = column.GetNullable();
        if (nullable < 0 || nullable > 2)
        {
            ThrowValueNotSupported("SQL_DESC_NULLABLE", nullable);
        }
        write(nullable);
        break;
    }
    case SQL_DESC_NAME:
        text(column.IsUnnamed() ? orvane_wstring("") : column.GetName());
        break;
    case SQL_DESC_UNNAMED:
        write(column.IsUnnamed() ? SQL_UNNAMED : SQL_NAMED);
        break;
    case SQL_DESC_DATA_SOURCE_TYPE:
        write(metadata.GetSourceType());
        break;
    default:
        if (const std::optional<std::int64_t> answer = MetadataField(field, metadata))
        {
            write(*answer);
            break;
        }
        ORVANE_THROW(ODBCInternalException(orvane_wstring("InvalidDescFieldIdent")));
    }
}

void ImplRowDescriptor::SetField(SQLSMALLINT, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER)
{
    Support::CriticalSectionLock outer(*GetOuterLock());
    Support::CriticalSectionLock lock(GetLock());
    if (!IsHeaderField(field))
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("DescFieldNotSupported")));
    }
    GetHeader().SetField(field, value);
}

void ImplRowDescriptor::CopyDesc(Descriptor&)
{
    ThrowCannotModify();
}

void ImplRowDescriptor::SetRecord(SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLLEN, SQLSMALLINT, SQLSMALLINT, SQLPOINTER,
                                  SQLLEN*, SQLLEN*)
{
    ThrowCannotModify();
}

void ImplRowDescriptor::GetRecord(IDiagnosticListener* listener, SQLSMALLINT record, SQLWCHAR* name,
                                  SQLSMALLINT bufferLength, SQLSMALLINT* nameLength, SQLSMALLINT* type,
                                  SQLSMALLINT* subType, SQLLEN* length, SQLSMALLINT* precision, SQLSMALLINT* scale,
                                  SQLSMALLINT* nullable)
{
    Support::CriticalSectionLock outer(*GetOuterLock());
    Support::CriticalSectionLock lock(GetLock());
    if (record == 0)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_INDEX, "BookmarkColumnNotSupported"));
    }
    if (!m_populated)
    {
        ORVANE_THROW(OdbcError(Support::DIAG_STMT_NOT_PREPARED, "StmtNotPrep"));
    }
    DSI::IColumn& column = GetColumn(record);
    ReadRecordFields([&](SQLSMALLINT field, SQLPOINTER value, SQLINTEGER size, SQLINTEGER* written, bool characters)
                     { GetRecordField(listener, column, field, value, size, written, characters); },
                     name, bufferLength, nameLength, type, subType, length, precision, scale, nullable);
}
} // namespace Orvane::ODBC
