/*
 * Checks the static lookups of TypeConversionInfo: type code to index, index to default C type and
 * ODBC code, names for messages, and whether a conversion exists. The fixture installs a converter
 * factory whose tables hold a single cell per direction, so the yes and no answers of the probes
 * are known beforehand. That factory sits in the process-wide TypedDataGlobals from suite setup
 * until teardown installs the standard one again. Failures are compared by message key, which the
 * Key helper pulls out of the exception.
 */
#include "TypedDataTestSupport.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/SupportException.h"
#include "support/typed_data/SqlCTypeMetadataFactory.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypeConversionInfo.h"

#include <string>

using namespace Orvane::Support;

namespace
{
// Turns the outcome of f into text: the message key of a thrown ErrorException, or a fixed phrase
// when f returns. Other exception types pass through and fail the test.
std::string Key(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const ErrorException& e)
    {
        return e.GetMessageKeyOrText().GetAsUTF8();
    }
    return "no failure";
}

// A cell counts as a conversion by being non-null. This function leaves the converter pointer
// untouched, and the probes still answer true for its cell.
void CreateNothing(std::unique_ptr<ISqlToCConverter>&, const SqlTypeMetadata&, const SqlCTypeMetadata&) {}
void CreateNothingCToSql(std::unique_ptr<ICToSqlConverter>&, const SqlCTypeMetadata&, const SqlTypeMetadata&)
{
}

// A factory with one SQL-to-C cell (INTEGER to SLONG) and one C-to-SQL cell (SLONG to INTEGER).
class OneCellFactory : public SqlConverterFactory
{
public:
    OneCellFactory()
    {
        // One cell in each direction, whatever the base registers.
        SqlToCTable().fill(nullptr);
        CToSqlTable().fill(nullptr);
        // Tables are flat, with the source type selecting the row and the target type the column:
        // source * kTDWTypeCount + target. Swapping the two would register a different pair.
        SqlToCTable()[TDW_SQL_SINTEGER * kTDWTypeCount + TDW_C_SLONG] = &CreateNothing;
        CToSqlTable()[TDW_C_SLONG * kTDWTypeCount + TDW_SQL_SINTEGER] = &CreateNothingCToSql;
    }
    // Accepts one custom C code for whatever SQL type is asked, which is why the probe for 0x4001
    // succeeds without a table cell and 0x4002 is refused.
    bool CanConvertCustomCToSql(std::int16_t cType, TDWType) const override { return cType == 0x4001; }
};

class OneCellObjects : public TypedDataObjectFactory
{
public:
    std::unique_ptr<SqlConverterFactory> CreateSqlConverterFactory() override
    {
        return std::make_unique<OneCellFactory>();
    }
};

class TypeConversionInfoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        OneCellObjects objects;
        TypedDataGlobals::Install(objects);
    }
    static void TearDownTestSuite()
    {
        TypedDataObjectFactory standard;
        TypedDataGlobals::Install(standard);
    }
};
} // namespace

TEST_F(TypeConversionInfoTest, CodeMaps)
{
    struct Case
    {
        std::int16_t code;
        TDWType sql;
        TDWType c;
    };
    // Code -6 shows that the two maps differ: unsigned on the SQL side, signed on the C side. A
    // code known to just one side answers TDW_SQL_NOTYPE on the other, as do the gaps 0 and 13 and
    // the codes just outside the range, -29 and 114. The C map uses that SQL constant too, not
    // TDW_C_NOTYPE.
    for (const Case& c :
         {Case{-6, TDW_SQL_UTINYINT, TDW_C_STINYINT}, Case{-26, TDW_SQL_NOTYPE, TDW_C_STINYINT},
          Case{-28, TDW_SQL_NOTYPE, TDW_C_UTINYINT}, Case{5, TDW_SQL_SSMALLINT, TDW_C_SSHORT},
          Case{4, TDW_SQL_SINTEGER, TDW_C_SLONG}, Case{-5, TDW_SQL_SBIGINT, TDW_SQL_NOTYPE},
          Case{9, TDW_SQL_TYPE_DATE, TDW_C_TYPE_DATE}, Case{91, TDW_SQL_TYPE_DATE, TDW_C_TYPE_DATE},
          Case{11, TDW_SQL_TYPE_TIMESTAMP, TDW_C_TYPE_TIMESTAMP}, Case{99, TDW_SQL_NOTYPE, TDW_C_DEFAULT},
          Case{-11, TDW_SQL_GUID, TDW_C_GUID},
          Case{113, TDW_SQL_INTERVAL_MINUTE_TO_SECOND, TDW_C_INTERVAL_MINUTE_TO_SECOND},
          Case{6, TDW_SQL_FLOAT, TDW_SQL_NOTYPE}, Case{0, TDW_SQL_NOTYPE, TDW_SQL_NOTYPE},
          Case{13, TDW_SQL_NOTYPE, TDW_SQL_NOTYPE}, Case{114, TDW_SQL_NOTYPE, TDW_SQL_NOTYPE},
          Case{-29, TDW_SQL_NOTYPE, TDW_SQL_NOTYPE}})
    {
        EXPECT_EQ(TypeConversionInfo::GetTDWTypeForSqlType(c.code), c.sql) << c.code;
        EXPECT_EQ(TypeConversionInfo::GetTDWTypeForCType(c.code), c.c) << c.code;
    }
    // How many codes each map knows.
    int sqlMapped = 0;
    int cMapped = 0;
    for (int code = -28; code <= 113; ++code)
    {
        sqlMapped +=
            TypeConversionInfo::GetTDWTypeForSqlType(static_cast<std::int16_t>(code)) != TDW_SQL_NOTYPE;
        cMapped += TypeConversionInfo::GetTDWTypeForCType(static_cast<std::int16_t>(code)) != TDW_SQL_NOTYPE;
    }
    // Of the 142 codes walked, 39 are mapped on each side. Codes are counted, not indices, so 9
    // and 91 count twice although both lead to the date index.
    EXPECT_EQ(sqlMapped, 39);
    EXPECT_EQ(cMapped, 39);
}

