// The catalog exports, ANSI and wide: SQLTables, SQLColumns, SQLTablePrivileges,
// SQLColumnPrivileges, SQLPrimaryKeys, SQLForeignKeys, SQLProcedures, SQLProcedureColumns,
// SQLSpecialColumns, SQLStatistics and SQLGetTypeInfo.
#include "odbc/catalog/StatementCatalogContext.h"
#include "odbc/cinterface/CatalogTasks.h"
#include "odbc/cinterface/DoTask.h"
#include "odbc/connection/Connection.h"
#include "odbc/environment/Environment.h"
#include "odbc/environment/EnvironmentAttributes.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/text/IODBCStringConverter.h"
#include "support/text/Platform.h"
#include "support/trace/TraceMacros.h"

#include <cstring>

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
// Counts the units before the first zero unit, for a text passed with SQL_NTS; the text must be
// terminated, as nothing else stops the loop. The unit width is known only at run time, so units
// are compared as bytes, which also works for a text that is not aligned. With 2-byte units, the
// bytes 41 00 42 00 00 00 give 2.
std::int32_t MeasureWide(const void* text)
{
    const std::int32_t unit = WideUnitSize();
    static const unsigned char zero[4] = {};
    const auto* bytes = static_cast<const unsigned char*>(text);
    std::int32_t units = 0;
    // The zero block has 4 bytes, which covers units of up to 4 bytes. The index is widened before
    // the multiplication so that the byte offset is not computed in 32 bits.
    while (std::memcmp(bytes + static_cast<std::size_t>(units) * unit, zero,
                       static_cast<std::size_t>(unit)) != 0)
    {
        ++units;
    }
    return units;
}

// The wide table-type list ends at its first U+0000.
void CutAtNul(orvane_wstring& text)
{
    // A null list means the argument was not given and has to stay distinct from an empty one.
    if (text.IsNull())
    {
        return;
    }
    // A list given with an explicit length can hold a zero unit in its middle, which
    // CopyCatalogText keeps. The list TABLE, U+0000, VIEW is found to have its zero at index 5,
    // and that index is the count of units kept: TABLE.
    const std::u16string units = text.GetAsWString();
    const std::size_t nul = units.find(u'\0');
    if (nul != std::u16string::npos)
    {
        text = text.Substr(0, static_cast<std::int32_t>(nul));
    }
}
} // namespace

