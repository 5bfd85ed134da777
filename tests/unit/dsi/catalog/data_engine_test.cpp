// Catalog calls through the data engine over an in-memory driver: filters per table and argument
// kind, ODBC 2 and ODBC 3 names, DSI filtering on and off, the restriction map the driver gets,
// sources the driver does not have or that fail, and the adapter choice by client kind.
#include "../ThrownError.h"
#include "CatalogTestSupport.h"
#include "MemoryMetadata.h"
#include "dsi/DSIDriverProperties.h"
#include "dsi/DSIEnvironment.h"
#include "dsi/catalog/DSIOutputMetadataColumnFactory.h"
#include "dsi/catalog/FilteredMetadataResult.h"
#include "dsi/catalog/SortedMetadataResult.h"
#include "dsi/catalog/oledb/SchemaResultAdapter.h"
#include "support/OdbcTypes.h"
#include "support/typed_data/SqlDataFactory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Orvane;
using OrvaneTest::ColumnNames;
using OrvaneTest::Rows;
using OrvaneTest::MemoryRow;
using OrvaneTest::MemoryValue;
using OrvaneTest::ThrownError;
using Support::orvane_wstring;
using Support::Variant;

namespace
{
// Restriction texts in the tests show these tags as numbers: catalog 0, schema 1, table 2, type 3.
constexpr auto kCatalog = DSI::DSI_CATALOG_NAME_COLUMN_TAG;
constexpr auto kSchema = DSI::DSI_SCHEMA_NAME_COLUMN_TAG;
constexpr auto kTable = DSI::DSI_TABLE_NAME_COLUMN_TAG;
constexpr auto kType = DSI::DSI_TABLE_TYPE_COLUMN_TAG;

// The schema is the same for all rows and the remarks are NULL, so a printed row looks like
// "main|PUBLIC|DEPT|VIEW|NULL".
MemoryRow Table(const std::u16string& catalog, const std::u16string& table, const std::u16string& type)
{
    return {{kCatalog, catalog}, {kSchema, u"PUBLIC"}, {kTable, table}, {kType, type}, {DSI::DSI_REMARKS_COLUMN_TAG, {}}};
}

// Position decides what an argument means, and the order differs by table. A {} in the list is a
// default-constructed string, which the tests use for an argument that restricts nothing.
std::vector<Variant> Arguments(std::initializer_list<orvane_wstring> texts)
{
    std::vector<Variant> arguments;
    for (const orvane_wstring& text : texts)
    {
        arguments.emplace_back(text);
    }
    return arguments;
}

// Writes "tag=value" pairs in the map's own order: table EMP% with type TABLE gives
// "2=EMP%,3=TABLE", and an empty map gives an empty text.
std::string Restrictions(const DSI::DSIMetadataRestrictions& map)
{
    std::string text;
    for (const auto& [tag, value] : map)
    {
        text += (text.empty() ? "" : ",") + std::to_string(tag) + "=" + value.GetAsUTF8();
    }
    return text;
}

class DataEngineTest : public OrvaneTest::CatalogTest
{
protected:
    DataEngineTest()
    {
        // Set before the engine is built, so the fixture's first engine already works under this
        // client kind.
        tree.environment->SetProperty(DSI::kEnvClientKind, Support::MakeNewInt32AttributeData(0));
        NewEngine();
    }
    // Replaces the engine, which also drops the recorded restrictions, the filter count and any
    // tables a test has filled in.
    void NewEngine()
    {
        engine = std::make_unique<OrvaneTest::MemoryDataEngine>(statement.get());
        // The rows are out of result order on purpose of the checks: a catalog literally named "%"
        // tells a pattern from an exact name, and "My Table" needs a quoted identifier.
        engine->tables[DSI::DSI_TABLES_METADATA] = {Table(u"main", u"EMPLOYEE", u"TABLE"),
                                                    Table(u"main", u"DEPT", u"VIEW"),
                                                    Table(u"%", u"My Table", u"TABLE"),
                                                    Table(u"other", u"EMP", u"SYSTEM TABLE")};
    }
    void SetFiltering(bool on)
    {
        // The engine is kept here, unlike in SetOdbcVersion: tests change this after the fixture
        // has built the engine and expect the next call to follow it.
        tree.driver.SetProperty(DSI::kDriverFilterCatalogRows, Support::MakeNewUInt32AttributeData(on ? 1 : 0));
    }
    void SetOdbcVersion(std::int32_t version)
    {
        tree.environment->SetProperty(DSI::kEnvOdbcVersion, Support::MakeNewInt32AttributeData(version));
        // Fills the default tables again, so a test must put in its own rows after this call, not
        // before.
        NewEngine();
    }
    // Takes the id as a plain integer so that a test can also pass one outside the known range,
    // such as 18. The double quote handed over is the one that wraps identifiers like "my table".
    std::unique_ptr<DSI::IResult> Call(std::int32_t table, const std::vector<Variant>& arguments, bool identifiers = false)
    {
        return engine->MakeNewMetadataResult(static_cast<DSI::DSIMetadataTableID>(table), arguments, u"\\", u"\"",
                                             identifiers);
    }
    std::vector<std::string> Tables(std::initializer_list<orvane_wstring> arguments, bool identifiers = false)
    {
        // Id 0 is DSI_TABLES_METADATA, and its arguments are catalog, schema, table and type.
        auto result = Call(0, Arguments(arguments), identifiers);
        return Rows(*result);
    }

