// The bulk converters' frame and factory: the layouts a converter refuses, the calls that touch no
// row, a listener that throws in the middle of a block, the plain decimal texts, and which pairs
// the factory answers.
#include "BulkTestSupport.h"
#include "support/conversion/bulk/SqlToCBulkConverter.h"
#include "support/exceptions/ErrorException.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/typed_data/TDWExactNumericType.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace Orvane::Support::Testing
{
namespace
{
class SqlToCBulkFrame : public SqlToCTest
{
protected:
    std::unique_ptr<ISqlToCBulkConverter> ConverterFor(TDWType sql, TDWType c)
    {
        const auto source = MakeSqlMetadata(sql);
        const auto target = MakeTarget(c);
        return m_factory.CreateConverter(*source, target->GetMetadata(), nullptr);
    }

    // Five SINTEGER rows into SQL_C_SLONG.
    std::uint32_t ConvertInts(const SqlToCBulkSource& source, IBulkWarningListener& listener)
    {
        const auto converter = ConverterFor(TDW_SQL_SINTEGER, TDW_C_SLONG);
        return converter->Convert(source, m_targets.data(), 4, 4, m_indicators.data(), 4, listener);
    }

    SqlToCBulkSource IntSource(std::uint32_t rows)
    {
        SqlToCBulkSource source;
        source.rowCount = rows;
        source.data = m_values.data();
        source.dataStride = 4;
        source.lengths = m_lengths.data();
        return source;
    }

    SqlToCBulkConverterFactory m_factory;
    std::vector<std::unique_ptr<ISqlToCBulkConverter>> m_kept;
    std::array<std::int32_t, 5> m_values = {1, -2, 3, -4, 5};
    std::array<std::int32_t, 5> m_lengths = {4, 4, 4, 4, 4};
    std::array<std::int32_t, 5> m_targets = {7, 7, 7, 7, 7};
    std::array<std::int32_t, 5> m_indicators = {9, 9, 9, 9, 9};
};

TEST_F(SqlToCBulkFrame, RefusedLayoutsTouchNoRow)
{
    RecordingBulkListener listener;
    listener.SetRowNumber(3);
    for (const std::int32_t layout : {0, 3, 0x7FFF})
    {
        SqlToCBulkSource source = IntSource(5);
        source.layout = layout;
        try
        {
            ConvertInts(source, listener);
            ADD_FAILURE() << "layout " << layout << " converts";
        }
        catch (const InvalidArgumentException& e)
        {
            EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "InvalidArgument") << layout;
            EXPECT_EQ(e.GetMessageParameters().size(), 2u);
        }
    }
    for (const std::int32_t layout : {0x8000, 0x12345, -1})
    {
        SqlToCBulkSource source = IntSource(5);
        source.layout = layout;
        try
        {
            ConvertInts(source, listener);
            ADD_FAILURE() << "layout " << layout << " converts";
        }
        catch (const InvalidOperationException& e)
        {
            EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "InvalidOperation") << layout;
            ASSERT_EQ(e.GetMessageParameters().size(), 3u);
            EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "SqlToCBulkConverter::ConvertCustom");
        }
    }
    // Rows without their lengths, or without indicators to write, are no source either.
    SqlToCBulkSource noLengths = IntSource(5);
    noLengths.lengths = nullptr;
    EXPECT_THROW(ConvertInts(noLengths, listener), InvalidArgumentException);
    SqlToCBulkSource noEntries = IntSource(5);
    noEntries.layout = kBulkLayoutIndexed;
    noEntries.data = nullptr;
    EXPECT_THROW(ConvertInts(noEntries, listener), InvalidArgumentException);
    const auto converter = ConverterFor(TDW_SQL_SINTEGER, TDW_C_SLONG);
    EXPECT_THROW(converter->Convert(IntSource(5), m_targets.data(), 4, 4, nullptr, 4, listener),
                 InvalidArgumentException);

    EXPECT_EQ(*listener.GetRowNumber(), 3);
    EXPECT_EQ(listener.RowsWithResults(), 0u);
    EXPECT_EQ(m_targets, (std::array<std::int32_t, 5>{7, 7, 7, 7, 7}));
    EXPECT_EQ(m_indicators, (std::array<std::int32_t, 5>{9, 9, 9, 9, 9}));
}

TEST_F(SqlToCBulkFrame, AnEmptyBlockConvertsNothing)
{
    RecordingBulkListener listener;
    listener.SetRowNumber(4);
    // No rows need no lengths.
    SqlToCBulkSource source = IntSource(0);
    source.lengths = nullptr;
    EXPECT_EQ(ConvertInts(source, listener), 0u);
    EXPECT_EQ(*listener.GetRowNumber(), 4);
    EXPECT_EQ(m_indicators, (std::array<std::int32_t, 5>{9, 9, 9, 9, 9}));
}

