/*
 * Checks the arguments of a catalog call and supplies two helpers for it. Null and length rules
 * are data: the function id selects a list of steps, which run in order until one throws, so the
 * order decides which error a call with several faults reports. The check for optional features
 * works separately, on argument positions chosen by id. Facts about the data source, statement and
 * connection come from the context, while names arrive as a vector addressed by position. No state
 * passes between calls apart from constant tables built on first use.
 */
#include "odbc/catalog/CatalogFunctionUtilities.h"

#include "odbc/exceptions/ODBCExceptions.h"

#include "support/exceptions/ErrorException.h"

#include <map>

namespace Orvane::ODBC
{
using Support::ErrorException;
using Support::orvane_wstring;
using Support::Variant;

namespace
{
enum class Check
{
    kNullCatalog,
    kNullSchema,
    kNullTable,
    kNullColumn,
    kNullProcedure,
    kNullTablePair, // both tables of SQLForeignKeys
    kCatalogLength,
    kSchemaLength,
    kTableLength,
    kColumnLength,
    kProcedureLength,
};

enum class When
{
    kAlways,
    kMetadataId,   // only with SQL_ATTR_METADATA_ID on
    kNoMetadataId, // only with it off
};

// One check on one argument. kNullTablePair is the exception: it reads positions 2 and 5 itself,
// and the argument given in its step does not affect the outcome.
struct Step
{
    Check check;
    std::size_t argument;
    When when;
};

using Steps = std::vector<Step>;
constexpr When M = When::kMetadataId;
constexpr When A = When::kAlways;

// Chooses the checks for an id that CheckId has accepted. The default branch serves the plain
// table call, its three list forms and table privileges, so a new id without a case would get
// their checks too. The lists are built once, on the first call.
const Steps& StepsOf(std::uint32_t id)
{
    static const Steps tables{{Check::kNullCatalog, 0, M},  {Check::kNullSchema, 1, M},   {Check::kNullTable, 2, M},
                              {Check::kCatalogLength, 0, A}, {Check::kSchemaLength, 1, A}, {Check::kTableLength, 2, A}};
    static const Steps columns{{Check::kNullCatalog, 0, M},   {Check::kNullSchema, 1, M},   {Check::kNullTable, 2, M},
                               {Check::kNullColumn, 3, M},    {Check::kCatalogLength, 0, A}, {Check::kSchemaLength, 1, A},
                               {Check::kTableLength, 2, A},   {Check::kColumnLength, 3, A}};
    static const Steps columnPrivileges{
        {Check::kNullCatalog, 0, M},   {Check::kNullSchema, 1, M},   {Check::kNullTable, 2, A},
        {Check::kNullColumn, 3, M},    {Check::kCatalogLength, 0, A}, {Check::kSchemaLength, 1, A},
        {Check::kTableLength, 2, A},   {Check::kColumnLength, 3, A}};
    // Positions 0 to 2 name the primary key table and 3 to 5 the foreign key table. With the
    // metadata id on, both table names are needed; with it off one is enough, so arguments with
    // only position 5 set pass the pair check.
    static const Steps foreignKeys{
        {Check::kNullCatalog, 0, M},        {Check::kNullSchema, 1, M},    {Check::kNullTable, 2, M},
        {Check::kNullTable, 5, M},          {Check::kNullTablePair, 2, When::kNoMetadataId},
        {Check::kCatalogLength, 0, A},      {Check::kSchemaLength, 1, A},  {Check::kTableLength, 2, A},
        {Check::kNullCatalog, 3, M},        {Check::kNullSchema, 4, M},    {Check::kCatalogLength, 3, A},
        {Check::kSchemaLength, 4, A},       {Check::kTableLength, 5, A}};
    static const Steps keys{{Check::kNullCatalog, 0, M},  {Check::kNullSchema, 1, M},   {Check::kNullTable, 2, A},
                            {Check::kCatalogLength, 0, A}, {Check::kSchemaLength, 1, A}, {Check::kTableLength, 2, A}};
    // Everything is shifted by one, because SQLSpecialColumns takes the identifier type first, at
    // position 0.
    static const Steps special{{Check::kNullCatalog, 1, M},  {Check::kNullSchema, 2, M},   {Check::kNullTable, 3, A},
                               {Check::kCatalogLength, 1, A}, {Check::kSchemaLength, 2, A}, {Check::kTableLength, 3, A}};
    static const Steps procedures{{Check::kNullCatalog, 0, M},   {Check::kNullSchema, 1, M},
                                  {Check::kNullProcedure, 2, M}, {Check::kCatalogLength, 0, A},
                                  {Check::kSchemaLength, 1, A},  {Check::kProcedureLength, 2, A}};
    static const Steps procedureColumns{
        {Check::kNullCatalog, 0, M},   {Check::kNullSchema, 1, M},   {Check::kNullProcedure, 2, M},
        {Check::kNullColumn, 3, M},    {Check::kCatalogLength, 0, A}, {Check::kSchemaLength, 1, A},
        {Check::kProcedureLength, 2, A}, {Check::kColumnLength, 3, A}};
    static const Steps none;
    switch (id)
    {
    case kCatalogColumns:
        return columns;
    case kCatalogColumnPrivileges:
        return columnPrivileges;
    case kCatalogForeignKeys:
        return foreignKeys;
    case kCatalogPrimaryKeys:
    case kCatalogStatistics:
        return keys;
    case kCatalogSpecialColumns:
        return special;
    case kCatalogProcedures:
        return procedures;
    case kCatalogProcedureColumns:
        return procedureColumns;
    case kCatalogTypeInfo:
        return none;
    default:
        return tables;
    }
}

// Treats an argument missing from the vector like a null one, so a short vector never causes a
// read past its end. The variant type is tested before the text is taken.
bool IsNullText(const std::vector<Variant>& arguments, std::size_t index)
{
    if (index >= arguments.size())
    {
        return true;
    }
    const Variant& value = arguments[index];
    return value.GetType() == Support::kVariantNull || value.GetWStringValue().IsNull();
}

std::int32_t TextLength(const std::vector<Variant>& arguments, std::size_t index)
{
    return IsNullText(arguments, index) ? 0 : arguments[index].GetWStringValue().GetLength();
}

[[noreturn]] void Fail(Support::DiagState state, const char* key)
{
    throw ErrorException(state, Support::ODBC_ERROR, orvane_wstring(key));
}

void CheckLength(ICatalogContext& context, const std::vector<Variant>& arguments, std::size_t index,
                 SQLUSMALLINT infoType, const char* key)
{
    // Keeps the low 16 bits, the width SQLGetInfo gives these limits. A limit of 0 means none is
    // known, so nothing is refused; with 128, a name of length 128 passes and one of 129 throws.
    const auto limit = static_cast<std::uint16_t>(context.GetInfoNumber(infoType));
    if (limit != 0 && TextLength(arguments, index) > limit)
    {
        Fail(Support::DIAG_INVALID_STR_OR_BUFFER_LENGTH, key);
    }
}

void RunStep(ICatalogContext& context, const std::vector<Variant>& arguments, const Step& step)
{
    const bool isNull = IsNullText(arguments, step.argument);
    switch (step.check)
    {
    case Check::kNullCatalog:
        // A null catalog is refused only where the data source has catalogs, and the context is
        // asked only once the name is known to be null.
        if (isNull && context.GetInfoText(SQL_CATALOG_NAME) == orvane_wstring("Y"))
        {
            Fail(Support::DIAG_INVALID_NULL_PTR, "InvalidNullCatalogName");
        }
        break;
    case Check::kNullSchema:
        if (isNull && context.HasSchemaSupport())
        {
            Fail(Support::DIAG_INVALID_NULL_PTR, "InvalidNullSchemaName");
        }
        break;
    case Check::kNullTable:
        if (isNull)
        {
            Fail(Support::DIAG_INVALID_NULL_PTR, "InvalidNullTableName");
        }
        break;
    case Check::kNullColumn:
        if (isNull)
        {
            Fail(Support::DIAG_INVALID_NULL_PTR, "InvalidNullColumnName");
        }
        break;
    case Check::kNullProcedure:
        if (isNull)
        {
            Fail(Support::DIAG_INVALID_NULL_PTR, "InvalidNullProcName");
        }
        break;
    case Check::kNullTablePair:
        if (IsNullText(arguments, 2) && IsNullText(arguments, 5))
        {
            Fail(Support::DIAG_INVALID_NULL_PTR, "InvalidNullTableName");
        }
        break;
    case Check::kCatalogLength:
        CheckLength(context, arguments, step.argument, SQL_MAX_CATALOG_NAME_LEN, "CatalogNameTooLong");
        break;
    case Check::kSchemaLength:
        CheckLength(context, arguments, step.argument, SQL_MAX_SCHEMA_NAME_LEN, "SchemaNameTooLong");
        break;
    case Check::kTableLength:
        CheckLength(context, arguments, step.argument, SQL_MAX_TABLE_NAME_LEN, "TableNameTooLong");
        break;
    case Check::kColumnLength:
        CheckLength(context, arguments, step.argument, SQL_MAX_COLUMN_NAME_LEN, "ColumnNameTooLong");
        break;
    case Check::kProcedureLength:
        CheckLength(context, arguments, step.argument, SQL_MAX_PROCEDURE_NAME_LEN, "ProcNameTooLong");
        break;
    }
}

void CheckId(std::uint32_t id)
{
    // The id is unsigned, so one upper bound covers the range 0 to 13. A failure raises an
    // internal exception, not a diagnostic state chosen through Fail.
    if (id > kCatalogTypeInfo)
    {
        throw ODBCInternalException(orvane_wstring("InvalidCatalogFuncID"));
    }
}

// A name given, not empty and not just "%".
bool NamesSomething(const std::vector<Variant>& arguments, std::size_t index)
{
    if (IsNullText(arguments, index))
    {
        return false;
    }
    const orvane_wstring& text = arguments[index].GetWStringValue();
    // An empty name or a lone "%" sets no restriction, so it is accepted even where catalogs or
    // schemas are not supported.
    return text.GetLength() != 0 && text != orvane_wstring("%");
}

// Works in one pass from left to right and never looks again at text it has put in, so doubling a
// character ends: replacing "!" by "!!" in "a!b" gives "a!!b". An empty search text matches
// nothing and the source is copied as it is.
orvane_wstring ReplaceAll(const orvane_wstring& text, const orvane_wstring& what, const orvane_wstring& with)
{
    const std::u16string source = text.GetAsWString();
    const std::u16string from = what.GetAsWString();
    const std::u16string to = with.GetAsWString();
    std::u16string out;
    for (std::size_t i = 0; i < source.size();)
    {
        if (!from.empty() && source.compare(i, from.size(), from) == 0)
        {
            out += to;
            i += from.size();
        }
        else
        {
            out += source[i++];
        }
    }
    return orvane_wstring(out.c_str());
}
} // namespace

// The caller passes the metadata id setting in; it is not read from the context. The id is checked
// first because StepsOf would give an unknown id the table checks.
void CatalogFunctionUtilities::ValidateParametersForCatalogFunction(ICatalogContext& context, std::uint32_t id,
                                                                    const std::vector<Variant>& arguments,
                                                                    bool metadataId)
{
    CheckId(id);
    for (const Step& step : StepsOf(id))
    {
        if ((step.when == When::kMetadataId && !metadataId) || (step.when == When::kNoMetadataId && metadataId))
        {
            continue;
        }
        RunStep(context, arguments, step);
    }
}

void CatalogFunctionUtilities::CheckOptionalFeaturesSupportedForCatalogFunction(
    ICatalogContext& context, std::uint32_t id, const std::vector<Variant>& arguments)
{
    CheckId(id);
    // Parallel lists: catalogs[i] and schemas[i] belong to the same table, and the loop runs by
    // the size of the first, so both need equal lengths. For type information both stay empty and
    // only the bookmark check remains.
    std::vector<std::size_t> catalogs;
    std::vector<std::size_t> schemas;
    if (id == kCatalogForeignKeys)
    {
        catalogs = {0, 3};
        schemas = {1, 4};
    }
    else if (id == kCatalogSpecialColumns)
    {
        catalogs = {1};
        schemas = {2};
    }
    else if (id != kCatalogTypeInfo)
    {
        catalogs = {0};
        schemas = {1};
    }
    for (std::size_t i = 0; i < catalogs.size(); ++i)
    {
        if (NamesSomething(arguments, catalogs[i]) && context.GetInfoText(SQL_CATALOG_NAME) == orvane_wstring("N"))
        {
            Fail(Support::DIAG_OPTL_FEAT_NOT_IMPLD, "CatalogNameNotSupported");
        }
        if (NamesSomething(arguments, schemas[i]) && context.GetInfoNumber(SQL_SCHEMA_USAGE) == 0)
        {
            Fail(Support::DIAG_OPTL_FEAT_NOT_IMPLD, "SchemaNotSupported");
        }
    }
    if (context.GetStatementAttribute(SQL_ATTR_USE_BOOKMARKS) == SQL_UB_VARIABLE &&
        context.GetStatementAttribute(SQL_ATTR_CURSOR_TYPE) == SQL_CURSOR_FORWARD_ONLY)
    {
        Fail(Support::DIAG_OPTL_FEAT_NOT_IMPLD, "BookmarkNotSupportedForCursorType");
    }
}

orvane_wstring CatalogFunctionUtilities::GetCurrentCatalog(ICatalogContext& context, bool escapeAsPattern)
{
    const orvane_wstring current = context.GetCurrentCatalogAttribute();
    if (current.IsNull() || current.GetLength() == 0)
    {
        return orvane_wstring();
    }
    const orvane_wstring escape = context.GetInfoText(SQL_SEARCH_PATTERN_ESCAPE);
    if (!escapeAsPattern || escape.IsNull() || escape.GetLength() == 0)
    {
        return current;
    }
    // The escape character itself is doubled first; done later, this would also double the escapes
    // just put before "%" and "_". With "!" as escape, "a!b_c" becomes "a!!b_c" and then
    // "a!!b!_c", which as a pattern matches just the original name.
    orvane_wstring text = ReplaceAll(current, escape, escape + escape);
    text = ReplaceAll(text, orvane_wstring("%"), escape + orvane_wstring("%"));
    return ReplaceAll(text, orvane_wstring("_"), escape + orvane_wstring("_"));
}

// Function ids and table ids are the same numbers, so the map, filled once on first use, takes 0
// to 13 to themselves. An id of 14 or more is not found and throws; a different numbering on
// either side would have to be entered here.
std::uint32_t CatalogFunctionInfo::GetDSIMetadataTableIdForCatalogFunctionId(std::uint32_t id)
{
    static const std::map<std::uint32_t, std::uint32_t> tables = [] {
        std::map<std::uint32_t, std::uint32_t> map;
        for (std::uint32_t i = kCatalogTables; i <= kCatalogTypeInfo; ++i)
        {
            map.emplace(i, i);
        }
        return map;
    }();
    const auto it = tables.find(id);
    if (it == tables.end())
    {
        throw ODBCInternalException(orvane_wstring("MetadataTableIDNotFoundForCatalogFunctionId"));
    }
    return it->second;
}
} // namespace Orvane::ODBC
