// Catalog functions through the data engine and the DSI's catalog machinery against the local
// query server: the one catalog, schemas and tables with the catalog name for a missing schema,
// columns with the ODBC columns derived from the server's type and size, type information in its
// order, functions without a source, and the restrictions the server receives.
#include "DataEngineTestSupport.h"
#include "vazedez/catalog/QNCatalogSources.h"
#include "vazedez/catalog/QNTypeInfoMetadataSource.h"

#include <sqlext.h>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;
using Support::Variant;

namespace
{
using Strings = std::vector<std::string>;

class CatalogSources : public DataEngineFixture
{
protected:
    // The named columns of every row, "|"-joined.
    Strings Columns(DSI::IResult& result, const std::vector<std::string>& names)
    {
        DSI::IColumns& columns = *result.GetSelectColumns();
        std::vector<std::size_t> positions;
        for (const std::string& name : names)
        {
            for (std::uint16_t i = 0; i < columns.GetColumnCount(); ++i)
            {
                if (columns.GetColumn(i)->GetName().GetAsUTF8() == name)
                {
                    positions.push_back(i);
                }
            }
        }
        EXPECT_EQ(positions.size(), names.size());
        Strings rows;
        for (const std::string& row : Rows(result))
        {
            std::vector<std::string> cells;
            std::size_t start = 0;
            for (std::size_t end; (end = row.find('|', start)) != std::string::npos; start = end + 1)
            {
                cells.push_back(row.substr(start, end - start));
            }
            cells.push_back(row.substr(start));
            std::string picked;
            for (std::size_t p : positions)
            {
                picked += (picked.empty() ? "" : "|") + cells.at(p);
            }
            rows.push_back(picked);
        }
        return rows;
    }
};

TEST_F(CatalogSources, CatalogsSchemasAndTablesNameTheOneCatalog)
{
    Sql("CREATE SCHEMA S; CREATE TABLE S.IN_S (A INTEGER); CREATE TABLE PLAIN (A INTEGER); "
        "CREATE VIEW PLAIN_VIEW AS SELECT A FROM PLAIN");
    ClearJournal(m_server);
    auto catalogs = Catalog(DSI::DSI_CATALOGONLY_METADATA, {Variant(u"%"), Variant(u""), Variant(u"")});
    EXPECT_EQ(Columns(*catalogs, {"TABLE_CAT"}), Strings{"VAZEDEZ#"});
    EXPECT_TRUE(ReceivedRequests(m_server).empty());

    auto schemas = Catalog(DSI::DSI_SCHEMAONLY_METADATA, {Variant(u""), Variant(u"%"), Variant(u"")});
    // The schema answer has no TABLE_CAT column (it names it TABLE_CATALOG): null in every row.
    const Strings schemaRows = Columns(*schemas, {"TABLE_CAT", "TABLE_SCHEM"});
    EXPECT_NE(std::find(schemaRows.begin(), schemaRows.end(), "NULL|S"), schemaRows.end());

    auto tables = Catalog(DSI::DSI_TABLES_METADATA, {Variant(u"VAZEDEZ#"), Variant(u"%"), Variant(u"%"),
                                                       Variant(u"'TABLE','VIEW'")});
    EXPECT_EQ(Columns(*tables, {"TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "TABLE_TYPE"}),
              (Strings{"VAZEDEZ#|S|IN_S|TABLE", "VAZEDEZ#|VAZEDEZ#|PLAIN|TABLE", "VAZEDEZ#|VAZEDEZ#|PLAIN_VIEW|VIEW"}));
    // The catalog restriction reaches the server as no catalog at all.
    const std::vector<ReceivedRequest> requests = ReceivedRequests(m_server, "getTables");
    ASSERT_FALSE(requests.empty());
    EXPECT_FALSE(requests.back().Has("catalog"));

    auto types = Catalog(DSI::DSI_TABLETYPEONLY_METADATA, {Variant(u""), Variant(u""), Variant(u""), Variant(u"%")});
    EXPECT_EQ(Columns(*types, {"TABLE_TYPE"}), (Strings{"SYSTEM TABLE", "TABLE", "VIEW"}));
}

// One size for each fact: a column's in SQLColumns as its description gives it, and the type
// information's largest sizes and scales those of the server's columns.
TEST_F(CatalogSources, SizesAgreeWithTheDescriptionsAndTheServersColumns)
{
    Sql("CREATE TABLE SIZED (DB DOUBLE, FL FLOAT, V VARCHAR, B VARBINARY)");
    auto columns = Catalog(DSI::DSI_COLUMNS_METADATA, {Variant(), Variant(), Variant(u"SIZED"), Variant(u"%")});
    EXPECT_EQ(Columns(*columns, {"COLUMN_NAME", "COLUMN_SIZE", "NUM_PREC_RADIX"}),
              (Strings{"DB|53|2", "FL|53|2", "V|65536|NULL", "B|65536|NULL"}));
    auto types = Catalog(DSI::DSI_TYPE_INFO_METADATA, {Variant(std::int16_t{0})});
    Strings sizes;
    for (const std::string& row : Columns(*types, {"TYPE_NAME", "COLUMN_SIZE", "MINIMUM_SCALE", "MAXIMUM_SCALE"}))
    {
        for (const char* name : {"DOUBLE|", "FLOAT|", "VARCHAR|", "VARBINARY|", "TIME|", "TIMESTAMP|"})
        {
            if (row.rfind(name, 0) == 0)
            {
                sizes.push_back(row);
            }
        }
    }
    EXPECT_EQ(sizes, (Strings{"VARBINARY|65536|NULL|NULL", "FLOAT|53|NULL|NULL", "DOUBLE|53|NULL|NULL",
                              "VARCHAR|65536|NULL|NULL", "TIME|12|0|3", "TIMESTAMP|23|0|3"}));
}

// A time's or timestamp's fraction digits are what the server declares for the column, at most
// the milliseconds its values carry, the same in SQLColumns as in the column's description; the
// size follows them.
TEST_F(CatalogSources, FractionDigitsOfTimesAreTheDeclaredOnesInTheCatalogAndTheDescription)
{
    Sql("CREATE TABLE FRACTIONS (T0 TIME(0), T3 TIME(3), T TIME, S0 TIMESTAMP(0), S3 TIMESTAMP(3), "
        "S6 TIMESTAMP(6), S TIMESTAMP)");
    const Strings expected{"T0|8|0", "T3|12|3", "T|12|3", "S0|19|0", "S3|23|3", "S6|23|3", "S|23|3"};
    auto catalog = Catalog(DSI::DSI_COLUMNS_METADATA, {Variant(), Variant(), Variant(u"FRACTIONS"), Variant(u"%")});
    EXPECT_EQ(Columns(*catalog, {"COLUMN_NAME", "COLUMN_SIZE", "DECIMAL_DIGITS"}), expected);

    auto executor = Prepare("SELECT * FROM FRACTIONS");
    executor->Execute(nullptr, nullptr, nullptr, nullptr);
    DSI::IResults& results = *executor->GetResults();
    results.Reset();
    DSI::IColumns& columns = *results.GetCurrentResult()->GetSelectColumns();
    Strings described;
    for (std::uint16_t i = 0; i < columns.GetColumnCount(); ++i)
    {
        DSI::IColumn& column = *columns.GetColumn(i);
        described.push_back(column.GetName().GetAsUTF8() + "|" + std::to_string(column.GetColumnSize()) + "|" +
                             std::to_string(column.GetTypeMetadata()->GetPrecision()));
    }
    EXPECT_EQ(described, expected);
}

TEST_F(CatalogSources, ColumnsDeriveTheOdbcColumnsFromTheServerType)
{
    Sql("CREATE TABLE TYPED (V VARCHAR(100), D DECIMAL(10,2), I INTEGER, TS TIMESTAMP, DT DATE, "
        "ARR INTEGER ARRAY, BIG VARCHAR(1073741824), BIN VARBINARY(16), TM TIME)");
    auto columns = Catalog(DSI::DSI_COLUMNS_METADATA, {Variant(), Variant(), Variant(u"TYPED"), Variant(u"%")});
    EXPECT_EQ(Columns(*columns, {"TABLE_SCHEM", "COLUMN_NAME", "DATA_TYPE", "TYPE_NAME", "COLUMN_SIZE",
                                 "BUFFER_LENGTH", "DECIMAL_DIGITS", "NUM_PREC_RADIX", "SQL_DATA_TYPE",
                                 "SQL_DATETIME_SUB", "CHAR_OCTET_LENGTH", "ORDINAL_POSITION"}),
              (Strings{
                  "VAZEDEZ#|V|12|VARCHAR|100|401|NULL|NULL|12|NULL|100|1",
                  "VAZEDEZ#|D|3|DECIMAL|10|10|2|10|3|NULL|NULL|2",
                  "VAZEDEZ#|I|4|INTEGER|10|10|0|10|4|NULL|NULL|3",
                  // The sizes of times and timestamps follow their 3 fraction digits.
                  "VAZEDEZ#|TS|93|TIMESTAMP|23|23|3|NULL|9|3|NULL|4",
                  "VAZEDEZ#|DT|91|DATE|10|10|NULL|NULL|9|1|NULL|5",
                  "VAZEDEZ#|ARR|12|INTEGER ARRAY|32768|131073|NULL|NULL|12|NULL|32768|6",
                  // 4 x size + 1 does not fit 32 bits: clamped.
                  "VAZEDEZ#|BIG|12|VARCHAR|1073741824|2147483647|NULL|NULL|12|NULL|1073741824|7",
                  "VAZEDEZ#|BIN|-3|VARBINARY|16|16|NULL|NULL|-3|NULL|16|8",
                  "VAZEDEZ#|TM|92|TIME|12|12|3|NULL|9|2|NULL|9",
              }));
}

// A server type code the driver's table lacks (a standard type id) is read as the type that takes
// its values, or as text: SQLColumns lists every column, TYPE_NAME as the server names it, also
// where wide characters give the driver's own text types their wide names.
TEST_F(CatalogSources, ColumnsOfCodesTheTableLacksAreListedByTheirStandardType)
{
    Control(m_server, R"({"action":"switch","name":"standard-type-names","on":true})");
    Sql("CREATE TABLE ODD (N NUMERIC(8,3), CL CLOB, BL BLOB, U UUID, TZ TIMESTAMP WITH TIME ZONE, I INTEGER)");
    Sql("CREATE TABLE WIDE_ODD (C CHARACTER(3), CL CLOB, V VARCHAR(5), W WCHAR(2))");
    auto columns = Catalog(DSI::DSI_COLUMNS_METADATA, {Variant(), Variant(), Variant(u"ODD"), Variant(u"%")});
    EXPECT_EQ(Columns(*columns, {"COLUMN_NAME", "DATA_TYPE", "TYPE_NAME", "COLUMN_SIZE", "DECIMAL_DIGITS",
                                 "SQL_DATA_TYPE", "CHAR_OCTET_LENGTH"}),
              (Strings{
                  "N|3|NUMERIC|8|3|3|NULL",
                  "CL|12|CLOB|65536|NULL|12|65536",
                  "BL|-3|BLOB|65536|NULL|-3|65536",
                  "U|12|UUID|36|NULL|12|36",
                  "TZ|12|TIMESTAMP WITH TIME ZONE|35|NULL|12|35",
                  "I|4|INTEGER|10|0|4|NULL",
              }));

    m_settings.UseUnicodeSqlCharacterTypes = true;
    auto wide = Catalog(DSI::DSI_COLUMNS_METADATA, {Variant(), Variant(), Variant(u"WIDE_ODD"), Variant(u"%")});
    EXPECT_EQ(Columns(*wide, {"COLUMN_NAME", "DATA_TYPE", "TYPE_NAME"}),
              (Strings{"C|-8|CHARACTER", "CL|-9|CLOB", "V|-9|WVARCHAR", "W|-8|WCHAR"}));
}

TEST_F(CatalogSources, WideCharactersAndOdbc2DatesChangeTheColumnRows)
{
    Sql("CREATE TABLE WIDE (V VARCHAR(50), DT DATE)");
    m_settings.UseUnicodeSqlCharacterTypes = true;
    auto columns = Catalog(DSI::DSI_COLUMNS_METADATA, {Variant(), Variant(), Variant(u"WIDE"), Variant(u"%")});
    EXPECT_EQ(Columns(*columns, {"DATA_TYPE", "TYPE_NAME", "BUFFER_LENGTH", "CHAR_OCTET_LENGTH", "SQL_DATA_TYPE"}),
              (Strings{"-9|WVARCHAR|201|100|-9", "91|DATE|10|NULL|9"}));

    m_tree.environment->SetProperty(DSI::kEnvOdbcVersion, Support::MakeNewInt32AttributeData(SQL_OV_ODBC2));
    m_engine = std::make_unique<QNDataEngine>(m_statement.get(), *m_client, m_settings);
    auto odbc2 = Catalog(DSI::DSI_COLUMNS_METADATA, {Variant(), Variant(), Variant(u"WIDE"), Variant(u"DT")});
    EXPECT_EQ(Columns(*odbc2, {"DATA_TYPE", "SQL_DATA_TYPE", "SQL_DATETIME_SUB"}), Strings{"9|9|1"});
}

TEST_F(CatalogSources, TypeInformationListsTheServerTypesByDataTypeThenClosestFirst)
{
    auto types = Catalog(DSI::DSI_TYPE_INFO_METADATA, {Variant(std::int16_t{0})});
    const Strings rows = Columns(*types, {"TYPE_NAME", "DATA_TYPE", "UNSIGNED_ATTRIBUTE", "LITERAL_PREFIX"});
    // By DATA_TYPE; each signed type before its UNSIGNED_ twin and VARCHAR before ARRAY.
    const Strings expected{
        "BOOLEAN|-7|NULL|NULL",
        "TINYINT|-6|0|NULL",
        "UNSIGNED_TINYINT|-6|1|NULL",
        "BIGINT|-5|0|NULL",
        "UNSIGNED_LONG|-5|1|NULL",
        "VARBINARY|-3|NULL|0x",
        "BINARY|-2|NULL|0x",
        "CHAR|1|NULL|'",
        "DECIMAL|3|0|NULL",
        "INTEGER|4|0|NULL",
        "UNSIGNED_INT|4|1|NULL",
        "SMALLINT|5|0|NULL",
        "UNSIGNED_SMALLINT|5|1|NULL",
        "FLOAT|6|0|NULL",
        "UNSIGNED_FLOAT|6|1|NULL",
        "DOUBLE|8|0|NULL",
        "UNSIGNED_DOUBLE|8|1|NULL",
        "VARCHAR|12|NULL|'",
        "ARRAY|12|NULL|ARRAY[",
        "DATE|91|NULL|'",
        "UNSIGNED_DATE|91|NULL|'",
        "TIME|92|NULL|'",
        "UNSIGNED_TIME|92|NULL|'",
        "TIMESTAMP|93|NULL|'",
        "UNSIGNED_TIMESTAMP|93|NULL|'",
    };
    EXPECT_EQ(rows, expected);

    // With ODBC 2 codes the dates come before VARCHAR; the wide types lead with their own codes.
    m_tree.environment->SetProperty(DSI::kEnvOdbcVersion, Support::MakeNewInt32AttributeData(SQL_OV_ODBC2));
    m_settings.UseUnicodeSqlCharacterTypes = true;
    m_engine = std::make_unique<QNDataEngine>(m_statement.get(), *m_client, m_settings);
    auto odbc2 = Catalog(DSI::DSI_TYPE_INFO_METADATA, {Variant(std::int16_t{0})});
    const Strings codes = Columns(*odbc2, {"TYPE_NAME", "DATA_TYPE"});
    ASSERT_GT(codes.size(), 6u);
    EXPECT_EQ(Strings(codes.begin(), codes.begin() + 3), (Strings{"WVARCHAR|-9", "ARRAY|-9", "WCHAR|-8"}));
    EXPECT_EQ(Strings(codes.end() - 6, codes.end()),
              (Strings{"DATE|9", "UNSIGNED_DATE|9", "TIME|10", "UNSIGNED_TIME|10", "TIMESTAMP|11",
                       "UNSIGNED_TIMESTAMP|11"}));
}

TEST_F(CatalogSources, OtherFunctionsHaveNoRowsAndAskNothing)
{
    ClearJournal(m_server);
    for (const DSI::DSIMetadataTableID table :
         {DSI::DSI_TABLE_PRIVILEGES_METADATA, DSI::DSI_FOREIGN_KEYS_METADATA, DSI::DSI_PRIMARY_KEYS_METADATA,
          DSI::DSI_STATISTICS_METADATA, DSI::DSI_PROCEDURES_METADATA, DSI::DSI_PROCEDURE_COLUMNS_METADATA,
          DSI::DSI_COLUMN_PRIVILEGES_METADATA})
    {
        std::unique_ptr<DSI::DSIMetadataSource> source = m_engine->MakeNewMetadataTable(table, {}, u"\\", u"\"", false);
        EXPECT_FALSE(source->Move(DSI::kMoveNext, 0)) << table;
    }
    EXPECT_TRUE(ReceivedRequests(m_server).empty());
}

TEST_F(CatalogSources, SourcesRefuseTagsAndDirectionsTheyDoNotServe)
{
    Sql("CREATE TABLE SERVED (A INTEGER)");
    QNTablesMetadataSource tables({{DSI::DSI_TABLE_NAME_COLUMN_TAG, Support::orvane_wstring(u"SERVED")}}, *m_client,
                                  m_settings);
    ASSERT_TRUE(tables.Move(DSI::kMoveNext, 0));
    TypedValue target(SQL_WVARCHAR);
    const Failure tag = FailureOf([&] { tables.GetMetadata(DSI::DSI_COLUMN_NAME_COLUMN_TAG, *target.data, 0, -1); });
    EXPECT_EQ(tag.key, "InvalidColumnNum");
    EXPECT_EQ(tag.parameters, std::vector<std::string>{"10"});
    EXPECT_EQ(FailureOf([&] { tables.Move(1, 0); }).key, "QNAvaticaResultSetTraverseDirNotSupported");
    QNCatalogOnlyMetadataSource catalog({});
    EXPECT_EQ(FailureOf([&] { catalog.GetMetadata(DSI::DSI_SCHEMA_NAME_COLUMN_TAG, *target.data, 0, -1); }).key,
              "InvalidColumnNum");
    EXPECT_TRUE(catalog.Move(DSI::kMoveNext, 0));
    EXPECT_FALSE(catalog.Move(DSI::kMoveNext, 0));
}

TEST(CatalogRestrictions, ASchemaNamingTheCatalogAndAnyCatalogBecomeEmpty)
{
    const struct
    {
        const char16_t* schema;
        const char* reaches;
    } cases[] = {{u"VAZEDEZ#", ""}, {u"vazedez#", ""}, {u"VAZEDEZ", "VAZEDEZ"}, {u"S", "S"}};
    for (const auto& c : cases)
    {
        const DSI::DSIMetadataRestrictions restrictions =
            ToServerRestrictions({{DSI::DSI_CATALOG_NAME_COLUMN_TAG, Support::orvane_wstring(u"ANY")},
                                  {DSI::DSI_SCHEMA_NAME_COLUMN_TAG, Support::orvane_wstring(c.schema)}});
        EXPECT_EQ(restrictions.at(DSI::DSI_SCHEMA_NAME_COLUMN_TAG).GetAsUTF8(), c.reaches);
        EXPECT_EQ(restrictions.at(DSI::DSI_CATALOG_NAME_COLUMN_TAG).GetAsUTF8(), "");
    }
    // Without those restrictions nothing is added.
    EXPECT_TRUE(ToServerRestrictions({}).empty());
}
} // namespace
