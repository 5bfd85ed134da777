/*
 * Builds the filters of a catalog call in two steps. A per-table list first says which argument
 * restricts which column and how it is read, and each entry becomes an identifier, pattern or
 * ordinary filter. A second switch then adds the filters that are not names: the table type list,
 * the scope and the data type. Filters are appended to the caller's list, which owns them and is
 * not cleared here.
 */
#include "dsi/catalog/DSIMetadataFilterFactory.h"

#include "dsi/DSIException.h"
#include "dsi/catalog/IDMetadataFilter.h"
#include "dsi/catalog/OAMetadataFilter.h"
#include "dsi/catalog/PVMetadataFilter.h"
#include "dsi/catalog/SmallIntMetadataFilter.h"
#include "dsi/catalog/VLMetadataFilter.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::DSI
{
using Support::NumberConverter;
using Support::orvane_wstring;

namespace
{
// How an argument of a catalog function filters when SQL_ATTR_METADATA_ID is off.
enum class ArgumentKind : std::uint8_t
{
    kPattern,  // PV
    kOrdinary, // OA
    kCatalogOfTables, // SQLTables' catalog: a pattern for ODBC 3, an ordinary argument for ODBC 2
};

// Ties one position in the argument list to the result column it restricts. The kind matters only
// when the arguments are not treated as identifiers.
struct NameArgument
{
    // Zero-based position in the restrictions, which need not equal the position of the entry in
    // its list.
    std::size_t argument;
    DSIOutputMetadataColumnTag tag;
    ArgumentKind kind;
};

constexpr ArgumentKind P = ArgumentKind::kPattern;
constexpr ArgumentKind O = ArgumentKind::kOrdinary;

// The name arguments of each table, in filter order.
std::vector<NameArgument> NameArguments(DSIMetadataTableID tableId)
{
    // The order of entries is the order in which filters are appended. A table that is not named
    // here gets no name filters.
    switch (tableId)
    {
    case DSI_TABLES_METADATA:
        return {{0, DSI_CATALOG_NAME_COLUMN_TAG, ArgumentKind::kCatalogOfTables},
                {1, DSI_SCHEMA_NAME_COLUMN_TAG, P},
                {2, DSI_TABLE_NAME_COLUMN_TAG, P}};
    case DSI_CATALOGONLY_METADATA:
        return {{0, DSI_CATALOG_NAME_COLUMN_TAG, P}};
    // The catalog is an ordinary argument while schema and table accept patterns; column
    // privileges below differ, with only the column name as a pattern.
    case DSI_TABLE_PRIVILEGES_METADATA:
        return {{0, DSI_CATALOG_NAME_COLUMN_TAG, O}, {1, DSI_SCHEMA_NAME_COLUMN_TAG, P}, {2, DSI_TABLE_NAME_COLUMN_TAG, P}};
    case DSI_COLUMNS_METADATA:
    case DSI_PSEUDO_COLUMNS_METADATA:
        return {{0, DSI_CATALOG_NAME_COLUMN_TAG, O},
                {1, DSI_SCHEMA_NAME_COLUMN_TAG, P},
                {2, DSI_TABLE_NAME_COLUMN_TAG, P},
                {3, DSI_COLUMN_NAME_COLUMN_TAG, P}};
    case DSI_COLUMN_PRIVILEGES_METADATA:
        return {{0, DSI_CATALOG_NAME_COLUMN_TAG, O},
                {1, DSI_SCHEMA_NAME_COLUMN_TAG, O},
                {2, DSI_TABLE_NAME_COLUMN_TAG, O},
                {3, DSI_COLUMN_NAME_COLUMN_TAG, P}};
    // Both sides of the key are restricted independently: arguments 0 to 2 go to the primary key
    // table's columns and 3 to 5 to the foreign key table's.
    case DSI_FOREIGN_KEYS_METADATA:
        return {{0, DSI_PKTABLE_CAT_COLUMN_TAG, O},   {1, DSI_PKTABLE_SCHEM_COLUMN_TAG, O},
                {2, DSI_PKTABLE_NAME_COLUMN_TAG, O},  {3, DSI_FKTABLE_CAT_COLUMN_TAG, O},
                {4, DSI_FKTABLE_SCHEM_COLUMN_TAG, O}, {5, DSI_FKTABLE_NAME_COLUMN_TAG, O}};
    case DSI_PRIMARY_KEYS_METADATA:
        return {{0, DSI_PKTABLE_CAT_COLUMN_TAG, O}, {1, DSI_PKTABLE_SCHEM_COLUMN_TAG, O}, {2, DSI_PKTABLE_NAME_COLUMN_TAG, O}};
    // Numbering starts at 1 because argument 0 of this function is the identifier type, which is
    // no name and yields no filter here.
    case DSI_SPECIAL_COLUMNS_METADATA:
        return {{1, DSI_CATALOG_NAME_COLUMN_TAG, O}, {2, DSI_SCHEMA_NAME_COLUMN_TAG, O}, {3, DSI_TABLE_NAME_COLUMN_TAG, O}};
    case DSI_STATISTICS_METADATA:
        return {{0, DSI_CATALOG_NAME_COLUMN_TAG, O}, {1, DSI_SCHEMA_NAME_COLUMN_TAG, O}, {2, DSI_TABLE_NAME_COLUMN_TAG, O}};
    // Functions share the procedure lists, so a function name is also filtered through the
    // procedure name column.
    case DSI_PROCEDURES_METADATA:
    case DSI_FUNCTIONS_METADATA:
        return {{0, DSI_CATALOG_NAME_COLUMN_TAG, O},
                {1, DSI_SCHEMA_NAME_COLUMN_TAG, P},
                {2, DSI_PROCEDURE_NAME_COLUMN_TAG, P}};
    case DSI_PROCEDURE_COLUMNS_METADATA:
    case DSI_FUNCTION_COLUMNS_METADATA:
        return {{0, DSI_CATALOG_NAME_COLUMN_TAG, O},
                {1, DSI_SCHEMA_NAME_COLUMN_TAG, P},
                {2, DSI_PROCEDURE_NAME_COLUMN_TAG, P},
                {3, DSI_COLUMN_NAME_COLUMN_TAG, P}};
    case DSI_CATALOGSCHEMAONLY_METADATA:
        return {{0, DSI_CATALOG_NAME_COLUMN_TAG, P}, {1, DSI_SCHEMA_NAME_COLUMN_TAG, P}};
    default:
        return {};
    }
}

orvane_wstring Argument(const std::vector<Support::Variant>& restrictions, std::size_t index)
{
    // A position past the end reads as the null text, so a caller may pass a shorter list without
    // an out-of-range access.
    return index < restrictions.size() ? restrictions[index].GetWStringValue() : orvane_wstring();
}

// Appended as soon as it is made, so that the caller deletes it with the others.
void Append(DSIMetadataFilters& filters, std::unique_ptr<DSIMetadataFilter> filter)
{
    filters.push_back(std::move(filter));
}
} // namespace

void DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(DSIMetadataTableID tableId,
                                                             const std::vector<Support::Variant>& restrictions,
                                                             const orvane_wstring& escape,
                                                             const orvane_wstring& identifierQuote, bool identifiers,
                                                             bool odbc3, DSIMetadataFilters& filters)
{
    // Checked before anything is appended, so a bad table id leaves the caller's list as it was.
    if (!IsValidMetadataTableID(tableId))
    {
        ORVANE_THROW(DSIException(orvane_wstring("InvalidMetadataTableID"),
                                  {NumberConverter::ConvertInt32ToWString(tableId)}));
    }
    for (const NameArgument& name : NameArguments(tableId))
    {
        const orvane_wstring argument = Argument(restrictions, name.argument);
        // For SQLTables with ODBC 3 behaviour the catalog becomes a pattern filter; with ODBC 2 it
        // becomes an ordinary one, while schema and table stay patterns in both cases.
        const bool pattern =
            name.kind == ArgumentKind::kPattern || (name.kind == ArgumentKind::kCatalogOfTables && odbc3);
        // Identifier treatment comes first and overrides the kind, so even an argument listed as a
        // pattern is then compared as an identifier.
        if (identifiers)
        {
            Append(filters, std::make_unique<IDMetadataFilter>(name.tag, argument, identifierQuote));
        }
        else if (pattern)
        {
            Append(filters, std::make_unique<PVMetadataFilter>(argument, escape, name.tag));
        }
        else
        {
            Append(filters, std::make_unique<OAMetadataFilter>(argument, name.tag));
        }
    }
    switch (tableId)
    {
    // The table type is a value list whatever the identifiers flag says, because it stands outside
    // the loop above.
    case DSI_TABLES_METADATA:
        Append(filters, std::make_unique<VLMetadataFilter>(DSI_TABLE_TYPE_COLUMN_TAG, Argument(restrictions, 3),
                                                           identifierQuote));
        break;
    case DSI_SPECIAL_COLUMNS_METADATA:
        // Added for every value, 0 included, since 0 is a real scope (SQL_SCOPE_CURROW). The data
        // type below treats 0 differently.
        Append(filters, std::make_unique<SmallIntMetadataFilter>(
                            DSI_SCOPE_COLUMN_TAG, NumberConverter::ConvertWStringToInt16(Argument(restrictions, 4))));
        break;
    case DSI_TYPE_INFO_METADATA:
    {
        const std::int16_t dataType = NumberConverter::ConvertWStringToInt16(Argument(restrictions, 0));
        // 0 is SQL_ALL_TYPES and must not become a filter, or it would be compared with the
        // DATA_TYPE of each row. An argument of 4 adds a filter for 4; an argument of 0 adds none.
        if (dataType != 0)
        {
            Append(filters, std::make_unique<SmallIntMetadataFilter>(DSI_DATA_TYPE_COLUMN_TAG, dataType));
        }
        break;
    }
    default:
        break;
    }
}
} // namespace Orvane::DSI
