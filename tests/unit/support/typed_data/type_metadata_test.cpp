/*
 * Checks the metadata objects that describe SQL and C types and the utilities that classify type
 * codes. Short helpers create metadata by code through the factories in TypedDataGlobals; the
 * tests then compare the defaults, change sign, precision or type, and read the derived values
 * back. Setters are not independent: a new sign can switch the type index and its sizes, and a new
 * precision feeds the octet length and computed sizes. Some bad values are rejected by the setter,
 * others pass until CheckValidity runs, and the tests pin down which.
 */
#include "TypedDataTestSupport.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/SupportException.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/CTypeUtilities.h"
#include "support/typed_data/SqlCTypeMetadataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/SqlTypeUtilities.h"

#include <string>

using namespace Orvane::Support;

namespace
{
std::unique_ptr<SqlTypeMetadata> Sql(std::int16_t code, bool isUnsigned = false, bool attached = false)
{
    return TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(code, isUnsigned, attached);
}

std::unique_ptr<SqlCTypeMetadata> C(std::int16_t code)
{
    return TypedDataGlobals::GetSqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(code);
}

// Joins the message key and its parameters with spaces, so one string pins both: precision 10
// against a limit of 9 reads "MaxPrecisionExceeded 10 9".
template <typename F> std::string Failure(F&& f)
{
    try
    {
        f();
    }
    catch (const ErrorException& e)
    {
        std::string text = e.GetMessageKeyOrText().GetAsUTF8();
        for (const auto& p : e.GetMessageParameters())
        {
            text += " " + p.GetAsUTF8();
        }
        return text;
    }
    return "no failure";
}

using SqlTypeMetadataTest = TypedDataTest;
using SqlCTypeMetadataTest = TypedDataTest;
} // namespace

