// The output column factory: the catalogue of column tags, the naming rules by table and flags,
// the per-table lists and the name lengths read from the connection.
#include "../ThrownError.h"
#include "CatalogTestSupport.h"
#include "dsi/DSIConnProperties.h"
#include "dsi/catalog/DSIOutputMetadataColumnFactory.h"
#include "support/OdbcTypes.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Orvane;
using DSI::DSIOutputMetadataColumnFactory;
using OrvaneTest::ColumnNames;
using OrvaneTest::ThrownError;

namespace
{
// Wraps the two entry points of the factory. Tables and tags are plain numbers here, so tests can
// loop over them and also pass values that the enumerations do not define. The statement comes
// from the base fixture, and through its connection the factory finds the name lengths.
class OutputColumnFactoryTest : public OrvaneTest::CatalogTest
{
protected:
    DSI::DSIOutputMetadataColumns List(std::int32_t table, bool isOleDb, bool isOdbc3)
    {
        DSI::DSIOutputMetadataColumns columns;
        DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
            *statement, static_cast<DSI::DSIMetadataTableID>(table), isOleDb, isOdbc3, columns);
        return columns;
    }
    // The defaults describe a column of table 0 with ODBC 3 names, so most tests need to give only
    // the tag.
    std::unique_ptr<DSI::DSIOutputMetadataColumn> Column(std::int32_t tag, std::int32_t table = 0, bool isOleDb = false,
                                                        bool isOdbc3 = true)
    {
        return DSIOutputMetadataColumnFactory::CreateDSIMetadataColumn(
            *statement, static_cast<DSI::DSIMetadataTableID>(table), static_cast<DSI::DSIOutputMetadataColumnTag>(tag),
            DSI::DSI_SOURCE_COLUMN, isOleDb, isOdbc3);
    }
};
} // namespace

TEST_F(OutputColumnFactoryTest, EveryDefinedTagMakesAColumnAndNoOtherTagDoes)
{
    int defined = 0;
    // Starts one below the first defined tag and ends two above the last, 111, so both edges of
    // the range are tried.
    for (std::int32_t tag = -1; tag <= 113; ++tag)
    {
        const bool undefined = tag < 0 || tag > 111 || tag == 51 || tag == 52 || (tag >= 67 && tag <= 70) || tag == 74;
        // This first call is made only for its error; the column it creates is dropped and made
        // again below.
        const std::string error = ThrownError([&] { Column(tag); });
        if (undefined)
        {
            EXPECT_EQ(error, "InvalidColumnTag:" + std::to_string(tag));
            continue;
        }
        // Stops the test at the first defined tag that fails, because the same call below would
        // throw outside ThrownError.
        ASSERT_EQ(error, "") << tag;
        auto column = Column(tag);
        ++defined;
        EXPECT_EQ(column->GetColumnTag(), tag);
        EXPECT_FALSE(column->GetName().IsEmpty()) << tag;
        // The factory gives no separate label, so a change to a name shows up in the label too.
        EXPECT_EQ(column->GetLabel(), column->GetName()) << tag;
        EXPECT_FALSE(column->IsUnnamed()) << tag;
        EXPECT_EQ(column->GetSearchable(), SQL_PRED_NONE) << tag;
        EXPECT_EQ(column->GetUpdatable(), SQL_ATTR_READONLY) << tag;
    }
    // The loop tries 115 tags. Ten are undefined: -1, 112, 113, 51, 52, the four from 67 to 70,
    // and 74. That leaves 105, so a tag that is added or removed has to be changed in both places.
    EXPECT_EQ(defined, 105);
}

