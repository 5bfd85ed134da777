// The catalog and metadata tables: ids 0 to 13 equal the ODBC layer's catalog-function ids; no
// ODBC catalog function reaches 14 to 17.
#pragma once

#include <cstdint>

namespace Orvane::DSI
{
enum DSIMetadataTableID : std::int32_t
{
    DSI_TABLES_METADATA = 0,
    DSI_CATALOGONLY_METADATA = 1,
    DSI_SCHEMAONLY_METADATA = 2,
    DSI_TABLETYPEONLY_METADATA = 3,
    DSI_TABLE_PRIVILEGES_METADATA = 4,
    DSI_COLUMNS_METADATA = 5,
    DSI_COLUMN_PRIVILEGES_METADATA = 6,
    DSI_FOREIGN_KEYS_METADATA = 7,
    DSI_PRIMARY_KEYS_METADATA = 8,
    DSI_SPECIAL_COLUMNS_METADATA = 9,
    DSI_STATISTICS_METADATA = 10,
    DSI_PROCEDURES_METADATA = 11,
    DSI_PROCEDURE_COLUMNS_METADATA = 12,
    DSI_TYPE_INFO_METADATA = 13,
    DSI_CATALOGSCHEMAONLY_METADATA = 14,
    DSI_FUNCTIONS_METADATA = 15,
    DSI_FUNCTION_COLUMNS_METADATA = 16,
    DSI_PSEUDO_COLUMNS_METADATA = 17,
};

inline constexpr std::int32_t kMaxMetadataTableID = DSI_PSEUDO_COLUMNS_METADATA;

// A table id as the catalog machinery accepts it (compared as unsigned, so negative ids fail).
constexpr bool IsValidMetadataTableID(std::int32_t id) noexcept
{
    return static_cast<std::uint32_t>(id) <= static_cast<std::uint32_t>(kMaxMetadataTableID);
}
} // namespace Orvane::DSI
