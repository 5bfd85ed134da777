// Column descriptions and the ordinary column list: defaults, lookups by number and name, the
// shared default collation, ownership and the column limit.
#include "../../common/CapturingLogger.h"
#include "../../support/typed_data/TypedDataTestSupport.h"
#include "../ThrownError.h"
#include "dsi/collation/DSIBinaryCollation.h"
#include "dsi/results/DSIColumn.h"
#include "dsi/results/DSIResultSetColumns.h"
#include "support/OdbcTypes.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

using namespace Orvane;
using OrvaneTest::ThrownError;

namespace
{
// Builds columns from metadata and checks what DSIColumn and DSIResultSetColumns answer about
// them. A column takes over its metadata, so a test changes it afterwards through
// GetColumnMetadata. The column list works in two modes: by default it owns its columns and takes
// them as unique pointers, while a list constructed with false borrows them by reference, and each
// mode refuses the other's way of adding. Refusals are checked through ThrownError, which gives
// the error as its key, a colon and its parameters.
std::unique_ptr<DSI::DSIColumn> NamedColumn(const Support::orvane_wstring& name, std::int16_t type = SQL_WVARCHAR,
                                            std::int32_t length = 0)
{
    auto metadata = std::make_unique<DSI::DSIColumnMetadata>();
    metadata->name = name;
    metadata->columnLength = length;
    return std::make_unique<DSI::DSIColumn>(Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(type),
                                            std::move(metadata));
}

using DSIColumnsTest = TypedDataTest;
} // namespace

TEST_F(DSIColumnsTest, FreshMetadataAndColumnAnswers)
{
    DSI::DSIColumnMetadata metadata;
    EXPECT_EQ(metadata.nullable, SQL_NULLABLE_UNKNOWN);
    EXPECT_EQ(metadata.searchable, SQL_PRED_SEARCHABLE);
    EXPECT_EQ(metadata.updatable, SQL_ATTR_READONLY);
    EXPECT_TRUE(metadata.unnamed);
    EXPECT_TRUE(metadata.reservedFlag);
    EXPECT_EQ(metadata.reservedValue, 2);
    // The label starts out null while the four names below start empty but not null, so a caller
    // can tell a label that was never set from an empty one.
    EXPECT_TRUE(metadata.label.IsNull());
    for (const Support::orvane_wstring* text :
         {&metadata.name, &metadata.tableName, &metadata.schemaName, &metadata.catalogName})
    {
        EXPECT_FALSE(text->IsNull());
        EXPECT_TRUE(text->IsEmpty());
    }

    // Character columns report their length; other types their own size.
    EXPECT_EQ(NamedColumn(u"C", SQL_WVARCHAR, 40)->GetColumnSize(), 40u);
    // The length of 40 is ignored for an integer, whose size is its 10 decimal digits.
    EXPECT_EQ(NamedColumn(u"I", SQL_INTEGER, 40)->GetColumnSize(), 10u);
    auto column = NamedColumn(u"NAME");
    EXPECT_EQ(column->GetName().GetAsUTF8(), "NAME");
    // Setting a name does not touch the flag: the column answers "NAME" and still counts as
    // unnamed until the flag itself is cleared.
    EXPECT_TRUE(column->IsUnnamed()); // the driver clears it when it names a column
    column->GetColumnMetadata()->unnamed = false;
    EXPECT_FALSE(column->IsUnnamed());
}

TEST_F(DSIColumnsTest, ColumnsWithoutACollationShareTheBinaryOne)
{
    std::shared_ptr<DSI::ICollation> binary = DSI::DSIBinaryCollation::GetInstance();
    // Taken after the local pointer exists, so the count already includes it. Two columns must
    // then add exactly two references and give both back at the end of the block; a higher count
    // afterwards would mean a leaked collation.
    const long before = binary.use_count();
    {
        auto first = NamedColumn(u"A");
        auto second = NamedColumn(u"B");
        EXPECT_EQ(first->GetCollation(), binary);
        EXPECT_EQ(second->GetCollation(), binary);
        EXPECT_EQ(binary.use_count(), before + 2);
    }
    EXPECT_EQ(binary.use_count(), before);
    EXPECT_TRUE(binary->IsSameCollation(*binary));

    auto noCollation = std::make_unique<DSI::DSIColumnMetadata>();
    // Metadata comes with a collation of its own, so it has to be removed to reach the refusal.
    // The null type metadata is not what is refused, since other tests here build columns with it.
    noCollation->collation.reset();
    // Only the first 16 characters are compared, which is the length of "InvalidArgument:"; the
    // wording after the colon is left open.
    EXPECT_EQ(ThrownError([&] { DSI::DSIColumn(nullptr, std::move(noCollation)); }).substr(0, 16),
              "InvalidArgument:");
    EXPECT_EQ(ThrownError([&] { DSI::DSIColumn(nullptr, nullptr); }).substr(0, 16), "InvalidArgument:");
}