// Posts through to the recording, but throws on one row, as a listener that reports an error by
// throwing does.
class ThrowingListener : public RecordingBulkListener
{
public:
    explicit ThrowingListener(std::int32_t row) : m_row(row) {}
    void PostResult(const ConversionResult& result) override
    {
        RecordingBulkListener::PostResult(result);
        if (*GetRowNumber() == m_row)
        {
            throw std::runtime_error("listener");
        }
    }

private:
    std::int32_t m_row;
};

TEST_F(SqlToCBulkFrame, AThrowingListenerEndsTheBlockAtItsRow)
{
    // SINTEGER into SQL_C_UTINYINT: the negative rows post 22003.
    const auto converter = ConverterFor(TDW_SQL_SINTEGER, TDW_C_UTINYINT);
    ThrowingListener listener(2);
    std::array<std::uint8_t, 5> targets = {7, 7, 7, 7, 7};
    EXPECT_THROW(converter->Convert(IntSource(5), targets.data(), 1, 1, m_indicators.data(), 4, listener),
                 std::runtime_error);
    EXPECT_EQ(targets, (std::array<std::uint8_t, 5>{1, 7, 7, 7, 7}));
    EXPECT_EQ(m_indicators, (std::array<std::int32_t, 5>{1, 1, 9, 9, 9}));
    EXPECT_EQ(*listener.GetRowNumber(), 2);
    EXPECT_EQ(listener.PostedOn(2), "22003/1");
}

// A step that throws on -2 (a driver error) and -4 (out of memory). It stands outside the test:
// GCC warns of a local class's Source alias as unused although the converter reads it.
struct ThrowingStep
{
    using Source = std::int32_t;
    SQLLEN operator()(std::int32_t value, SqlToCSteps::CTarget target, IWarningListener&) const
    {
        if (value == -2)
        {
            throw ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, orvane_wstring("NumToStrConvFailed"));
        }
        if (value == -4)
        {
            throw std::bad_alloc();
        }
        std::memcpy(target.Address, &value, sizeof(value));
        return 4;
    }
};

// A step that throws fails its row alone: the row gets the exception's state and message (or
// out of memory) as its result and the element length as indicator; the rows after it convert.
TEST_F(SqlToCBulkFrame, AThrowingStepFailsItsRowAlone)
{
    SqlToCBulkConverter<ThrowingStep> converter(ThrowingStep{}, SqlToCTargetRoom{true, 4});
    RecordingBulkListener listener;
    EXPECT_EQ(converter.Convert(IntSource(5), m_targets.data(), 4, 4, m_indicators.data(), 4, listener), 5u);
    EXPECT_EQ(m_targets, (std::array<std::int32_t, 5>{1, 7, 3, 7, 5}));
    EXPECT_EQ(m_indicators, (std::array<std::int32_t, 5>{4, 4, 4, 4, 4}));
    EXPECT_EQ(listener.PostedOn(1), "ok");
    EXPECT_EQ(listener.PostedOn(2), "code 15 NumToStrConvFailed");
    EXPECT_EQ(listener.PostedOn(4),
              "code 12 " + ConversionResult::OUT_OF_MEMORY().GetMessageKey().GetAsUTF8());
    EXPECT_EQ(listener.PostedOn(5), "ok");
}

// An exact numeric row whose word count is beyond the type's words is a row without a value: it
// would be read past its 68 bytes.
TEST_F(SqlToCBulkFrame, ExactRowOfTooManyWordsHasNoValue)
{
    std::array<TDWExactNumericType, 3> rows = {TDWExactNumericType(std::int32_t{1}),
                                               TDWExactNumericType(std::int32_t{2}),
                                               TDWExactNumericType(std::int32_t{3})};
    // The word count follows the exponent and the fourteen magnitude words.
    const std::uint16_t words = 200;
    std::memcpy(reinterpret_cast<char*>(&rows[1]) + 4 + 14 * 4, &words, sizeof(words));
    std::array<std::int32_t, 3> lengths = {68, 68, 68};
    SqlToCBulkSource source;
    source.rowCount = 3;
    source.data = rows.data();
    source.dataStride = sizeof(TDWExactNumericType);
    source.lengths = lengths.data();
    for (const TDWType c : {TDW_C_CHAR, TDW_C_DOUBLE, TDW_C_BINARY})
    {
        std::array<char, 3 * 80> targets = {};
        std::array<std::int32_t, 3> indicators = {};
        RecordingBulkListener listener;
        EXPECT_EQ(ConverterFor(TDW_SQL_NUMERIC, c)
                      ->Convert(source, targets.data(), 80, 80, indicators.data(), 4, listener),
                  3u);
        EXPECT_EQ(listener.PostedOn(1), "ok") << c;
        EXPECT_EQ(listener.PostedOn(2), kNoValueResult) << c;
        EXPECT_EQ(listener.PostedOn(3), "ok") << c;
        EXPECT_EQ(indicators[1], 80) << c;
        EXPECT_EQ(targets[80], 0) << c;
    }
}