TEST_F(TypeConversionInfoTest, DefaultCTypesAndCodes)
{
    EXPECT_EQ(TypeConversionInfo::GetCDefaultType(TDW_SQL_NUMERIC), TDW_C_CHAR);
    EXPECT_EQ(TypeConversionInfo::GetCDefaultType(TDW_SQL_FLOAT), TDW_C_DOUBLE);
    EXPECT_EQ(TypeConversionInfo::GetCDefaultType(TDW_SQL_REAL), TDW_C_FLOAT);
    EXPECT_EQ(TypeConversionInfo::GetCDefaultType(TDW_SQL_UTINYINT), TDW_C_UTINYINT);
    EXPECT_EQ(TypeConversionInfo::GetCDefaultType(TDW_SQL_WLONGVARCHAR), TDW_C_WCHAR);
    EXPECT_EQ(TypeConversionInfo::GetCDefaultType(TDW_SQL_GUID), TDW_C_GUID);
    for (const TDWType bad : {TDW_SQL_NOTYPE, TDW_C_CHAR, TDW_C_DEFAULT})
    {
        try
        {
            TypeConversionInfo::GetCDefaultType(bad);
            // FAIL records the failure and returns; it does not throw, so the handler below cannot
            // swallow it.
            FAIL() << bad;
        }
        catch (const InvalidArgumentException& e)
        {
            EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "InvalidArgumentParam");
            EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "in_srcTDWType");
        }
    }
    EXPECT_EQ(TypeConversionInfo::GetODBCTypeCode(TDW_C_SLONG), SQL_C_SLONG);
    // Index to code is not the reverse of code to index: TDW_C_TINYINT gives SQL_C_TINYINT, and
    // that code maps back to TDW_C_STINYINT.
    EXPECT_EQ(TypeConversionInfo::GetODBCTypeCode(TDW_C_TINYINT), SQL_C_TINYINT);
    EXPECT_EQ(TypeConversionInfo::GetODBCTypeCode(TDW_C_TYPE_DATE), SQL_C_TYPE_DATE);
    EXPECT_EQ(TypeConversionInfo::GetODBCTypeCode(TDW_C_XML), 0);
    // Each SQL index's default C type converts back to a real C code.
    for (int index = TDW_SQL_CHAR; index <= TDW_SQL_GUID; ++index)
    {
        EXPECT_NE(TypeConversionInfo::GetODBCTypeCode(
                      TypeConversionInfo::GetCDefaultType(static_cast<TDWType>(index))),
                  0)
            << index;
    }
}