// The order of the tests matters. A null pointer is settled first, so its length is never judged,
// and the negative lengths are refused before any text is read.
orvane_wstring CopyCatalogText(TextForm form, const CatalogText& argument)
{
    if (argument.text == nullptr)
    {
        return orvane_wstring();
    }
    if (argument.length < 0 && argument.length != SQL_NTS)
    {
        // CatalogTask's constructor makes these copies, so a bad length stops the call before an
        // argument list is built or the connection is asked.
        ORVANE_THROW(OdbcError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen"));
    }
    if (argument.length == 0)
    {
        // Empty, not null: CatalogNameItem fills in the current catalog only for a null name, so
        // an application can pass an empty name to prevent that.
        return orvane_wstring(u"");
    }
    IODBCStringConverter& converter = Platform::Get().GetODBCStringConverter();
    orvane_wstring copy;
    // Zero units that end a name given with its length are no part of it.
    if (form == TextForm::kAnsi)
    {
        const auto* text = static_cast<const char*>(argument.text);
        // ANSI lengths count bytes, hence the unit size of 1. ORD with its terminator counted in,
        // length 4, becomes 3 bytes, whereas A, zero, B with length 3 keeps all three.
        const auto bytes = argument.length == SQL_NTS
                               ? static_cast<std::int32_t>(std::strlen(text))
                               : static_cast<std::int32_t>(WithoutTrailingNuls(text, argument.length, 1));
        converter.ConvertSQLCHARStringToWString(text, bytes, true, copy);
    }
    else
    {
        // Here lengths count wide units rather than bytes, so the trimming needs the platform's
        // unit width.
        const std::int32_t units = argument.length == SQL_NTS
                                       ? MeasureWide(argument.text)
                                       : static_cast<std::int32_t>(WithoutTrailingNuls(
                                             argument.text, argument.length, WideUnitSize()));
        converter.ConvertSQLWCHARStringToWString(argument.text, units, false, copy);
    }
    // A text made up only of zero units is trimmed to nothing. Should the converter leave the copy
    // null, it is turned into an empty text, because the application did pass an argument.
    return copy.IsNull() ? orvane_wstring(u"") : copy;
}

// Supplies the first text item of nearly every catalog function. The tests run from cheapest to
// most specific: a given name needs no look at the connection at all.
Variant CatalogNameItem(Statement& statement, const orvane_wstring& name, bool escaped)
{
    if (!name.IsNull())
    {
        return Variant(name);
    }
    StatementCatalogContext context(statement);
    const bool usesCatalogs = context.GetInfoText(SQL_CATALOG_NAME) == orvane_wstring("Y");
    // The statement attribute is read only when the data source reports Y for SQL_CATALOG_NAME.
    // With SQL_ATTR_METADATA_ID on, a missing name is passed on as null instead of being replaced.
    if (!usesCatalogs || context.GetStatementAttribute(SQL_ATTR_METADATA_ID) == SQL_TRUE)
    {
        return Variant(orvane_wstring());
    }
    return Variant(CatalogFunctionUtilities::GetCurrentCatalog(context, escaped));
}

// Only an explicit SQL_OV_ODBC2 turns escaping off; an environment without a version value is
// treated like an ODBC 3 one.
bool EscapesCatalogForTables(Statement& statement)
{
    const std::shared_ptr<const AttributeData> version =
        statement.GetParentConnection().GetEnvironment().GetAttributes().GetAttributeData(
            SQL_ATTR_ODBC_VERSION);
    return version == nullptr || version->GetInt32Value() != SQL_OV_ODBC2;
}

// The fourth text is the table-type list, the only one that needs work of its own before the
// common list is built.
std::vector<Variant> SQLTablesSpec::Build(Statement& statement, std::array<orvane_wstring, 4>& copies,
                                          const std::array<SQLUSMALLINT, 0>&, bool wide)
{
    if (wide)
    {
        // Changes the task's own copy in place, which is why Build takes the copies by non-const
        // reference. The ANSI list is left whole.
        CutAtNul(copies[3]);
    }
    // Escaping concerns only a catalog filled in here; a name from the application goes on as
    // written, and the environment is then not asked. In ODBC 3 the catalog argument of SQLTables
    // is a search pattern, so in a current catalog named my_db the underscore would otherwise
    // match any character.
    const bool escaped = copies[0].IsNull() && EscapesCatalogForTables(statement);
    return NameThenTexts(statement, copies, escaped);
}

// Defines Build for the functions that need nothing beyond the common list. The count must equal
// the one given to ORVANE_CATALOG_SPEC for the same name, or the definition does not match its
// declaration and fails to compile. The false means that a filled-in catalog is not escaped.
#define ORVANE_NAME_THEN_TEXTS(Name, texts)                                                                  \
    std::vector<Variant> Name##Spec::Build(Statement& statement, std::array<orvane_wstring, texts>& copies,  \
                                           const std::array<SQLUSMALLINT, 0>&, bool)                         \
    {                                                                                                        \
        return NameThenTexts(statement, copies, false);                                                      \
    }
ORVANE_NAME_THEN_TEXTS(SQLTablePrivileges, 3)
ORVANE_NAME_THEN_TEXTS(SQLColumns, 4)
ORVANE_NAME_THEN_TEXTS(SQLColumnPrivileges, 4)
ORVANE_NAME_THEN_TEXTS(SQLPrimaryKeys, 3)
ORVANE_NAME_THEN_TEXTS(SQLProcedures, 3)
ORVANE_NAME_THEN_TEXTS(SQLProcedureColumns, 4)
#undef ORVANE_NAME_THEN_TEXTS

// Both catalog names go unchanged: a null one stays null.
std::vector<Variant> SQLForeignKeysSpec::Build(Statement&, std::array<orvane_wstring, 6>& copies,
                                               const std::array<SQLUSMALLINT, 0>&, bool)
{
    // NameThenTexts does not fit, as it would fill in the first catalog name. The six texts keep
    // the order of the ODBC call: catalog, schema and table of the primary key, then the same of
    // the foreign key.
    return std::vector<Variant>(copies.begin(), copies.end());
}

