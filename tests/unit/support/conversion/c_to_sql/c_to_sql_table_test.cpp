// The C-to-SQL table against the support matrix: which (C type, SQL type) pairs have a converter,
// which share one, and what the factory answers for the others.
#include "../sql_to_c/SqlToCTestSupport.h"

#include "support/exceptions/SupportException.h"
#include "support/typed_data/SqlConverterFactory.h"

#include <set>
#include <typeinfo>
#include <vector>

namespace Orvane::Support::Testing
{
namespace
{
// Compares the factory's converter table with a support matrix written out by hand, and looks at
// the classes behind chosen cells. TableFactory opens the table to the tests. The matrix is put
// together from sets of type names, which are enumerators without their prefix, so the first test
// can walk all pairs of type indices and look each one up by name. The second test goes through
// CreateNewCToSqlConverter instead, comparing the run-time classes of the converters made and
// expecting an exception for pairs that have none.
class TableFactory : public SqlConverterFactory
{
public:
    using SqlConverterFactory::CToSqlTable;
};

using Columns = std::set<std::string>;

// Joins two sets. The left one is taken by value, so the named constants stay as they are, and a
// name found in both counts once.
Columns operator+(Columns a, const Columns& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

const Columns kChar = {"CHAR", "VARCHAR", "LONGVARCHAR", "WCHAR", "WVARCHAR", "WLONGVARCHAR"};
const Columns kBinary = {"BINARY", "VARBINARY", "LONGVARBINARY"};
const Columns kExact = {"NUMERIC", "DECIMAL"};
const Columns kIntegers = {"STINYINT", "UTINYINT", "SSMALLINT", "USMALLINT",
                           "SINTEGER", "UINTEGER", "SBIGINT",   "UBIGINT"};
const Columns kApprox = {"REAL", "FLOAT", "DOUBLE"};
// The intervals of one field, the only ones a plain number can convert to in this matrix.
const Columns kSingle = {"INTERVAL_DAY",    "INTERVAL_HOUR",  "INTERVAL_MINUTE",
                         "INTERVAL_SECOND", "INTERVAL_MONTH", "INTERVAL_YEAR"};
// Day-time and year-month intervals are kept apart because no interval row of the matrix crosses
// from one to the other.
const Columns kDayTime = {"INTERVAL_DAY",           "INTERVAL_DAY_TO_HOUR", "INTERVAL_DAY_TO_MINUTE",
                          "INTERVAL_DAY_TO_SECOND", "INTERVAL_HOUR",        "INTERVAL_HOUR_TO_MINUTE",
                          "INTERVAL_HOUR_TO_SECOND", "INTERVAL_MINUTE",     "INTERVAL_MINUTE_TO_SECOND",
                          "INTERVAL_SECOND"};
const Columns kYearMonth = {"INTERVAL_MONTH", "INTERVAL_YEAR", "INTERVAL_YEAR_TO_MONTH"};
// Constants in one source file are initialized in the order they are defined, so this has to stay
// below the sets it joins. kSingle is not needed, as its six names are already in the two interval
// sets; the total is 40 names.
const Columns kAll = kChar + kBinary + kExact + kIntegers + kApprox + kDayTime + kYearMonth +
                     Columns{"BIT", "TYPE_DATE", "TYPE_TIME", "TYPE_TIMESTAMP", "GUID"};
// 26 names: no binary type, date, time, GUID or interval of several fields.
const Columns kNumber = kChar + Columns{"BIT"} + kExact + kIntegers + kApprox + kSingle;

// The support matrix, row by row (C type without TDW_C_).
const std::vector<std::pair<std::string, Columns>> kMatrix = {
    {"CHAR", kAll},
    {"WCHAR", kAll},
    {"BINARY", kAll},
    {"BIT", kNumber},
    {"NUMERIC", kNumber},
    {"STINYINT", kNumber},
    {"UTINYINT", kNumber},
    {"TINYINT", kNumber},
    {"SBIGINT", kNumber},
    {"UBIGINT", kNumber},
    {"SSHORT", kNumber},
    {"USHORT", kNumber},
    {"SHORT", kNumber},
    {"SLONG", kNumber},
    {"ULONG", kNumber},
    {"LONG", kNumber},
    {"FLOAT", kNumber},
    {"DOUBLE", kNumber},
    {"TYPE_DATE", kChar + Columns{"TYPE_DATE", "TYPE_TIMESTAMP"}},
    {"TYPE_TIME", kChar + Columns{"TYPE_TIME", "TYPE_TIMESTAMP"}},
    {"TYPE_TIMESTAMP", kChar + Columns{"TYPE_DATE", "TYPE_TIME", "TYPE_TIMESTAMP"}},
    {"INTERVAL_DAY", kChar + kExact + kIntegers + kDayTime},
    {"INTERVAL_HOUR", kChar + kExact + kIntegers + kDayTime},
    {"INTERVAL_MINUTE", kChar + kExact + kIntegers + kDayTime},
    {"INTERVAL_SECOND", kChar + kExact + kIntegers + kDayTime},
    {"INTERVAL_DAY_TO_HOUR", kChar + kDayTime},
    {"INTERVAL_DAY_TO_MINUTE", kChar + kDayTime},
    {"INTERVAL_DAY_TO_SECOND", kChar + kDayTime},
    {"INTERVAL_HOUR_TO_MINUTE", kChar + kDayTime},
    {"INTERVAL_HOUR_TO_SECOND", kChar + kDayTime},
    {"INTERVAL_MINUTE_TO_SECOND", kChar + kDayTime},
    {"INTERVAL_MONTH", kChar + kExact + kIntegers + kYearMonth},
    {"INTERVAL_YEAR", kChar + kExact + kIntegers + kYearMonth},
    {"INTERVAL_YEAR_TO_MONTH", kChar + kYearMonth},
    {"GUID", kChar + Columns{"GUID"}},
};

// The class of the converter a cell makes, under the standard descriptions of both types.
std::string ConverterClass(TDWType c, TDWType s)
{
    TableFactory factory;
    auto target = MakeSqlMetadata(s);
    auto value = MakeValue(*target);
    SqlCData source(TypeFacts::OdbcCode(c));
    source.GetMetadata().SetTDWType(c);
    auto converter = factory.CreateNewCToSqlConverter(source, *value);
    // typeid applied to a reference to a polymorphic object gives the class actually made, not the
    // interface that the factory returns.
    const auto& made = *converter;
    return typeid(made).name();
}

class CToSqlTableTest : public SqlToCTest
{
};

TEST_F(CToSqlTableTest, CellsAreTheSupportMatrix)
{
    TableFactory factory;
    const auto& table = factory.CToSqlTable();
    std::size_t filled = 0;
    for (std::int32_t c = 0; c < kTDWTypeCount; ++c)
    {
        // The prefix is cut by length alone, so an SQL enumerator leaves a meaningless rest:
        // TDW_SQL_BIT becomes L_BIT. The IsCTDWType test below keeps such indices from matching a
        // row.
        const std::string cName(TypeFacts::Enumerator(c).substr(std::string_view("TDW_C_").size()));
        const auto row = std::find_if(kMatrix.begin(), kMatrix.end(),
                                      [&](const auto& entry) { return IsCTDWType(c) && entry.first == cName; });
        for (std::int32_t s = 0; s < kTDWTypeCount; ++s)
        {
            // The table is flat, with one run of kTDWTypeCount cells for each C type, and a null
            // cell means no converter. The cast makes the index arithmetic unsigned and of full
            // width.
            const bool present = table[static_cast<std::size_t>(c) * kTDWTypeCount + s] != nullptr;
            filled += present ? 1 : 0;
            // The order counts: row is dereferenced only once it is known to exist, and the SQL
            // prefix is cut only from SQL enumerators.
            const bool expected =
                row != kMatrix.end() && IsSqlTDWType(s) &&
                row->second.count(std::string(TypeFacts::Enumerator(s).substr(std::string_view("TDW_SQL_").size())));
            EXPECT_EQ(present, expected) << TypeFacts::Enumerator(c) << " -> " << TypeFacts::Enumerator(s);
        }
    }
    // The sum of the matrix rows: 3 of 40, 15 of 26, 25 for date, time and timestamp, 4 of 26, 6
    // of 16, 2 of 19, then 9 and 7. It also catches a misspelled matrix name, which matches no
    // enumerator and would go unnoticed above if its cell were empty too.
    EXPECT_EQ(filled, 789u);
}

TEST_F(CToSqlTableTest, SharedAndEmptyCells)
{
    // The plain C types read as their signed twins; a negative SQL_C_TINYINT is held to the
    // unsigned targets' range like SQL_C_STINYINT.
    EXPECT_EQ(ConverterClass(TDW_C_SLONG, TDW_SQL_INTERVAL_DAY), ConverterClass(TDW_C_LONG, TDW_SQL_INTERVAL_DAY));
    EXPECT_EQ(ConverterClass(TDW_C_SSHORT, TDW_SQL_DOUBLE), ConverterClass(TDW_C_SHORT, TDW_SQL_DOUBLE));
    EXPECT_EQ(ConverterClass(TDW_C_STINYINT, TDW_SQL_UTINYINT), ConverterClass(TDW_C_TINYINT, TDW_SQL_UTINYINT));
    // An interval of one field is read as a single number, so day and year share a converter class
    // for the same target.
    EXPECT_EQ(ConverterClass(TDW_C_INTERVAL_DAY, TDW_SQL_SINTEGER),
              ConverterClass(TDW_C_INTERVAL_YEAR, TDW_SQL_SINTEGER));
    EXPECT_EQ(ConverterClass(TDW_C_INTERVAL_HOUR, TDW_SQL_NUMERIC),
              ConverterClass(TDW_C_INTERVAL_MONTH, TDW_SQL_NUMERIC));
    // Signed and unsigned sources must differ even for the same target; this also shows that the
    // class names can tell converters apart.
    EXPECT_NE(ConverterClass(TDW_C_SLONG, TDW_SQL_SINTEGER), ConverterClass(TDW_C_ULONG, TDW_SQL_SINTEGER));

    TableFactory factory;
    // Pairs absent from the matrix, among them a day-time to year-month interval and an interval
    // of two fields to one number.
    for (const auto& [c, s] : std::vector<std::pair<TDWType, TDWType>>{{TDW_C_BIT, TDW_SQL_BINARY},
                                                                      {TDW_C_NUMERIC, TDW_SQL_TYPE_DATE},
                                                                      {TDW_C_TYPE_DATE, TDW_SQL_TYPE_TIME},
                                                                      {TDW_C_INTERVAL_DAY, TDW_SQL_INTERVAL_MONTH},
                                                                      {TDW_C_INTERVAL_DAY_TO_HOUR, TDW_SQL_NUMERIC},
                                                                      {TDW_C_GUID, TDW_SQL_BIT}})
    {
        auto target = MakeSqlMetadata(s);
        auto value = MakeValue(*target);
        SqlCData source(TypeFacts::OdbcCode(c));
        // Metadata, value and source are made outside the expectation, so only the factory call
        // can satisfy it.
        EXPECT_THROW(factory.CreateNewCToSqlConverter(source, *value), InvalidTypeConversionException)
            << TypeFacts::Enumerator(c) << " -> " << TypeFacts::Enumerator(s);
    }
}
} // namespace
} // namespace Orvane::Support::Testing
