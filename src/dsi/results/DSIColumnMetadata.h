// The descriptive attributes of one column, which the driver writes directly after building the
// record. Each field answers one descriptor field (in the comment beside it).
#pragma once

#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <memory>

namespace Orvane::DSI
{
class ICollation;

class DSIColumnMetadata
{
public:
    // Without a collation the column takes the process-wide binary collation.
    explicit DSIColumnMetadata(std::shared_ptr<ICollation> collation = nullptr);
    virtual ~DSIColumnMetadata() = default;

    std::shared_ptr<ICollation> collation;
    Support::orvane_wstring label;       // SQL_DESC_LABEL; null until set
    Support::orvane_wstring name;        // SQL_DESC_NAME, SQL_DESC_BASE_COLUMN_NAME
    Support::orvane_wstring tableName;   // SQL_DESC_TABLE_NAME, SQL_DESC_BASE_TABLE_NAME
    Support::orvane_wstring schemaName;  // SQL_DESC_SCHEMA_NAME
    Support::orvane_wstring catalogName; // SQL_DESC_CATALOG_NAME
    std::int32_t nullable = 2;           // SQL_DESC_NULLABLE: SQL_NULLABLE_UNKNOWN
    std::int32_t searchable = 3;         // SQL_DESC_SEARCHABLE: SQL_PRED_SEARCHABLE
    std::int32_t updatable = 0;          // SQL_DESC_UPDATABLE: SQL_ATTR_READONLY
    std::int32_t reservedValue = 2;
    std::int32_t columnLength = 0; // length of a character or binary column
    bool autoUnique = false;       // SQL_DESC_AUTO_UNIQUE_VALUE
    bool caseSensitive = false;    // SQL_DESC_CASE_SENSITIVE
    bool unnamed = true;           // SQL_DESC_UNNAMED
    bool reservedFlag = true;
};
} // namespace Orvane::DSI