TEST_F(SqlTypeMetadataTest, StandardDefaults)
{
    struct Case
    {
        std::int16_t code;
        TDWType tdw;
        const char* typeName;
        const char* localName;
        std::int32_t columnSize;
        std::int32_t displaySize;
        std::int32_t octetLength;
        std::int16_t precision;
        std::uint32_t length;
        std::int32_t radix;
        // Types without a sign report true here even though Sql passed false: the date, GUID,
        // interval and character cases do, while numeric and real stay signed.
        bool isUnsigned;
        std::int16_t verbose;
        // The datetime or interval subcode, 0 for other types. Day to second is code 110 and
        // subcode 10.
        std::int16_t intervalCode;
    };
    // Numeric text needs room for sign and point: 38 digits give octet length 40. Real holds 24
    // binary digits, hence radix 2, but 7 decimal ones. A timestamp with 6 fraction digits takes
    // 19 + 1 + 6 = 26 characters. Day to second takes 2 day digits, 9 characters for the time with
    // its separator, a point and 6 digits, 18 in all, and one more for the sign when displayed.
    for (const Case& c : {
             Case{2, TDW_SQL_NUMERIC, "SQL_NUMERIC", "NUMERIC", 0, 0, 40, 38, 38, 10, false, 2, 0},
             Case{-6, TDW_SQL_STINYINT, "SQL_TINYINT", "STINYINT", 3, 4, 1, 3, 3, 10, false, -6, 0},
             Case{-5, TDW_SQL_SBIGINT, "SQL_BIGINT", "SBIGINT", 19, 20, 20, 19, 19, 10, false, -5, 0},
             Case{7, TDW_SQL_REAL, "SQL_REAL", "REAL", 7, 14, 4, 24, 14, 2, false, 7, 0},
             Case{9, TDW_SQL_TYPE_DATE, "SQL_DATE", "DATE", 10, 10, 6, 0, 10, 0, true, 9, 1},
             Case{93, TDW_SQL_TYPE_TIMESTAMP, "SQL_TYPE_TIMESTAMP", "TYPE_TIMESTAMP", 26, 26, 16, 6, 26, 0,
                  true, 9, 3},
             Case{-11, TDW_SQL_GUID, "SQL_GUID", "GUID", 36, 36, 16, 16, 36, 0, true, -11, 0},
             Case{110, TDW_SQL_INTERVAL_DAY_TO_SECOND, "SQL_INTERVAL_DAY_TO_SECOND", "INTERVAL_DAY_TO_SECOND",
                  18, 19, 34, 6, 2, 0, true, 10, 10},
             Case{12, TDW_SQL_VARCHAR, "SQL_VARCHAR", "VARCHAR", 0, 0, 0, 1, 1, 0, true, 12, 0},
         })
    {
        const auto m = Sql(c.code);
        EXPECT_EQ(m->GetTDWType(), c.tdw) << c.code;
        EXPECT_EQ(m->GetTypeName().GetAsUTF8(), c.typeName);
        EXPECT_EQ(m->GetLocalTypeName().GetAsUTF8(), c.localName);
        EXPECT_EQ(m->GetStoredColumnSize(), c.columnSize) << c.code;
        EXPECT_EQ(m->GetStoredDisplaySize(), c.displaySize) << c.code;
        EXPECT_EQ(m->GetOctetLength(), c.octetLength) << c.code;
        EXPECT_EQ(m->GetPrecision(), c.precision) << c.code;
        EXPECT_EQ(m->GetLengthOrIntervalPrecision(), c.length) << c.code;
        EXPECT_EQ(m->GetNumPrecRadix(), c.radix) << c.code;
        EXPECT_EQ(m->IsUnsigned(), c.isUnsigned) << c.code;
        EXPECT_EQ(m->GetVerboseType(), c.verbose) << c.code;
        EXPECT_EQ(m->GetDateTimeIntervalCode(), c.intervalCode) << c.code;
        EXPECT_EQ(m->GetConciseType(), c.code);
        EXPECT_EQ(m->GetDriverFieldC(), 1);
    }
    const auto wide = Sql(-9, false, true);
    EXPECT_TRUE(wide->IsWideCharacterType());
    EXPECT_TRUE(wide->IsWideData());
    EXPECT_TRUE(wide->IsBufferAttached());
    EXPECT_EQ(wide->GetEncoding(), TypedDataGlobals::GetWideSqlEncoding());
    EXPECT_EQ(wide->GetCreateParams().GetAsUTF8(), "length");
    // The attached flag is requested here too, but it does not take effect for an integer, unlike
    // the wide varchar above.
    EXPECT_EQ(Sql(4, false, true)->IsBufferAttached(), false);
    EXPECT_EQ(Sql(-1)->IsLongType(), true);
    EXPECT_EQ(Sql(-1)->GetEncoding(), TypedDataGlobals::GetNarrowSqlEncoding());
    EXPECT_EQ(Sql(-2)->GetLiteralPrefix().GetAsUTF8(), "0x");
    EXPECT_TRUE(Sql(92)->IsTimeWithFractionType());
    EXPECT_EQ(Failure([] { Sql(13); }), "SQLTypeNotSupported UNKNOWN 13");
}

