// The SQL-to-SQL table against the support matrix: which (source, target) pairs have a converter,
// which kind of creator fills them, what every cell does with NULL and with a sample value, and
// what the type-conversion probes read of it.
#include "../sql_to_c/SqlToCTestSupport.h"
#include "support/conversion/sql_to_sql/ParseSteps.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/TypeConversionInfo.h"

#include <cstring>
#include <set>
#include <vector>

namespace Orvane::Support::Testing
{
namespace
{
class TableFactory : public SqlConverterFactory
{
public:
    using SqlConverterFactory::SqlToSqlTable;
};

using Groups = std::set<std::string>;

Groups operator+(Groups a, const Groups& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

const Groups kChar = {"CHAR", "VARCHAR", "LONGVARCHAR", "WCHAR", "WVARCHAR", "WLONGVARCHAR"};
const Groups kBinary = {"BINARY", "VARBINARY", "LONGVARBINARY"};
const Groups kExact = {"NUMERIC", "DECIMAL"};
const Groups kIntegers = {"STINYINT", "UTINYINT", "SSMALLINT", "USMALLINT",
                          "SINTEGER", "UINTEGER", "SBIGINT",   "UBIGINT"};
const Groups kApprox = {"REAL", "FLOAT", "DOUBLE"};
const Groups kNumeric = Groups{"BIT"} + kExact + kIntegers + kApprox;
const Groups kDayTime = {"INTERVAL_DAY",
                         "INTERVAL_DAY_TO_HOUR",
                         "INTERVAL_DAY_TO_MINUTE",
                         "INTERVAL_DAY_TO_SECOND",
                         "INTERVAL_HOUR",
                         "INTERVAL_HOUR_TO_MINUTE",
                         "INTERVAL_HOUR_TO_SECOND",
                         "INTERVAL_MINUTE",
                         "INTERVAL_MINUTE_TO_SECOND",
                         "INTERVAL_SECOND"};
const Groups kYearMonth = {"INTERVAL_MONTH", "INTERVAL_YEAR", "INTERVAL_YEAR_TO_MONTH"};
const Groups kDateTime = {"TYPE_DATE", "TYPE_TIME", "TYPE_TIMESTAMP"};
const Groups kAll = kChar + kNumeric + kBinary + kDateTime + kDayTime + kYearMonth + Groups{"GUID"};

// The targets of each source (without TDW_SQL_), group by group.
Groups TargetsOf(const std::string& source)
{
    const auto in = [&](const Groups& group) { return group.count(source) != 0; };
    if (in(kChar))
    {
        return kAll;
    }
    if (in(kNumeric))
    {
        return kChar + kNumeric + kBinary + kDayTime + kYearMonth;
    }
    if (in(kBinary))
    {
        return kChar + kBinary;
    }
    if (source == "TYPE_DATE")
    {
        return kChar + kBinary + Groups{"TYPE_DATE", "TYPE_TIMESTAMP"};
    }
    if (source == "TYPE_TIME")
    {
        return kChar + kBinary + Groups{"TYPE_TIME", "TYPE_TIMESTAMP"};
    }
    if (source == "TYPE_TIMESTAMP")
    {
        return kChar + kBinary + kDateTime;
    }
    if (in(kDayTime))
    {
        return kChar + kBinary + kExact + kIntegers + kDayTime;
    }
    if (in(kYearMonth))
    {
        return kChar + kBinary + kExact + kIntegers + kYearMonth;
    }
    return source == "GUID" ? kChar + Groups{"GUID"} : Groups{};
}

std::string NameOf(std::int32_t index)
{
    return std::string(TypeFacts::Enumerator(index).substr(std::string_view("TDW_SQL_").size()));
}

// Every filled cell as (source, target).
std::vector<std::pair<TDWType, TDWType>> FilledCells()
{
    TableFactory factory;
    std::vector<std::pair<TDWType, TDWType>> cells;
    for (std::int32_t s = 0; s < kTDWTypeCount; ++s)
    {
        for (std::int32_t t = 0; t < kTDWTypeCount; ++t)
        {
            if (factory.SqlToSqlTable()[static_cast<std::size_t>(s) * kTDWTypeCount + t] != nullptr)
            {
                cells.emplace_back(static_cast<TDWType>(s), static_cast<TDWType>(t));
            }
        }
    }
    return cells;
}

std::unique_ptr<ISqlToSqlConverter> Create(TDWType source, TDWType target,
                                           const SqlTypeMetadata& sourceMetadata,
                                           const SqlTypeMetadata& targetMetadata)
{
    TableFactory factory;
    std::unique_ptr<ISqlToSqlConverter> converter;
    factory.SqlToSqlTable()[static_cast<std::size_t>(source) * kTDWTypeCount + target](
        converter, sourceMetadata, targetMetadata);
    return converter;
}

// A value of the source type that reads as 1 wherever a number is read: the text "1", the byte
// 01, the number 1, the interval of one unit; dates and GUIDs as they are made.
void SetSample(SqlData& value)
{
    const TDWType type = value.GetMetadata()->GetTDWType();
    if (TypeFacts::IsCharacter(type))
    {
        const std::string text = Encode(U"1", value.GetMetadata()->GetEncoding());
        value.SetLength(static_cast<std::int32_t>(text.size()));
        std::memcpy(value.GetBuffer(), text.data(), text.size());
    }
    else if (TypeFacts::IsBinary(type))
    {
        value.SetLength(1);
        *static_cast<std::uint8_t*>(value.GetBuffer()) = 1;
    }
    else if (TypeFacts::IsExactNumeric(type))
    {
        *static_cast<TDWExactNumericType*>(value.GetBuffer()) = TDWExactNumericType(std::int32_t{1});
    }
    else if (type == TDW_SQL_REAL)
    {
        *static_cast<float*>(value.GetBuffer()) = 1;
    }
    else if (TypeFacts::IsApproximateNumeric(type))
    {
        *static_cast<double*>(value.GetBuffer()) = 1;
    }
    else if (TypeFacts::IsInteger(type) || type == TDW_SQL_BIT || TypeFacts::IsInterval(type))
    {
        // Little-endian: the low byte of an integer, the leading field of an interval.
        *static_cast<std::uint8_t*>(value.GetBuffer()) = 1;
    }
}

class SqlToSqlTableTest : public SqlToCTest
{
};

TEST_F(SqlToSqlTableTest, CellsAreTheSupportMatrix)
{
    TableFactory factory;
    std::size_t filled = 0;
    for (std::int32_t s = 0; s < kTDWTypeCount; ++s)
    {
        for (std::int32_t t = 0; t < kTDWTypeCount; ++t)
        {
            const bool present =
                factory.SqlToSqlTable()[static_cast<std::size_t>(s) * kTDWTypeCount + t] != nullptr;
            filled += present ? 1 : 0;
            const bool sqlPair =
                s >= TDW_SQL_CHAR && s <= TDW_SQL_GUID && t >= TDW_SQL_CHAR && t <= TDW_SQL_GUID;
            const bool expected = sqlPair && TargetsOf(NameOf(s)).count(NameOf(t)) != 0;
            EXPECT_EQ(present, expected) << TypeFacts::Enumerator(s) << " -> " << TypeFacts::Enumerator(t);
        }
    }
    EXPECT_EQ(filled, 1168u);
}

TEST_F(SqlToSqlTableTest, CreatorKinds)
{
    // The six classes with a C face serve 24 cells: text into GUID, REAL, FLOAT and DOUBLE into text.
    std::size_t withCFace = 0;
    for (const auto& [s, t] : FilledCells())
    {
        auto sourceMetadata = MakeSqlMetadata(s);
        auto targetMetadata = MakeSqlMetadata(t);
        auto converter = Create(s, t, *sourceMetadata, *targetMetadata);
        ASSERT_NE(converter, nullptr);
        const bool cFace = dynamic_cast<ICToSqlConverter*>(converter.get()) != nullptr;
        withCFace += cFace ? 1 : 0;
        const bool expected = (TypeFacts::IsCharacter(s) && t == TDW_SQL_GUID) ||
                              (TypeFacts::IsApproximateNumeric(s) && TypeFacts::IsCharacter(t));
        EXPECT_EQ(cFace, expected) << TypeFacts::Enumerator(s) << " -> " << TypeFacts::Enumerator(t);
        // Two calls make two objects.
        EXPECT_NE(Create(s, t, *sourceMetadata, *targetMetadata).get(), converter.get());
    }
    EXPECT_EQ(withCFace, 24u);

    // Between character types the encodings alone choose: a copy for one encoding, else a
    // transcoder (made at the first conversion).
    auto narrow = MakeSqlMetadata(TDW_SQL_CHAR);
    auto wide = MakeSqlMetadata(TDW_SQL_WCHAR);
    auto otherNarrow = MakeSqlMetadata(TDW_SQL_VARCHAR);
    narrow->SetEncoding(kEncUtf8);
    wide->SetEncoding(kEncUtf8);
    otherNarrow->SetEncoding(kEncIso8859_1);
    EXPECT_NE(dynamic_cast<CharToCharIdentEncSqlToSqlConverter*>(
                  Create(TDW_SQL_CHAR, TDW_SQL_WCHAR, *narrow, *wide).get()),
              nullptr);
    auto transcoding = Create(TDW_SQL_CHAR, TDW_SQL_VARCHAR, *narrow, *otherNarrow);
    auto* transcoder = dynamic_cast<CharToFromWCharSqlToSqlConverter*>(transcoding.get());
    ASSERT_NE(transcoder, nullptr);
    EXPECT_FALSE(transcoder->HasTranscoder());
}

// Every cell turns NULL into NULL whatever the target held, and a sample value into a value of
// the target type (or an error that leaves the target NULL) without throwing.
TEST_F(SqlToSqlTableTest, EveryCellConvertsNullAndASample)
{
    for (const auto& [s, t] : FilledCells())
    {
        auto sourceMetadata = MakeSqlMetadata(s);
        auto targetMetadata = MakeSqlMetadata(t);
        auto source = MakeValue(*sourceMetadata);
        auto target = MakeValue(*targetMetadata);
        auto converter = Create(s, t, *sourceMetadata, *targetMetadata);
        const std::string cell =
            std::string(TypeFacts::Enumerator(s)) + " -> " + std::string(TypeFacts::Enumerator(t));

        source->SetNull(true);
        target->SetNull(false);
        EXPECT_EQ(DescribeResult(converter->Convert(*source, *target).get()), "ok") << cell;
        EXPECT_TRUE(target->IsNull()) << cell;

        source->SetNull(false);
        SetSample(*source);
        std::unique_ptr<ConversionResult> result;
        ASSERT_NO_THROW(result = converter->Convert(*source, *target)) << cell;
        // A value written (cleanly or with a warning) clears the null flag; an error leaves it.
        EXPECT_EQ(target->IsNull(), result != nullptr && !IsWarningResult(*result)) << cell;
        if (TypeFacts::ValueSize(t) != 0)
        {
            EXPECT_EQ(target->GetConvertedLength(), TypeFacts::ValueSize(t)) << cell;
        }
        else if (result == nullptr || IsWarningResult(*result))
        {
            EXPECT_EQ(target->GetConvertedLength(), target->GetLength()) << cell;
        }
    }
}

// The probes read the SQL-to-SQL table at the cell they are asked for; between a C type and an
// SQL type it is empty, so their answers are those of the other two tables.
TEST_F(SqlToSqlTableTest, ProbesAnswerFromTheTable)
{
    TableFactory factory;
    EXPECT_TRUE(factory.HasCreator(TDW_SQL_SINTEGER, TDW_SQL_INTERVAL_DAY_TO_HOUR));
    EXPECT_TRUE(factory.HasCreator(TDW_SQL_GUID, TDW_SQL_GUID));
    EXPECT_FALSE(factory.HasCreator(TDW_SQL_GUID, TDW_SQL_BINARY));
    EXPECT_FALSE(factory.HasCreator(TDW_SQL_INTERVAL_MONTH, TDW_SQL_INTERVAL_DAY));

    TableFactory empty;
    empty.SqlToSqlTable().fill(nullptr);
    for (std::int32_t a = 0; a < kTDWTypeCount; ++a)
    {
        for (std::int32_t b = 0; b < kTDWTypeCount; ++b)
        {
            const bool mixed = (a < TDW_SQL_CHAR) != (b < TDW_SQL_CHAR);
            if (mixed)
            {
                EXPECT_EQ(factory.HasCreator(a, b), empty.HasCreator(a, b)) << a << " " << b;
            }
        }
    }
    EXPECT_TRUE(TypeConversionInfo::CanConvertSqlToC(SQL_INTEGER, SQL_C_CHAR));
    EXPECT_TRUE(TypeConversionInfo::CanConvertCToSql(SQL_C_CHAR, SQL_INTEGER));
    EXPECT_FALSE(TypeConversionInfo::CanConvertSqlToC(SQL_GUID, SQL_C_DOUBLE));
}
} // namespace
} // namespace Orvane::Support::Testing