    std::unique_ptr<OrvaneTest::MemoryDataEngine> engine;
};

using Strings = std::vector<std::string>;

// The cells of every row at those column numbers, blank-separated, each row ended by ";".
std::string Fields(std::unique_ptr<DSI::IResult> result, std::initializer_list<std::size_t> columns)
{
    std::string out;
    for (const std::string& row : Rows(*result))
    {
        // Starts with one empty cell and opens another at each bar, so "a|b" gives two cells and
        // an empty cell keeps its place. The cell texts themselves must not contain a bar.
        std::vector<std::string> cells(1);
        for (const char c : row)
        {
            if (c == '|')
            {
                cells.emplace_back();
            }
            else
            {
                cells.back().push_back(c);
            }
        }
        std::string picked;
        for (const std::size_t column : columns)
        {
            // at() makes a column number beyond the row throw instead of reading past the cells.
            picked += (picked.empty() ? "" : " ") + cells.at(column);
        }
        out += picked + ";";
    }
    return out;
}
} // namespace

TEST_F(DataEngineTest, FilteringOnChecksEveryRowAndPassesOnlyExactNames)
{
    // EMP% matches EMP and EMPLOYEE. EMP comes first because rows sort by type before name, and
    // SYSTEM TABLE precedes TABLE.
    EXPECT_EQ(Tables({{}, {}, u"EMP%", {}}), (Strings{"other|PUBLIC|EMP|SYSTEM TABLE|NULL", "main|PUBLIC|EMPLOYEE|TABLE|NULL"}));
    // EMP% is a pattern, so the driver is told nothing and the filters do the work. Four filters
    // are expected although one argument was given.
    EXPECT_EQ(Restrictions(engine->lastRestrictions), "");
    EXPECT_EQ(engine->filtersSeen, 4u);

    EXPECT_EQ(Tables({{}, {}, u"EMP", {}}), (Strings{"other|PUBLIC|EMP|SYSTEM TABLE|NULL"}));
    EXPECT_EQ(Restrictions(engine->lastRestrictions), "2=EMP");

    // The underscore matches the L of PUBLIC, so the schema counts as a pattern and is not handed
    // over. The type list admits DEPT and EMP, but EMP lies in catalog "other"; just the exact
    // catalog reaches the driver.
    EXPECT_EQ(Tables({u"main", u"PUB_IC", u"%", u"'VIEW', 'SYSTEM TABLE',"}), (Strings{"main|PUBLIC|DEPT|VIEW|NULL"}));
    EXPECT_EQ(Restrictions(engine->lastRestrictions), "0=main");
    // Types compare without regard to case but as a whole: EMPLOYEE and My Table match, SYSTEM
    // TABLE does not.
    EXPECT_EQ(Tables({{}, {}, {}, u"table"}).size(), 2u);
    EXPECT_EQ(Tables({{}, {}, {}, u""}).size(), 0u);

    auto result = Call(0, Arguments({{}, {}, u"%", {}}));
    // The source counts 4 rows, but that says nothing about how many pass the filters, so the
    // result reports -1.
    EXPECT_EQ(result->GetRowCount(), -1);
    EXPECT_FALSE(result->HasRowCount());
}