TEST_F(SqlTypeMetadataTest, Signedness)
{
    const auto tiny = Sql(-6, false);
    EXPECT_EQ(tiny->GetTDWType(), TDW_SQL_STINYINT);
    // -128 needs 4 characters, while the unsigned maximum 255 needs 3, so the display size changes
    // with the sign.
    EXPECT_EQ(tiny->GetStoredDisplaySize(), 4);
    tiny->SetUnsigned(true);
    EXPECT_EQ(tiny->GetTDWType(), TDW_SQL_UTINYINT);
    EXPECT_EQ(tiny->GetLocalTypeName().GetAsUTF8(), "UTINYINT");
    EXPECT_EQ(tiny->GetStoredDisplaySize(), 3);

    const auto integer = Sql(4);
    integer->SetUnsigned(true);
    EXPECT_EQ(integer->GetTDWType(), TDW_SQL_UINTEGER);
    EXPECT_EQ(integer->GetStoredDisplaySize(), 10);
    integer->SetUnsigned(true);
    EXPECT_EQ(integer->GetTDWType(), TDW_SQL_UINTEGER);

    const auto big = Sql(-5, true);
    EXPECT_EQ(big->GetTDWType(), TDW_SQL_UBIGINT);
    // The unsigned maximum 18446744073709551615 has 20 digits, the signed one 9223372036854775807
    // has 19. Precision follows the sign as well.
    EXPECT_EQ(big->GetStoredColumnSize(), 20);
    EXPECT_EQ(big->GetPrecision(), 20);
    big->SetUnsigned(false);
    EXPECT_EQ(big->GetLocalTypeName().GetAsUTF8(), "SBIGINT");
    EXPECT_EQ(big->GetPrecision(), 19);

    const auto numeric = Sql(2);
    numeric->SetUnsigned(true);
    // Numeric has no unsigned index, so the flag is kept and the type stays.
    EXPECT_EQ(numeric->GetTDWType(), TDW_SQL_NUMERIC);
    EXPECT_TRUE(numeric->IsUnsigned());
}

TEST_F(SqlTypeMetadataTest, PrecisionRules)
{
    const auto second = Sql(106);
    // The fraction of a second is limited to 9 digits. The setter itself rejects 10 and -1, and 9
    // is still accepted.
    EXPECT_EQ(Failure([&] { second->SetPrecision(10); }), "MaxPrecisionExceeded 10 9");
    EXPECT_EQ(Failure([&] { second->SetPrecision(-1); }), "PrecLessThanZero");
    EXPECT_THROW(second->SetPrecision(10), BadPrecisionException);
    second->SetPrecision(9);
    EXPECT_EQ(second->GetPrecision(), 9);
    EXPECT_EQ(Failure([&] { second->SetLengthOrIntervalPrecision(10); }), "MaxPrecisionExceeded 10 9");

    const auto numeric = Sql(2);
    numeric->SetPrecision(12);
    // Octet length is recomputed with the precision: 12 digits plus 2.
    EXPECT_EQ(numeric->GetOctetLength(), 14);
    EXPECT_EQ(Failure([&] { numeric->SetPrecision(-1); }), "PrecLessThanZero");
    EXPECT_EQ(numeric->GetPrecision(), 12);
    // A negative scale gets past the setter and is caught by CheckValidity, so metadata has to be
    // validated after its fields are set.
    numeric->SetScale(-1);
    EXPECT_THROW(numeric->CheckValidity(), BadScaleException);

    const auto timestamp = Sql(93);
    EXPECT_EQ(Failure([&] { timestamp->SetPrecision(10); }), "MaxPrecisionExceeded 10 9");
    const auto varchar = Sql(12);
    // Precision has no bearing on a varchar, so even a negative one passes both the setter and the
    // validity check.
    varchar->SetPrecision(-5);
    EXPECT_NO_THROW(varchar->CheckValidity());
}

