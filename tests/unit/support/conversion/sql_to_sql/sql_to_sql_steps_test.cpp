// The conversions of each family of the SQL-to-SQL table, as tables of cases: what the target
// holds and which result comes back. A target that a failed conversion does not write shows the
// value of a new one (0, 1900-01-01, an empty text).
#include "SqlToSqlTestSupport.h"
#include "support/conversion/FormattingFlags.h"

#include <vector>

namespace Orvane::Support::Testing
{
namespace
{
// Runs the rows of the tables below through SQL-to-SQL conversions and compares two texts for
// each: the value left in the target and the result that came back. A row names the source type
// and value, the target type, the expected value and result, then optionally the target's column
// and the source's column, in that order. The helpers build those columns, and a row that
// describes just its source passes {} for the target. Each table becomes its own suite of the one
// parameterized test, so a new row needs no new test code.
class SqlToSqlStepsTest : public SqlToCTest, public ::testing::WithParamInterface<SqlToSqlCase>
{
};

// Instantiated once per table row. A row fails alone, and its number in the suite follows its
// position in the table, so inserting a row renumbers those after it.
TEST_P(SqlToSqlStepsTest, Converts)
{
    // A reference is enough: googletest keeps its own copy of the row for as long as the test
    // runs.
    const SqlToSqlCase& c = GetParam();
    // One conversion yields both texts, so the value and the result checked below belong to the
    // same run.
    const SqlToSqlOutcome outcome = RunCase(c);
    // Compared as text, so the form counts as well as the amount: "5.00" for a NUMERIC of scale 2
    // does not equal "5", and "1 250" does not equal "1 25". Both checks are EXPECT, so a wrong
    // value does not hide a wrong result.
    EXPECT_EQ(outcome.Value, c.Expected);
    // "ok" or an SQLSTATE, mostly with a number that gives the direction. For 22003, 0 is a value
    // too great, 1 one too small and 2 a NaN. For 22015, 0 goes with a refused positive value or
    // zero, 1 with a negative one and 2 with the other refusals. For 01S07 the sense turns round:
    // 1 means a positive value was cut (2.5 to 2), 0 a negative one (-2.5 to -2).
    EXPECT_EQ(outcome.Result, c.Result);
}

// Longer than any byte image in the rows that use it (the longest is the 24 bytes of an interval),
// so the declared length cuts nothing there.
constexpr std::int64_t kAnyLength = 1000;

// Column of an exact number: the digits in all, then those after the point. Exact(5, 2) leaves
// three whole digits, so 123.45 fits and 1234.5 does not.
Column Exact(std::int32_t precision, std::int32_t scale)
{
    // Length and encoding keep Column's own defaults.
    return Column{precision, scale};
}
// Column of an interval: the digits allowed in its leading field, then those of the fraction of a
// second, 6 unless given.
Column Leading(std::int64_t leading, std::int32_t seconds = 6)
{
    // The order turns round here: the seconds digits take the precision's place and the leading
    // digits the length's, so Leading(2, 3) is Column{3, -1, 2}.
    return Column{seconds, -1, leading};
}
// Column of a time or timestamp: the number of fraction digits it keeps, 0 for whole seconds.
Column Fraction(std::int32_t precision)
{
    // Just the precision is set. Intervals need Leading instead, as their leading digits travel in
    // the length.
    return Column{precision};
}
// Column of a binary type with its declared length in bytes. The rows show 0 acting as no limit:
// three bytes go whole into Bytes(0) but are cut to two, with 01004, by Bytes(2).
Column Bytes(std::int64_t length)
{
    // The -1s fill the precision and scale, which have no part in a byte length.
    return Column{-1, -1, length};
}
// Column of a character type whose encoding matters to the row. It decides the bytes: "-5" is
// 2D003500 in UTF-16LE and 0000002D00000035 in UTF-32BE.
Column Encoded(EncodingType encoding)
{
    // The length stays at -1, so one column cannot carry both an encoding and a length from these
    // helpers.
    return Column{-1, -1, -1, encoding};
}

// BIT, exact, integer and approximate values among themselves.
const std::vector<SqlToSqlCase> kNumbers = {
    {"SINTEGER", "128", "STINYINT", "0", "22003/0"},
    {"SINTEGER", "-129", "STINYINT", "0", "22003/1"},
    {"UTINYINT", "200", "STINYINT", "0", "22003/0"},
    {"UTINYINT", "1", "BIT", "1", "ok"},
    {"UTINYINT", "2", "BIT", "0", "22003/0"},
    {"SBIGINT", "-1", "UBIGINT", "0", "22003/1"},
    {"UBIGINT", "9223372036854775808", "SBIGINT", "0", "22003/0"},
    {"USMALLINT", "65535", "SINTEGER", "65535", "ok"},
    {"SINTEGER", "16777217", "REAL", "16777216", "ok"},
    {"UBIGINT", "18446744073709551615", "DOUBLE", "18446744073709551616", "ok"},
    // An integer meets the column's precision and scale like any exact value.
    {"SINTEGER", "123456", "NUMERIC", "0", "22003/0", Exact(3, 0)},
    {"SINTEGER", "-7", "DECIMAL", "-7", "ok"},
    {"SINTEGER", "5", "NUMERIC", "5.00", "ok", Exact(5, 2)},
    {"UBIGINT", "18446744073709551615", "DECIMAL", "18446744073709551615", "ok", Exact(20, 0)},
    {"NUMERIC", "2.5", "SINTEGER", "2", "01S07/1"},
    {"NUMERIC", "-2.5", "SINTEGER", "-2", "01S07/0"},
    {"NUMERIC", "-0.5", "UTINYINT", "0", "22003/1"},
    {"NUMERIC", "-0.5", "STINYINT", "0", "01S07/0"},
    {"NUMERIC", "99999999999", "SINTEGER", "0", "22003/0"},
    {"NUMERIC", "0.5", "BIT", "0", "01S07/1"},
    {"DOUBLE", "0.5", "BIT", "0", "01S07/1"},
    {"NUMERIC", "2", "BIT", "0", "22003/0"},
    // Truncated before the range test.
    {"DOUBLE", "2147483647.5", "SINTEGER", "2147483647", "01S07/1"},
    {"DOUBLE", "-0.5", "UINTEGER", "0", "22003/1"},
    {"DOUBLE", "2.75", "SINTEGER", "2", "01S07/1"},
    {"REAL", "2147483648", "SINTEGER", "0", "22003/0"},
    {"DOUBLE", "9223372036854775808", "SBIGINT", "0", "22003/0"},
    {"DOUBLE", "nan", "SINTEGER", "0", "22003/2"},
    {"DOUBLE", "1e39", "REAL", "inf", "22003/0"},
    {"DOUBLE", "-1e39", "REAL", "-inf", "22003/1"},
    {"DOUBLE", "1e30", "REAL", "1e+30", "ok"},
    {"REAL", "0.1", "DOUBLE", "0.10000000149011612", "ok"},
    {"NUMERIC", "1E+40", "REAL", "0", "22003/0"},
    {"NUMERIC", "123.456", "NUMERIC", "123.45", "01S07/1", Exact(5, 2)},
    {"NUMERIC", "123.456", "NUMERIC", "0", "22003/0", Exact(4, 2)},
    {"NUMERIC", "123.456", "DECIMAL", "0", "22003/0", Exact(4, 2)},
    {"NUMERIC", "12345", "NUMERIC", "0", "22003/0", Exact(5, 2)},
    {"NUMERIC", "-0.001", "NUMERIC", "0.00", "01S07/0", Exact(5, 2)},
    {"DOUBLE", "123.456", "NUMERIC", "123.45", "01S07/1", Exact(5, 2)},
    {"DOUBLE", "123.456", "DECIMAL", "0", "22003/0", Exact(4, 2)},
    {"DOUBLE", "inf", "NUMERIC", "0", "22003/0"},
    // A REAL holds 0.100000001: the digits beyond the scale go.
    {"REAL", "0.1", "NUMERIC", "0.1", "01S07/1", Exact(10, 1)},
};
// Signed targets are truncated before the range test, so -0.5 becomes 0 with a warning in
// STINYINT, but an unsigned target refuses the same -0.5 for its sign. Digits lost after the point
// are a warning, digits lost before it an error: 123.456 gives 123.45 in Exact(5, 2) and 22003 in
// Exact(4, 2), which has room for two whole digits. Rounding to the nearest float is silent, as
// 16777217 to 16777216 shows. A DOUBLE too large for REAL still writes an infinity beside its
// error, whereas a NUMERIC too large leaves the target at 0.
INSTANTIATE_TEST_SUITE_P(Numbers, SqlToSqlStepsTest, ::testing::ValuesIn(kNumbers));

// Numbers into intervals (leading precision as the target's length, seconds precision as its
// precision).
const std::vector<SqlToSqlCase> kNumberIntervals = {
    {"SINTEGER", "99", "INTERVAL_DAY", "99", "ok", Leading(2)},
    {"SINTEGER", "100", "INTERVAL_DAY", "0", "22015/0", Leading(2)},
    {"SINTEGER", "-100", "INTERVAL_DAY", "0", "22015/1", Leading(2)},
    {"SSMALLINT", "-5", "INTERVAL_HOUR", "-5", "ok"},
    {"SBIGINT", "5000000000", "INTERVAL_YEAR", "0", "22015/0", Leading(9)},
    {"UTINYINT", "255", "INTERVAL_MINUTE", "0", "22015/0", Leading(2)},
    {"BIT", "1", "INTERVAL_MONTH", "1", "ok"},
    {"SINTEGER", "7", "INTERVAL_SECOND", "7 0", "ok"},
    {"SINTEGER", "0", "INTERVAL_DAY", "0", "22015/0", Leading(0)},
    {"DOUBLE", "12.75", "INTERVAL_DAY", "12", "01S07/1"},
    {"DOUBLE", "-12.75", "INTERVAL_DAY", "-12", "01S07/0"},
    {"DOUBLE", "999999999.5", "INTERVAL_DAY", "999999999", "01S07/1", Leading(9)},
    {"DOUBLE", "-1e12", "INTERVAL_HOUR", "0", "22015/1", Leading(9)},
    {"DOUBLE", "1.25", "INTERVAL_SECOND", "1 25", "ok", Leading(2, 2)},
    // The value's shortest decimal digits, not its binary noise.
    {"DOUBLE", "2.3", "INTERVAL_SECOND", "2 300000", "ok", Leading(2, 6)},
    {"DOUBLE", "2.3456", "INTERVAL_SECOND", "2 34", "01S07/1", Leading(2, 2)},
    {"REAL", "0.1", "INTERVAL_SECOND", "0 100000", "ok", Leading(2, 6)},
    {"NUMERIC", "1.25", "INTERVAL_SECOND", "1 250", "ok", Leading(2, 3)},
    {"NUMERIC", "1.255", "INTERVAL_SECOND", "1 25", "01S07/1", Leading(2, 2)},
    {"NUMERIC", "7", "INTERVAL_SECOND", "7 0", "ok"},
    {"NUMERIC", "-3.5", "INTERVAL_MINUTE", "-3", "01S07/0"},
    {"NUMERIC", "3000000000", "INTERVAL_YEAR", "0", "22015/0", Leading(9)},
    {"SINTEGER", "1", "INTERVAL_DAY_TO_SECOND", "0 0 0 0 0", "22015/2"},
    {"DOUBLE", "1", "INTERVAL_YEAR_TO_MONTH", "0 0", "22015/2"},
};
// The fraction of an INTERVAL_SECOND is a count in units of its seconds precision: 1.25 is "1 25"
// with two digits and "1 250" with three. Truncation comes before the test of the leading digits,
// so 999999999.5 still fits nine. A leading precision of 0 refuses even 0. Intervals of several
// fields take no number at all and answer 22015/2.
INSTANTIATE_TEST_SUITE_P(NumberIntervals, SqlToSqlStepsTest, ::testing::ValuesIn(kNumberIntervals));

// Dates, times, timestamps, GUIDs and byte images.
const std::vector<SqlToSqlCase> kDateTimeBinary = {
    {"TYPE_TIME", "10:20:30.123456789", "TYPE_TIME", "10:20:30.123000000", "01S07/1", Fraction(3)},
    {"TYPE_TIME", "10:20:30.123456789", "TYPE_TIME", "10:20:30.123456789", "ok", Fraction(9)},
    {"TYPE_TIME", "10:20:30.500000000", "TYPE_TIME", "10:20:30.000000000", "01S07/1", Fraction(0)},
    {"TYPE_TIMESTAMP", "2015-06-30 00:00:00.0", "TYPE_DATE", "2015-06-30", "ok"},
    {"TYPE_TIMESTAMP", "2015-06-30 00:00:00.1", "TYPE_DATE", "2015-06-30", "01S07/1"},
    {"TYPE_TIMESTAMP", "2015-06-30 23:59:59.500000000", "TYPE_TIME", "23:59:59.500000000", "ok", Fraction(9)},
    {"TYPE_DATE", "2015-06-30", "TYPE_TIMESTAMP", "2015-06-30 00:00:00.000000000", "ok"},
    {"TYPE_TIMESTAMP", "2015-06-30 01:02:03.123456789", "TYPE_TIMESTAMP", "2015-06-30 01:02:03.123456000",
     "01S07/1", Fraction(6)},
    {"TYPE_DATE", "2015-02-30", "TYPE_DATE", "2015-02-30", "ok"},
    {"GUID", "6F9619FF-8B86-D011-B42D-00C04FC964FF", "GUID", "6F9619FF-8B86-D011-B42D-00C04FC964FF", "ok"},
    {"SINTEGER", "-2", "VARBINARY", "FEFFFFFF", "ok", Bytes(kAnyLength)},
    // A binary column takes no more than its declared length.
    {"SINTEGER", "-2", "VARBINARY", "FEFF", "01004", Bytes(2)},
    {"DOUBLE", "1.0", "BINARY", "000000000000F03F", "ok", Bytes(kAnyLength)},
    {"TYPE_TIME", "01:02:03.000000004", "BINARY", "01000200030004000000", "ok", Bytes(kAnyLength)},
    {"NUMERIC", "1", "LONGVARBINARY",
     "00000000"
     "01000000" +
         std::string(104, '0') +
         "0100"
         "0000"
         "01"
         "00"
         "0000",
     "ok", Bytes(0)},
    {"VARBINARY", "0A0B0C", "BINARY", "0A0B0C", "ok", Bytes(0)},
    {"VARBINARY", "0A0B0C", "BINARY", "0A0B", "01004", Bytes(2)},
    {"INTERVAL_DAY_TO_SECOND", "-1 2 3 4 5", "BINARY",
     "01000000"
     "02000000"
     "03000000"
     "04000000"
     "05000000"
     "01000000",
     "ok", Bytes(kAnyLength)},
};
// Fractions are cut, never rounded: .5 at precision 0 becomes .0 with a warning. A timestamp going
// to a date warns if its time is not midnight, but going to a time it drops the date silently.
// Date to date copies the fields unchecked, so February 30 passes. Byte images are the value's
// memory, little-endian: -2 is FEFFFFFF, and an interval is its five fields of four bytes followed
// by the sign, 1 for negative.
INSTANTIATE_TEST_SUITE_P(DateTimeBinary, SqlToSqlStepsTest, ::testing::ValuesIn(kDateTimeBinary));

// Values as text: narrow targets show their text, wide ones their bytes.
const std::vector<SqlToSqlCase> kToText = {
    {"SBIGINT", "-9223372036854775808", "VARCHAR", "-9223372036854775808", "ok"},
    {"UTINYINT", "0", "CHAR", "0", "ok"},
    {"SINTEGER", "-5", "WCHAR", "2D003500", "ok", Encoded(kEncUtf16Le)},
    {"SINTEGER", "-5", "WVARCHAR", "0000002D00000035", "ok", Encoded(kEncUtf32Be)},
    {"BIT", "2", "CHAR", "1", "ok"},
    {"NUMERIC", "12.50", "VARCHAR", "12.50", "ok"},
    {"NUMERIC", "0.05", "VARCHAR", ".05", "ok"},
    {"REAL", "nan", "CHAR", "NaN", "ok"},
    {"DOUBLE", "-inf", "CHAR", "-INFINITY", "ok"},
    {"REAL", "0.1", "CHAR", "0.1", "ok"},
    {"DOUBLE", "1e15", "CHAR", "1e+015", "ok"},
    {"REAL", "1e-8", "CHAR", "1e-008", "ok"},
    {"TYPE_DATE", "-44-03-15", "CHAR", "-0044-03-15", "ok"},
    {"TYPE_DATE", "0-01-01", "CHAR", "", "22008"},
    {"TYPE_TIME", "10:20:30.0", "CHAR", "10:20:30", "ok", {}, Fraction(3)},
    {"TYPE_TIME", "10:20:30.5", "CHAR", "10:20:30.000", "01004", {}, Fraction(3)},
    // A field beyond its range is refused, never thrown.
    {"TYPE_TIME", "100:00:00.0", "CHAR", "", "22008"},
    {"TYPE_TIMESTAMP", "2015-06-30 10:20:30.500", "CHAR", "2015-06-30 10:20:30", "ok", {}, Fraction(0)},
    {"TYPE_TIMESTAMP", "10000-01-01 00:00:00.0", "CHAR", "", "22008"},
    {"BINARY", "0AFF", "CHAR", "0AFF", "ok"},
    {"BINARY", "", "CHAR", "", "ok"},
    {"INTERVAL_DAY_TO_SECOND", "-1 2 3 4 5", "CHAR", "-1 02:03:04.005", "ok", {}, Leading(2, 3)},
    {"INTERVAL_DAY_TO_SECOND", "-1 2 3 4 0", "CHAR", "-1 02:03:04", "ok", {}, Leading(2, 0)},
    {"INTERVAL_HOUR_TO_MINUTE", "1 60", "CHAR", "", "22015/2"},
    {"INTERVAL_SECOND", "1 5000", "CHAR", "", "22015/2", {}, Leading(2, 3)},
    {"INTERVAL_YEAR_TO_MONTH", "123 0", "CHAR", "", "22015/2 InvalidLeadingPrecision", {}, Leading(2)},
    {"INTERVAL_DAY", "-12", "CHAR", "-12", "ok", {}, Leading(4)},
    {"INTERVAL_DAY", "-123", "CHAR", "", "22015/2 InvalidLeadingPrecision", {}, Leading(2)},
    {"GUID", "6F9619FF-8B86-D011-B42D-00C04FC964FF", "CHAR", "6F9619FF-8B86-D011-B42D-00C04FC964FF", "ok"},
};
// The source's column shapes the text here: an interval fraction of 5 with three digits prints as
// .005, and one of 5000 does not fit them and is refused. Fields are checked before printing, so
// 60 minutes beside an hour gives 22015/2, and the years 0 and 10000 give 22008. An exact number
// drops the zero before its point but keeps its scale (.05, 12.50), exponents have at least three
// digits, and any BIT other than 0 should print as 1, which the row with 2 pins down.
INSTANTIATE_TEST_SUITE_P(ToText, SqlToSqlStepsTest, ::testing::ValuesIn(kToText));

// Text read into the other types.
const std::vector<SqlToSqlCase> kFromText = {
    {"CHAR", "  42  ", "SINTEGER", "42", "ok"},
    {"CHAR", "4.5", "SINTEGER", "4", "01S07/1"},
    {"CHAR", "-4.5", "SINTEGER", "-4", "01S07/0"},
    {"CHAR", "inf", "SINTEGER", "0", "22003/0"},
    {"CHAR", "-INF", "SINTEGER", "0", "22003/1"},
    {"CHAR", "nan", "SINTEGER", "0", "22003/2"},
    {"CHAR", "   ", "SINTEGER", "0", "22018"},
    {"CHAR", "300", "UTINYINT", "0", "22003/0"},
    {"WCHAR", "42", "SBIGINT", "42", "ok", {}, Encoded(kEncUtf16Le)},
    {"CHAR", "1", "BIT", "1", "ok"},
    {"CHAR", "0.5", "BIT", "0", "01S07/1"},
    {"CHAR", "1.5", "BIT", "1", "01S07/1"},
    {"CHAR", "2", "BIT", "0", "22003/0"},
    {"CHAR", "-1", "BIT", "0", "22003/1"},
    {"CHAR", "NaN", "BIT", "0", "22003/2"},
    {"CHAR", "  ", "BIT", "0", "22018"},
    {"CHAR", "123.456", "NUMERIC", "123.45", "01S07/1", Exact(5, 2)},
    {"CHAR", "1234.5", "NUMERIC", "0", "22003/0", Exact(5, 2)},
    {"CHAR", "1234.5", "DECIMAL", "0", "22003/0", Exact(5, 2)},
    {"CHAR", "123.4", "DECIMAL", "123.40", "ok", Exact(5, 2)},
    {"CHAR", "12x", "NUMERIC", "0", "22018"},
    // The largest float and subnormal floats are kept.
    {"CHAR", "3.4028234663852886e38", "REAL", "3.4028235e+38", "ok"},
    {"CHAR", "1e-40", "REAL", "1e-40", "ok"},
    {"CHAR", "Infinity", "REAL", "inf", "ok"},
    {"CHAR", "INFINITY ", "REAL", "0", "22018"},
    {"CHAR", "12abc", "DOUBLE", "0", "22018"},
    {"CHAR", "1e400", "DOUBLE", "0", "22003/0"},
    {"CHAR", "-1e400", "DOUBLE", "0", "22003/1"},
    {"CHAR", "{d '2020-02-29'}", "TYPE_DATE", "2020-02-29", "ok"},
    {"CHAR", "2020-02-30", "TYPE_DATE", "1900-01-01", "22018"},
    {"CHAR", "2020-02-29 10:00:00", "TYPE_DATE", "2020-02-29", "01S07/1"},
    {"CHAR", "  ", "TYPE_DATE", "1900-01-01", "22018"},
    {"CHAR", "{d '2020-1-5'}", "TYPE_DATE", "1900-01-01", "22018"},
    {"CHAR", "  ", "TYPE_TIMESTAMP", "1900-01-01 00:00:00.000000000", "22018"},
    {"CHAR", "10:20:30.1234", "TYPE_TIME", "10:20:30.123000000", "01S07/1", Fraction(3)},
    {"CHAR", "10:20:30.1230", "TYPE_TIME", "10:20:30.123000000", "ok", Fraction(3)},
    {"CHAR", "{guid '6F9619FF-8B86-D011-B42D-00C04FC964FF'}", "GUID", "6F9619FF-8B86-D011-B42D-00C04FC964FF",
     "ok"},
    {"VARCHAR", "6f9619ff-8b86-d011-b42d-00c04fc964ff", "GUID", "6F9619FF-8B86-D011-B42D-00C04FC964FF", "ok"},
    {"CHAR", "6F9619FF8B86D011B42D00C04FC964FF", "GUID", "00000000-0000-0000-0000-000000000000", "22018"},
    {"CHAR", "0aFF", "BINARY", "0AFF", "ok", Bytes(kAnyLength)},
    {"CHAR", "0aFF", "BINARY", "0A", "01004", Bytes(1)},
    {"CHAR", "ABC", "BINARY", "", "22018", Bytes(kAnyLength)},
    {"CHAR", "AG", "BINARY", "", "22018", Bytes(kAnyLength)},
    {"WCHAR", "AB", "VARCHAR", "AB", "ok", Encoded(kEncUtf8), Encoded(kEncUtf16Le)},
    {"CHAR", " a b ", "VARCHAR", " a b ", "ok", Encoded(kEncUtf8), Encoded(kEncUtf8)},
    {"WCHAR", "", "VARCHAR", "", "ok", Encoded(kEncUtf8), Encoded(kEncUtf16Le)},
};
// Spaces around a number are skipped, but blank text is 22018 and not zero, and "INFINITY " fails
// on its trailing space. Unlike a date copied from a date, a date read from text must exist, so
// 2020-02-30 is refused. Dropping fraction digits warns only if one of them is not zero: at three
// digits .1234 warns and .1230 does not. Binary targets read two hex digits per byte, so the three
// of "ABC" are an error, while a target too short keeps the whole bytes that fit. Text to text
// keeps its spaces.
INSTANTIATE_TEST_SUITE_P(FromText, SqlToSqlStepsTest, ::testing::ValuesIn(kFromText));

// Text read into intervals (leading precision 2 unless given, seconds precision 6).
const std::vector<SqlToSqlCase> kTextIntervals = {
    {"CHAR", "2", "INTERVAL_DAY", "2", "ok"},
    {"CHAR", "1 24", "INTERVAL_DAY", "2", "ok"},
    {"CHAR", "1 12", "INTERVAL_DAY", "0", "22015/0"},
    {"CHAR", "-1 2:3:4.5", "INTERVAL_DAY_TO_SECOND", "-1 2 3 4 500", "ok", Leading(2, 3)},
    {"CHAR", "1 25:61:61", "INTERVAL_DAY_TO_SECOND", "2 2 2 1 0", "ok", Leading(2, 3)},
    {"CHAR", "1 2:3:4.12345", "INTERVAL_DAY_TO_SECOND", "1 2 3 4 123", "01S07/1", Leading(2, 3)},
    {"CHAR", "1 2:3:4.0012", "INTERVAL_DAY_TO_SECOND", "1 2 3 4 1", "01S07/1", Leading(2, 3)},
    {"CHAR", "1 2:3:4.000", "INTERVAL_DAY_TO_SECOND", "1 2 3 4 0", "ok", Leading(2, 3)},
    {"CHAR", "5", "INTERVAL_HOUR", "5", "ok"},
    {"CHAR", "1 2", "INTERVAL_HOUR", "26", "ok"},
    {"CHAR", "1:30", "INTERVAL_HOUR", "0", "22015/0"},
    {"CHAR", "1:30", "INTERVAL_HOUR_TO_MINUTE", "1 30", "ok"},
    {"CHAR", "5", "INTERVAL_HOUR_TO_MINUTE", "5 0", "ok"},
    {"CHAR", "1:30", "INTERVAL_MINUTE_TO_SECOND", "1 30 0", "ok"},
    {"CHAR", "1:30.5", "INTERVAL_MINUTE_TO_SECOND", "1 30 5", "ok", Leading(2, 1)},
    {"CHAR", "5.5", "INTERVAL_SECOND", "5 50", "ok", Leading(2, 2)},
    {"CHAR", "1:30", "INTERVAL_SECOND", "90 0", "ok", Leading(5)},
    {"CHAR", "1:30:00", "INTERVAL_SECOND", "5400 0", "ok", Leading(5)},
    {"CHAR", " 5", "INTERVAL_DAY", "0", "22018"},
    {"CHAR", "5  ", "INTERVAL_DAY", "5", "ok"},
    {"CHAR", "123", "INTERVAL_DAY", "0", "22015/0"},
    {"CHAR", "-123", "INTERVAL_DAY", "0", "22015/1"},
    {"CHAR", "0", "INTERVAL_DAY", "0", "22015/0", Leading(0)},
    {"CHAR", "1-6", "INTERVAL_YEAR_TO_MONTH", "1 6", "ok"},
    {"CHAR", "1-12", "INTERVAL_YEAR_TO_MONTH", "0 0", "22018"},
    {"CHAR", "1-006", "INTERVAL_YEAR_TO_MONTH", "0 0", "22018"},
    {"CHAR", "1-6", "INTERVAL_MONTH", "18", "ok"},
    {"CHAR", "1-6", "INTERVAL_YEAR", "0", "22015/0"},
    {"WCHAR", "1", "INTERVAL_YEAR", "1", "ok", {}, Encoded(kEncUtf16Le)},
};
// Day-time fields may exceed their range and are carried: in "1 25:61:61", 61 seconds make 1:01,
// the 62 minutes make 1 hour 2, the 26 hours make 1 day 2, giving "2 2 2 1 0". Year-month text
// does not carry, so "1-12" is 22018. The target decides how "1:30" is read: hours and minutes for
// HOUR_TO_MINUTE, minutes and seconds for SECOND, hence 90. A remainder the target has no field
// for is an error, not a truncation: "1 24" is 2 days, "1 12" is refused. Trailing spaces pass, a
// leading one does not.
INSTANTIATE_TEST_SUITE_P(TextIntervals, SqlToSqlStepsTest, ::testing::ValuesIn(kTextIntervals));

// Intervals into intervals of their class.
const std::vector<SqlToSqlCase> kIntervals = {
    {"INTERVAL_HOUR", "48", "INTERVAL_DAY", "2", "ok"},
    {"INTERVAL_HOUR", "49", "INTERVAL_DAY", "0", "22015/0"},
    {"INTERVAL_MINUTE", "1501", "INTERVAL_DAY_TO_HOUR", "0 0", "22015/0", Leading(2), Leading(9)},
    {"INTERVAL_MINUTE", "1500", "INTERVAL_DAY_TO_HOUR", "1 1", "ok", Leading(2), Leading(9)},
    {"INTERVAL_DAY", "5", "INTERVAL_SECOND", "432000 0", "ok", Leading(9)},
    {"INTERVAL_DAY", "5", "INTERVAL_SECOND", "0 0", "22015/0", Leading(5)},
    {"INTERVAL_DAY", "-5", "INTERVAL_SECOND", "0 0", "22015/1", Leading(5)},
    {"INTERVAL_DAY_TO_SECOND", "1 2 3 4 123456", "INTERVAL_DAY_TO_SECOND", "1 2 3 4 123", "01S07/1",
     Leading(2, 3), Leading(2, 6)},
    {"INTERVAL_DAY_TO_SECOND", "-1 2 3 4 123456", "INTERVAL_DAY_TO_SECOND", "-1 2 3 4 123", "01S07/0",
     Leading(2, 3), Leading(2, 6)},
    {"INTERVAL_DAY_TO_SECOND", "1 2 3 4 123000", "INTERVAL_DAY_TO_SECOND", "1 2 3 4 123", "ok", Leading(2, 3),
     Leading(2, 6)},
    {"INTERVAL_SECOND", "0 5", "INTERVAL_SECOND", "0 5000", "ok", Leading(2, 6), Leading(2, 3)},
    // A fraction of more digits than its precision is read with its own digits.
    {"INTERVAL_SECOND", "0 12345", "INTERVAL_SECOND", "0 123", "01S07/1", Leading(2, 3), Leading(2, 3)},
    {"INTERVAL_DAY_TO_HOUR", "-1 2", "INTERVAL_HOUR", "-26", "ok"},
    {"INTERVAL_MONTH", "30", "INTERVAL_YEAR_TO_MONTH", "2 6", "ok"},
    {"INTERVAL_MONTH", "30", "INTERVAL_YEAR", "0", "22015/0"},
    {"INTERVAL_YEAR", "2", "INTERVAL_MONTH", "24", "ok"},
    {"INTERVAL_DAY_TO_HOUR", "1 2", "INTERVAL_YEAR", "no converter", ""},
};
// Whole units must come out even: 1500 minutes are 25 hours, so "1 1" in days and hours, while
// 1501 leave a minute over and are refused. Only a fraction of a second may be cut with a warning.
// The fraction is rescaled between precisions, so 5 thousandths become 5000 millionths. Leading
// digits are tested after the change of unit: 5 days are 432000 seconds, six digits, too many for
// Leading(5). Day-time and year-month intervals do not mix, and the last row expects the text "no
// converter" for such a pair.
INSTANTIATE_TEST_SUITE_P(Intervals, SqlToSqlStepsTest, ::testing::ValuesIn(kIntervals));

// Intervals into numbers.
const std::vector<SqlToSqlCase> kIntervalNumbers = {
    {"INTERVAL_HOUR", "300", "STINYINT", "0", "22003/0"},
    {"INTERVAL_DAY", "-128", "STINYINT", "-128", "ok"},
    {"INTERVAL_DAY", "-129", "STINYINT", "0", "22003/1"},
    // A negative zero is zero.
    {"INTERVAL_MONTH", "-0", "UTINYINT", "0", "ok"},
    {"INTERVAL_YEAR", "5", "UINTEGER", "5", "ok"},
    {"INTERVAL_YEAR", "-5", "UINTEGER", "0", "22003/1"},
    {"INTERVAL_SECOND", "5 5", "SINTEGER", "5", "01S07/1", {}, Leading(2, 1)},
    {"INTERVAL_SECOND", "-5 5", "SINTEGER", "-5", "01S07/0", {}, Leading(2, 1)},
    {"INTERVAL_SECOND", "200 5", "STINYINT", "0", "22003/0", {}, Leading(3, 1)},
    {"INTERVAL_MINUTE", "12345", "NUMERIC", "0", "22003/0", Exact(4, 0)},
    {"INTERVAL_MINUTE", "-12", "DECIMAL", "-12.0", "ok", Exact(4, 1)},
    {"INTERVAL_SECOND", "12 345", "NUMERIC", "12.34", "01S07/1", Exact(10, 2), Leading(2, 3)},
    {"INTERVAL_SECOND", "12 300", "NUMERIC", "12.30", "ok", Exact(10, 2), Leading(2, 3)},
    {"INTERVAL_SECOND", "12 45", "NUMERIC", "12.04", "01S07/1", Exact(10, 2), Leading(2, 3)},
    {"INTERVAL_SECOND", "12 5", "NUMERIC", "12.500", "ok", Exact(10, 3), Leading(2, 1)},
    // More than nine digits of whole seconds overflow the interval's field, whatever the column.
    {"INTERVAL_SECOND", "1000000000 0", "NUMERIC", "0", "22015/2", Exact(38, 0), Leading(9, 0)},
    {"INTERVAL_SECOND", "4294967295 0", "DECIMAL", "0", "22015/2", Exact(38, 0), Leading(9, 0)},
    {"INTERVAL_SECOND", "1000000000 0", "NUMERIC", "0", "22015/2", Exact(5, 2), Leading(9, 0)},
    {"INTERVAL_SECOND", "1000000000 0", "DECIMAL", "0", "22015/2", Exact(3, 3), Leading(9, 0)},
    {"INTERVAL_SECOND", "-1000000000 0", "NUMERIC", "0", "22015/2", Exact(38, 0), Leading(9, 0)},
    {"INTERVAL_SECOND", "999999999 5", "NUMERIC", "999999999.5", "ok", Exact(38, 1), Leading(9, 1)},
    {"INTERVAL_SECOND", "12345 0", "NUMERIC", "0", "22003/0", Exact(5, 2), Leading(9, 0)},
    // A negative zero is a zero of positive sign.
    {"INTERVAL_MONTH", "-0", "NUMERIC", "0", "ok"},
    {"INTERVAL_DAY", "-0", "DECIMAL", "0.0", "ok", Exact(4, 1)},
    {"INTERVAL_SECOND", "-0 0", "NUMERIC", "0.00", "ok", Exact(10, 2), Leading(2, 0)},
    {"INTERVAL_SECOND", "-0 5", "NUMERIC", "-0.50", "ok", Exact(10, 2), Leading(2, 1)},
    // Exact arithmetic at any scale.
    {"INTERVAL_SECOND", "1 0", "NUMERIC", "1.00000000000000000000", "ok", Exact(38, 20), Leading(2, 0)},
    {"INTERVAL_DAY_TO_HOUR", "1 2", "SINTEGER", "0", "code 6"},
    {"INTERVAL_YEAR_TO_MONTH", "1 2", "NUMERIC", "0", "code 6"},
};
// The seconds fraction is scaled by the source's precision before the target's scale cuts it: "12
// 45" with three digits is 12.045, so 12.04 and a warning. Whole seconds beyond 999999999 fail
// with 22015/2 before the column is looked at, even where Exact(5, 2) would refuse them too. Out
// of range outranks truncation: 200.5 into STINYINT is 22003. The sign of a zero is dropped only
// when the fraction is zero as well, so "-0 5" stays -0.50. Sources of several fields are refused
// with code 6.
INSTANTIATE_TEST_SUITE_P(IntervalNumbers, SqlToSqlStepsTest, ::testing::ValuesIn(kIntervalNumbers));
} // namespace
} // namespace Orvane::Support::Testing