// The integers surround the names, following the ODBC argument order: identifier type, catalog,
// schema, table, scope, nullable.
std::vector<Variant> SQLSpecialColumnsSpec::Build(Statement& statement, std::array<orvane_wstring, 3>& copies,
                                                  const std::array<SQLUSMALLINT, 3>& values, bool)
{
    std::vector<Variant> list;
    // One leading integer, three names and two trailing integers make six items.
    list.reserve(6);
    // The explicit 16-bit type selects which kind of Variant is built, and the braces reject a
    // narrowing conversion at compile time.
    list.emplace_back(std::uint16_t{values[0]});
    // The loop keeps the returned temporary list alive until it ends, so its items can be moved
    // out instead of copied.
    for (Variant& item : NameThenTexts(statement, copies, false))
    {
        list.push_back(std::move(item));
    }
    list.emplace_back(std::uint16_t{values[1]});
    list.emplace_back(std::uint16_t{values[2]});
    return list;
}

// The common three names come first, then the uniqueness option and the reserved option, five
// items in all.
std::vector<Variant> SQLStatisticsSpec::Build(Statement& statement, std::array<orvane_wstring, 3>& copies,
                                              const std::array<SQLUSMALLINT, 2>& values, bool)
{
    std::vector<Variant> list = NameThenTexts(statement, copies, false);
    list.emplace_back(std::uint16_t{values[0]});
    list.emplace_back(std::uint16_t{values[1]});
    return list;
}

// The data type as a signed 16-bit value.
std::vector<Variant> SQLGetTypeInfoSpec::Build(Statement&, std::array<orvane_wstring, 0>&,
                                               const std::array<SQLUSMALLINT, 1>& values, bool)
{
    // Undoes the cast made by the exports, whose number array is unsigned. SQL_WVARCHAR, -9,
    // travels as 65527 and becomes -9 again here; without the cast negative type codes would
    // arrive as large positive ones.
    return {Variant(static_cast<std::int16_t>(values[0]))};
}
} // namespace Orvane::ODBC

using namespace Orvane::ODBC;

namespace
{
// The common way from an export into DoTask. Task must be named by the caller, since it cannot be
// deduced from its nested Arguments type; in return the exports can pass plain brace lists, texts
// first and numbers second.
template <class Task>
SQLRETURN Catalog(const char* name, SQLHSTMT handle, TextForm form, const typename Task::Arguments& arguments)
{
    return DoTask<Task>(name, handle, form, arguments);
}

// Only pairs the pointer with its length and copies nothing. Taking const void* lets it serve both
// character types; the TextForm passed along tells CopyCatalogText which one it is.
CatalogText Text(const void* text, SQLSMALLINT length)
{
    return {text, length};
}
} // namespace

