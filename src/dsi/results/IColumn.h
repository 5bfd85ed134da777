// The description of one result column: its SQL type and the attributes SQLDescribeCol,
// SQLColAttribute and the implementation row descriptor report.
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class ILogger;
class SqlTypeMetadata;
} // namespace Orvane::Support

namespace Orvane::DSI
{
class DSIColumnMetadata;
class ICollation;

class IColumn
{
public:
    virtual ~IColumn() = default;

    // For character and binary types the column length; for other types the type's own size.
    virtual std::uint32_t GetColumnSize() = 0;
    virtual std::int32_t GetSearchable() = 0;
    virtual Support::orvane_wstring GetLabel() = 0;
    // The name lookups use; SQL_DESC_NAME shows it only while IsUnnamed is false.
    virtual Support::orvane_wstring GetName() = 0;
    virtual Support::orvane_wstring GetTableName() = 0;
    virtual Support::orvane_wstring GetCatalogName() = 0;
    virtual Support::orvane_wstring GetSchemaName() = 0;
    // Owned by the column.
    virtual Support::SqlTypeMetadata* GetTypeMetadata() = 0;
    // Owned by the column; a driver fills the attributes through it.
    virtual DSIColumnMetadata* GetColumnMetadata() = 0;
    virtual std::int32_t GetUpdatable() = 0;
    virtual void LogColumn(Support::ILogger& logger) = 0;
    virtual bool IsAutoUnique() = 0;
    virtual bool IsCaseSensitive() = 0;
    virtual std::int32_t GetNullable() = 0;
    virtual bool IsUnnamed() = 0;
    virtual bool GetReservedFlag() = 0;
    virtual std::int32_t GetReservedValue() = 0;
    virtual std::shared_ptr<ICollation> GetCollation() = 0;
};
} // namespace Orvane::DSI