TEST_F(DataEngineTest, FilteringOffHandsEveryRestrictionToTheSource)
{
    SetFiltering(false);
    // All four rows come back because the in-memory source ignores its restrictions, which shows
    // that nothing above it filtered them.
    EXPECT_EQ(Tables({{}, {}, u"EMP%", u"TABLE"}).size(), 4u);
    EXPECT_EQ(Restrictions(engine->lastRestrictions), "2=EMP%,3=TABLE");
    EXPECT_EQ(engine->filtersSeen, 0u);
    auto result = Call(0, Arguments({{}, {}, u"EMP%", {}}));
    // Without filters the source's own count is passed on.
    EXPECT_EQ(result->GetRowCount(), 4);
}

TEST_F(DataEngineTest, CatalogArgumentByOdbcVersion)
{
    // For ODBC 3 the catalog of SQLTables is a pattern, for ODBC 2 an ordinary argument.
    EXPECT_EQ(Tables({u"%", {}, {}, {}}).size(), 4u);
    SetOdbcVersion(SQL_OV_ODBC2);
    // The same argument that matched four rows as a pattern now matches just the catalog whose
    // name is "%", and as an exact name it is handed to the driver.
    EXPECT_EQ(Tables({u"%", {}, {}, {}}), (Strings{"%|PUBLIC|My Table|TABLE|NULL"}));
    EXPECT_EQ(Restrictions(engine->lastRestrictions), "0=%");
    auto result = Call(0, Arguments({{}, {}, {}, {}}));
    EXPECT_EQ(ColumnNames(*result->GetSelectColumns()), "TABLE_QUALIFIER,TABLE_OWNER,TABLE_NAME,TABLE_TYPE,REMARKS");
}

TEST_F(DataEngineTest, IdentifiersMatchWithoutPatternsOrCase)
{
    // The quotes are removed and the case is kept in the restriction, yet "my table" still finds
    // My Table.
    EXPECT_EQ(Tables({{}, {}, u"\"my table\"", {}}, true), (Strings{"%|PUBLIC|My Table|TABLE|NULL"}));
    EXPECT_EQ(Restrictions(engine->lastRestrictions), "2=my table");
    // The trailing blank is dropped before comparing, so "emp " finds EMP.
    EXPECT_EQ(Tables({{}, {}, u"emp ", {}}, true), (Strings{"other|PUBLIC|EMP|SYSTEM TABLE|NULL"}));
    EXPECT_EQ(Tables({{}, {}, u"EMP%", {}}, true).size(), 0u); // no pattern
    // Under ODBC the client kind is 0: no adapter, whatever the identifiers flag; the rows come
    // in ODBC's order.
    auto result = Call(DSI::DSI_COLUMNS_METADATA, Arguments({{}, {}, {}, {}}), true);
    EXPECT_EQ(dynamic_cast<DSI::SchemaResultAdapter*>(result.get()), nullptr);
    EXPECT_NE(dynamic_cast<DSI::SortedMetadataResult*>(result.get()), nullptr);
}

TEST_F(DataEngineTest, TypeInformationByOdbcVersion)
{
    std::vector<MemoryRow> types;
    for (std::int16_t code : {SQL_DATE, SQL_TYPE_DATE, SQL_VARCHAR, SQL_INTEGER})
    {
        // The name is T and the last digit of the code: 9, 91, 12 and 4 give T9, T1, T2 and T4.
        types.push_back({{DSI::DSI_DATA_TYPE_COLUMN_TAG, code}, {DSI::DSI_TYPE_NAME_COLUMN_TAG, u"T" + std::u16string(1, u'0' + code % 10)}});
    }
    // Returns the DATA_TYPE of each row, each ended by ";", followed by the restriction text.
    const auto dataTypes = [&](std::int16_t asked) {
        engine->tables[DSI::DSI_TYPE_INFO_METADATA] = types;
        auto result = Call(DSI::DSI_TYPE_INFO_METADATA, {Variant(asked)});
        std::string codes;
        for (const std::string& row : Rows(*result))
        {
            // Cuts out the second cell. In "T1|91|..." the bars are at 2 and 5, so it takes 5 - 2
            // - 1 = 2 characters from position 3, which is "91".
            codes += row.substr(row.find('|') + 1, row.find('|', row.find('|') + 1) - row.find('|') - 1) + ";";
        }
        return codes + Restrictions(engine->lastRestrictions);
    };
    // Under ODBC 3 the old date code 9 is turned into 91 before it reaches the driver, so both
    // date codes give the same row and restriction.
    EXPECT_EQ(dataTypes(SQL_DATE), "91;15=91");
    EXPECT_EQ(dataTypes(SQL_TYPE_DATE), "91;15=91");
    // SQL_ALL_TYPES adds no restriction, so the text ends after the codes.
    EXPECT_EQ(dataTypes(SQL_ALL_TYPES), "4;9;12;91;"); // by DATA_TYPE, whatever the source's order
    SetOdbcVersion(SQL_OV_ODBC2);
    engine->tables[DSI::DSI_TYPE_INFO_METADATA] = types;
    // Under ODBC 2 the mapping runs the other way, 91 to 9. A code with a single form, such as 12,
    // is left alone.
    EXPECT_EQ(dataTypes(SQL_TYPE_DATE), "9;15=9");
    EXPECT_EQ(dataTypes(SQL_VARCHAR), "12;15=12");
}

