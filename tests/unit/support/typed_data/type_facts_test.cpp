/*
 * Checks the TypeFacts tables, whose rows describe type indices and type codes, and the lookups
 * built on them. The first test proves the structure (row position matches index, codes are
 * unique, code to index is consistent), and the later tests rest on it when they spot-check
 * entries, maps, sign forms and family counts. The last two tests go through the factories: value
 * holders must be as long as the table says, and C code 0 must be refused.
 */
#include "TypedDataTestSupport.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/typed_data/SqlCTypeMetadataFactory.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypeFacts.h"

#include <set>
#include <string>

using namespace Orvane::Support;

namespace
{
using TypeFactsTest = TypedDataTest;

// Counts the indices in first..last, both ends included, that satisfy the predicate. A type gained
// or lost by a family on one side shows up as a changed count.
int CountIndices(bool (*predicate)(std::int32_t), std::int32_t first, std::int32_t last)
{
    int count = 0;
    for (std::int32_t index = first; index <= last; ++index)
    {
        count += predicate(index) ? 1 : 0;
    }
    return count;
}
} // namespace

TEST(TypeFacts, RowsCoverEveryIndexAndCodeOnce)
{
    ASSERT_EQ(TypeFacts::CTypes().size(), 39u);
    ASSERT_EQ(TypeFacts::SqlTypes().size(), 41u);
    // Forty rows, yet 39 codes map to a real SQL index: one row leads to TDW_SQL_NOTYPE, and the
    // value holder test skips it.
    EXPECT_EQ(TypeFacts::SqlCodes().size(), 40u);
    EXPECT_EQ(TypeFacts::CCodes().size(), 39u);
    for (std::size_t i = 0; i < TypeFacts::CTypes().size(); ++i)
    {
        // C indices start at 0, so the position in the table is the index itself and can be used
        // for direct lookup.
        EXPECT_EQ(TypeFacts::CTypes()[i].index, static_cast<TDWType>(i));
    }
    for (std::size_t i = 0; i < TypeFacts::SqlTypes().size(); ++i)
    {
        // SQL indices follow on from TDW_SQL_CHAR, 39, so the row at position 40 is index 79,
        // TDW_SQL_NOTYPE.
        EXPECT_EQ(TypeFacts::SqlTypes()[i].index, static_cast<TDWType>(TDW_SQL_CHAR + i));
    }
    std::set<std::int16_t> sqlCodes;
    for (const SqlCodeRow& row : TypeFacts::SqlCodes())
    {
        EXPECT_TRUE(sqlCodes.insert(row.code).second) << row.code;
        EXPECT_TRUE(TypeFacts::IsSqlIndex(row.index)) << row.name;
        EXPECT_EQ(TypeFacts::IndexOfSqlCode(row.code), row.index) << row.name;
    }
    std::set<std::int16_t> cCodes;
    for (const CCodeRow& row : TypeFacts::CCodes())
    {
        EXPECT_TRUE(cCodes.insert(row.code).second) << row.code;
        EXPECT_TRUE(IsCTDWType(row.index)) << row.name;
        EXPECT_EQ(TypeFacts::IndexOfCCode(row.code), row.index) << row.name;
    }
    // The bounds of the code range, -28 and 113; the tests for unknown codes use the neighbours
    // -29 and 114.
    EXPECT_EQ(kLowestTypeCode, SQL_C_UTINYINT);
    EXPECT_EQ(kHighestTypeCode, SQL_INTERVAL_MINUTE_TO_SECOND);
}