TEST_F(SqlTypeMetadataTest, ComputedSizes)
{
    // Binary data is shown as two hex digits per byte, so 5 bytes need 10 characters, while the
    // column size stays in bytes.
    EXPECT_EQ(Sql(-3)->GetDisplaySize(5), 10);
    EXPECT_EQ(Sql(-3)->GetColumnSize(5), 5);
    EXPECT_EQ(Sql(12)->GetDisplaySize(7), 7);
    // 2 hour digits, 6 characters for minutes and seconds with colons, a point and 6 fraction
    // digits make 15; display adds one for the sign.
    EXPECT_EQ(Sql(112)->GetColumnSize(0), 15);
    EXPECT_EQ(Sql(112)->GetDisplaySize(0), 16);
    EXPECT_EQ(Sql(106)->GetColumnSize(0), 9);
    const auto day = Sql(110);
    day->SetPrecision(0);
    EXPECT_EQ(day->GetColumnSize(0), 11);
    EXPECT_EQ(day->GetDisplaySize(0), 13);
    const auto timestamp = Sql(93);
    timestamp->SetPrecision(0);
    // 19 characters without a fraction; 3 digits add a point as well, giving 23.
    EXPECT_EQ(timestamp->GetColumnSize(0), 19);
    timestamp->SetPrecision(3);
    EXPECT_EQ(timestamp->GetColumnSize(0), 23);
    EXPECT_EQ(Sql(92)->GetColumnSize(0), 8);
    const auto numeric = Sql(3);
    numeric->SetPrecision(10);
    EXPECT_EQ(numeric->GetColumnSize(0), 10);
    EXPECT_EQ(numeric->GetDisplaySize(0), 12);
    EXPECT_EQ(Sql(8)->GetColumnSize(0), 15);
    // The stored interval sizes equal the formulas at their defaults.
    for (std::int16_t code = 101; code <= 113; ++code)
    {
        const auto m = Sql(code);
        // The argument is 0 because an interval takes its size from its own precision fields, not
        // from a data length.
        EXPECT_EQ(m->GetColumnSize(0), m->GetStoredColumnSize()) << code;
        EXPECT_EQ(m->GetDisplaySize(0), m->GetStoredDisplaySize()) << code;
    }
}

TEST_F(SqlTypeMetadataTest, Retyping)
{
    auto metadata = Sql(1);
    metadata->SetLengthOrIntervalPrecision(20);
    metadata->SetScale(3);
    SqlTypeMetadataFactory::SetStandardTypeDefaults(12, *metadata);
    EXPECT_EQ(metadata->GetTDWType(), TDW_SQL_VARCHAR);
    // Changing to another type resets the length from 20 to the default 1 but leaves the scale as
    // it was.
    EXPECT_EQ(metadata->GetLengthOrIntervalPrecision(), 1u);
    EXPECT_EQ(metadata->GetScale(), 3);

    SqlTypeMetadata fresh;
    SqlTypeMetadataFactory::SetStandardTypeDefaults(-6, fresh);
    // A default-constructed object counts as unsigned, so -6 gives the unsigned index here, unlike
    // Sql(-6), which asks for signed.
    EXPECT_EQ(fresh.GetTDWType(), TDW_SQL_UTINYINT);

    auto wide = Sql(-8);
    wide->SetLengthOrIntervalPrecision(50);
    SqlTypeMetadataFactory::SetStandardTypeDefaults(-9, *wide);
    // Between wide char and wide varchar the length survives, in contrast to the char to varchar
    // change above.
    EXPECT_EQ(wide->GetLengthOrIntervalPrecision(), 50u);
    EXPECT_EQ(Failure([&] { SqlTypeMetadataFactory::SetStandardTypeDefaults(0, *wide); }),
              "SQLTypeNotSupported UNKNOWN 0");
    EXPECT_EQ(Failure([&] { SqlTypeMetadataFactory::SetStandardTypeDefaults(42, *wide); }),
              "SQLTypeNotSupported UNKNOWN 42");
}