// Rows come in ODBC's order of the function whatever order the source gives: by the key columns
// in turn, a NULL before any value, text by its code units, numbers by value; rows equal in every
// key keep the source's order.
TEST_F(DataEngineTest, RowsComeInTheOrderOdbcDefinesWhateverTheSourceOrder)
{
    // The schema is a MemoryValue, so {} makes it NULL. REMARKS is left out and reads as NULL as
    // well.
    const auto table = [](MemoryValue schema, std::u16string name, std::u16string type) {
        return MemoryRow{{kCatalog, u"main"}, {kSchema, schema}, {kTable, name}, {kType, type}};
    };
    engine->tables[DSI::DSI_TABLES_METADATA] = {table(u"S", u"A", u"TABLE"), table({}, u"b", u"TABLE"),
                                                table({}, u"A", u"VIEW"), table({}, u"B", u"TABLE"),
                                                table(u"S", u"B", u"SYSTEM TABLE"), table({}, u"C", u"TABLE")};
    // Type decides first: SYSTEM TABLE, TABLE, VIEW. Within TABLE the NULL schemas precede S, and
    // there B, C, b follow their code units, capitals before small letters.
    EXPECT_EQ(Tables({{}, {}, u"%", {}}),
              (Strings{"main|S|B|SYSTEM TABLE|NULL", "main|NULL|B|TABLE|NULL", "main|NULL|C|TABLE|NULL",
                       "main|NULL|b|TABLE|NULL", "main|S|A|TABLE|NULL", "main|NULL|A|VIEW|NULL"}));

    const auto column = [](std::u16string tableName, std::u16string name, std::int32_t position) {
        return MemoryRow{{kCatalog, u"main"}, {kTable, tableName}, {DSI::DSI_COLUMN_NAME_COLUMN_TAG, name},
                         {DSI::DSI_ORDINAL_POSITION_COLUMN_TAG, position}};
    };
    // Positions 2, 9 and 10 tell numeric order from text order, in which 10 would come first.
    // Names Y, W, Z are out of alphabetical order, so sorting by name would show.
    engine->tables[DSI::DSI_COLUMNS_METADATA] = {column(u"T", u"Z", 10), column(u"T", u"Y", 2), column(u"A", u"X", 1),
                                                 column(u"T", u"W", 9)};
    // The cells picked are schema, table, column name and ordinal position.
    EXPECT_EQ(Fields(Call(DSI::DSI_COLUMNS_METADATA, Arguments({{}, {}, u"%", u"%"})), {1, 2, 3, 16}),
              "NULL A X 1;NULL T Y 2;NULL T W 9;NULL T Z 10;");

    // A table named in SQLForeignKeys' primary-key arguments orders by the foreign-key table,
    // one named in its foreign-key arguments by the primary-key table.
    const auto key = [](std::u16string pkTable, std::u16string fkTable, std::int16_t sequence) {
        return MemoryRow{{DSI::DSI_PKTABLE_NAME_COLUMN_TAG, pkTable}, {DSI::DSI_PKCOLUMN_NAME_COLUMN_TAG, u"K"},
                         {DSI::DSI_FKTABLE_NAME_COLUMN_TAG, fkTable}, {DSI::DSI_FKCOLUMN_NAME_COLUMN_TAG, u"K"},
                         {DSI::DSI_KEY_SEQ_COLUMN_TAG, sequence}};
    };
    const auto foreignKeys = [&](std::vector<Variant> arguments) {
        // The sequence numbers run against the table names, so sorting by KEY_SEQ before the table
        // would change both results below.
        engine->tables[DSI::DSI_FOREIGN_KEYS_METADATA] = {key(u"P1", u"F2", 1), key(u"P2", u"F1", 1),
                                                          key(u"P1", u"F1", 2)};
        // Picks the primary-key table, the foreign-key table and the key sequence.
        return Fields(Call(DSI::DSI_FOREIGN_KEYS_METADATA, arguments), {2, 6, 8});
    };
    // P2 is filtered out, and F1 comes before F2 although its sequence number is higher.
    EXPECT_EQ(foreignKeys(Arguments({{}, {}, u"P1", {}, {}, {}})), "P1 F1 2;P1 F2 1;");
    EXPECT_EQ(foreignKeys(Arguments({{}, {}, {}, {}, {}, u"F1"})), "P1 F1 2;P2 F1 1;");
}

