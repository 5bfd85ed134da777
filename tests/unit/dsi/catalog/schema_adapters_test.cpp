// The OLE DB schema adapters over a catalog result with rows in memory: which tables and client
// kinds get one, the retyped columns, the converted values, and the type-information adapter's
// best matches and restrictions.
#include "../ThrownError.h"
#include "CatalogTestSupport.h"
#include "MemoryMetadata.h"
#include "dsi/catalog/DSIOutputMetadataColumnFactory.h"
#include "dsi/catalog/FilteredMetadataResult.h"
#include "dsi/catalog/oledb/CreateSchemaResultAdapter.h"
#include "support/OdbcTypes.h"

#include <gtest/gtest.h>

using namespace Orvane;
using OrvaneTest::ColumnNames;
using OrvaneTest::MemoryRow;
using OrvaneTest::Rows;
using OrvaneTest::ThrownError;
using Support::orvane_wstring;
using Support::Variant;

namespace
{
// Wraps catalog results over in-memory rows in the OLE DB schema adapters and compares what comes
// out as text. Catalog builds the plain result, Adapted hands it to CreateSchemaResultAdapter, and
// Columns reads it to the end and keeps the chosen cells, so that most checks come down to one
// string. ForeignKey and TypeRow supply the longer rows, and a tag that a row leaves out has no
// value set. Column numbers count from 0. Since Columns uses up the cursor, a test that reads the
// same result again has to rewind it with SetCursorType first.
class SchemaAdaptersTest : public OrvaneTest::CatalogTest
{
protected:
    // A catalog result in the OLE DB column list of the table, over the rows.
    std::unique_ptr<DSI::IResult> Catalog(DSI::DSIMetadataTableID table, std::vector<MemoryRow> rows)
    {
        DSI::DSIOutputMetadataColumns columns;
        DSI::DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(*statement, table, true, true, columns);
        DSI::DSIMetadataFilters filters;
        // The rows are moved into the source, and the source into the result, so the caller keeps
        // nothing alive but the returned pointer.
        return std::make_unique<DSI::FilteredMetadataResult>(
            std::make_unique<OrvaneTest::MemoryMetadataSource>(DSI::DSIMetadataRestrictions{}, std::move(rows)), columns,
            filters, nullptr, true);
    }
    // Without restrictions the adapter gets an empty list; the type-information tests pass a type
    // code and a best-match flag by position.
    std::unique_ptr<DSI::IResult> Adapted(DSI::DSIMetadataTableID table, std::vector<MemoryRow> rows,
                                          const std::vector<Variant>& restrictions = {})
    {
        return DSI::CreateSchemaResultAdapter(DSI::kOleDbClientKind, table, restrictions, Catalog(table, std::move(rows)));
    }
    // The values of some columns of every row, "a|b;c|d;".
    static std::string Columns(DSI::IResult& result, std::initializer_list<std::size_t> columns)
    {
        std::string text;
        for (const std::string& row : Rows(result))
        {
            std::vector<std::string> cells;
            // Splits one row at its bars. For "ab|c" the first pass finds the bar at 2 and takes
            // two characters, the second starts at 3, finds no bar and takes the rest. A row
            // without a bar gives a single cell. A value that itself held a bar would shift the
            // cells after it, so the test rows avoid it.
            for (std::size_t start = 0;;)
            {
                const std::size_t bar = row.find('|', start);
                cells.push_back(row.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
                if (bar == std::string::npos)
                {
                    break;
                }
                start = bar + 1;
            }
            std::string picked;
            for (std::size_t column : columns)
            {
                // The cells come in the order asked for, not in column order. A column number past
                // the row makes at() throw, which fails the test instead of reading beyond the
                // cells.
                picked += (picked.empty() ? "" : "|") + cells.at(column);
            }
            text += picked + ";";
        }
        return text;
    }
};

// The key sequence and the two rules vary because the adapter converts them; the rules go in as
// the ODBC numbers and are expected back as text.
MemoryRow ForeignKey(std::int16_t keySeq, std::int16_t updateRule, std::int16_t deleteRule)
{
    return {{DSI::DSI_PKTABLE_NAME_COLUMN_TAG, u"P"},
            {DSI::DSI_PKCOLUMN_NAME_COLUMN_TAG, u"ID"},
            {DSI::DSI_FKTABLE_NAME_COLUMN_TAG, u"F"},
            {DSI::DSI_FKCOLUMN_NAME_COLUMN_TAG, u"PID"},
            {DSI::DSI_KEY_SEQ_COLUMN_TAG, keySeq},
            {DSI::DSI_UPDATE_RULE_COLUMN_TAG, updateRule},
            {DSI::DSI_DELETE_RULE_COLUMN_TAG, deleteRule}};
}

// An isUnsigned left at its default is a NULL attribute. Each row claims a best match of 1 and an
// auto-unique value of 2, values that the adapter is expected to replace, so a 0 in those columns
// shows that the source value was not simply copied.
MemoryRow TypeRow(const std::u16string& name, std::int16_t type, OrvaneTest::MemoryValue isUnsigned = {},
                  std::int16_t nullable = SQL_NULLABLE, std::int16_t searchable = SQL_SEARCHABLE)
{
    return {{DSI::DSI_TYPE_NAME_COLUMN_TAG, name},          {DSI::DSI_DATA_TYPE_COLUMN_TAG, type},
            {DSI::DSI_NULLABLE_COLUMN_TAG, nullable},       {DSI::DSI_CASE_SENSITIVE_COLUMN_TAG, std::int16_t{1}},
            {DSI::DSI_SEARCHABLE_COLUMN_TAG, searchable},   {DSI::DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG, isUnsigned},
            {DSI::DSI_FIXED_PREC_SCALE_COLUMN_TAG, std::int16_t{0}}, {DSI::DSI_AUTO_UNIQUE_VALUE_COLUMN_TAG, std::int16_t{2}},
            {DSI::DSI_BEST_MATCH_COLUMN_TAG, std::uint8_t{1}}};
}
} // namespace

TEST_F(SchemaAdaptersTest, OnlyOleDbClientsAndTheirTablesGetAnAdapter)
{
    // Walks the table identifiers 0 to 17 by number, so that a table which gains or loses its
    // adapter fails here with its number in the message.
    for (std::int32_t table = 0; table <= 17; ++table)
    {
        const auto id = static_cast<DSI::DSIMetadataTableID>(table);
        auto plain = Catalog(id, {});
        // The address is taken before the move, as plain is empty afterwards. Getting the same
        // address back proves that another client kind receives its own result unwrapped.
        DSI::IResult* raw = plain.get();
        EXPECT_EQ(DSI::CreateSchemaResultAdapter(0, id, {}, std::move(plain)).get(), raw) << table;
        // The first result has been given away, so the OLE DB call needs a fresh one.
        auto wrapped = Catalog(id, {});
        raw = wrapped.get();
        // The tables expected to be wrapped; for the rest the factory must return the result it
        // was given.
        const bool adapted = table == 4 || table == 5 || table == 6 || table == 7 || table == 8 || table == 11 ||
                             table == 12 || table == 13;
        auto result = DSI::CreateSchemaResultAdapter(DSI::kOleDbClientKind, id, {}, std::move(wrapped));
        EXPECT_EQ(result.get() != raw, adapted) << table;
        // An adapter may rename or retype columns but must keep their number, because consumers
        // address them by position.
        EXPECT_EQ(result->GetSelectColumns()->GetColumnCount(), Catalog(id, {})->GetSelectColumns()->GetColumnCount())
            << table;
    }
}

TEST_F(SchemaAdaptersTest, ForeignKeyRulesAsTextAndTheOrdinalWidened)
{
    // Over the three rows the rules map 0 to CASCADE, 2 to SET NULL, 3 to NO ACTION and 4 to SET
    // DEFAULT. The 1 of the first row and the unknown -1 of the last have no text and become NULL,
    // which is why the rule column has to be nullable.
    auto result = Adapted(DSI::DSI_FOREIGN_KEYS_METADATA, {ForeignKey(1, 1, 4), ForeignKey(2, 0, 3), ForeignKey(3, 2, -1)});
    DSI::IColumns& columns = *result->GetSelectColumns();
    EXPECT_EQ(columns.GetColumnCount(), 18);
    EXPECT_EQ(columns.GetColumn(12)->GetName().GetAsUTF8(), "ORDINAL");
    EXPECT_EQ(columns.GetColumn(12)->GetTypeMetadata()->GetConciseType(), SQL_INTEGER);
    EXPECT_EQ(columns.GetColumn(13)->GetName().GetAsUTF8(), "UPDATE_RULE");
    EXPECT_EQ(columns.GetColumn(13)->GetTypeMetadata()->GetConciseType(), SQL_WVARCHAR);
    EXPECT_EQ(columns.GetColumn(13)->GetNullable(), SQL_NULLABLE);
    EXPECT_EQ(columns.GetColumn(9)->GetName().GetAsUTF8(), "FK_COLUMN_NAME"); // passed through
    EXPECT_EQ(Columns(*result, {12, 13, 14}), "1|NULL|SET DEFAULT;2|CASCADE|NO ACTION;3|SET NULL|NULL;");

    // A rule read in pieces.
    result->SetCursorType(0);
    auto rules = Adapted(DSI::DSI_FOREIGN_KEYS_METADATA, {ForeignKey(1, 0, 0)});
    ASSERT_TRUE(rules->Move(DSI::kMoveNext, 0));
    auto text = Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(
        rules->GetSelectColumns()->GetColumn(13)->GetTypeMetadata());
    // Offsets and sizes count bytes of UTF-16, not characters. The first 6 bytes of CASCADE are
    // "CAS", and true says that more follows. Reading from byte 6 with -1, meaning no limit, gives
    // the remaining 8 bytes, "CADE", and false.
    EXPECT_TRUE(rules->RetrieveData(13, *text, 0, 6));
    EXPECT_EQ(text->GetLength(), 6);
    EXPECT_FALSE(rules->RetrieveData(13, *text, 6, -1));
    EXPECT_EQ(orvane_wstring(text->GetBuffer(), text->GetLength(), Support::kEncUtf16Le).GetAsUTF8(), "CADE");

    // The primary-key sequence is a 16-bit value in the source and must come out as SQL_INTEGER
    // with its value kept.
    auto keys = Adapted(DSI::DSI_PRIMARY_KEYS_METADATA, {{{DSI::DSI_KEY_SEQ_COLUMN_TAG, std::int16_t{7}}}});
    EXPECT_EQ(keys->GetSelectColumns()->GetColumn(6)->GetTypeMetadata()->GetConciseType(), SQL_INTEGER);
    EXPECT_EQ(Columns(*keys, {6}), "7;");
}

TEST_F(SchemaAdaptersTest, GrantableAndNullableFlags)
{
    // The text is compared exactly: "YES" gives 1, while "yes" and "NO" give 0. A NULL stays NULL
    // rather than turning into 0, so the consumer can tell unknown from refused.
    auto privileges = Adapted(DSI::DSI_TABLE_PRIVILEGES_METADATA,
                              {{{DSI::DSI_IS_GRANTABLE_COLUMN_TAG, u"YES"}},
                               {{DSI::DSI_IS_GRANTABLE_COLUMN_TAG, u"yes"}},
                               {{DSI::DSI_IS_GRANTABLE_COLUMN_TAG, u"NO"}},
                               {{DSI::DSI_IS_GRANTABLE_COLUMN_TAG, {}}}});
    EXPECT_EQ(privileges->GetSelectColumns()->GetColumn(6)->GetTypeMetadata()->GetConciseType(), SQL_BIT);
    EXPECT_EQ(Columns(*privileges, {6}), "1;0;0;NULL;");
    auto columnPrivileges = Adapted(DSI::DSI_COLUMN_PRIVILEGES_METADATA, {{{DSI::DSI_IS_GRANTABLE_COLUMN_TAG, u"YES"}}});
    EXPECT_EQ(Columns(*columnPrivileges, {9}), "1;");

    // The procedure-column flag is a bit column: its bit counts, not a text.
    auto procedureColumns = Adapted(DSI::DSI_PROCEDURE_COLUMNS_METADATA,
                                    {{{DSI::DSI_IS_NULLABLE_FLAG_COLUMN_TAG, std::uint8_t{1}}},
                                     {{DSI::DSI_IS_NULLABLE_FLAG_COLUMN_TAG, std::uint8_t{0}}}});
    EXPECT_EQ(Columns(*procedureColumns, {8}), "1;0;");
    // Here the source flag is text, unlike the procedure-column flag above, yet both end as the
    // same 1 and 0.
    auto columns = Adapted(DSI::DSI_COLUMNS_METADATA, {{{DSI::DSI_IS_NULLABLE_COLUMN_TAG, u"YES"}},
                                                       {{DSI::DSI_IS_NULLABLE_COLUMN_TAG, u"NO"}}});
    EXPECT_EQ(Columns(*columns, {10}), "1;0;");
}

TEST_F(SchemaAdaptersTest, OleDbTypeCodesAndProcedureTypes)
{
    // The type code depends on the ODBC type and the unsigned attribute together, so a row needs
    // no more than these two.
    const auto column = [](std::int16_t type, OrvaneTest::MemoryValue isUnsigned) {
        return MemoryRow{{DSI::DSI_DATA_TYPE_COLUMN_TAG, type}, {DSI::DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG, isUnsigned}};
    };
    // A tinyint gives 16 when signed and 17 when unsigned, and an unsigned integer gives 19. The
    // type 200 is not known to the mapping and gives 0 instead of an error.
    auto columns = Adapted(DSI::DSI_COLUMNS_METADATA,
                           {column(SQL_VARCHAR, {}), column(SQL_TINYINT, std::int16_t{0}), column(SQL_TINYINT, std::int16_t{1}),
                            column(200, {}), column(SQL_INTEGER, std::int16_t{1}), column(SQL_TYPE_TIMESTAMP, {})});
    EXPECT_EQ(Columns(*columns, {11}), "129;16;17;0;19;135;");
    auto procedureColumns = Adapted(DSI::DSI_PROCEDURE_COLUMNS_METADATA, {column(SQL_WVARCHAR, {})});
    EXPECT_EQ(Columns(*procedureColumns, {9}), "130;");

    // Needing the type code needs the unsigned attribute it reads.
    auto needs = Adapted(DSI::DSI_COLUMNS_METADATA, {});
    needs->SetColumnNeeded(11, true);
    EXPECT_TRUE(needs->IsColumnNeeded(28));
    // Dropping the need for the type code must not drop column 28 with it, so the two calls are
    // not symmetric.
    needs->SetColumnNeeded(11, false);
    EXPECT_TRUE(needs->IsColumnNeeded(28));

    // The codes come out one higher than in ODBC: SQL_PT_UNKNOWN is 0 and becomes 1,
    // SQL_PT_FUNCTION is 2 and becomes 3.
    auto procedures = Adapted(DSI::DSI_PROCEDURES_METADATA,
                              {{{DSI::DSI_PROCEDURE_TYPE_COLUMN_TAG, std::int16_t{SQL_PT_FUNCTION}}},
                               {{DSI::DSI_PROCEDURE_TYPE_COLUMN_TAG, std::int16_t{SQL_PT_UNKNOWN}}}});
    EXPECT_EQ(Columns(*procedures, {3}), "3;1;");
    // The first 34 characters are the two names of 17 and 16 characters and the comma between
    // them.
    EXPECT_EQ(ColumnNames(*procedures->GetSelectColumns()).substr(0, 34), "PROCEDURE_CATALOG,PROCEDURE_SCHEMA");

    // BulkFetch needs some binding to be called at all; one without columns will do, since the
    // call is expected to throw.
    struct NoColumns : DSI::IBulkFetchColumns
    {
        std::uint16_t GetBoundColumnCount() const override { return 0; }
        std::uint16_t GetColumnNumber(std::uint16_t) const override { return 0; }
        void Convert(std::uint16_t, const Support::SqlToCBulkSource&) override {}
    } none;
    // The whole error text has to match, including the number at its end.
    EXPECT_EQ(ThrownError([&] { procedures->BulkFetch(1, none); }),
              "InvalidOperation:FuncNotSupported,dsi/catalog/oledb/SchemaResultAdapter,205");
    EXPECT_FALSE(procedures->CanBulkFetch({0}));
}

TEST_F(SchemaAdaptersTest, OneBestMatchPerTypeCode)
{
    // Picks the type name, the type code and the best-match flag. The rows are taken by value, so
    // one list can serve several calls.
    const auto bestMatches = [&](std::vector<MemoryRow> rows, const std::vector<Variant>& restrictions = {}) {
        auto result = Adapted(DSI::DSI_TYPE_INFO_METADATA, std::move(rows), restrictions);
        return Columns(*result, {0, 1, 19});
    };
    // Three types share the code 129, and VARCHAR wins the match wherever it stands in the source.
    // In the next check it comes last and is still moved to the front of its group, while the
    // losers keep their source order.
    EXPECT_EQ(bestMatches({TypeRow(u"VARCHAR", SQL_VARCHAR), TypeRow(u"CHAR", SQL_CHAR),
                           TypeRow(u"LONGVARCHAR", SQL_LONGVARCHAR)}),
              "VARCHAR|129|1;CHAR|129|0;LONGVARCHAR|129|0;");
    EXPECT_EQ(bestMatches({TypeRow(u"LONGVARCHAR", SQL_LONGVARCHAR), TypeRow(u"CHAR", SQL_CHAR),
                           TypeRow(u"VARCHAR", SQL_VARCHAR)}),
              "VARCHAR|129|1;LONGVARCHAR|129|0;CHAR|129|0;");
    // With equal ODBC types the earlier row wins, so INT is marked and INT4 is not.
    EXPECT_EQ(bestMatches({TypeRow(u"INT", SQL_INTEGER), TypeRow(u"INT4", SQL_INTEGER)}), "INT|3|1;INT4|3|0;");
    // An interval shares the code 3 with the integers but is no best match for it, even when it is
    // the sole row.
    EXPECT_EQ(bestMatches({TypeRow(u"INTERVAL YEAR", SQL_INTERVAL_YEAR)}), "INTERVAL YEAR|3|0;");
    // Sorted by type code: 3 before 129.
    EXPECT_EQ(bestMatches({TypeRow(u"CHAR", SQL_CHAR), TypeRow(u"INT", SQL_INTEGER)}), "INT|3|1;CHAR|129|1;");

    const std::vector<MemoryRow> wide = {TypeRow(u"WLONG", SQL_WLONGVARCHAR), TypeRow(u"WCHAR", SQL_WCHAR),
                                         TypeRow(u"WVARCHAR", SQL_WVARCHAR), TypeRow(u"CHAR", SQL_CHAR)};
    // The first restriction is the type code, passed as text; 130 drops the CHAR row with its 129.
    EXPECT_EQ(bestMatches(wide, {Variant(orvane_wstring(u"130"))}), "WVARCHAR|130|1;WLONG|130|0;WCHAR|130|0;");
    EXPECT_EQ(bestMatches(wide, {Variant(orvane_wstring(u"130")), Variant(orvane_wstring(u"true"))}),
              "WVARCHAR|130|1;");
    // The flag is settled over the whole group before the restriction applies. With WVARCHAR
    // filtered out, the other two stay at 0 and neither moves up to best match.
    EXPECT_EQ(bestMatches(wide, {Variant(orvane_wstring(u"130")), Variant(orvane_wstring(u"false"))}),
              "WLONG|130|0;WCHAR|130|0;");
    // An empty first restriction does not filter by type. The flag may be written as 0 and 1 as
    // well as false and true.
    EXPECT_EQ(bestMatches(wide, {Variant(), Variant(orvane_wstring(u"0"))}), "WLONG|130|0;WCHAR|130|0;");
    EXPECT_EQ(bestMatches(wide, {Variant(), Variant(orvane_wstring(u"1"))}), "CHAR|129|1;WVARCHAR|130|1;");
    // A type code that is not a number must raise an error rather than match nothing.
    EXPECT_FALSE(ThrownError([&] { bestMatches(wide, {Variant(orvane_wstring(u"x"))}); }).empty());
}

TEST_F(SchemaAdaptersTest, TypeInformationValuesAndCursor)
{
    // The rows are sorted by code as numbers, 2 before 19, though as text "19" would come first.
    // SQL_NULLABLE_UNKNOWN becomes NULL and SQL_NO_NULLS 0. SQL_SEARCHABLE, 3 in ODBC, becomes 4,
    // and the unknown 7 becomes NULL.
    auto result = Adapted(DSI::DSI_TYPE_INFO_METADATA,
                          {TypeRow(u"TYPENAME12", SQL_INTEGER, std::int16_t{1}, SQL_NULLABLE_UNKNOWN, SQL_SEARCHABLE),
                           TypeRow(u"SMALL", SQL_SMALLINT, {}, SQL_NO_NULLS, 7)});
    DSI::IColumns& columns = *result->GetSelectColumns();
    EXPECT_EQ(columns.GetColumn(6)->GetName().GetAsUTF8(), "IS_NULLABLE");
    EXPECT_EQ(columns.GetColumn(8)->GetTypeMetadata()->GetConciseType(), SQL_INTEGER);
    // The count is known before the first Move.
    EXPECT_EQ(result->GetRowCount(), 2);
    EXPECT_TRUE(result->HasRowCount());
    // name|type|nullable|case|searchable|unsigned|fixed|auto
    EXPECT_EQ(Columns(*result, {0, 1, 6, 7, 8, 9, 10, 11}), "SMALL|2|0|1|NULL|NULL|0|0;TYPENAME12|19|NULL|1|4|1|0|0;");
    EXPECT_FALSE(result->Move(DSI::kMoveNext, 0));
    result->SetCursorType(1); // any type rewinds
    ASSERT_TRUE(result->Move(DSI::kMoveNext, 0));
    // The second move reaches TYPENAME12, whose name the pieces below are cut from.
    ASSERT_TRUE(result->Move(DSI::kMoveNext, 0));
    auto name = Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(columns.GetColumn(0)->GetTypeMetadata());
    // A plus sign after the text marks that RetrieveData reported more to come.
    const auto piece = [&](std::int64_t offset, std::int64_t maxSize) {
        const bool more = result->RetrieveData(0, *name, offset, maxSize);
        return orvane_wstring(name->GetBuffer(), name->GetLength(), Support::kEncUtf16Le).GetAsUTF8() +
               (more ? "+" : "");
    };
    // TYPENAME12 takes 20 bytes in UTF-16. Four bytes from 0 are "TY" with more left; from byte 16
    // just 4 bytes remain, so a limit of 8 gives "12" and no plus sign.
    EXPECT_EQ(piece(0, 4), "TY+");
    EXPECT_EQ(piece(16, 8), "12");
    // The rest from an offset is the rest, not the whole value again.
    EXPECT_EQ(piece(16, -1), "12");
    // An offset beyond the 20 bytes gives an empty piece and no error.
    EXPECT_EQ(piece(40, -1), "");
    result->CloseCursor();
    // A closed cursor reports the end of the rows instead of throwing.
    EXPECT_FALSE(result->Move(DSI::kMoveNext, 0));
    EXPECT_EQ(ThrownError([&] { result->SetColumnNeeded(21, true); }), "InvalidColumnNum:21");
    result->SetColumnNeeded(3, true);
    EXPECT_TRUE(result->IsColumnNeeded(3));
}
