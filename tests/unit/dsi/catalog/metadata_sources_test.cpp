// The metadata sources the DSI layer supplies: the empty one, the three table types, and the base
// of type-information sources with its per-type defaults and the driver's adjustments.
#include "../ThrownError.h"
#include "CatalogTestSupport.h"
#include "dsi/catalog/DSIExtTypeInfoMetadataSource.h"
#include "dsi/results/IResult.h"
#include "support/OdbcTypes.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Orvane;
using OrvaneTest::ThrownError;
using SQLEngine::DSIExtTypeInfoMetadataSource;
using SQLEngine::TypeInfoRow;

namespace
{
// A value holder of an SQL type, as a filtered result makes one from a column.
struct Holder
{
    // The data is created from the metadata, so the metadata has to exist first. Members are
    // initialised in the order of their declaration, not of this list.
    explicit Holder(std::int16_t type)
        : metadata(Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(type)),
          data(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(metadata.get()))
    {
    }
    // Decodes the buffer with the encoding of the holder's own type. A text value that reads NULL
    // could not be told from a missing one.
    std::string Text() const
    {
        return data->IsNull() ? "NULL"
                              : Support::orvane_wstring(data->GetBuffer(), data->GetLength(), metadata->GetEncoding())
                                    .GetAsUTF8();
    }
    // Reads the buffer as 16 bits, so the holder must have been made for a type such as
    // SQL_SMALLINT. Integer needs a 32-bit type in the same way.
    std::string Small() const
    {
        return data->IsNull() ? "NULL" : std::to_string(*static_cast<const std::int16_t*>(data->GetBuffer()));
    }
    std::string Integer() const
    {
        return data->IsNull() ? "NULL" : std::to_string(*static_cast<const std::int32_t*>(data->GetBuffer()));
    }

    // Keep this before data: it is then built first and destroyed last, so the metadata outlives
    // the value created from it.
    std::unique_ptr<Support::SqlTypeMetadata> metadata;
    std::unique_ptr<Support::SqlData> data;
};

// Hands the base class's adjustment hook to a function, so each test can decide row by row without
// a class of its own. The using declaration makes AddUserDataType callable from the tests.
class TypeInfoSource : public DSIExtTypeInfoMetadataSource
{
public:
    TypeInfoSource(bool odbc3, std::function<AdjustResult(TypeInfoRow&)> adjust)
        : DSIExtTypeInfoMetadataSource({}, odbc3), m_adjust(std::move(adjust))
    {
    }
    using DSIExtTypeInfoMetadataSource::AddUserDataType;

protected:
    // The row is passed by reference, so the function can change it as well as choose what becomes
    // of it.
    AdjustResult AdjustTypeRow(TypeInfoRow& row) override { return m_adjust(row); }

private:
    std::function<AdjustResult(TypeInfoRow&)> m_adjust;
};

// Reads the source to its end and leaves it there; a caller that wants the rows again has to close
// the cursor, if the source supports that.
std::string DataTypes(DSI::DSIMetadataSource& source)
{
    Holder type(SQL_SMALLINT);
    std::string codes;
    while (source.Move(DSI::kMoveNext, 0))
    {
        source.GetMetadata(DSI::DSI_DATA_TYPE_COLUMN_TAG, *type.data, 0, -1);
        codes += (codes.empty() ? "" : ",") + type.Small();
    }
    return codes;
}

using MetadataSourcesTest = OrvaneTest::CatalogTest;
} // namespace