TEST_F(SqlCTypeMetadataTest, Defaults)
{
    struct Case
    {
        std::int16_t code;
        TDWType tdw;
        bool fixed;
        std::int32_t size;
        std::int16_t precision;
        std::int16_t scale;
        std::int32_t length;
    };
    for (const Case& c :
         {Case{SQL_C_SSHORT, TDW_C_SSHORT, true, 2, 0, 0, 0},
          Case{SQL_C_TINYINT, TDW_C_STINYINT, true, 1, 0, 0, 0},
          Case{SQL_C_NUMERIC, TDW_C_NUMERIC, true, 19, 38, 0, 38},
          Case{SQL_C_INTERVAL_DAY_TO_SECOND, TDW_C_INTERVAL_DAY_TO_SECOND, true, 28, 6, 6, 2},
          Case{SQL_C_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, true, 16, 6, 6, 0},
          Case{SQL_C_GUID, TDW_C_GUID, true, 16, 16, 0, 16}, Case{SQL_C_CHAR, TDW_C_CHAR, false, 0, 1, 0, 1},
          Case{SQL_C_DEFAULT, TDW_C_DEFAULT, false, 0, 0, 0, 0}})
    {
        const auto m = C(c.code);
        EXPECT_EQ(m->GetTDWType(), c.tdw) << c.code;
        EXPECT_EQ(m->IsFixedLength(), c.fixed) << c.code;
        EXPECT_EQ(m->GetFixedSize(), c.size) << c.code;
        EXPECT_EQ(m->GetPrecision(), c.precision) << c.code;
        EXPECT_EQ(m->GetScale(), c.scale) << c.code;
        EXPECT_EQ(m->GetLengthOrIntervalPrecision(), c.length) << c.code;
    }
    const auto shortType = C(SQL_C_SSHORT);
    shortType->SetOctetLength(100);
    // A fixed-size type ignores the octet length and reports its own 2 bytes; character data below
    // uses the 100 it was given.
    EXPECT_EQ(shortType->GetEffectiveLength(), 2);
    EXPECT_TRUE(shortType->IsIntegerType());
    const auto text = C(SQL_C_CHAR);
    text->SetOctetLength(100);
    EXPECT_EQ(text->GetEffectiveLength(), 100);
    EXPECT_EQ(text->GetEncoding(), orvane_wstring::GetAnsiEncoding());
    EXPECT_EQ(C(SQL_C_WCHAR)->GetEncoding(), orvane_wstring::GetDriverManagerEncoding());
    EXPECT_TRUE(C(SQL_C_DOUBLE)->IsApproximateNumericType());
    EXPECT_EQ(C(SQL_C_DOUBLE)->GetNumPrecRadix(), 2);
    EXPECT_FALSE(C(SQL_C_CHAR)->GetUtilitiesFlag());
    EXPECT_TRUE(C(SQL_C_DOUBLE)->GetUtilitiesFlag());

    // The first 36 characters cover the key and the first parameter; whatever follows is left
    // open.
    EXPECT_EQ(Failure([] { C(36); }).substr(0, 36), "InvalidArgumentParam io_typeMetadata");
    EXPECT_THROW(C(SQL_C_CHAR)->SetField(1, nullptr, 0), InvalidOperationException);
    const auto numeric = C(SQL_C_NUMERIC);
    // Unlike the SQL side, the C setter takes a negative precision, and CheckValidity reports it.
    numeric->SetPrecision(-1);
    EXPECT_THROW(numeric->CheckValidity(), BadPrecisionException);
    EXPECT_EQ(
        Failure([] { SqlCTypeMetadataFactory().CreateNewCustomSqlCTypeMetadata(0x4000); }).substr(0, 16),
        "InvalidOperation");
}

TEST(CTypeUtilities, ClassesAndNames)
{
    const CTypeUtilities utilities;
    EXPECT_EQ(utilities.GetTypeName(-11).GetAsUTF8(), "-11");
    EXPECT_EQ(utilities.GetTypeName(99).GetAsUTF8(), "99");
    EXPECT_EQ(utilities.GetTypeName(-6).GetAsUTF8(), "SQL_C_TINYINT");
    EXPECT_EQ(utilities.GetTypeName(110).GetAsUTF8(), "SQL_C_INTERVAL_DAY_TO_SECOND");
    EXPECT_TRUE(utilities.IsDatetimeType(9));
    EXPECT_TRUE(utilities.IsDatetimeType(93));
    EXPECT_FALSE(utilities.IsDatetimeType(8));
    EXPECT_TRUE(utilities.IsIntegerType(-27));
    EXPECT_FALSE(utilities.IsIntegerType(-19));
    EXPECT_TRUE(utilities.IsCharacterOrBinaryType(-2));
    EXPECT_TRUE(utilities.IsIntervalType(101));
    EXPECT_FALSE(utilities.IsCustomType(0x4000));
    EXPECT_EQ(utilities.GetCustomTypeSize(0x4000), 4);
    EXPECT_FALSE(utilities.GetMetadataFlag(-16));
    EXPECT_TRUE(utilities.GetMetadataFlag(-7));
}