TEST(TypeFacts, KnownEntries)
{
    struct Case
    {
        TDWType index;
        std::int16_t code;
        const char* name;
        // A bit mask, because a type can be in several classes, such as kTcDatetime |
        // kTcTimeWithFraction for a timestamp.
        std::uint16_t classes;
        Signedness sign;
        std::int32_t valueSize;
    };
    // Sizes depend on the side: a numeric takes 19 bytes as a C type, while a decimal on the SQL
    // side takes 68, and a GUID takes 16 against 20. TDW_C_XML and TDW_SQL_NOTYPE have a row but
    // carry code 0.
    for (const Case& c : {
             Case{TDW_C_CHAR, SQL_C_CHAR, "SQL_C_CHAR", kTcNarrowCharacter, Signedness::kNoSign, 0},
             Case{TDW_C_TINYINT, SQL_C_TINYINT, "SQL_C_TINYINT", kTcInteger, Signedness::kSigned, 1},
             Case{TDW_C_UBIGINT, SQL_C_UBIGINT, "SQL_C_UBIGINT", kTcInteger, Signedness::kUnsigned, 8},
             Case{TDW_C_NUMERIC, SQL_C_NUMERIC, "SQL_C_NUMERIC", kTcExactNumeric, Signedness::kNoSign, 19},
             Case{TDW_C_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, "SQL_C_TYPE_TIMESTAMP",
                  kTcDatetime | kTcTimeWithFraction, Signedness::kNoSign, 16},
             Case{TDW_C_INTERVAL_MINUTE_TO_SECOND, SQL_C_INTERVAL_MINUTE_TO_SECOND,
                  "SQL_C_INTERVAL_MINUTE_TO_SECOND", kTcInterval, Signedness::kNoSign, 28},
             Case{TDW_C_GUID, SQL_C_GUID, "SQL_C_GUID", kTcNone, Signedness::kNoSign, 16},
             Case{TDW_C_XML, 0, "SQL_C_XML", kTcNone, Signedness::kNoSign, 0},
             Case{TDW_SQL_WLONGVARCHAR, SQL_WLONGVARCHAR, "SQL_WLONGVARCHAR", kTcWideCharacter | kTcLong,
                  Signedness::kNoSign, 0},
             Case{TDW_SQL_STINYINT, SQL_TINYINT, "SQL_TINYINT", kTcInteger, Signedness::kSigned, 1},
             Case{TDW_SQL_UBIGINT, SQL_BIGINT, "SQL_BIGINT", kTcInteger, Signedness::kUnsigned, 8},
             Case{TDW_SQL_DECIMAL, SQL_DECIMAL, "SQL_DECIMAL", kTcExactNumeric, Signedness::kNoSign, 68},
             Case{TDW_SQL_TYPE_TIME, SQL_TYPE_TIME, "SQL_TYPE_TIME", kTcDatetime | kTcTimeWithFraction,
                  Signedness::kNoSign, 12},
             Case{TDW_SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_DAY_TO_SECOND, "SQL_INTERVAL_DAY_TO_SECOND",
                  kTcInterval, Signedness::kNoSign, 24},
             Case{TDW_SQL_GUID, SQL_GUID, "SQL_GUID", kTcNone, Signedness::kNoSign, 20},
             Case{TDW_SQL_NOTYPE, SQL_UNKNOWN_TYPE, "", kTcNone, Signedness::kNoSign, 0},
         })
    {
        EXPECT_EQ(TypeFacts::OdbcCode(c.index), c.code) << c.index;
        EXPECT_EQ(TypeFacts::Name(c.index), c.name) << c.index;
        EXPECT_EQ(TypeFacts::Classes(c.index), c.classes) << c.index;
        EXPECT_EQ(TypeFacts::Sign(c.index), c.sign) << c.index;
        EXPECT_EQ(TypeFacts::ValueSize(c.index), c.valueSize) << c.index;
    }
    EXPECT_EQ(TypeFacts::Enumerator(TDW_SQL_INTERVAL_MINUTE), "TDW_SQL_INTERVAL_MINUTE");
    EXPECT_EQ(TypeFacts::Sql(TDW_SQL_NUMERIC).defaultC, TDW_C_CHAR);
    EXPECT_EQ(TypeFacts::Sql(TDW_SQL_FLOAT).defaultC, TDW_C_DOUBLE);
    EXPECT_EQ(TypeFacts::Subcode(TDW_C_INTERVAL_YEAR_TO_MONTH), SQL_CODE_YEAR_TO_MONTH);
    EXPECT_EQ(TypeFacts::Subcode(TDW_SQL_TYPE_DATE), SQL_CODE_DATE);
    // Indices outside a side answer that side's no-type row.
    EXPECT_EQ(TypeFacts::C(TDW_SQL_CHAR).index, TDW_C_NOTYPE);
    EXPECT_EQ(TypeFacts::Sql(TDW_C_CHAR).index, TDW_SQL_NOTYPE);
    EXPECT_EQ(TypeFacts::Sql(-1).index, TDW_SQL_NOTYPE);
    // An index beyond both sides yields no class rather than an exception, so it can be asked
    // about without a range check first.
    EXPECT_EQ(TypeFacts::Classes(500), kTcNone);
}