TEST_F(TypeConversionInfoTest, TypeNamesForMessages)
{
    const auto sqlName = [](std::int16_t code, bool isUnsigned = false)
    {
        return TypeConversionInfo::GetTypeName(
                   *SqlTypeMetadataFactory().CreateNewSqlTypeMetadata(code, isUnsigned))
            .GetAsUTF8();
    };
    const auto cName = [](std::int16_t code)
    {
        return TypeConversionInfo::GetTypeName(*SqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(code))
            .GetAsUTF8();
    };
    EXPECT_EQ(sqlName(4), "SQL_INTEGER");
    EXPECT_EQ(sqlName(4, true), "SQL_INTEGER");
    // The name follows the index, so code 9 is reported under the name of 91.
    EXPECT_EQ(sqlName(9), "SQL_TYPE_DATE");
    EXPECT_EQ(cName(SQL_C_SLONG), "SQL_C_SLONG");
    EXPECT_EQ(cName(SQL_C_LONG), "SQL_C_SLONG");
    EXPECT_EQ(cName(SQL_C_DEFAULT), "SQL_C_DEFAULT");

    SqlTypeMetadata none;
    EXPECT_EQ(TypeConversionInfo::GetTypeName(none).GetAsUTF8(), "SQL_NOTYPE");
    none.SetSourceType(1234);
    none.SetTypeName(orvane_wstring("GEOMETRY"));
    EXPECT_EQ(TypeConversionInfo::GetTypeName(none).GetAsUTF8(), "GEOMETRY");
    SqlCTypeMetadata custom(0x4001);
    custom.SetTDWType(TDW_C_CUSTOM);
    // This is 0x4001 in decimal: the custom C type has no name, so its code is printed.
    EXPECT_EQ(TypeConversionInfo::GetTypeName(custom).GetAsUTF8(), "16385");
    custom.SetTDWType(TDW_C_NOTYPE);
    EXPECT_EQ(TypeConversionInfo::GetTypeName(custom).GetAsUTF8(), "UNKNOWN");
}

TEST_F(TypeConversionInfoTest, ConversionProbes)
{
    EXPECT_TRUE(TypeConversionInfo::CanConvertSqlToC(SQL_INTEGER, SQL_C_SLONG));
    EXPECT_TRUE(TypeConversionInfo::CanConvertSqlToC(SQL_INTEGER, SQL_C_LONG));
    EXPECT_FALSE(TypeConversionInfo::CanConvertSqlToC(SQL_INTEGER, SQL_C_TYPE_DATE));
    EXPECT_FALSE(TypeConversionInfo::CanConvertSqlToC(SQL_SMALLINT, SQL_C_SLONG));
    EXPECT_TRUE(TypeConversionInfo::CanConvertCToSql(SQL_C_SLONG, SQL_INTEGER));
    EXPECT_FALSE(TypeConversionInfo::CanConvertCToSql(SQL_C_SSHORT, SQL_INTEGER));
    // SQL_C_DEFAULT needs no lookup, even for an SQL code without an index.
    EXPECT_TRUE(TypeConversionInfo::CanConvertSqlToC(13, SQL_C_DEFAULT));
    EXPECT_TRUE(TypeConversionInfo::CanConvertCToSql(SQL_C_DEFAULT, SQL_C_DEFAULT));
    // 114 is just past the highest known code, 113, and is accepted without a cell, whereas 13, a
    // gap inside the range, throws below.
    EXPECT_TRUE(TypeConversionInfo::CanConvertSqlToC(114, SQL_C_SLONG));
    EXPECT_TRUE(TypeConversionInfo::CanConvertCToSql(SQL_C_SLONG, 114));
    EXPECT_TRUE(TypeConversionInfo::CanConvertCToSql(0x4001, SQL_INTEGER));
    EXPECT_FALSE(TypeConversionInfo::CanConvertCToSql(0x4002, SQL_INTEGER));
    EXPECT_FALSE(TypeConversionInfo::CanConvertSqlToC(SQL_INTEGER, 0x4001));

    // A default C source wins over the target check, as the 99 to 99 probe above shows; with a
    // real C source, 99 as SQL type is rejected.
    EXPECT_EQ(Key([] { TypeConversionInfo::CanConvertCToSql(SQL_C_SLONG, SQL_C_DEFAULT); }),
              "InvalidParamSqlDataType");
    EXPECT_EQ(Key([] { TypeConversionInfo::CanConvertSqlToC(13, SQL_C_SLONG); }),
              "TDWTypeNotFoundForSqlType");
    // 3 is a known SQL code but no C code, and 500 is out of range. Both throw on the C side,
    // unlike 114 on the SQL side.
    EXPECT_EQ(Key([] { TypeConversionInfo::CanConvertSqlToC(SQL_INTEGER, 3); }), "TDWTypeNotFoundForCType");
    EXPECT_EQ(Key([] { TypeConversionInfo::CanConvertSqlToC(SQL_INTEGER, 500); }), "TDWTypeNotFoundForCType");
    try
    {
        TypeConversionInfo::CanConvertCToSql(SQL_C_SLONG, 13);
        FAIL();
    }
    catch (const SupportException& e)
    {
        ASSERT_EQ(e.GetMessageParameters().size(), 2u);
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "UNKNOWN");
        EXPECT_EQ(e.GetMessageParameters()[1].GetAsUTF8(), "13");
    }
}
