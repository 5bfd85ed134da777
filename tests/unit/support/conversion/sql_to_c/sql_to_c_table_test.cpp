// The SQL-to-C table against the support matrix: which (SQL type, C type) pairs have a converter,
// which share one, and what the factory answers for the others.
#include "SqlToCTestSupport.h"

#include "support/exceptions/SupportException.h"
#include "support/typed_data/SqlConverterFactory.h"

#include <set>
#include <typeinfo>
#include <vector>

namespace Orvane::Support::Testing
{
namespace
{
// The factory's own table, without the other two.
class TableFactory : public SqlConverterFactory
{
public:
    using SqlConverterFactory::SqlToCTable;
};

using Columns = std::set<std::string>;

// Union of two column sets. The left operand is taken by value, so the shared constants stay
// unchanged, and a name in both sets counts once.
Columns operator+(Columns a, const Columns& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Removes the names of b from a copy of a. Erasing a name that is not there does nothing, so a
// misspelt exclusion leaves its column in the expected set.
Columns operator-(Columns a, const Columns& b)
{
    for (const std::string& name : b)
    {
        a.erase(name);
    }
    return a;
}

// The plain names TINYINT, SHORT and LONG are columns of their own beside the signed STINYINT,
// SSHORT and SLONG. That is why a row can lack LONG and still have SLONG.
const Columns kIntegers = {"STINYINT", "UTINYINT", "TINYINT", "SBIGINT", "UBIGINT", "SSHORT",
                           "USHORT",   "SHORT",    "SLONG",   "ULONG",   "LONG"};
const Columns kDayTime = {"INTERVAL_DAY",    "INTERVAL_DAY_TO_HOUR",   "INTERVAL_DAY_TO_MINUTE",
                          "INTERVAL_DAY_TO_SECOND", "INTERVAL_HOUR", "INTERVAL_HOUR_TO_MINUTE",
                          "INTERVAL_HOUR_TO_SECOND", "INTERVAL_MINUTE", "INTERVAL_MINUTE_TO_SECOND",
                          "INTERVAL_SECOND"};
const Columns kYearMonth = {"INTERVAL_MONTH", "INTERVAL_YEAR", "INTERVAL_YEAR_TO_MONTH"};
// Built from the sets above during dynamic initialization, which follows the order of definition
// within a file. Moving this above kIntegers, kDayTime or kYearMonth would read a set that is not
// constructed yet. It holds 7 + 11 + 10 + 3 = 31 columns.
const Columns kNumbers = Columns{"CHAR", "BIT", "WCHAR", "BINARY", "NUMERIC", "FLOAT", "DOUBLE"} + kIntegers +
                         kDayTime + kYearMonth;
const Columns kAll = kNumbers + Columns{"TYPE_DATE", "TYPE_TIME", "TYPE_TIMESTAMP", "GUID"};
// The columns that every row of kMatrix contains, either through this set or through kNumbers and
// kAll.
const Columns kText = {"CHAR", "WCHAR", "BINARY"};

// The support matrix, row by row.
const std::vector<std::pair<std::string, Columns>> kMatrix = {
    {"CHAR", kAll},
    {"VARCHAR", kAll - Columns{"LONG"}},
    {"LONGVARCHAR", kAll},
    {"WCHAR", kAll - Columns{"LONG"}},
    {"WVARCHAR", kAll - Columns{"LONG"}},
    {"WLONGVARCHAR", kAll - Columns{"LONG"}},
    {"BIT", kNumbers},
    {"BINARY", kText},
    {"VARBINARY", kText},
    {"LONGVARBINARY", kText},
    {"NUMERIC", kNumbers},
    {"DECIMAL", kNumbers},
    {"STINYINT", kNumbers},
    {"UTINYINT", kNumbers},
    {"SSMALLINT", kNumbers},
    {"USMALLINT", kNumbers},
    {"SINTEGER", kNumbers - Columns{"INTERVAL_MINUTE_TO_SECOND"}},
    {"UINTEGER", kNumbers},
    {"SBIGINT", kNumbers},
    {"UBIGINT", kNumbers},
    {"REAL", kNumbers},
    {"FLOAT", kNumbers},
    {"DOUBLE", kNumbers},
    {"TYPE_DATE", kText + Columns{"TYPE_DATE", "TYPE_TIMESTAMP"}},
    {"TYPE_TIME", kText + Columns{"TYPE_TIME", "TYPE_TIMESTAMP"}},
    {"TYPE_TIMESTAMP", kText + Columns{"TYPE_DATE", "TYPE_TIME", "TYPE_TIMESTAMP"}},
    {"INTERVAL_DAY", kText + Columns{"NUMERIC"} + kIntegers + kDayTime},
    {"INTERVAL_DAY_TO_HOUR", kText + kDayTime},
    {"INTERVAL_DAY_TO_MINUTE", kText + kDayTime},
    {"INTERVAL_DAY_TO_SECOND", kText + kDayTime},
    {"INTERVAL_HOUR", kText + Columns{"NUMERIC"} + kIntegers + kDayTime},
    {"INTERVAL_HOUR_TO_MINUTE", kText + kDayTime},
    {"INTERVAL_HOUR_TO_SECOND", kText + kDayTime},
    {"INTERVAL_MINUTE", kText + Columns{"NUMERIC"} + (kIntegers - Columns{"TINYINT"}) + kDayTime},
    {"INTERVAL_MINUTE_TO_SECOND", kText + kDayTime},
    {"INTERVAL_MONTH", kText + Columns{"NUMERIC"} + kIntegers + kYearMonth},
    {"INTERVAL_SECOND", kText + Columns{"NUMERIC"} + kIntegers + kDayTime},
    {"INTERVAL_YEAR", kText + Columns{"NUMERIC"} + kIntegers + kYearMonth},
    {"INTERVAL_YEAR_TO_MONTH", kText + kYearMonth},
    {"GUID", kText + Columns{"GUID"}},
};

// Makes converters through the public factory call, so these tests see what a caller gets, while
// the matrix test reads the table directly.
class SqlToCTableTest : public SqlToCTest
{
protected:
    // The converter the factory makes for a pair (a value of the SQL type, a target of the C type).
    std::unique_ptr<ISqlToCConverter> ConverterFor(TDWType sql, TDWType c)
    {
        m_metadata = MakeSqlMetadata(sql);
        m_value = MakeValue(*m_metadata);
        m_target = MakeTarget(c);
        return m_factory.CreateNewSqlToCConverter(*m_value, *m_target);
    }

    // The dynamic class of the pair's converter. The converter is destroyed on return, but the
    // type_info it refers to has static storage, so the reference stays valid. For a pair without
    // a converter the factory's exception passes through to the caller.
    const std::type_info& ClassOf(TDWType sql, TDWType c)
    {
        const auto converter = ConverterFor(sql, c);
        const auto& made = *converter;
        return typeid(made);
    }

    SqlConverterFactory m_factory;
    // Members rather than locals, so the value and the target outlive ConverterFor along with the
    // converter made for them. The next call replaces all three.
    std::unique_ptr<SqlTypeMetadata> m_metadata;
    std::unique_ptr<SqlData> m_value;
    std::unique_ptr<SqlCData> m_target;
};

// Compares presence in both directions: a matrix pair with an empty cell fails, and so does a
// filled cell that the matrix does not list. A new converter therefore needs its column added to
// kMatrix.
TEST_F(SqlToCTableTest, EveryPairOfTheMatrixHasACreatorAndNoOtherPairHasOne)
{
    TableFactory factory;
    std::set<std::pair<std::int32_t, std::int32_t>> expected;
    for (const auto& [row, columns] : kMatrix)
    {
        for (const std::string& column : columns)
        {
            expected.emplace(SqlIndexNamed(row), CIndexNamed(column));
        }
    }
    // Runs over the whole index range and not just the names in the matrix, so rows and columns
    // that no matrix name maps to must be empty as well.
    for (std::int32_t row = 0; row < kTDWTypeCount; ++row)
    {
        for (std::int32_t column = 0; column < kTDWTypeCount; ++column)
        {
            // The table is flat and row-major, with the SQL type as the row: SQL index 2 and C
            // index 3 are at 2 * kTDWTypeCount + 3.
            const bool present = factory.SqlToCTable()[static_cast<std::size_t>(row * kTDWTypeCount + column)] != nullptr;
            EXPECT_EQ(present, expected.contains({row, column}))
                << TypeFacts::Enumerator(row) << " to " << TypeFacts::Enumerator(column);
        }
    }
}

// Compares classes, not instances, since each ClassOf call makes a new converter. The pairs cover
// sharing across source types (CHAR and VARCHAR), across plain and signed C names (SLONG and
// LONG), and across both at once.
TEST_F(SqlToCTableTest, CellsOfOneFamilyShareTheirConverter)
{
    struct Pair
    {
        const char* sql;
        const char* c;
    };
    // Both sides of an entry must be cells of the matrix, or ClassOf throws. LONG is therefore
    // paired with LONGVARCHAR, as VARCHAR has no LONG column.
    const std::pair<Pair, Pair> kShared[] = {
        {{"CHAR", "SLONG"}, {"VARCHAR", "SLONG"}},
        {{"CHAR", "SLONG"}, {"LONGVARCHAR", "LONG"}},
        {{"WCHAR", "SSHORT"}, {"WVARCHAR", "SHORT"}},
        {{"SSMALLINT", "SSHORT"}, {"SSMALLINT", "SHORT"}},
        {{"SINTEGER", "SLONG"}, {"SINTEGER", "LONG"}},
        {{"UTINYINT", "STINYINT"}, {"UTINYINT", "TINYINT"}},
        {{"NUMERIC", "SBIGINT"}, {"DECIMAL", "SBIGINT"}},
        {{"FLOAT", "CHAR"}, {"DOUBLE", "CHAR"}},
        {{"BINARY", "CHAR"}, {"LONGVARBINARY", "CHAR"}},
        {{"BIT", "INTERVAL_DAY_TO_SECOND"}, {"DOUBLE", "INTERVAL_YEAR_TO_MONTH"}},
        {{"INTERVAL_DAY", "SLONG"}, {"INTERVAL_YEAR", "LONG"}},
    };
    for (const auto& [first, second] : kShared)
    {
        // The two calls may run in either order. Each replaces the fixture's value and target and
        // returns a reference that does not depend on them.
        EXPECT_EQ(ClassOf(SqlIndexNamed(first.sql), CIndexNamed(first.c)),
                  ClassOf(SqlIndexNamed(second.sql), CIndexNamed(second.c)))
            << first.sql << " to " << first.c << " and " << second.sql << " to " << second.c;
    }
    // The plain SQL_C_TINYINT takes the signed checks.
    EXPECT_EQ(ClassOf(TDW_SQL_SINTEGER, TDW_C_TINYINT), ClassOf(TDW_SQL_SINTEGER, TDW_C_STINYINT));
}

TEST_F(SqlToCTableTest, PairsWithoutACellAreNotSupportedNamingBothTypes)
{
    // The first two names look up the indices; the last two are what the message must show. They
    // are written out because they can differ: SINTEGER is reported as SQL_INTEGER. XML is a
    // column that no matrix row has, while the other entries are gaps in single rows.
    const struct
    {
        const char* sql;
        const char* c;
        const char* sqlName;
        const char* cName;
    } kHoles[] = {
        {"SINTEGER", "INTERVAL_MINUTE_TO_SECOND", "SQL_INTEGER", "SQL_C_INTERVAL_MINUTE_TO_SECOND"},
        {"TYPE_DATE", "TYPE_TIME", "SQL_TYPE_DATE", "SQL_C_TYPE_TIME"},
        {"GUID", "SLONG", "SQL_GUID", "SQL_C_SLONG"},
        {"VARCHAR", "LONG", "SQL_VARCHAR", "SQL_C_LONG"},
        {"INTERVAL_MINUTE", "TINYINT", "SQL_INTERVAL_MINUTE", "SQL_C_TINYINT"},
        {"INTERVAL_DAY", "INTERVAL_MONTH", "SQL_INTERVAL_DAY", "SQL_C_INTERVAL_MONTH"},
        {"BINARY", "SLONG", "SQL_BINARY", "SQL_C_SLONG"},
        {"SINTEGER", "XML", "SQL_INTEGER", "SQL_C_XML"},
    };
    for (const auto& hole : kHoles)
    {
        try
        {
            // Reaching the next line means that nothing was thrown, which is the failure. An
            // exception of another type is not caught here and fails the test too.
            ConverterFor(SqlIndexNamed(hole.sql), CIndexNamed(hole.c));
            ADD_FAILURE() << hole.sql << " to " << hole.c << " converts";
        }
        catch (const InvalidTypeConversionException& e)
        {
            EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "DataConvAlgorithmNotSupported");
            // Asserted rather than expected because the lines below index both parameters. A wrong
            // count ends the whole test, including the remaining holes.
            ASSERT_EQ(e.GetMessageParameters().size(), 2u);
            EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), hole.sqlName);
            EXPECT_EQ(e.GetMessageParameters()[1].GetAsUTF8(), hole.cName);
        }
    }
    // The same source converts into the other C types of its row.
    EXPECT_NE(ConverterFor(TDW_SQL_SSMALLINT, TDW_C_INTERVAL_MINUTE_TO_SECOND), nullptr);
    // The row of VARCHAR lacks only LONG, so the signed SLONG must still convert although the
    // plain name was refused above.
    EXPECT_NE(ConverterFor(TDW_SQL_VARCHAR, TDW_C_SLONG), nullptr);
}

// DEFAULT is in no row of kMatrix, so its converter cannot come from a cell of its own. The
// factory has to give the same class as for the type's defaultC named directly.
TEST_F(SqlToCTableTest, DefaultCTypeIsTheSqlTypesDefault)
{
    // A sample with one integer, one floating-point, one interval and one GUID source, not every
    // SQL type.
    for (const TDWType sql : {TDW_SQL_SINTEGER, TDW_SQL_DOUBLE, TDW_SQL_INTERVAL_SECOND, TDW_SQL_GUID})
    {
        EXPECT_EQ(ClassOf(sql, TDW_C_DEFAULT), ClassOf(sql, TypeFacts::Sql(sql).defaultC)) << TypeFacts::Name(sql);
    }
}
} // namespace
} // namespace Orvane::Support::Testing