TEST(TypeFacts, CodeMapsAndForms)
{
    // The code alone does not tell the sign. The SQL map settles on unsigned for tinyint and the C
    // map on signed; SqlForm switches the SQL index once the sign is known.
    EXPECT_EQ(TypeFacts::IndexOfSqlCode(SQL_TINYINT), TDW_SQL_UTINYINT);
    EXPECT_EQ(TypeFacts::IndexOfSqlCode(SQL_DATE), TDW_SQL_TYPE_DATE);
    EXPECT_EQ(TypeFacts::IndexOfSqlCode(SQL_UNKNOWN_TYPE), TDW_SQL_NOTYPE);
    EXPECT_EQ(TypeFacts::IndexOfSqlCode(-29), TDW_SQL_NOTYPE);
    EXPECT_EQ(TypeFacts::IndexOfSqlCode(114), TDW_SQL_NOTYPE);
    EXPECT_EQ(TypeFacts::IndexOfCCode(SQL_C_TINYINT), TDW_C_STINYINT);
    EXPECT_EQ(TypeFacts::IndexOfCCode(SQL_C_TIMESTAMP), TDW_C_TYPE_TIMESTAMP);
    EXPECT_EQ(TypeFacts::IndexOfCCode(SQL_C_DEFAULT), TDW_C_DEFAULT);
    EXPECT_EQ(TypeFacts::IndexOfCCode(0), TDW_SQL_NOTYPE);
    EXPECT_EQ(TypeFacts::FindSqlCode(SQL_TIME)->name, "SQL_TIME");
    EXPECT_EQ(TypeFacts::FindSqlCode(SQL_TIME)->localName, "TIME");
    // Null for a code without a row, so the result has to be checked before use; the lines above
    // rely on known codes.
    EXPECT_EQ(TypeFacts::FindSqlCode(13), nullptr);
    // Having a row does not mean being named: GUID has one with named false, and CTypeUtilities
    // reports that code as the number -11.
    EXPECT_FALSE(TypeFacts::FindCCode(SQL_C_GUID)->named);
    EXPECT_TRUE(TypeFacts::FindCCode(SQL_C_DATE)->named);

    // Every SQL index with a code is reached from it, the integers in one of their two forms.
    for (const SqlTypeRow& row : TypeFacts::SqlTypes())
    {
        const TDWType mapped = TypeFacts::IndexOfSqlCode(row.code);
        // Two integer indices share a code. Row TDW_SQL_STINYINT has code -6, which maps to
        // TDW_SQL_UTINYINT; the first comparison fails, and SqlForm with unsigned false leads back
        // to TDW_SQL_STINYINT.
        EXPECT_TRUE(mapped == row.index ||
                    TypeFacts::SqlForm(mapped, TypeFacts::IsUnsigned(row.index)) == row.index)
            << row.enumerator;
    }
    struct Form
    {
        TDWType index;
        bool isUnsigned;
        TDWType form;
    };
    for (const Form& f :
         {Form{TDW_SQL_STINYINT, true, TDW_SQL_UTINYINT}, Form{TDW_SQL_UTINYINT, false, TDW_SQL_STINYINT},
          Form{TDW_SQL_UBIGINT, true, TDW_SQL_UBIGINT}, Form{TDW_SQL_SSMALLINT, false, TDW_SQL_SSMALLINT},
          Form{TDW_SQL_UINTEGER, false, TDW_SQL_SINTEGER}, Form{TDW_SQL_NUMERIC, true, TDW_SQL_NUMERIC}})
    {
        // An index already in the wanted form, or one with no sign pair such as TDW_SQL_NUMERIC,
        // comes back unchanged.
        EXPECT_EQ(TypeFacts::SqlForm(f.index, f.isUnsigned), f.form) << f.index;
        EXPECT_EQ(TypeFacts::OdbcCode(f.form), TypeFacts::OdbcCode(f.index));
    }
}