TEST_F(DataEngineTest, RestrictionsParticularToATable)
{
    // The results are dropped and these tables have no source; the engine records the map before
    // it looks for one, so the restrictions can still be read.
    Call(DSI::DSI_STATISTICS_METADATA, Arguments({u"c", u"s", u"t", u"0", u"1"}));
    EXPECT_EQ(Restrictions(engine->lastRestrictions), "0=c,1=s,2=t,69=0,70=1");
    // The first argument is not a name here, yet catalog, schema and table still land under 0, 1
    // and 2. The scope, 2, goes to tag 65.
    Call(DSI::DSI_SPECIAL_COLUMNS_METADATA, Arguments({u"1", u"c", u"s", u"t", u"2", u"1"}));
    EXPECT_EQ(Restrictions(engine->lastRestrictions), "0=c,1=s,2=t,65=2,67=1,68=1");
    Call(DSI::DSI_SCHEMAONLY_METADATA, Arguments({u"main"}));
    EXPECT_EQ(Restrictions(engine->lastRestrictions), "0=main");
    // The fourth argument has to be a number, so "x" is refused. The check asks for some error,
    // not for a certain key.
    EXPECT_FALSE(ThrownError([&] { Call(DSI::DSI_STATISTICS_METADATA, Arguments({u"c", u"s", u"t", u"x", u"1"})); }).empty());
}

TEST_F(DataEngineTest, EveryTableIdHasItsColumnsEvenWithoutASource)
{
    for (std::int32_t table = 0; table <= 17; ++table)
    {
        // The one table the fixture fills; the loop wants those for which the driver returns no
        // source.
        if (table == DSI::DSI_TABLES_METADATA)
        {
            continue;
        }
        // One list serves all tables: six is the longest argument list used in these tests, and
        // "1" can be read as a name or as a number.
        auto result = Call(table, std::vector<Variant>(6, Variant(orvane_wstring(u"1"))));
        DSI::DSIOutputMetadataColumns expected;
        // The expected columns come straight from the factory, so the test compares names without
        // listing them for each table.
        DSI::DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
            *statement, static_cast<DSI::DSIMetadataTableID>(table), false, true, expected);
        EXPECT_EQ(ColumnNames(*result->GetSelectColumns()), ColumnNames(expected)) << table;
        EXPECT_FALSE(result->Move(DSI::kMoveNext, 0)) << table;
    }
    // 18 is the first id after the range of the loop.
    EXPECT_EQ(ThrownError([&] { Call(18, {}); }), "InvalidMetadataTableID:18");
}

TEST_F(DataEngineTest, AFailingSourceReachesTheCallerUnchanged)
{
    engine->failSource = true;
    // The bare key, without parameters, shows that the driver's error was not replaced by another
    // on its way up.
    EXPECT_EQ(ThrownError([&] { Call(0, Arguments({{}, {}, u"A%", u"TABLE"})); }), "FuncNotSupported");
}