TEST(SqlTypeUtilities, ClassesNamesAndCodes)
{
    const SqlTypeUtilities utilities;
    EXPECT_EQ(utilities.GetNameMap().size(), 39u);
    EXPECT_EQ(utilities.GetNameMap().at("SQL_WVARCHAR"), -9);
    // Here the name follows the code, so 9 and 91 differ although both have the date index.
    EXPECT_EQ(utilities.GetTypeName(9).GetAsUTF8(), "SQL_DATE");
    EXPECT_EQ(utilities.GetTypeName(91).GetAsUTF8(), "SQL_TYPE_DATE");
    EXPECT_EQ(utilities.GetTypeName(0).GetAsUTF8(), "UNKNOWN");
    EXPECT_EQ(utilities.GetTDWTypeName(72).GetAsUTF8(), "TDW_SQL_INTERVAL_MINUTEcase");
    // Indices 39 to 78 are the real SQL types. The one after them and C indices such as 5 fall
    // back to TDW_SQL_NOTYPE.
    EXPECT_EQ(utilities.GetTDWTypeName(39).GetAsUTF8(), "TDW_SQL_CHAR");
    EXPECT_EQ(utilities.GetTDWTypeName(78).GetAsUTF8(), "TDW_SQL_GUID");
    EXPECT_EQ(utilities.GetTDWTypeName(79).GetAsUTF8(), "TDW_SQL_NOTYPE");
    EXPECT_EQ(utilities.GetTDWTypeName(5).GetAsUTF8(), "TDW_SQL_NOTYPE");
    EXPECT_EQ(utilities.GetColumnSize(-5, false), 19u);
    EXPECT_EQ(utilities.GetColumnSize(-5, true), 20u);
    EXPECT_EQ(utilities.GetColumnSize(6, false), 0u);
    EXPECT_EQ(utilities.GetColumnSize(110, false), 18u);
    // Walks past both ends of the datetime codes, so a neighbour taken in by a loose range test
    // would be found.
    for (std::int16_t code = -20; code <= 120; ++code)
    {
        const bool datetime = code == 9 || code == 10 || code == 11 || code == 91 || code == 92 || code == 93;
        EXPECT_EQ(utilities.IsDatetimeType(code), datetime) << code;
    }
    EXPECT_TRUE(utilities.IsNumericType(-6));
    EXPECT_TRUE(utilities.IsCharacterOrBinaryType(-4));
    EXPECT_TRUE(utilities.IsCharacterType(-10));
    EXPECT_FALSE(utilities.IsCharacterType(-2));
    EXPECT_EQ(SqlTypeUtilities::GetDBTypeForSqlType(5, false), 2);
    EXPECT_EQ(SqlTypeUtilities::GetDBTypeForSqlType(5, true), 18);
    EXPECT_EQ(SqlTypeUtilities::GetDBTypeForSqlType(110, false), 129);
    EXPECT_EQ(SqlTypeUtilities::GetDBTypeForSqlType(103, false), 3);
    EXPECT_EQ(SqlTypeUtilities::GetDBTypeForSqlType(-11, false), 72);
    EXPECT_EQ(SqlTypeUtilities::GetVerboseType(93), 9);
    EXPECT_EQ(SqlTypeUtilities::GetVerboseType(105), 10);
    EXPECT_EQ(SqlTypeUtilities::GetVerboseType(4), 4);
    EXPECT_EQ(SqlTypeUtilities::GetDateTimeIntervalCode(10), 2);
    // Interval subcodes are the code less 100, so 113 gives 13; date and time codes have their
    // own, such as 2 for 10.
    EXPECT_EQ(SqlTypeUtilities::GetDateTimeIntervalCode(113), 13);
    EXPECT_EQ(SqlTypeUtilities::GetDateTimeIntervalCode(12), 0);
}