// One ANSI and one wide export per catalog function with four or three text arguments.
#define ORVANE_CATALOG_EXPORT_4(Name, WideLogName, A, B, C, D)                                               \
    SQLRETURN SQL_API Name(SQLHSTMT h, SQLCHAR* A, SQLSMALLINT A##L, SQLCHAR* B, SQLSMALLINT B##L,           \
                           SQLCHAR* C, SQLSMALLINT C##L, SQLCHAR* D, SQLSMALLINT D##L)                       \
    {                                                                                                        \
        return Catalog<Name##Task>(#Name, h, TextForm::kAnsi,                                                \
                                   {{Text(A, A##L), Text(B, B##L), Text(C, C##L), Text(D, D##L)}, {}});      \
    }                                                                                                        \
    SQLRETURN SQL_API Name##W(SQLHSTMT h, SQLWCHAR* A, SQLSMALLINT A##L, SQLWCHAR* B, SQLSMALLINT B##L,      \
                              SQLWCHAR* C, SQLSMALLINT C##L, SQLWCHAR* D, SQLSMALLINT D##L)                  \
    {                                                                                                        \
        return Catalog<Name##Task>(WideLogName, h, TextForm::kWide,                                          \
                                   {{Text(A, A##L), Text(B, B##L), Text(C, C##L), Text(D, D##L)}, {}});      \
    }

// The length parameters are formed by appending L to each argument name, as in catalogL. The wide
// export's log name is the function name with W added, whereas the four-text macro takes that name
// as an argument.
#define ORVANE_CATALOG_EXPORT_3(Name, A, B, C)                                                               \
    SQLRETURN SQL_API Name(SQLHSTMT h, SQLCHAR* A, SQLSMALLINT A##L, SQLCHAR* B, SQLSMALLINT B##L,           \
                           SQLCHAR* C, SQLSMALLINT C##L)                                                     \
    {                                                                                                        \
        return Catalog<Name##Task>(#Name, h, TextForm::kAnsi,                                                \
                                   {{Text(A, A##L), Text(B, B##L), Text(C, C##L)}, {}});                     \
    }                                                                                                        \
    SQLRETURN SQL_API Name##W(SQLHSTMT h, SQLWCHAR* A, SQLSMALLINT A##L, SQLWCHAR* B, SQLSMALLINT B##L,      \
                              SQLWCHAR* C, SQLSMALLINT C##L)                                                 \
    {                                                                                                        \
        return Catalog<Name##Task>(#Name "W", h, TextForm::kWide,                                            \
                                   {{Text(A, A##L), Text(B, B##L), Text(C, C##L)}, {}});                     \
    }

extern "C" {
// The second argument is the name the wide export passes to DoTask; SQLColumns uses the same name
// for both of its forms.
ORVANE_CATALOG_EXPORT_4(SQLTables, "SQLTablesW", catalog, schema, table, tableType)
ORVANE_CATALOG_EXPORT_4(SQLColumns, "SQLColumns", catalog, schema, table, column)
ORVANE_CATALOG_EXPORT_4(SQLColumnPrivileges, "SQLColumnPrivilegesW", catalog, schema, table, column)
ORVANE_CATALOG_EXPORT_4(SQLProcedureColumns, "SQLProcedureColumnsW", catalog, schema, procedure, column)
ORVANE_CATALOG_EXPORT_3(SQLTablePrivileges, catalog, schema, table)
ORVANE_CATALOG_EXPORT_3(SQLPrimaryKeys, catalog, schema, table)
ORVANE_CATALOG_EXPORT_3(SQLProcedures, catalog, schema, procedure)

SQLRETURN SQL_API SQLForeignKeys(SQLHSTMT h, SQLCHAR* PKCatalogName, SQLSMALLINT NameLength1,
                                 SQLCHAR* PKSchemaName, SQLSMALLINT NameLength2, SQLCHAR* PKTableName,
                                 SQLSMALLINT NameLength3, SQLCHAR* FKCatalogName, SQLSMALLINT NameLength4,
                                 SQLCHAR* FKSchemaName, SQLSMALLINT NameLength5, SQLCHAR* FKTableName,
                                 SQLSMALLINT NameLength6)
{
    // The texts must stay in this order, because SQLForeignKeysSpec::Build passes them on by
    // position. The empty braces stand for the absent numbers.
    return Catalog<SQLForeignKeysTask>(
        "SQLForeignKeys", h, TextForm::kAnsi,
        {{Text(PKCatalogName, NameLength1), Text(PKSchemaName, NameLength2),
          Text(PKTableName, NameLength3), Text(FKCatalogName, NameLength4),
          Text(FKSchemaName, NameLength5), Text(FKTableName, NameLength6)},
         {}});
}

SQLRETURN SQL_API SQLForeignKeysW(SQLHSTMT h, SQLWCHAR* PKCatalogName, SQLSMALLINT NameLength1,
                                  SQLWCHAR* PKSchemaName, SQLSMALLINT NameLength2, SQLWCHAR* PKTableName,
                                  SQLSMALLINT NameLength3, SQLWCHAR* FKCatalogName,
                                  SQLSMALLINT NameLength4, SQLWCHAR* FKSchemaName,
                                  SQLSMALLINT NameLength5, SQLWCHAR* FKTableName, SQLSMALLINT NameLength6)
{
    // Apart from the name and the form this matches the ANSI export, so a change to the order has
    // to be made in both.
    return Catalog<SQLForeignKeysTask>(
        "SQLForeignKeysW", h, TextForm::kWide,
        {{Text(PKCatalogName, NameLength1), Text(PKSchemaName, NameLength2),
          Text(PKTableName, NameLength3), Text(FKCatalogName, NameLength4),
          Text(FKSchemaName, NameLength5), Text(FKTableName, NameLength6)},
         {}});
}

SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT h, SQLUSMALLINT IdentifierType, SQLCHAR* CatalogName,
                                    SQLSMALLINT NameLength1, SQLCHAR* SchemaName, SQLSMALLINT NameLength2,
                                    SQLCHAR* TableName, SQLSMALLINT NameLength3, SQLUSMALLINT Scope,
                                    SQLUSMALLINT Nullable)
{
    // The numbers are grouped apart from the texts, in the order Build expects: index 0 goes
    // before the names, 1 and 2 after them.
    return Catalog<SQLSpecialColumnsTask>(
        "SQLSpecialColumns", h, TextForm::kAnsi,
        {{Text(CatalogName, NameLength1), Text(SchemaName, NameLength2), Text(TableName, NameLength3)},
         {IdentifierType, Scope, Nullable}});
}

SQLRETURN SQL_API SQLSpecialColumnsW(SQLHSTMT h, SQLUSMALLINT IdentifierType, SQLWCHAR* CatalogName,
                                     SQLSMALLINT NameLength1, SQLWCHAR* SchemaName,
                                     SQLSMALLINT NameLength2, SQLWCHAR* TableName,
                                     SQLSMALLINT NameLength3, SQLUSMALLINT Scope, SQLUSMALLINT Nullable)
{
    // Both forms pass the name SQLSpecialColumns, so that name alone does not tell which export
    // was called.
    return Catalog<SQLSpecialColumnsTask>(
        "SQLSpecialColumns", h, TextForm::kWide,
        {{Text(CatalogName, NameLength1), Text(SchemaName, NameLength2), Text(TableName, NameLength3)},
         {IdentifierType, Scope, Nullable}});
}

SQLRETURN SQL_API SQLStatistics(SQLHSTMT h, SQLCHAR* CatalogName, SQLSMALLINT NameLength1,
                                SQLCHAR* SchemaName, SQLSMALLINT NameLength2, SQLCHAR* TableName,
                                SQLSMALLINT NameLength3, SQLUSMALLINT Unique, SQLUSMALLINT Reserved)
{
    // Unique and Reserved become values 0 and 1, which Build appends after the names. Neither is
    // checked here.
    return Catalog<SQLStatisticsTask>(
        "SQLStatistics", h, TextForm::kAnsi,
        {{Text(CatalogName, NameLength1), Text(SchemaName, NameLength2), Text(TableName, NameLength3)},
         {Unique, Reserved}});
}

SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT h, SQLWCHAR* CatalogName, SQLSMALLINT NameLength1,
                                 SQLWCHAR* SchemaName, SQLSMALLINT NameLength2, SQLWCHAR* TableName,
                                 SQLSMALLINT NameLength3, SQLUSMALLINT Unique, SQLUSMALLINT Reserved)
{
    // The lengths count wide units in this form; they are passed on unchanged and interpreted by
    // CopyCatalogText.
    return Catalog<SQLStatisticsTask>(
        "SQLStatisticsW", h, TextForm::kWide,
        {{Text(CatalogName, NameLength1), Text(SchemaName, NameLength2), Text(TableName, NameLength3)},
         {Unique, Reserved}});
}

SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT h, SQLSMALLINT DataType)
{
    // There is no text argument, so the first braces are empty. The signed type code is stored as
    // unsigned to fit the shared number array, and Build turns it back.
    return Catalog<SQLGetTypeInfoTask>("SQLGetTypeInfo", h, TextForm::kAnsi,
                                       {{}, {static_cast<SQLUSMALLINT>(DataType)}});
}

SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT h, SQLSMALLINT DataType)
{
    // With no text to convert and a Build that ignores the wide flag, the two forms produce the
    // same argument list.
    return Catalog<SQLGetTypeInfoTask>("SQLGetTypeInfoW", h, TextForm::kWide,
                                       {{}, {static_cast<SQLUSMALLINT>(DataType)}});
}
}
