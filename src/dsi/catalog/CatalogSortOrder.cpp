#include "dsi/catalog/CatalogSortOrder.h"

namespace Orvane::DSI
{
namespace
{
// SQLForeignKeys' arguments: the primary-key table's catalog, schema and name come first.
constexpr std::size_t kPrimaryKeyTableArgument = 2;

bool IsNamed(const std::vector<Support::Variant>& arguments, std::size_t index)
{
    if (index >= arguments.size() || arguments[index].GetType() == Support::kVariantNull)
    {
        return false;
    }
    const Support::orvane_wstring& text = arguments[index].GetWStringValue();
    return !text.IsNull() && !text.IsEmpty();
}
} // namespace

std::vector<std::uint16_t> CatalogSortColumns(DSIMetadataTableID tableId,
                                              const std::vector<Support::Variant>& arguments)
{
    switch (tableId)
    {
    case DSI_TABLES_METADATA:
    case DSI_CATALOGONLY_METADATA:
    case DSI_SCHEMAONLY_METADATA:
    case DSI_TABLETYPEONLY_METADATA:
        return {3, 0, 1, 2}; // TABLE_TYPE, TABLE_CAT, TABLE_SCHEM, TABLE_NAME
    case DSI_TABLE_PRIVILEGES_METADATA:
        return {0, 1, 2, 5, 4}; // ..., TABLE_NAME, PRIVILEGE, GRANTEE
    case DSI_COLUMNS_METADATA:
        return {0, 1, 2, 16}; // ..., TABLE_NAME, ORDINAL_POSITION
    case DSI_COLUMN_PRIVILEGES_METADATA:
        return {0, 1, 2, 3, 6}; // ..., COLUMN_NAME, PRIVILEGE
    case DSI_FOREIGN_KEYS_METADATA:
        if (IsNamed(arguments, kPrimaryKeyTableArgument))
        {
            return {4, 5, 6, 8}; // FKTABLE_CAT, FKTABLE_SCHEM, FKTABLE_NAME, KEY_SEQ
        }
        return {0, 1, 2, 8}; // PKTABLE_CAT, PKTABLE_SCHEM, PKTABLE_NAME, KEY_SEQ
    case DSI_PRIMARY_KEYS_METADATA:
        return {0, 1, 2, 4}; // ..., TABLE_NAME, KEY_SEQ
    case DSI_SPECIAL_COLUMNS_METADATA:
        return {0}; // SCOPE
    case DSI_STATISTICS_METADATA:
        return {3, 6, 4, 5, 7}; // NON_UNIQUE, TYPE, INDEX_QUALIFIER, INDEX_NAME, ORDINAL_POSITION
    case DSI_PROCEDURES_METADATA:
    case DSI_PROCEDURE_COLUMNS_METADATA:
        return {0, 1, 2}; // PROCEDURE_CAT, PROCEDURE_SCHEM, PROCEDURE_NAME
    case DSI_TYPE_INFO_METADATA:
        return {1}; // DATA_TYPE
    default:
        return {};
    }
}
} // namespace Orvane::DSI
