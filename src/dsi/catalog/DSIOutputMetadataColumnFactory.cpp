/*
 * Builds the output columns of a catalog result from tables expanded at compile time: tag rows
 * with names, type and length, and ordered tag lists by metadata table and naming.
 * PopulateDSIOutputMetadataColumnList picks a list and passes its entries to
 * CreateDSIMetadataColumn, which finds the tag's row, adjusts names, type and nullability for the
 * metadata table, and makes a character or a plain column. No state is kept between calls; the
 * statement serves only to reach the connection properties that give name lengths.
 */
#include "dsi/catalog/DSIOutputMetadataColumnFactory.h"

#include "dsi/DSIConnProperties.h"
#include "dsi/DSIException.h"
#include "dsi/DataSourceTypeNames.h"
#include "dsi/IConnection.h"
#include "dsi/IStatement.h"
#include "support/OdbcTypes.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <span>

namespace Orvane::DSI
{
using Support::NumberConverter;
using Support::orvane_wstring;

namespace
{
// Marks a row whose length is fixed in the row itself, so 0 cannot serve as a property key in the
// table.
constexpr std::int32_t kNoLengthProperty = 0;
constexpr std::uint16_t kUnlimitedNameLength = 1024;

// The description of a tag before any table-specific change. The rows are initialised by position,
// so the field order must match the braces of the macro below.
struct TagRow
{
    std::int32_t tag;
    const char* odbc3Name;
    const char* odbc2Name; // null: the ODBC 3 name
    const char* oleDbName; // null: the ODBC 3 name
    std::int16_t sqlType;
    bool isUnsigned;
    // Key of the connection property that gives the length; read only for SQL_WCHAR and
    // SQL_WVARCHAR rows.
    std::int32_t lengthProperty;
    // Used for character columns without a property, where it must fit 16 bits; for other types it
    // goes unchanged into the column metadata.
    std::int32_t length;
    bool nullable;
};

// Expanded from the same include file as the tag enumerators, so a tag and its row cannot drift
// apart. The restriction tags are declared outside that file and get no row from it.
constexpr TagRow kTagRows[] = {
#define ORVANE_DSI_COLUMN_TAG(tag, enumerator, odbc3, odbc2, oleDb, type, isUnsigned, property, length, nullable) \
    {tag, odbc3, odbc2, oleDb, type, isUnsigned, property, length, nullable},
#include "dsi/catalog/DSIOutputMetadataColumnTags.inc"
#undef ORVANE_DSI_COLUMN_TAG
};

// The naming a column list serves. Populating looks for a fixed list first, then a shared one,
// then the one the OLE DB flag selects, so a table with a fixed list ignores its others.
enum ListKind : std::uint8_t
{
    kOdbcList,  // ODBC naming, ODBC 2 or 3 as the caller says
    kOleDbList, // OLE DB naming (ODBC 3 where a column has no OLE DB name)
    kBothList,  // one list for both namings, the flags passed through
    kFixedList, // always ODBC 3 naming
};

struct ListEntry
{
    DSIOutputMetadataColumnTag tag;
    std::int32_t derivedColumnId;
};

// S lists a column read from the metadata source, N one that is NULL on every row but still holds
// its place in the result. S(TABLE_NAME) gives DSI_TABLE_NAME_COLUMN_TAG with DSI_SOURCE_COLUMN.
#define S(X) ListEntry{DSI_##X##_COLUMN_TAG, DSI_SOURCE_COLUMN}
#define N(X) ListEntry{DSI_##X##_COLUMN_TAG, DSI_NULL_DERIVED_COLUMN}
// First pass over the lists: each becomes an array named from its table and kind, so that the
// second pass can refer to it by the same pasted name.
#define ORVANE_DSI_COLUMN_LIST(table, kind, ...) constexpr ListEntry kList##table##kind[] = {__VA_ARGS__};
#include "dsi/catalog/DSIOutputMetadataColumnLists.inc"
#undef ORVANE_DSI_COLUMN_LIST
#undef S
#undef N

struct ColumnList
{
    std::int32_t tableId;
    ListKind kind;
    std::span<const ListEntry> entries;
};

// Second pass over the same file, pairing each array with its table and kind. The spans point at
// constexpr arrays with static storage, so they stay valid for the whole program.
constexpr ColumnList kColumnLists[] = {
#define ORVANE_DSI_COLUMN_LIST(table, kind, ...) {table, kind, kList##table##kind},
#include "dsi/catalog/DSIOutputMetadataColumnLists.inc"
#undef ORVANE_DSI_COLUMN_LIST
};

const TagRow* FindTagRow(std::int32_t tag)
{
    for (const TagRow& row : kTagRows)
    {
        if (row.tag == tag)
        {
            return &row;
        }
    }
    return nullptr;
}

// Null is an ordinary answer here, because the caller probes one kind after another.
const ColumnList* FindList(std::int32_t tableId, ListKind kind)
{
    for (const ColumnList& list : kColumnLists)
    {
        if (list.tableId == tableId && list.kind == kind)
        {
            return &list;
        }
    }
    return nullptr;
}

// The candidate names once the table rules are applied. A null odbc2 or oleDb falls back to odbc3,
// so odbc3 must be set.
struct Names
{
    const char* odbc3;
    const char* odbc2;
    const char* oleDb;
};

// The names of a tag that depend on the table as well.
Names NamesFor(const TagRow& row, std::int32_t tableId, bool isOleDb)
{
    Names names{row.odbc3Name, row.odbc2Name, row.oleDbName};
    const bool procedures = tableId == DSI_PROCEDURES_METADATA || tableId == DSI_PROCEDURE_COLUMNS_METADATA;
    const bool foreignKeys = tableId == DSI_FOREIGN_KEYS_METADATA;
    switch (row.tag)
    {
    case DSI_CATALOG_NAME_COLUMN_TAG:
        if (procedures)
        {
            names = {"PROCEDURE_CAT", "PROCEDURE_QUALIFIER", "PROCEDURE_CATALOG"};
        }
        else if (isOleDb && (tableId == DSI_CATALOGONLY_METADATA || tableId == DSI_CATALOGSCHEMAONLY_METADATA))
        {
            // Only the OLE DB name changes; the ODBC names stay those of the tag's row.
            names.oleDb = "CATALOG_NAME";
        }
        break;
    case DSI_SCHEMA_NAME_COLUMN_TAG:
        if (procedures)
        {
            names = {"PROCEDURE_SCHEM", "PROCEDURE_OWNER", "PROCEDURE_SCHEMA"};
        }
        else if (isOleDb && tableId == DSI_CATALOGSCHEMAONLY_METADATA)
        {
            names.oleDb = "SCHEMA_NAME";
        }
        break;
    // Outside the foreign keys table there is no second table to tell apart, so the PK prefix
    // goes. For DSI_PRIMARY_KEYS_METADATA this tag gives TABLE_CAT in ODBC 3, TABLE_QUALIFIER in
    // ODBC 2 and TABLE_CATALOG in OLE DB. The next three cases follow the same rule.
    case DSI_PKTABLE_CAT_COLUMN_TAG:
        if (!foreignKeys)
        {
            names = {"TABLE_CAT", "TABLE_QUALIFIER", "TABLE_CATALOG"};
        }
        break;
    case DSI_PKTABLE_SCHEM_COLUMN_TAG:
        if (!foreignKeys)
        {
            names = {"TABLE_SCHEM", "TABLE_OWNER", "TABLE_SCHEMA"};
        }
        break;
    case DSI_PKTABLE_NAME_COLUMN_TAG:
        if (!foreignKeys)
        {
            // The nulls discard any ODBC 2 and OLE DB names of the tag's row, so TABLE_NAME is
            // used in all three namings.
            names = {"TABLE_NAME", nullptr, nullptr};
        }
        break;
    case DSI_PKCOLUMN_NAME_COLUMN_TAG:
        if (!foreignKeys)
        {
            names = {"COLUMN_NAME", nullptr, nullptr};
        }
        break;
    case DSI_PROPID_COLUMN_TAG:
        if (tableId == DSI_TABLES_METADATA)
        {
            // The other two names are left alone, so TABLE_PROPID shows in those namings only
            // where the tag's row has no name for them.
            names.odbc3 = "TABLE_PROPID";
        }
        break;
    case DSI_ORDINAL_POSITION_COLUMN_TAG:
        // ODBC 2 named the column SEQ_IN_INDEX in SQLStatistics only.
        if (tableId != DSI_STATISTICS_METADATA)
        {
            names.odbc2 = nullptr;
        }
        break;
    default:
        break;
    }
    return names;
}

struct Description
{
    std::int16_t sqlType;
    bool nullable;
};

// The tables result and its four list forms. DescriptionFor makes TABLE_NAME nullable for these
// ids alone, whatever the tag's row says.
bool IsTablesList(std::int32_t tableId)
{
    return tableId == DSI_TABLES_METADATA || tableId == DSI_CATALOGONLY_METADATA ||
           tableId == DSI_SCHEMAONLY_METADATA || tableId == DSI_TABLETYPEONLY_METADATA ||
           tableId == DSI_CATALOGSCHEMAONLY_METADATA;
}

// The type and nullability of a tag's column in that table, as ODBC's table of the function
// gives them where they differ from the tag's own.
Description DescriptionFor(const TagRow& row, std::int32_t tableId)
{
    Description description{row.sqlType, row.nullable};
    const bool statistics = tableId == DSI_STATISTICS_METADATA;
    switch (row.tag)
    {
    case DSI_TABLE_NAME_COLUMN_TAG:
        // NULL in the list forms of SQLTables.
        description.nullable = IsTablesList(tableId);
        break;
    case DSI_COLUMN_NAME_COLUMN_TAG:
        // NULL in SQLStatistics' row of the table's own statistics.
        description.nullable = statistics;
        break;
    case DSI_NUM_PREC_RADIX_COLUMN_TAG:
        // An Integer in SQLGetTypeInfo, a Smallint in the column lists.
        if (tableId == DSI_COLUMNS_METADATA || tableId == DSI_PROCEDURE_COLUMNS_METADATA)
        {
            description.sqlType = SQL_SMALLINT;
        }
        break;
    case DSI_ORDINAL_POSITION_COLUMN_TAG:
        if (statistics)
        {
            // The row of the table's own statistics has no ordinal position either, so the column
            // must accept NULL here; other tables keep the tag's own description.
            description = {SQL_SMALLINT, true};
        }
        break;
    default:
        break;
    }
    return description;
}

// The OLE DB name is tried first, then the ODBC 2 name, and either is skipped when null. With
// isOleDb true, isOdbc3 false and no OLE DB name, the ODBC 2 name is therefore the next choice.
orvane_wstring ChooseName(const Names& names, bool isOleDb, bool isOdbc3)
{
    const char* name = names.odbc3;
    if (isOleDb && names.oleDb != nullptr)
    {
        name = names.oleDb;
    }
    else if (!isOdbc3 && names.odbc2 != nullptr)
    {
        name = names.odbc2;
    }
    return orvane_wstring::FromUTF8(name);
}

// Named, read-only, not searchable; nullable as the catalogue says.
std::unique_ptr<DSIColumnMetadata> MakeColumnMetadata(const orvane_wstring& name, bool isNullable,
                                                      std::int32_t columnLength)
{
    auto metadata = std::make_unique<DSIColumnMetadata>();
    metadata->label = name;
    metadata->name = name;
    metadata->nullable = isNullable ? SQL_NULLABLE : SQL_NO_NULLS;
    metadata->searchable = SQL_PRED_NONE;
    metadata->updatable = SQL_ATTR_READONLY;
    metadata->columnLength = columnLength;
    metadata->unnamed = false;
    return metadata;
}

[[noreturn]] void ThrowInvalidTableId(std::int32_t tableId)
{
    ORVANE_THROW(DSIException(orvane_wstring("InvalidMetadataTableID"),
                              {NumberConverter::ConvertInt32ToWString(tableId)}));
}
} // namespace

void DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(IStatement& statement,
                                                                         DSIMetadataTableID tableId, bool isOleDb,
                                                                         bool isOdbc3,
                                                                         DSIOutputMetadataColumns& columns,
                                                                         bool wideText)
{
    // Checked before the lookups because they answer an unknown id with null and the loop below
    // reads the list directly. For the same reason each valid id needs a list of the kind searched
    // last.
    if (!IsValidMetadataTableID(tableId))
    {
        ThrowInvalidTableId(tableId);
    }
    // A fixed list overrides both of the caller's flags, which leaves ChooseName only the ODBC 3
    // name to return.
    const ColumnList* list = FindList(tableId, kFixedList);
    if (list != nullptr)
    {
        isOleDb = false;
        isOdbc3 = true;
    }
    else if ((list = FindList(tableId, kBothList)) == nullptr)
    {
        list = FindList(tableId, isOleDb ? kOleDbList : kOdbcList);
        // Forced on for OLE DB so that a column without an OLE DB name gets its ODBC 3 name;
        // isOleDb true with isOdbc3 false would otherwise fall to the ODBC 2 name.
        isOdbc3 = isOleDb || isOdbc3;
    }
    // Result columns are addressed by position, so the order of the list is the order the
    // application sees.
    for (const ListEntry& entry : list->entries)
    {
        columns.push_back(
            CreateDSIMetadataColumn(statement, tableId, entry.tag, entry.derivedColumnId, isOleDb, isOdbc3, wideText));
    }
}

std::unique_ptr<DSIOutputMetadataColumn>
DSIOutputMetadataColumnFactory::CreateDSIMetadataColumn(IStatement& statement, DSIMetadataTableID tableId,
                                                        DSIOutputMetadataColumnTag tag, std::int32_t derivedColumnId,
                                                        bool isOleDb, bool isOdbc3, bool wideText)
{
    const TagRow* row = FindTagRow(tag);
    if (row == nullptr)
    {
        ORVANE_THROW(DSIException(orvane_wstring("InvalidColumnTag"), {NumberConverter::ConvertInt32ToWString(tag)}));
    }
    const orvane_wstring name = ChooseName(NamesFor(*row, tableId, isOleDb), isOleDb, isOdbc3);
    const Description description = DescriptionFor(*row, tableId);
    // The rows describe text as wide, and CreateCharacterColumn narrows it when wideText is false.
    // A row typed SQL_VARCHAR or SQL_CHAR would take the plain path below and ignore wideText.
    if (description.sqlType == SQL_WVARCHAR || description.sqlType == SQL_WCHAR)
    {
        // A property key wins over the row's own length. A row with no key and length 128 gives
        // 128; a row with a key whose property is 0 gives 1024 through GetMaxNameLength.
        const std::uint16_t length = row->lengthProperty != kNoLengthProperty
                                         ? GetMaxNameLength(statement, row->lengthProperty)
                                         : static_cast<std::uint16_t>(row->length);
        return CreateCharacterColumn(tag, derivedColumnId, length, name, description.nullable,
                                     description.sqlType == SQL_WVARCHAR, wideText);
    }
    // The length goes only into the column metadata here, whereas CreateCharacterColumn also sets
    // it on the type.
    auto columnMetadata = MakeColumnMetadata(name, description.nullable, row->length);
    auto typeMetadata = Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(
        description.sqlType, row->isUnsigned, false);
    ApplyDataSourceTypeName(*typeMetadata);
    return std::make_unique<DSIOutputMetadataColumn>(std::move(typeMetadata), std::move(columnMetadata), tag,
                                                     derivedColumnId);
}

std::uint16_t DSIOutputMetadataColumnFactory::GetMaxNameLength(IStatement& statement, std::int32_t propertyKey)
{
    // The property is dereferenced directly, so the key must name one the connection has, readable
    // as an unsigned 16-bit value.
    const std::uint16_t length = statement.GetParentConnection()->GetProperty(propertyKey)->GetUInt16Value();
    return length == 0 ? kUnlimitedNameLength : length;
}

std::unique_ptr<DSIOutputMetadataColumn>
DSIOutputMetadataColumnFactory::CreateCharacterColumn(DSIOutputMetadataColumnTag tag, std::int32_t derivedColumnId,
                                                      std::uint16_t length, const orvane_wstring& name,
                                                      bool isNullable, bool isVarying, bool isWide)
{
    // Width and variation are chosen independently: isVarying true with isWide false gives
    // SQL_VARCHAR, and isVarying false with isWide true gives SQL_WCHAR.
    const std::int16_t type = isWide ? (isVarying ? SQL_WVARCHAR : SQL_WCHAR) : (isVarying ? SQL_VARCHAR : SQL_CHAR);
    auto typeMetadata =
        Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(type, false, false);
    typeMetadata->SetLengthOrIntervalPrecision(length);
    ApplyDataSourceTypeName(*typeMetadata);
    auto columnMetadata = MakeColumnMetadata(name, isNullable, length);
    return std::make_unique<DSIOutputMetadataColumn>(std::move(typeMetadata), std::move(columnMetadata), tag,
                                                     derivedColumnId);
}
} // namespace Orvane::DSI