TEST_F(DSIColumnsTest, LookupsByNumberAndName)
{
    DSI::DSIResultSetColumns columns;
    columns.AddColumn(NamedColumn(u"A"));
    columns.AddColumn(NamedColumn(u"B"));
    // A second "A" is allowed. A lookup by name gives the first one, index 0, so this column is
    // reached only by its number, 2.
    columns.AddColumn(NamedColumn(u"A"));
    EXPECT_EQ(columns.GetColumnCount(), 3);
    EXPECT_EQ(columns.GetColumnIndex(Support::orvane_wstring(u"A")), 0);
    EXPECT_EQ(columns.GetColumnIndex(std::string("B")), 1);
    EXPECT_EQ(columns.GetColumn(std::string("B")), columns.GetColumn(std::uint16_t{1}));
    // Names are matched with case, so "a" does not find "A".
    EXPECT_EQ(ThrownError([&] { columns.GetColumnIndex(Support::orvane_wstring(u"a")); }), "InvalidColumnName:a");
    // Numbers start at 0, which makes 3 the first one past a list of three.
    EXPECT_EQ(ThrownError([&] { columns.GetColumn(std::uint16_t{3}); }), "InvalidColumnNum:3");

    // A column never named has the empty name, which only the empty text finds.
    DSI::DSIResultSetColumns unnamed;
    unnamed.AddColumn(std::make_unique<DSI::DSIColumn>(nullptr, std::make_unique<DSI::DSIColumnMetadata>()));
    EXPECT_EQ(unnamed.GetColumnIndex(Support::orvane_wstring(u"")), 0);
    // A default-constructed text is not the same as an empty one: it finds nothing, although it
    // leaves the error's parameter blank.
    EXPECT_EQ(ThrownError([&] { unnamed.GetColumnIndex(Support::orvane_wstring()); }), "InvalidColumnName:");
}

TEST_F(DSIColumnsTest, BorrowingListLeavesItsColumnsAlive)
{
    auto column = NamedColumn(u"KEPT");
    {
        DSI::DSIResultSetColumns borrowed(false);
        borrowed.AddColumn(*column);
        EXPECT_EQ(borrowed.GetColumn(std::uint16_t{0}), column.get());
        // A borrowing list would never delete a column handed over to it, so it has to refuse
        // ownership.
        EXPECT_FALSE(ThrownError([&] { borrowed.AddColumn(NamedColumn(u"X")); }).empty());
    }
    // Read after the list is gone, so it would touch freed memory if the list had deleted the
    // column.
    EXPECT_EQ(column->GetName().GetAsUTF8(), "KEPT");
    // The reverse case: an owning list would delete a column that its caller still holds, so it
    // refuses a reference.
    DSI::DSIResultSetColumns owning;
    EXPECT_FALSE(ThrownError([&] { owning.AddColumn(*column); }).empty());
}

TEST_F(DSIColumnsTest, RefusesMoreColumnsThanOdbcCanCount)
{
    DSI::DSIColumn column(nullptr, std::make_unique<DSI::DSIColumnMetadata>());
    // Borrowing lets one column be added over and over, which reaches the limit without creating
    // 32767 objects.
    DSI::DSIResultSetColumns columns(false);
    for (std::uint32_t i = 0; i < DSI::kMaxResultColumns; ++i)
    {
        columns.AddColumn(column);
    }
    EXPECT_EQ(columns.GetColumnCount(), 32767);
    EXPECT_EQ(ThrownError([&] { columns.AddColumn(column); }), "TooManyColumns:32767");
    // The refused column must not have been counted or stored. 32767 is also the largest value a
    // signed 16-bit count can hold.
    EXPECT_EQ(columns.GetColumnCount(), 32767);
    DSI::DSIResultSetColumns owning;
    for (int i = 0; i < 3; ++i)
    {
        owning.AddColumn(std::make_unique<DSI::DSIColumn>(nullptr, std::make_unique<DSI::DSIColumnMetadata>()));
    }
    EXPECT_EQ(owning.GetColumnCount(), 3);
}

TEST_F(DSIColumnsTest, LogsEveryColumnsNameAndType)
{
    DSI::DSIResultSetColumns columns;
    columns.AddColumn(NamedColumn(u"ID", SQL_INTEGER));
    columns.AddColumn(NamedColumn(u"LABEL"));
    OrvaneTest::CapturingLogger logger;
    columns.LogColumns(logger);
    // Each column gives a name line and a type line, both starting with a tab, in the order the
    // columns were added.
    EXPECT_EQ(logger.AllText(), "\tName: ID\n\tType: SQL_INTEGER\n\tName: LABEL\n\tType: SQL_WVARCHAR\n");
}