TEST_F(OutputColumnFactoryTest, KnownColumns)
{
    // Tags and not names identify the columns: 27 and 110 are both called IS_NULLABLE, but the
    // first is text and the second a bit.
    const struct
    {
        std::int32_t tag;
        const char* name;
        std::int16_t type;
        std::uint32_t size;
        std::int32_t nullable;
        // Compared only for integer types; in the other rows the value has no effect.
        bool isUnsigned;
    } cases[] = {
        {16, "TYPE_NAME", SQL_WVARCHAR, 128, SQL_NO_NULLS, false},
        {15, "DATA_TYPE", SQL_SMALLINT, 5, SQL_NO_NULLS, false},
        {47, "ASC_OR_DESC", SQL_WCHAR, 1, SQL_NULLABLE, false},
        {22, "COLUMN_DEF", SQL_WVARCHAR, 4000, SQL_NULLABLE, false},
        {71, "IS RESULT SET COLUMN", SQL_SMALLINT, 5, SQL_NO_NULLS, true},
        {73, "SPECIFIC_NAME", SQL_WVARCHAR, 1024, SQL_NULLABLE, false}, // Lproc 0
        {75, "DATE_CREATED", SQL_TYPE_TIMESTAMP, 26, SQL_NULLABLE, false},
        {98, "TABLE_GUID", SQL_GUID, 36, SQL_NO_NULLS, false},
        {110, "IS_NULLABLE", SQL_BIT, 1, SQL_NULLABLE, false},
        {27, "IS_NULLABLE", SQL_WVARCHAR, 254, SQL_NULLABLE, false},
        {44, "INDEX_QUALIFIER", SQL_WVARCHAR, 255, SQL_NULLABLE, false}, // Lid defaults to 255
        {1, "TABLE_SCHEM", SQL_WVARCHAR, 256, SQL_NULLABLE, false},      // Lsch defaults to 256
    };
    for (const auto& c : cases)
    {
        auto column = Column(c.tag);
        EXPECT_EQ(column->GetName().GetAsUTF8(), c.name) << c.tag;
        EXPECT_EQ(column->GetTypeMetadata()->GetConciseType(), c.type) << c.tag;
        EXPECT_EQ(column->GetColumnSize(), c.size) << c.tag;
        EXPECT_EQ(column->GetNullable(), c.nullable) << c.tag;
        // Signedness is asked only where the type has one.
        if (column->GetTypeMetadata()->IsIntegerType())
        {
            EXPECT_EQ(column->GetTypeMetadata()->IsUnsigned(), c.isUnsigned) << c.tag;
        }
    }
    // The column length is kept apart from the column size. Tag 110 has a size of 1 in the table
    // above but a length of 254 here.
    EXPECT_EQ(Column(107)->GetColumnMetadata()->columnLength, 128);
    EXPECT_EQ(Column(110)->GetColumnMetadata()->columnLength, 254);
}

TEST_F(OutputColumnFactoryTest, NameLengthsComeFromTheConnection)
{
    // This is the length before the test sets anything. It has to be read first, since the
    // property below changes it for this connection.
    EXPECT_EQ(Column(DSI::DSI_CATALOG_NAME_COLUMN_TAG)->GetColumnSize(), 1024u);
    tree.connection->SetProperty(DSI::kConnMaxCatalogNameLen, Support::MakeNewUInt16AttributeData(128));
    // The column is made anew after the change, because the factory reads the length while it
    // creates a column.
    auto column = Column(DSI::DSI_CATALOG_NAME_COLUMN_TAG);
    EXPECT_EQ(column->GetColumnSize(), 128u);
    // The limit has to reach the type metadata as well as the column, or the two would describe
    // different widths.
    EXPECT_EQ(column->GetTypeMetadata()->GetLengthOrIntervalPrecision(), 128u);
    // Each kind of name has its own property: the catalog limit is now 128, while column names
    // keep 1024.
    EXPECT_EQ(DSIOutputMetadataColumnFactory::GetMaxNameLength(*statement, DSI::kConnMaxColumnNameLen), 1024);
    // A value of another kind is the connection's error, passed on.
    tree.connection->SetProperty(DSI::kConnMaxTableNameLen, Support::MakeNewUInt32AttributeData(5));
    // The property holds a 32-bit value where the catalog length above was set with a 16-bit one.
    // Only the first 16 characters, the name of the error, are compared.
    EXPECT_EQ(ThrownError([&] { Column(DSI::DSI_TABLE_NAME_COLUMN_TAG); }).substr(0, 16), "InvalidOperation");
}