TEST_F(MetadataSourcesTest, TableTypesComeOutAgainAfterAClose)
{
    DSI::DSITableTypeOnlyMetadataSource source({});
    Holder type(SQL_WVARCHAR);
    // The second round gets the same three rows only because CloseCursor puts the source back
    // before the first one.
    for (int round = 0; round < 2; ++round)
    {
        std::string types;
        while (source.Move(DSI::kMoveNext, 0))
        {
            // False means that nothing of the value was left behind. The limited read further down
            // returns true.
            EXPECT_FALSE(source.GetMetadata(DSI::DSI_TABLE_TYPE_COLUMN_TAG, *type.data, 0, -1));
            types += type.Text() + ";";
        }
        EXPECT_EQ(types, "TABLE;SYSTEM TABLE;VIEW;");
        source.CloseCursor();
    }
    // The cursor was closed at the end of the loop, so two moves lead to the second row, SYSTEM
    // TABLE.
    source.Move(DSI::kMoveNext, 0);
    source.Move(DSI::kMoveNext, 0);
    // The limit and the offset count bytes. Eight bytes hold four UTF-16 characters, SYST; reading
    // on from offset 8 without a limit gives the other eight characters and returns false.
    EXPECT_TRUE(source.GetMetadata(DSI::DSI_TABLE_TYPE_COLUMN_TAG, *type.data, 0, 8));
    EXPECT_EQ(type.Text(), "SYST");
    EXPECT_FALSE(source.GetMetadata(DSI::DSI_TABLE_TYPE_COLUMN_TAG, *type.data, 8, -1));
    EXPECT_EQ(type.Text(), "EM TABLE");
    // This source knows only the table type column, and the error names the tag that was asked
    // for.
    EXPECT_EQ(ThrownError([&] { source.GetMetadata(DSI::DSI_TABLE_NAME_COLUMN_TAG, *type.data, 0, -1); }),
              "InvalidColumnNum:2");
    EXPECT_EQ(ThrownError([&] { source.Move(1, 0); }), "ResultSetTraverseDirNotSupported:1");
    EXPECT_EQ(ThrownError([&] { source.GetCustomMetadata(200, *type.data, 0, -1); }), "FuncNotSupported");
    // The row count is given as -1 although the source has three rows, so callers must not use it
    // to size anything.
    EXPECT_EQ(source.GetRowCount(), -1);

    DSI::DSIEmptyMetadataSource empty(DSI::DSIMetadataRestrictions{});
    EXPECT_FALSE(empty.Move(DSI::kMoveNext, 0));
    // The holder still has text from above. Clearing the flag first makes sure that the NULL seen
    // below was set by GetMetadata.
    type.data->SetNull(false);
    EXPECT_FALSE(empty.GetMetadata(DSI::DSI_TABLE_NAME_COLUMN_TAG, *type.data, 0, -1));
    EXPECT_TRUE(type.data->IsNull());
}

// The two lists differ only in the date and time types: 91, 92 and 93 for ODBC 3, and 9, 10 and 11
// for ODBC 2. Both run in ascending order of the code, with negative codes first.
TEST_F(MetadataSourcesTest, TypeRowsComeByDataTypeForEitherOdbcVersion)
{
    const auto every = [](TypeInfoRow&) { return DSIExtTypeInfoMetadataSource::kReturnRow; };
    TypeInfoSource odbc3(true, every);
    TypeInfoSource odbc2(false, every);
    EXPECT_EQ(DataTypes(odbc3), "-11,-10,-9,-8,-7,-6,-5,-4,-3,-2,-1,1,2,3,4,5,6,7,8,12,91,92,93,"
                                "101,102,103,104,105,106,107,108,109,110,111,112,113");
    EXPECT_EQ(DataTypes(odbc2), "-11,-10,-9,-8,-7,-6,-5,-4,-3,-2,-1,1,2,3,4,5,6,7,8,9,10,11,12,"
                                "101,102,103,104,105,106,107,108,109,110,111,112,113");
    // Closing does not rewind this source, unlike the table types above.
    odbc3.CloseCursor();
    EXPECT_FALSE(odbc3.Move(DSI::kMoveNext, 0)); // closed for good
}

TEST_F(MetadataSourcesTest, TheDriverDropsOrRepeatsRows)
{
    // Captured by reference, so the count lasts from one call of the function to the next.
    int integerRows = 0;
    TypeInfoSource twoIntegers(true, [&](TypeInfoRow& row) {
        if (row.dataType != SQL_INTEGER && row.dataType != SQL_SMALLINT)
        {
            return DSIExtTypeInfoMetadataSource::kLeaveOut;
        }
        // The type is tested first, so only integer rows are counted. The first call sees 0 and
        // asks for the row again; the second sees 1 and falls through to kReturnRow. Without the
        // count the same row would be repeated without end.
        if (row.dataType == SQL_INTEGER && integerRows++ == 0)
        {
            row.typeName = u"INT4";
            return DSIExtTypeInfoMetadataSource::kReturnAgain;
        }
        return DSIExtTypeInfoMetadataSource::kReturnRow;
    });
    // SQL_INTEGER is 4 and comes twice, SQL_SMALLINT is 5 and comes once. The changed name is not
    // looked at here.
    EXPECT_EQ(DataTypes(twoIntegers), "4,4,5");

    // When every row is left out, the first Move already returns false instead of stopping on an
    // empty row.
    TypeInfoSource none(true, [](TypeInfoRow&) { return DSIExtTypeInfoMetadataSource::kLeaveOut; });
    EXPECT_EQ(DataTypes(none), "");

    // The driver's own types follow, even when the last standard type was left out.
    TypeInfoSource own(true, [](TypeInfoRow&) { return DSIExtTypeInfoMetadataSource::kLeaveOut; });
    // TypeInfoSource does not override the method that fills in such a type, so reaching it is an
    // error. That error proves that Move went on past the dropped standard types instead of
    // reporting the end. Only its first 33 characters are compared.
    own.AddUserDataType(-150);
    EXPECT_EQ(ThrownError([&] { own.Move(DSI::kMoveNext, 0); }).substr(0, 33), "InvalidOperation:InitializeUserDa");
}