TEST_F(DataEngineTest, ResultRefusalsAndDerivedColumns)
{
    // Names just the catalog, so the other four columns read as NULL.
    engine->tables[DSI::DSI_CATALOGONLY_METADATA] = {{{kCatalog, u"main"}}};
    auto result = Call(DSI::DSI_CATALOGONLY_METADATA, Arguments({u"%"}));
    EXPECT_EQ(Rows(*result), (Strings{"main|NULL|NULL|NULL|NULL"}));
    EXPECT_EQ(ThrownError([&] { result->SetCursorType(1); }), "CursorTypeNotSupported:1");
    EXPECT_EQ(ThrownError([&] { result->MarkCell(); }), "CellmarkingNotSupported");
    // The columns are numbered 0 to 4, which makes 5 the first invalid number.
    EXPECT_EQ(ThrownError([&] { result->SetColumnNeeded(5, true); }), "InvalidColumnNum:5");
    result->SetColumnNeeded(4, true);
    // The flag is kept per column: setting 4 leaves 3 unset.
    EXPECT_TRUE(result->IsColumnNeeded(4));
    EXPECT_FALSE(result->IsColumnNeeded(3));
    // Made from column 0 just to have a valid target; the column number is what RetrieveData must
    // refuse.
    auto value = Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(
        result->GetSelectColumns()->GetColumn(0)->GetTypeMetadata());
    EXPECT_EQ(ThrownError([&] { result->RetrieveData(5, *value, 0, -1); }), "InvalidColumnNum:5");
    EXPECT_EQ(result->GetResultKind(), DSI::kResultRows);
    DSI::DSIOutputMetadataColumns noColumns;
    DSI::DSIMetadataFilters noFilters;
    // The constructor itself refuses a null source, so no result object comes into being.
    EXPECT_EQ(ThrownError([&] { DSI::FilteredMetadataResult(nullptr, noColumns, noFilters, nullptr, true); }),
              "MetadataSourceNotFound");
}

namespace
{
// A source with one row and one column of its own after the standard ones.
class SourceWithCustomColumn final : public DSI::DSIMetadataSource
{
public:
    SourceWithCustomColumn() : DSIMetadataSource({}) {}
    void CloseCursor() override {}
    void GetCustomColumns(DSI::DSIOutputMetadataColumns& columns) override
    {
        // Tag 500 is cast to the enum here and comes back as a plain integer in GetCustomMetadata.
        columns.push_back(DSI::DSIOutputMetadataColumnFactory::CreateCharacterColumn(
            static_cast<DSI::DSIOutputMetadataColumnTag>(500), DSI::DSI_SOURCE_COLUMN, 20, u"OWNER_NOTE", true, true));
    }
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag tag, Support::SqlData& target, std::int64_t offset,
                     std::int64_t maxSize) override
    {
        // Columns other than the type get a default-constructed string, which the test expects to
        // read as NULL.
        return DSI::DSITypeUtilities::CopyWideStringToSqlData(tag == kType ? u"TABLE" : orvane_wstring(), target, offset,
                                                              maxSize);
    }
    bool GetCustomMetadata(std::int32_t tag, Support::SqlData& target, std::int64_t offset, std::int64_t maxSize) override
    {
        // A wrong tag would put "?" in the row and fail the comparison.
        return DSI::DSITypeUtilities::CopyWideStringToSqlData(tag == 500 ? u"note" : u"?", target, offset, maxSize);
    }
    // True once, then false. CloseCursor does not restore the count, so the source can be read
    // through a single time.
    bool Move(std::int32_t, std::int64_t) override { return m_rows-- > 0; }

private:
    int m_rows = 1;
};
} // namespace

TEST_F(DataEngineTest, ColumnsASourceAddsFollowTheStandardOnes)
{
    DSI::DSIOutputMetadataColumns columns;
    DSI::DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(*statement, DSI::DSI_TABLETYPEONLY_METADATA,
                                                                             false, true, columns);
    DSI::DSIMetadataFilters filters;
    DSI::FilteredMetadataResult result(std::make_unique<SourceWithCustomColumn>(), columns, filters, nullptr, true);
    // The constructor takes the columns out of the caller's list, so the list can't be used for a
    // second result.
    EXPECT_TRUE(columns.empty());
    EXPECT_EQ(ColumnNames(*result.GetSelectColumns()), "TABLE_CAT,TABLE_SCHEM,TABLE_NAME,TABLE_TYPE,REMARKS,OWNER_NOTE");
    EXPECT_EQ(Rows(result), (Strings{"NULL|NULL|NULL|TABLE|NULL|note"}));
    // Five standard columns and the added one are numbered 0 to 5, so 6 is refused.
    EXPECT_EQ(ThrownError([&] { result.GetSelectColumns()->GetColumn(6); }), "InvalidColumnNum:6");
}