TEST_F(OutputColumnFactoryTest, ListsOfEveryTable)
{
    // Each row fixes both the names and their order. The flags select among three sets of names,
    // as with TABLE_CAT, TABLE_QUALIFIER and TABLE_CATALOG for one column. OLE DB can also change
    // the order: table 7 ends with FK_NAME before PK_NAME for ODBC and the other way round for OLE
    // DB. Table 14 without OLE DB has the same list as table 0.
    const struct
    {
        std::int32_t table;
        // Selects the OLE DB list where the table has one. Table 9 still answers with its ODBC
        // columns, and their names then follow the ODBC flag: PRECISION and not COLUMN_SIZE.
        bool isOleDb;
        bool isOdbc3;
        const char* names;
    } cases[] = {
        {0, false, true, "TABLE_CAT,TABLE_SCHEM,TABLE_NAME,TABLE_TYPE,REMARKS"},
        {0, false, false, "TABLE_QUALIFIER,TABLE_OWNER,TABLE_NAME,TABLE_TYPE,REMARKS"},
        {0, true, false,
         "TABLE_CATALOG,TABLE_SCHEMA,TABLE_NAME,TABLE_TYPE,TABLE_GUID,DESCRIPTION,TABLE_PROPID,DATE_CREATED,"
         "DATE_MODIFIED"},
        {1, true, true, "CATALOG_NAME,DESCRIPTION"},
        {2, true, true,
         "TABLE_CATALOG,TABLE_SCHEMA,SCHEMA_OWNER,DEFAULT_CHARACTER_SET_CATALOG,DEFAULT_CHARACTER_SET_SCHEMA,"
         "DEFAULT_CHARACTER_SET_NAME"},
        {14, true, true,
         "CATALOG_NAME,SCHEMA_NAME,SCHEMA_OWNER,DEFAULT_CHARACTER_SET_CATALOG,DEFAULT_CHARACTER_SET_SCHEMA,"
         "DEFAULT_CHARACTER_SET_NAME"},
        {14, false, true, "TABLE_CAT,TABLE_SCHEM,TABLE_NAME,TABLE_TYPE,REMARKS"},
        {5, false, true,
         "TABLE_CAT,TABLE_SCHEM,TABLE_NAME,COLUMN_NAME,DATA_TYPE,TYPE_NAME,COLUMN_SIZE,BUFFER_LENGTH,DECIMAL_DIGITS,"
         "NUM_PREC_RADIX,NULLABLE,REMARKS,COLUMN_DEF,SQL_DATA_TYPE,SQL_DATETIME_SUB,CHAR_OCTET_LENGTH,"
         "ORDINAL_POSITION,IS_NULLABLE,USER_DATA_TYPE"},
        {5, false, false,
         "TABLE_QUALIFIER,TABLE_OWNER,TABLE_NAME,COLUMN_NAME,DATA_TYPE,TYPE_NAME,PRECISION,LENGTH,SCALE,RADIX,"
         "NULLABLE,REMARKS,COLUMN_DEF,SQL_DATA_TYPE,SQL_DATETIME_SUB,CHAR_OCTET_LENGTH,ORDINAL_POSITION,IS_NULLABLE,"
         "USER_DATA_TYPE"},
        // The OLE DB list forces ODBC 3 names where a column has no OLE DB name.
        {5, true, false,
         "TABLE_CATALOG,TABLE_SCHEMA,TABLE_NAME,COLUMN_NAME,TABLE_GUID,COLUMN_PROPID,ORDINAL_POSITION,"
         "COLUMN_HASDEFAULT,COLUMN_DEFAULT,COLUMN_FLAGS,IS_NULLABLE,DATA_TYPE,TYPE_GUID,CHARACTER_MAXIMUM_LENGTH,"
         "CHARACTER_OCTET_LENGTH,NUMERIC_PRECISION,NUMERIC_SCALE,DATETIME_PRECISION,CHARACTER_SET_CATALOG,"
         "CHARACTER_SET_SCHEMA,CHARACTER_SET_NAME,COLLATION_CATALOG,COLLATION_SCHEMA,COLLATION_NAME,DOMAIN_CATALOG,"
         "DOMAIN_SCHEMA,DOMAIN_NAME,DESCRIPTION,UNSIGNED_ATTRIBUTE"},
        {7, false, true,
         "PKTABLE_CAT,PKTABLE_SCHEM,PKTABLE_NAME,PKCOLUMN_NAME,FKTABLE_CAT,FKTABLE_SCHEM,FKTABLE_NAME,FKCOLUMN_NAME,"
         "KEY_SEQ,UPDATE_RULE,DELETE_RULE,FK_NAME,PK_NAME,DEFERRABILITY"},
        {7, false, false,
         "PKTABLE_QUALIFIER,PKTABLE_OWNER,PKTABLE_NAME,PKCOLUMN_NAME,FKTABLE_QUALIFIER,FKTABLE_OWNER,FKTABLE_NAME,"
         "FKCOLUMN_NAME,KEY_SEQ,UPDATE_RULE,DELETE_RULE,FK_NAME,PK_NAME,DEFERRABILITY"},
        {7, true, true,
         "PK_TABLE_CATALOG,PK_TABLE_SCHEMA,PK_TABLE_NAME,PK_COLUMN_NAME,PK_COLUMN_GUID,PK_COLUMN_PROPID,"
         "FK_TABLE_CATALOG,FK_TABLE_SCHEMA,FK_TABLE_NAME,FK_COLUMN_NAME,FK_COLUMN_GUID,FK_COLUMN_PROPID,ORDINAL,"
         "UPDATE_RULE,DELETE_RULE,PK_NAME,FK_NAME,DEFERRABILITY"},
        {8, false, true, "TABLE_CAT,TABLE_SCHEM,TABLE_NAME,COLUMN_NAME,KEY_SEQ,PK_NAME"},
        {8, false, false, "TABLE_QUALIFIER,TABLE_OWNER,TABLE_NAME,COLUMN_NAME,KEY_SEQ,PK_NAME"},
        {8, true, true, "TABLE_CATALOG,TABLE_SCHEMA,TABLE_NAME,COLUMN_NAME,TABLE_GUID,COLUMN_PROPID,ORDINAL,PK_NAME"},
        {9, true, false, "SCOPE,COLUMN_NAME,DATA_TYPE,TYPE_NAME,PRECISION,LENGTH,SCALE,PSEUDO_COLUMN"},
        {10, false, false,
         "TABLE_QUALIFIER,TABLE_OWNER,TABLE_NAME,NON_UNIQUE,INDEX_QUALIFIER,INDEX_NAME,TYPE,SEQ_IN_INDEX,COLUMN_NAME,"
         "COLLATION,CARDINALITY,PAGES,FILTER_CONDITION"},
        {11, false, true,
         "PROCEDURE_CAT,PROCEDURE_SCHEM,PROCEDURE_NAME,NUM_INPUT_PARAMS,NUM_OUTPUT_PARAMS,NUM_RESULT_SETS,REMARKS,"
         "PROCEDURE_TYPE"},
        {11, false, false,
         "PROCEDURE_QUALIFIER,PROCEDURE_OWNER,PROCEDURE_NAME,NUM_INPUT_PARAMS,NUM_OUTPUT_PARAMS,NUM_RESULT_SETS,"
         "REMARKS,PROCEDURE_TYPE"},
        {11, true, true,
         "PROCEDURE_CATALOG,PROCEDURE_SCHEMA,PROCEDURE_NAME,PROCEDURE_TYPE,PROCEDURE_DEFINITION,DESCRIPTION,"
         "DATE_CREATED,DATE_MODIFIED"},
        {12, false, true,
         "PROCEDURE_CAT,PROCEDURE_SCHEM,PROCEDURE_NAME,COLUMN_NAME,COLUMN_TYPE,DATA_TYPE,TYPE_NAME,COLUMN_SIZE,"
         "BUFFER_LENGTH,DECIMAL_DIGITS,NUM_PREC_RADIX,NULLABLE,REMARKS,COLUMN_DEF,SQL_DATA_TYPE,SQL_DATETIME_SUB,"
         "CHAR_OCTET_LENGTH,ORDINAL_POSITION,IS_NULLABLE,IS RESULT SET COLUMN,USER_DATA_TYPE"},
        {13, false, false,
         "TYPE_NAME,DATA_TYPE,PRECISION,LITERAL_PREFIX,LITERAL_SUFFIX,CREATE_PARAMS,NULLABLE,CASE_SENSITIVE,"
         "SEARCHABLE,UNSIGNED_ATTRIBUTE,MONEY,AUTO_INCREMENT,LOCAL_TYPE_NAME,MINIMUM_SCALE,MAXIMUM_SCALE,"
         "SQL_DATA_TYPE,SQL_DATETIME_SUB,RADIX,INTERVAL_PRECISION,USER_DATA_TYPE"},
        {13, true, true,
         "TYPE_NAME,DATA_TYPE,COLUMN_SIZE,LITERAL_PREFIX,LITERAL_SUFFIX,CREATE_PARAMS,NULLABLE,CASE_SENSITIVE,"
         "SEARCHABLE,UNSIGNED_ATTRIBUTE,FIXED_PREC_SCALE,AUTO_UNIQUE_VALUE,LOCAL_TYPE_NAME,MINIMUM_SCALE,"
         "MAXIMUM_SCALE,TABLE_GUID,TYPELIB,VERSION,IS_LONG,BEST_MATCH,IS_FIXEDLENGTH"},
        // Functions, function columns and pseudo-columns: ODBC 3 names whatever the flags.
        {15, true, false, "TABLE_CAT,TABLE_SCHEM,PROCEDURE_NAME,REMARKS,PROCEDURE_TYPE,SPECIFIC_NAME"},
        {16, false, false,
         "TABLE_CAT,TABLE_SCHEM,PROCEDURE_NAME,COLUMN_NAME,COLUMN_TYPE,DATA_TYPE,TYPE_NAME,COLUMN_SIZE,BUFFER_LENGTH,"
         "DECIMAL_DIGITS,NUM_PREC_RADIX,NULLABLE,REMARKS,CHAR_OCTET_LENGTH,ORDINAL_POSITION,IS_NULLABLE,"
         "SPECIFIC_NAME,USER_DATA_TYPE"},
        {17, true, false,
         "TABLE_CAT,TABLE_SCHEM,TABLE_NAME,COLUMN_NAME,DATA_TYPE,COLUMN_SIZE,DECIMAL_DIGITS,NUM_PREC_RADIX,"
         "COLUMN_USAGE,REMARKS,CHAR_OCTET_LENGTH,IS_NULLABLE"},
    };
    for (const auto& c : cases)
    {
        // The message names the table and both flags, since several rows share a table number.
        EXPECT_EQ(ColumnNames(List(c.table, c.isOleDb, c.isOdbc3)), c.names)
            << c.table << (c.isOleDb ? " OLE DB" : "") << (c.isOdbc3 ? " ODBC 3" : " ODBC 2");
    }
    // Covers every id that the factory accepts. Tables 3, 4 and 6 have no row above, so here they
    // are at least shown to have columns, both with and without the OLE DB flag.
    for (std::int32_t table = 0; table <= 17; ++table)
    {
        EXPECT_FALSE(List(table, false, true).empty()) << table;
        EXPECT_FALSE(List(table, true, true).empty()) << table;
    }
}