TEST_F(MetadataSourcesTest, DefaultsOfATypeRow)
{
    TypeInfoSource source(true, [](TypeInfoRow&) { return DSIExtTypeInfoMetadataSource::kReturnRow; });
    Holder text(SQL_WVARCHAR);
    Holder small(SQL_SMALLINT);
    Holder integer(SQL_INTEGER);
    // Keyed by type code, so the expectations can pick single types whatever the order of the
    // rows.
    std::map<std::int16_t, std::string> rows;
    while (source.Move(DSI::kMoveNext, 0))
    {
        std::string row;
        // Appends one column in the form the given member function shows. The holders are reused,
        // so each value has to be turned into text before the next read.
        const auto read = [&](DSI::DSIOutputMetadataColumnTag tag, Holder& holder, std::string (Holder::*show)() const) {
            source.GetMetadata(tag, *holder.data, 0, -1);
            row += (holder.*show)() + "|";
        };
        read(DSI::DSI_TYPE_NAME_COLUMN_TAG, text, &Holder::Text);
        read(DSI::DSI_COLUMN_SIZE_COLUMN_TAG, integer, &Holder::Integer);
        read(DSI::DSI_LITERAL_PREFIX_COLUMN_TAG, text, &Holder::Text);
        read(DSI::DSI_CREATE_PARAMS_COLUMN_TAG, text, &Holder::Text);
        read(DSI::DSI_CASE_SENSITIVE_COLUMN_TAG, small, &Holder::Small);
        read(DSI::DSI_SEARCHABLE_COLUMN_TAG, small, &Holder::Small);
        read(DSI::DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG, small, &Holder::Small);
        read(DSI::DSI_MINIMUM_SCALE_COLUMN_TAG, small, &Holder::Small);
        read(DSI::DSI_MAXIMUM_SCALE_COLUMN_TAG, small, &Holder::Small);
        read(DSI::DSI_SQL_DATA_TYPE_COLUMN_TAG, small, &Holder::Small);
        read(DSI::DSI_SQL_DATETIME_SUB_COLUMN_TAG, small, &Holder::Small);
        // The radix is read as a 32-bit integer, unlike the scales and flags around it.
        read(DSI::DSI_NUM_PREC_RADIX_COLUMN_TAG, integer, &Holder::Integer);
        read(DSI::DSI_INTERVAL_PRECISION_COLUMN_TAG, small, &Holder::Small);
        read(DSI::DSI_AUTO_UNIQUE_VALUE_COLUMN_TAG, small, &Holder::Small);
        read(DSI::DSI_IS_LONG_COLUMN_TAG, small, &Holder::Small);
        // The small holder is used once more for the key, which is safe to do only after its other
        // columns are in the text.
        source.GetMetadata(DSI::DSI_DATA_TYPE_COLUMN_TAG, *small.data, 0, -1);
        rows[*static_cast<const std::int16_t*>(small.data->GetBuffer())] = row;
    }
    // name|size|prefix|params|case|searchable|unsigned|min|max|sql type|sub|radix|interval|auto|long
    EXPECT_EQ(rows[SQL_DECIMAL], "SQL_DECIMAL|38|NULL|precision,scale|0|2|0|0|38|3|NULL|10|NULL|NULL|NULL|");
    EXPECT_EQ(rows[SQL_VARCHAR], "SQL_VARCHAR|510|'|max length|1|3|NULL|NULL|NULL|12|NULL|NULL|NULL|NULL|NULL|");
    EXPECT_EQ(rows[SQL_LONGVARBINARY],
              "SQL_LONGVARBINARY|2147483647|0x|LENGTH|0|0|NULL|NULL|NULL|-4|NULL|NULL|NULL|NULL|NULL|");
    // The type's own code is 93, but the SQL data type column has the general code 9 and the
    // subcode 3. The interval below splits in the same way: 110 becomes 10 and 10.
    EXPECT_EQ(rows[SQL_TYPE_TIMESTAMP], "SQL_TYPE_TIMESTAMP|29|'|NULL|0|3|NULL|0|0|9|3|NULL|NULL|NULL|NULL|");
    EXPECT_EQ(rows[SQL_INTEGER], "SQL_INTEGER|10|NULL|NULL|0|2|0|0|0|4|NULL|10|NULL|NULL|NULL|");
    EXPECT_EQ(rows[SQL_INTERVAL_DAY_TO_SECOND],
              "SQL_INTERVAL_DAY_TO_SECOND|18|NULL|NULL|0|2|NULL|NULL|NULL|10|10|NULL|2|NULL|NULL|");
    // The loop has run past the last row, and a column that type information lacks is still
    // reported by its tag.
    EXPECT_EQ(ThrownError([&] { source.GetMetadata(DSI::DSI_TABLE_NAME_COLUMN_TAG, *text.data, 0, -1); }),
              "InvalidColumnNum:2");
}