// Rows handed over as raw bytes: whatever the padding of an interval or GUID value holds, its
// binary image carries zeros there.
TEST_F(SqlToCBulkFrame, PaddingOfARowNeverReachesItsImage)
{
    struct Case
    {
        TDWType sql;
        std::vector<std::uint8_t> row;   // the value's bytes, padding 0xEE
        std::vector<std::uint8_t> image; // what SQL_C_BINARY receives
    };
    const Case kCases[] = {
        {TDW_SQL_INTERVAL_DAY, {5, 0, 0, 0, 1, 0xEE, 0xEE, 0xEE}, {5, 0, 0, 0, 1, 0, 0, 0}},
        {TDW_SQL_INTERVAL_HOUR_TO_MINUTE,
         {2, 0, 0, 0, 3, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE},
         {2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}},
        {TDW_SQL_GUID,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 0xEE, 0xEE, 0xEE},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 0, 0, 0}},
    };
    for (const Case& c : kCases)
    {
        const auto size = static_cast<std::int32_t>(c.row.size());
        std::vector<std::uint8_t> rows = c.row;
        rows.insert(rows.end(), c.row.begin(), c.row.end());
        std::array<std::int32_t, 2> lengths = {size, size};
        SqlToCBulkSource source;
        source.rowCount = 2;
        source.data = rows.data();
        source.dataStride = size;
        source.lengths = lengths.data();
        std::vector<std::uint8_t> targets(2 * c.row.size(), 0x77);
        std::array<std::int32_t, 2> indicators = {};
        RecordingBulkListener listener;
        const auto converter = ConverterFor(c.sql, TDW_C_BINARY);
        EXPECT_EQ(converter->Convert(source, targets.data(), size, size, indicators.data(), 4, listener), 2u);
        std::vector<std::uint8_t> expected = c.image;
        expected.insert(expected.end(), c.image.begin(), c.image.end());
        EXPECT_EQ(targets, expected) << c.sql;
        EXPECT_EQ(indicators, (std::array<std::int32_t, 2>{size, size})) << c.sql;
        EXPECT_EQ(listener.RowsWithResults(), 0u) << c.sql;
    }
}

// Plain decimal texts into SQL_C_CHAR against their values in the strided layout: the same bytes,
// indicators and results at every target length, with NULL rows, a text of another form and a
// negative length (no value), and no target; converters of other pairs refuse such blocks.
TEST_F(SqlToCBulkFrame, PlainDecimalTextsConvertAsTheirValues)
{
    const std::vector<std::string> texts = {"12.50", "-0.001", "0.00", "-007.5", "1200", "+3", "0", "1e3"};
    std::vector<SqlToCBulkEntry> entries;
    std::vector<TDWExactNumericType> values(texts.size() + 2);
    std::vector<std::int32_t> lengths;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        entries.push_back({texts[i].data(), static_cast<std::int32_t>(texts[i].size())});
        values[i].SetFromText(texts[i], false);
        // The text of no plain form is a row whose bytes hold no value.
        lengths.push_back(texts[i] == "1e3" ? 2 : static_cast<std::int32_t>(sizeof(TDWExactNumericType)));
    }
    entries.push_back({nullptr, kBulkNullLength});
    lengths.push_back(kBulkNullLength);
    entries.push_back({texts[0].data(), -5});
    lengths.push_back(-5);
    const auto rows = static_cast<std::uint32_t>(entries.size());
    SqlToCBulkSource plain;
    plain.layout = kBulkLayoutPlainDecimal;
    plain.rowCount = rows;
    plain.data = entries.data();
    SqlToCBulkSource strided;
    strided.rowCount = rows;
    strided.data = values.data();
    strided.dataStride = sizeof(TDWExactNumericType);
    strided.lengths = lengths.data();
    for (const TDWType sql : {TDW_SQL_DECIMAL, TDW_SQL_NUMERIC})
    {
        const auto converter = ConverterFor(sql, TDW_C_CHAR);
        ASSERT_TRUE(converter->ReadsLayout(kBulkLayoutPlainDecimal));
        for (std::int32_t targetLength = 0; targetLength <= 9; ++targetLength)
        {
            for (const bool withTarget : {true, false})
            {
                const auto convert = [&](const SqlToCBulkSource& source)
                {
                    std::vector<char> buffer(rows * 10, '#');
                    std::vector<std::int32_t> indicators(rows, 7);
                    RecordingBulkListener listener;
                    const std::uint32_t done =
                        converter->Convert(source, withTarget ? buffer.data() : nullptr, targetLength, 10,
                                           indicators.data(), 4, listener);
                    std::string posted;
                    for (std::int32_t row = 1; row <= static_cast<std::int32_t>(rows); ++row)
                    {
                        posted += listener.PostedOn(row) + ";";
                    }
                    return std::make_tuple(done, buffer, indicators, posted);
                };
                EXPECT_EQ(convert(plain), convert(strided))
                    << sql << " into " << targetLength << (withTarget ? "" : " without a target");
            }
        }
    }
    for (const auto& [sql, c] :
         {std::pair{TDW_SQL_DECIMAL, TDW_C_WCHAR}, std::pair{TDW_SQL_DECIMAL, TDW_C_SLONG},
          std::pair{TDW_SQL_SINTEGER, TDW_C_CHAR}})
    {
        const auto converter = ConverterFor(sql, c);
        EXPECT_FALSE(converter->ReadsLayout(kBulkLayoutPlainDecimal)) << sql << " to " << c;
        EXPECT_TRUE(converter->ReadsLayout(kBulkLayoutStrided) && converter->ReadsLayout(kBulkLayoutIndexed));
    }
}