// Each ODBC column of each catalog function as ODBC's table of the function describes it: V text,
// C fixed text, S Smallint, I Integer; "?" where it may be NULL. The driver's own columns after
// them are not ODBC's.
TEST_F(OutputColumnFactoryTest, ColumnsAreDescribedAsOdbcTablesOfTheFunctionSay)
{
    const struct
    {
        std::int32_t table;
        // One entry for each column, a name and a letter with a space between them. The number of
        // entries also decides how many columns are compared.
        const char* columns;
    } cases[] = {
        {0, "TABLE_CAT V?,TABLE_SCHEM V?,TABLE_NAME V?,TABLE_TYPE V?,REMARKS V?"},
        {4, "TABLE_CAT V?,TABLE_SCHEM V?,TABLE_NAME V,GRANTOR V?,GRANTEE V,PRIVILEGE V,IS_GRANTABLE V?"},
        {5, "TABLE_CAT V?,TABLE_SCHEM V?,TABLE_NAME V,COLUMN_NAME V,DATA_TYPE S,TYPE_NAME V,COLUMN_SIZE I?,"
            "BUFFER_LENGTH I?,DECIMAL_DIGITS S?,NUM_PREC_RADIX S?,NULLABLE S,REMARKS V?,COLUMN_DEF V?,SQL_DATA_TYPE S,"
            "SQL_DATETIME_SUB S?,CHAR_OCTET_LENGTH I?,ORDINAL_POSITION I,IS_NULLABLE V?"},
        {6, "TABLE_CAT V?,TABLE_SCHEM V?,TABLE_NAME V,COLUMN_NAME V,GRANTOR V?,GRANTEE V,PRIVILEGE V,IS_GRANTABLE V?"},
        {7, "PKTABLE_CAT V?,PKTABLE_SCHEM V?,PKTABLE_NAME V,PKCOLUMN_NAME V,FKTABLE_CAT V?,FKTABLE_SCHEM V?,"
            "FKTABLE_NAME V,FKCOLUMN_NAME V,KEY_SEQ S,UPDATE_RULE S?,DELETE_RULE S?,FK_NAME V?,PK_NAME V?,"
            "DEFERRABILITY S?"},
        {8, "TABLE_CAT V?,TABLE_SCHEM V?,TABLE_NAME V,COLUMN_NAME V,KEY_SEQ S,PK_NAME V?"},
        {9, "SCOPE S?,COLUMN_NAME V,DATA_TYPE S,TYPE_NAME V,COLUMN_SIZE I?,BUFFER_LENGTH I?,DECIMAL_DIGITS S?,"
            "PSEUDO_COLUMN S?"},
        {10, "TABLE_CAT V?,TABLE_SCHEM V?,TABLE_NAME V,NON_UNIQUE S?,INDEX_QUALIFIER V?,INDEX_NAME V?,TYPE S,"
             "ORDINAL_POSITION S?,COLUMN_NAME V?,ASC_OR_DESC C?,CARDINALITY I?,PAGES I?,FILTER_CONDITION V?"},
        {11, "PROCEDURE_CAT V?,PROCEDURE_SCHEM V?,PROCEDURE_NAME V,NUM_INPUT_PARAMS I?,NUM_OUTPUT_PARAMS I?,"
             "NUM_RESULT_SETS I?,REMARKS V?,PROCEDURE_TYPE S?"},
        {12, "PROCEDURE_CAT V?,PROCEDURE_SCHEM V?,PROCEDURE_NAME V,COLUMN_NAME V,COLUMN_TYPE S,DATA_TYPE S,TYPE_NAME V,"
             "COLUMN_SIZE I?,BUFFER_LENGTH I?,DECIMAL_DIGITS S?,NUM_PREC_RADIX S?,NULLABLE S,REMARKS V?,COLUMN_DEF V?,"
             "SQL_DATA_TYPE S,SQL_DATETIME_SUB S?,CHAR_OCTET_LENGTH I?,ORDINAL_POSITION I,IS_NULLABLE V?"},
        {13, "TYPE_NAME V,DATA_TYPE S,COLUMN_SIZE I?,LITERAL_PREFIX V?,LITERAL_SUFFIX V?,CREATE_PARAMS V?,NULLABLE S,"
             "CASE_SENSITIVE S,SEARCHABLE S,UNSIGNED_ATTRIBUTE S?,FIXED_PREC_SCALE S,AUTO_UNIQUE_VALUE S?,"
             "LOCAL_TYPE_NAME V?,MINIMUM_SCALE S?,MAXIMUM_SCALE S?,SQL_DATA_TYPE S,SQL_DATETIME_SUB S?,"
             "NUM_PREC_RADIX I?,INTERVAL_PRECISION S?"},
    };
    // Text columns come in a narrow and a wide form. The expected text is the same for both,
    // because only the type behind the letters V and C changes.
    for (const bool wide : {false, true})
    {
        for (const auto& c : cases)
        {
            DSI::DSIOutputMetadataColumns columns;
            // The last argument chooses between narrow and wide text; the flags before it ask for
            // ODBC 3 names without OLE DB.
            DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
                *statement, static_cast<DSI::DSIMetadataTableID>(c.table), false, true, columns, wide);
            const std::string expected = c.columns;
            // No column name contains a comma, so the commas plus one give the number of columns:
            // table 8 has five commas and six columns.
            const auto odbcColumns = static_cast<std::size_t>(std::count(expected.begin(), expected.end(), ',') + 1);
            std::string described;
            // Stopping at the expected number leaves out columns such as USER_DATA_TYPE, which
            // comes nineteenth in table 5 after eighteen from ODBC. The check against the size
            // keeps a list that is too short from being read past its end; it then fails as a
            // shorter text.
            for (std::size_t i = 0; i < columns.size() && i < odbcColumns; ++i)
            {
                const std::int16_t type = columns[i]->GetTypeMetadata()->GetConciseType();
                // The text types depend on the pass, so a narrow column in a wide list, or the
                // reverse, becomes "other" and fails. So does any type outside the four letters.
                const char* letter = type == SQL_SMALLINT                           ? "S"
                                     : type == SQL_INTEGER                          ? "I"
                                     : type == (wide ? SQL_WVARCHAR : SQL_VARCHAR) ? "V"
                                     : type == (wide ? SQL_WCHAR : SQL_CHAR)       ? "C"
                                                                                    : "other";
                // Only SQL_NULLABLE adds the question mark. A column whose nullability is unknown
                // would look the same as one that is never NULL.
                described += (i == 0 ? "" : ",") + columns[i]->GetName().GetAsUTF8() + " " + letter +
                             (columns[i]->GetNullable() == SQL_NULLABLE ? "?" : "");
            }
            EXPECT_EQ(described, expected) << c.table << (wide ? " wide" : " narrow");
        }
    }
}

