// The checks of a catalog call before the data engine is asked: null names by call and metadata
// id, name lengths, catalogs and schemas a data source has not, bookmarks, the current catalog as
// a default and as a pattern, and the metadata table of each call.
#include "odbc/catalog/CatalogFunctionUtilities.h"

#include "support/exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using namespace Orvane::ODBC;
using namespace Orvane::Support;

// Answers from public fields that a test changes before the call. The maps are read with
// operator[], so an info type without an entry reads as an empty text or 0. By default catalogs
// and schemas are supported, table names may have 5 characters and bookmarks are off.
class FakeCatalogContext : public ICatalogContext
{
public:
    std::map<SQLUSMALLINT, std::string> texts{{SQL_CATALOG_NAME, "Y"}, {SQL_SEARCH_PATTERN_ESCAPE, "\\"}};
    std::map<SQLUSMALLINT, std::uint32_t> numbers{{SQL_MAX_TABLE_NAME_LEN, 5}, {SQL_SCHEMA_USAGE, 1}};
    bool schemas = true;
    SQLULEN bookmarks = SQL_UB_OFF;
    std::string current = "my_db";

    orvane_wstring GetInfoText(SQLUSMALLINT type) override { return orvane_wstring(texts[type]); }
    std::uint32_t GetInfoNumber(SQLUSMALLINT type) override { return numbers[type]; }
    bool HasSchemaSupport() override { return schemas; }
    SQLULEN GetStatementAttribute(SQLINTEGER attribute) override
    {
        // Any other attribute, the cursor type included, reads as forward-only, the cursor that
        // the bookmark case depends on.
        return attribute == SQL_ATTR_USE_BOOKMARKS ? bookmarks : SQL_CURSOR_FORWARD_ONLY;
    }
    orvane_wstring GetCurrentCatalogAttribute() override { return orvane_wstring(current); }
};

// A default-built string is a null argument, which the checks tell apart from the empty name
// Text(u"").
Variant Null()
{
    return Variant(orvane_wstring());
}

Variant Text(const char16_t* text)
{
    return Variant(text);
}

// Runs both checks in order and returns the message key of the first error, or "ok". The
// optional-feature check is reached when the parameter check passes, so a case for it needs
// otherwise valid arguments.
std::string Validate(FakeCatalogContext& context, std::uint32_t id, const std::vector<Variant>& arguments,
                     bool metadataId)
{
    try
    {
        CatalogFunctionUtilities::ValidateParametersForCatalogFunction(context, id, arguments, metadataId);
        CatalogFunctionUtilities::CheckOptionalFeaturesSupportedForCatalogFunction(context, id, arguments);
    }
    catch (const ErrorException& e)
    {
        return e.GetMessageKeyOrText().GetAsUTF8();
    }
    return "ok";
}