TEST_F(SqlToCBulkFrame, FactoryAnswersThePairsOfTheTable)
{
    const struct
    {
        const char* sql;
        const char* c;
        bool converts;
    } kPairs[] = {
        {"LONGVARCHAR", "LONG", true},
        {"VARCHAR", "LONG", false},
        // Only the single-value table converts these.
        {"CHAR", "LONG", false},
        {"NUMERIC", "LONG", false},
        {"DECIMAL", "LONG", false},
        {"INTERVAL_MINUTE", "STINYINT", true},
        {"INTERVAL_MINUTE", "UTINYINT", true},
        {"INTERVAL_MINUTE", "TINYINT", false},
        {"SINTEGER", "INTERVAL_MINUTE", true},
        {"SINTEGER", "INTERVAL_MONTH", true},
        {"SINTEGER", "INTERVAL_MINUTE_TO_SECOND", false},
        {"TYPE_DATE", "TYPE_TIME", false},
        {"TYPE_TIMESTAMP", "TYPE_TIME", true},
        {"GUID", "GUID", true},
        {"CHAR", "GUID", true},
        {"BINARY", "GUID", false},
        {"SINTEGER", "XML", false},
        {"SINTEGER", "CUSTOM", false},
    };
    for (const auto& pair : kPairs)
    {
        EXPECT_EQ(ConverterFor(SqlIndexNamed(pair.sql), CIndexNamed(pair.c)) != nullptr, pair.converts)
            << pair.sql << " to " << pair.c;
    }
    EXPECT_EQ(ConverterFor(TDW_SQL_NOTYPE, TDW_C_SLONG), nullptr);
    // Each request makes a converter of its own.
    EXPECT_NE(ConverterFor(TDW_SQL_SINTEGER, TDW_C_SLONG), ConverterFor(TDW_SQL_SINTEGER, TDW_C_SLONG));
}

TEST_F(SqlToCBulkFrame, DefaultCTypeIsResolvedBeforeTheLookup)
{
    const auto classOf = [&](TDWType sql, TDWType c) -> const std::type_info&
    {
        m_kept.push_back(ConverterFor(sql, c));
        const auto& converter = *m_kept.back();
        return typeid(converter);
    };
    EXPECT_EQ(classOf(TDW_SQL_SINTEGER, TDW_C_DEFAULT), classOf(TDW_SQL_SINTEGER, TDW_C_SLONG));
    EXPECT_EQ(classOf(TDW_SQL_NUMERIC, TDW_C_DEFAULT), classOf(TDW_SQL_NUMERIC, TDW_C_CHAR));
    EXPECT_EQ(classOf(TDW_SQL_INTERVAL_SECOND, TDW_C_DEFAULT),
              classOf(TDW_SQL_INTERVAL_SECOND, TDW_C_INTERVAL_SECOND));
    // A source without a default C type has no answer for SQL_C_DEFAULT.
    EXPECT_THROW(ConverterFor(TDW_SQL_NOTYPE, TDW_C_DEFAULT), InvalidArgumentException);
}

TEST_F(SqlToCBulkFrame, IndicesOutsideTheTableHaveNoConverter)
{
    const auto source = MakeSqlMetadata(TDW_SQL_SINTEGER);
    auto target = MakeTarget(TDW_C_SLONG);
    target->GetMetadata().SetTDWType(TDW_C_NOTYPE);
    EXPECT_EQ(m_factory.CreateConverter(*source, target->GetMetadata(), nullptr), nullptr);
    target->GetMetadata().SetTDWType(static_cast<TDWType>(TDW_SQL_SINTEGER));
    EXPECT_EQ(m_factory.CreateConverter(*source, target->GetMetadata(), nullptr), nullptr);
}

} // namespace
} // namespace Orvane::Support::Testing