TEST_F(OutputColumnFactoryTest, WhereValuesComeFrom)
{
    // Without OLE DB the list of catalogs has the five columns of a table list, but only the
    // catalog name is taken from the source. The other four are always NULL.
    const auto catalogs = List(1, false, true);
    // The size has to be right before the loop below reads the entries up to index 4.
    ASSERT_EQ(catalogs.size(), 5u);
    EXPECT_EQ(catalogs[0]->GetDerivedColumnId(), DSI::DSI_SOURCE_COLUMN);
    for (std::size_t i = 1; i < 5; ++i)
    {
        EXPECT_EQ(catalogs[i]->GetDerivedColumnId(), DSI::DSI_NULL_DERIVED_COLUMN) << i;
    }
    // The OLE DB list has only columns that the source itself supplies, so none is filled with
    // NULL.
    for (const auto& column : List(1, true, true))
    {
        EXPECT_EQ(column->GetDerivedColumnId(), DSI::DSI_SOURCE_COLUMN);
    }
    // One tag can have a different name in each table: the same tag is TABLE_PROPID in table 0 and
    // COLUMN_PROPID in table 6. Column leaves the OLE DB flag off, and these names are still
    // given.
    EXPECT_EQ(Column(DSI::DSI_PROPID_COLUMN_TAG, 0)->GetName().GetAsUTF8(), "TABLE_PROPID");
    EXPECT_EQ(Column(DSI::DSI_PROPID_COLUMN_TAG, 6)->GetName().GetAsUTF8(), "COLUMN_PROPID");
    EXPECT_EQ(Column(DSI::DSI_TABLE_GUID_COLUMN_TAG, 13)->GetName().GetAsUTF8(), "TABLE_GUID");
}

TEST_F(OutputColumnFactoryTest, RefusesTableIdsOutsideTheCatalogue)
{
    // 18 is the first number after the last table, and the other two lie below and far above the
    // range.
    for (std::int32_t table : {18, -1, 1000})
    {
        // Declared outside the lambda, so it can still be looked at after the error.
        DSI::DSIOutputMetadataColumns columns;
        EXPECT_EQ(ThrownError([&] {
                      DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
                          *statement, static_cast<DSI::DSIMetadataTableID>(table), false, true, columns);
                  }),
                  "InvalidMetadataTableID:" + std::to_string(table));
        // The id is refused before any column is added, so a caller that catches the error does
        // not keep half a list.
        EXPECT_TRUE(columns.empty());
    }
}
