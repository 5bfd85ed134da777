/*
 * Chooses the schema adapter that reshapes a catalog result for an OLE DB client. The table id
 * selects the adapter, which then takes ownership of the result and is returned in its place.
 * Other clients, and tables without an adapter, get their result back unchanged.
 */
#include "dsi/catalog/oledb/CreateSchemaResultAdapter.h"

#include "dsi/catalog/oledb/SchemaAdapters.h"
#include "dsi/catalog/oledb/TypeInfoSchemaAdapter.h"

namespace Orvane::DSI
{
std::unique_ptr<IResult> CreateSchemaResultAdapter(std::int32_t wrapKind, DSIMetadataTableID tableId,
                                                   const std::vector<Support::Variant>& restrictions,
                                                   std::unique_ptr<IResult> result)
{
    if (wrapKind != kOleDbClientKind)
    {
        return result;
    }
    std::unique_ptr<SchemaResultAdapter> adapter;
    switch (tableId)
    {
    case DSI_TABLE_PRIVILEGES_METADATA:
        adapter = std::make_unique<TablePrivilegesSchemaAdapter>();
        break;
    case DSI_COLUMNS_METADATA:
        adapter = std::make_unique<ColumnsSchemaAdapter>();
        break;
    case DSI_COLUMN_PRIVILEGES_METADATA:
        adapter = std::make_unique<ColumnPrivilegesSchemaAdapter>();
        break;
    case DSI_FOREIGN_KEYS_METADATA:
        adapter = std::make_unique<ForeignKeysSchemaAdapter>();
        break;
    case DSI_PRIMARY_KEYS_METADATA:
        adapter = std::make_unique<PrimaryKeysSchemaAdapter>();
        break;
    case DSI_PROCEDURES_METADATA:
        adapter = std::make_unique<ProceduresSchemaAdapter>();
        break;
    case DSI_PROCEDURE_COLUMNS_METADATA:
        adapter = std::make_unique<ProcedureColumnsSchemaAdapter>();
        break;
    case DSI_TYPE_INFO_METADATA:
        // This is the one adapter that is given the restrictions; the others are built without
        // arguments.
        adapter = std::make_unique<TypeInfoSchemaAdapter>(restrictions);
        break;
    default:
        // Returning here also keeps the null adapter from reaching SetResult below.
        return result;
    }
    // Each case that breaks out of the switch must have set adapter, since it is dereferenced here
    // unchecked.
    adapter->SetResult(std::move(result));
    return adapter;
}
} // namespace Orvane::DSI