TEST(CatalogFunctionsTest, ArgumentChecksFollowTheCallAndTheMetadataId)
{
    // Arguments stand in the order of the ODBC call: catalog, schema, table, then the rest.
    // Special columns put the identifier type first, and foreign keys carry two such triples,
    // primary key table before foreign key table.
    struct Case
    {
        const char* name;
        std::uint32_t id;
        std::vector<Variant> arguments;
        bool metadataId;
        std::string expected;
    };
    // Each failing case leaves one reason to fail: the metadata id row for columns gives catalog
    // and schema so that the null table is what gets reported. With the limit of 5, "abcdef" is
    // refused and "abcde" passes.
    const Case cases[] = {
        {"columns, null table", kCatalogColumns, {Null(), Null(), Null(), Null()}, false, "ok"},
        {"columns, null table, metadata id", kCatalogColumns, {Text(u"c"), Text(u"s"), Null(), Text(u"x")}, true,
         "InvalidNullTableName"},
        {"primary keys, null table", kCatalogPrimaryKeys, {Null(), Null(), Null()}, false, "InvalidNullTableName"},
        {"statistics, null table", kCatalogStatistics, {Null(), Null(), Null()}, false, "InvalidNullTableName"},
        {"special columns, null table", kCatalogSpecialColumns, {Text(u"1"), Null(), Null(), Null()}, false,
         "InvalidNullTableName"},
        {"column privileges, null table", kCatalogColumnPrivileges, {Null(), Null(), Null(), Null()}, false,
         "InvalidNullTableName"},
        {"foreign keys, both tables null", kCatalogForeignKeys, {Null(), Null(), Null(), Null(), Null(), Null()},
         false, "InvalidNullTableName"},
        {"foreign keys, one table", kCatalogForeignKeys, {Null(), Null(), Null(), Null(), Null(), Text(u"t")}, false,
         "ok"},
        {"null catalog, metadata id", kCatalogTables, {Null(), Text(u"s"), Text(u"t"), Null()}, true,
         "InvalidNullCatalogName"},
        {"table one too long", kCatalogTables, {Null(), Null(), Text(u"abcdef"), Null()}, false, "TableNameTooLong"},
        {"table at the limit", kCatalogTables, {Null(), Null(), Text(u"abcde"), Null()}, false, "ok"},
        {"type info", kCatalogTypeInfo, {}, true, "ok"},
        {"unknown id", 14, {}, false, "InvalidCatalogFuncID"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeCatalogContext context;
        EXPECT_EQ(Validate(context, c.id, c.arguments, c.metadataId), c.expected);
    }

    FakeCatalogContext noLimit;
    // A limit of 0 means no limit, so a name of 16 characters passes.
    noLimit.numbers[SQL_MAX_TABLE_NAME_LEN] = 0;
    EXPECT_EQ(Validate(noLimit, kCatalogTables, {Null(), Null(), Text(u"a_very_long_name"), Null()}, false), "ok");
    FakeCatalogContext noSchemas;
    // Without schema support, a null schema is accepted even under the metadata id; catalog and
    // table are still given.
    noSchemas.schemas = false;
    EXPECT_EQ(Validate(noSchemas, kCatalogTables, {Text(u"c"), Null(), Text(u"t"), Null()}, true), "ok");
}

TEST(CatalogFunctionsTest, CatalogsSchemasAndBookmarksTheDataSourceHasNot)
{
    FakeCatalogContext context;
    context.texts[SQL_CATALOG_NAME] = "N";
    context.numbers[SQL_SCHEMA_USAGE] = 0;
    // "%" and an empty schema name nothing in particular, so they pass even where catalogs and
    // schemas are not supported; "db" and "s" below do not.
    EXPECT_EQ(Validate(context, kCatalogTables, {Text(u"%"), Text(u""), Null(), Null()}, false), "ok");
    EXPECT_EQ(Validate(context, kCatalogTables, {Text(u"db"), Null(), Null(), Null()}, false),
              "CatalogNameNotSupported");
    EXPECT_EQ(Validate(context, kCatalogColumns, {Null(), Text(u"s"), Null(), Null()}, false), "SchemaNotSupported");
    // The fourth argument is the catalog of the foreign key table, so the second triple is checked
    // as well.
    EXPECT_EQ(Validate(context, kCatalogForeignKeys, {Null(), Null(), Text(u"t"), Text(u"db"), Null(), Null()}, false),
              "CatalogNameNotSupported");
    FakeCatalogContext bookmarks;
    bookmarks.bookmarks = SQL_UB_VARIABLE;
    // Type info takes no arguments, which leaves the bookmark setting as the cause of the refusal.
    EXPECT_EQ(Validate(bookmarks, kCatalogTypeInfo, {}, false), "BookmarkNotSupportedForCursorType");
}

TEST(CatalogFunctionsTest, TheCurrentCatalogAsADefaultAndAsAPattern)
{
    FakeCatalogContext context;
    EXPECT_EQ(CatalogFunctionUtilities::GetCurrentCatalog(context, false).GetAsUTF8(), "my_db");
    // As a pattern, "_" would match any one character, so it is escaped: my_db becomes my\_db.
    EXPECT_EQ(CatalogFunctionUtilities::GetCurrentCatalog(context, true).GetAsUTF8(), "my\\_db");
    context.current = "a\\b%c";
    // The escape character is itself escaped: a\b%c becomes a\\b\%c.
    EXPECT_EQ(CatalogFunctionUtilities::GetCurrentCatalog(context, true).GetAsUTF8(), "a\\\\b\\%c");
    context.current = "";
    // An empty current catalog gives a null string, not an empty name.
    EXPECT_TRUE(CatalogFunctionUtilities::GetCurrentCatalog(context, true).IsNull());

    // Metadata table ids equal the function ids over the whole range, so renumbering one set
    // breaks this loop; 14 belongs to no function and throws.
    for (std::uint32_t id = kCatalogTables; id <= kCatalogTypeInfo; ++id)
    {
        EXPECT_EQ(CatalogFunctionInfo::GetDSIMetadataTableIdForCatalogFunctionId(id), id);
    }
    EXPECT_THROW(CatalogFunctionInfo::GetDSIMetadataTableIdForCatalogFunctionId(14), ErrorException);
}
} // namespace