TEST(TypeFacts, Families)
{
    struct Family
    {
        const char* name;
        bool (*predicate)(std::int32_t);
        int cTypes;
        int sqlTypes;
    };
    // Families overlap, so the counts do not add up to the table size: wide is part of character,
    // and the 13 intervals split into 3 year-month and 10 day-time ones, with 6 single-field
    // intervals across both groups.
    for (const Family& f : {
             Family{"character", &TypeFacts::IsCharacter, 2, 6},
             Family{"wide", &TypeFacts::IsWideCharacter, 1, 3},
             Family{"binary", &TypeFacts::IsBinary, 1, 3},
             Family{"long", &TypeFacts::IsLong, 0, 3},
             Family{"exact", &TypeFacts::IsExactNumeric, 1, 2},
             Family{"integer", &TypeFacts::IsInteger, 11, 8},
             Family{"approximate", &TypeFacts::IsApproximateNumeric, 2, 3},
             Family{"datetime", &TypeFacts::IsDatetime, 3, 3},
             Family{"interval", &TypeFacts::IsInterval, 13, 13},
             Family{"year-month", &TypeFacts::IsYearMonthInterval, 3, 3},
             Family{"day-time", &TypeFacts::IsDayTimeInterval, 10, 10},
             Family{"single-field", &TypeFacts::IsSingleFieldInterval, 6, 6},
             Family{"with seconds", &TypeFacts::IsIntervalWithSeconds, 4, 4},
             Family{"value C type", &TypeFacts::IsValueCType, 35, 0},
         })
    {
        EXPECT_EQ(CountIndices(f.predicate, TDW_C_CHAR, TDW_C_NOTYPE), f.cTypes) << f.name;
        EXPECT_EQ(CountIndices(f.predicate, TDW_SQL_CHAR, TDW_SQL_NOTYPE), f.sqlTypes) << f.name;
    }
    EXPECT_TRUE(TypeFacts::IsValueCType(TDW_C_GUID));
    EXPECT_FALSE(TypeFacts::IsValueCType(TDW_C_DEFAULT));
    EXPECT_TRUE(TypeFacts::IsDayTimeInterval(TDW_SQL_INTERVAL_SECOND));
    EXPECT_FALSE(TypeFacts::IsSingleFieldInterval(TDW_C_INTERVAL_DAY_TO_HOUR));
    EXPECT_FALSE(TypeFacts::IsYearMonthInterval(TDW_SQL_TYPE_DATE));
    static_assert(std::is_same_v<TDWValueType<TDW_C_SLONG>::Type, SQLINTEGER>);
    static_assert(std::is_same_v<TDWValueType<TDW_SQL_INTERVAL_HOUR_TO_SECOND>::Type, TDWIntervalValue<4>>);
    static_assert(std::is_same_v<TDWValueType<TDW_SQL_VARCHAR>::Type, VarLengthBytes>);
}

TEST_F(TypeFactsTest, ValueHoldersMatchTheValueSizes)
{
    SqlTypeMetadataFactory factory;
    for (const SqlCodeRow& row : TypeFacts::SqlCodes())
    {
        if (row.index == TDW_SQL_NOTYPE)
        {
            // No standard type exists for this row, so the factory has nothing to create.
            continue;
        }
        const auto metadata = factory.CreateNewSqlTypeMetadata(row.code);
        // metadata is declared before data and so destroyed after it, which keeps the raw pointer
        // passed here valid for the whole life of data.
        const auto data = TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(metadata.get());
        // Sized by the index in the metadata, not by row.index: the factory defaults to signed, so
        // code -6 gives TDW_SQL_STINYINT where the row says TDW_SQL_UTINYINT.
        EXPECT_EQ(data->GetLength(), TypeFacts::ValueSize(metadata->GetTDWType())) << row.name;
    }
    SqlTypeMetadata none;
    EXPECT_ANY_THROW(TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(&none));
}

// Code 0 is no C type: creating a C metadata for it fails as for any other unknown code.
TEST_F(TypeFactsTest, CCodeZeroIsNoCType)
{
    try
    {
        TypedDataGlobals::GetSqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(0);
        FAIL() << "created a C metadata for code 0";
    }
    catch (const InvalidArgumentException& e)
    {
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "io_typeMetadata");
    }
}
