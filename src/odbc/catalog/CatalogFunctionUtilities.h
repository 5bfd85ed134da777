// What the ODBC layer checks of a catalog call before the data engine is asked: null names where
// the call or SQL_ATTR_METADATA_ID forbids them, names longer than the data source allows,
// catalogs and schemas named where the data source has none, bookmarks on a forward-only cursor;
// the current catalog as a default name; and the map from catalog function to metadata table.
#pragma once

#include "support/OdbcTypes.h"
#include "support/attributes/Variant.h"

#include <cstdint>
#include <vector>

namespace Orvane::ODBC
{
// The catalog function ids; 1 to 3 are the list forms of SQLTables.
enum CatalogFunctionId : std::uint32_t
{
    kCatalogTables = 0,
    kCatalogTablesCatalogs = 1,
    kCatalogTablesSchemas = 2,
    kCatalogTablesTypes = 3,
    kCatalogTablePrivileges = 4,
    kCatalogColumns = 5,
    kCatalogColumnPrivileges = 6,
    kCatalogForeignKeys = 7,
    kCatalogPrimaryKeys = 8,
    kCatalogSpecialColumns = 9,
    kCatalogStatistics = 10,
    kCatalogProcedures = 11,
    kCatalogProcedureColumns = 12,
    kCatalogTypeInfo = 13,
};

// What the checks read of the statement and its connection.
class ICatalogContext
{
public:
    virtual ~ICatalogContext() = default;
    // SQLGetInfo values of the connection.
    virtual Support::orvane_wstring GetInfoText(SQLUSMALLINT infoType) = 0;
    virtual std::uint32_t GetInfoNumber(SQLUSMALLINT infoType) = 0;
    virtual bool HasSchemaSupport() = 0;
    // SQL_ATTR_USE_BOOKMARKS and SQL_ATTR_CURSOR_TYPE of the statement.
    virtual SQLULEN GetStatementAttribute(SQLINTEGER attribute) = 0;
    // SQL_ATTR_CURRENT_CATALOG of the connection.
    virtual Support::orvane_wstring GetCurrentCatalogAttribute() = 0;
};

class CatalogFunctionUtilities
{
public:
    // HY009 for a forbidden null name, HY090 for a name over its SQLGetInfo limit.
    static void ValidateParametersForCatalogFunction(ICatalogContext& context, std::uint32_t id,
                                                     const std::vector<Support::Variant>& arguments, bool metadataId);
    // HYC00 for a catalog or schema named where there are none, or bookmarks on a forward-only
    // cursor.
    static void CheckOptionalFeaturesSupportedForCatalogFunction(ICatalogContext& context, std::uint32_t id,
                                                                 const std::vector<Support::Variant>& arguments);
    // A null string when none is set; as a search pattern, its escape character, "%" and "_"
    // are escaped.
    static Support::orvane_wstring GetCurrentCatalog(ICatalogContext& context, bool escapeAsPattern);
};

class CatalogFunctionInfo
{
public:
    // "MetadataTableIDNotFoundForCatalogFunctionId" for an unknown id.
    static std::uint32_t GetDSIMetadataTableIdForCatalogFunctionId(std::uint32_t id);
};
} // namespace Orvane::ODBC
