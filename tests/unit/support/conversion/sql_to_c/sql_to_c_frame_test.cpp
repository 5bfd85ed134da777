// The frame every SQL-to-C converter runs in: the null flag and the indicator, the room of the
// application's buffer as it is at each conversion, lengths at the width of SQLLEN, binary images
// without stale bytes.
#include "SqlToCTestSupport.h"

#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstring>
#include <functional>
#include <limits>

namespace Orvane::Support::Testing
{
namespace
{
class SqlToCFrameTest : public SqlToCTest
{
protected:
    // A value of the SQL type filled by the function, a target of the C type over the buffer.
    void Prepare(TDWType sql, const std::function<void(SqlData&)>& fill, TDWType c)
    {
        m_metadata = MakeSqlMetadata(sql);
        m_value = MakeValue(*m_metadata);
        fill(*m_value);
        m_target = MakeTarget(c);
        Point(m_room, sizeof(m_room));
        m_converter = m_factory.CreateNewSqlToCConverter(*m_value, *m_target);
    }

    void Point(void* buffer, SQLLEN length)
    {
        m_target->SetBaseAddress(buffer);
        m_target->SetBufferLength(length);
    }

    std::string Convert()
    {
        return DescribeResult(m_converter->Convert(*m_value, *m_target).get());
    }

    SqlConverterFactory m_factory;
    std::unique_ptr<SqlTypeMetadata> m_metadata;
    std::unique_ptr<SqlData> m_value;
    std::unique_ptr<SqlCData> m_target;
    std::unique_ptr<ISqlToCConverter> m_converter;
    unsigned char m_room[128] = {};
};

void Text(SqlData& data, std::string_view text)
{
    data.SetLength(static_cast<std::int32_t>(text.size()));
    std::memcpy(data.GetBuffer(), text.data(), text.size());
}

template <typename T> std::function<void(SqlData&)> Fixed(T value)
{
    return [value](SqlData& data) { std::memcpy(data.GetBuffer(), &value, sizeof(value)); };
}

TEST_F(SqlToCFrameTest, ANullValueSetsOnlyTheNullFlagAndAValueClearsItAgain)
{
    Prepare(TDW_SQL_SINTEGER, Fixed(std::int32_t{42}), TDW_C_SLONG);
    m_value->SetNull(true);
    m_target->SetLengthOrIndicator(-5);
    EXPECT_EQ(Convert(), "ok");
    EXPECT_TRUE(m_target->IsNull());
    EXPECT_EQ(m_target->GetLengthOrIndicator(), -5);
    EXPECT_EQ(m_room[0], 0);

    m_value->SetNull(false);
    EXPECT_EQ(Convert(), "ok");
    EXPECT_FALSE(m_target->IsNull());
    EXPECT_EQ(m_target->GetLengthOrIndicator(), 4);
    EXPECT_EQ(m_room[0], 42);
}

TEST_F(SqlToCFrameTest, ANullValueWithoutAnIndicatorIs22002)
{
    Prepare(TDW_SQL_VARCHAR, [](SqlData& data) { Text(data, "x"); }, TDW_C_CHAR);
    m_value->SetNull(true);
    m_target->SetHasIndicator(false);
    EXPECT_EQ(Convert(), "22002");
    EXPECT_TRUE(m_target->IsNull());
    // A value needs no indicator.
    m_value->SetNull(false);
    EXPECT_EQ(Convert(), "ok");
}

// An exact numeric record whose word count is beyond the type's words is refused (it would be read
// past its 68 bytes): nothing written, the buffer length as indicator.
TEST_F(SqlToCFrameTest, ExactRecordOfTooManyWordsIsRefused)
{
    for (const TDWType c : {TDW_C_CHAR, TDW_C_WCHAR, TDW_C_DOUBLE, TDW_C_SLONG, TDW_C_NUMERIC, TDW_C_BINARY})
    {
        Prepare(
            TDW_SQL_NUMERIC,
            [](SqlData& data)
            {
                *static_cast<TDWExactNumericType*>(data.GetBuffer()) = TDWExactNumericType(std::int32_t{15});
                // The word count follows the exponent and the fourteen magnitude words.
                const std::uint16_t words = 200;
                std::memcpy(static_cast<char*>(data.GetBuffer()) + 4 + 14 * 4, &words, sizeof(words));
            },
            c);
        std::memset(m_room, 0x5A, sizeof(m_room));
        EXPECT_EQ(Convert(), "code 4") << c;
        EXPECT_EQ(m_target->GetLengthOrIndicator(), sizeof(m_room)) << c;
        EXPECT_EQ(m_room[0], 0x5A) << c;
    }
}

// A converter made for one buffer keeps to the buffer of each later call: a smaller SQLGetData
// buffer or a rebind with the same C type never gets the old length.
TEST_F(SqlToCFrameTest, ASmallerBufferOfTheSameCTypeBoundsTheNextConversion)
{
    TDWGuid guid;
    guid.Set("6F9619FF-8B86-D011-B42D-00C04FC964FF", 36, true);
    TDWIntervalValue<5> interval;
    interval.Fields[0] = 12;
    interval.Fields[1] = 3;
    const TDWExactNumericType exact(std::int64_t{-1234567});
    const struct
    {
        TDWType sql;
        std::function<void(SqlData&)> fill;
        TDWType c;
    } kCases[] = {
        {TDW_SQL_VARCHAR, [](SqlData& d) { Text(d, "hello world"); }, TDW_C_CHAR},
        {TDW_SQL_VARCHAR, [](SqlData& d) { Text(d, "hello world"); }, TDW_C_WCHAR},
        {TDW_SQL_WVARCHAR, [](SqlData& d) { Text(d, std::string("h\0e\0l\0l\0o\0", 10)); }, TDW_C_CHAR},
        {TDW_SQL_VARBINARY, [](SqlData& d) { Text(d, "\x01\x02\x03\x04\x05"); }, TDW_C_BINARY},
        {TDW_SQL_VARBINARY, [](SqlData& d) { Text(d, "\x01\x02\x03\x04\x05"); }, TDW_C_CHAR},
        {TDW_SQL_SINTEGER, Fixed(std::int32_t{-123456}), TDW_C_CHAR},
        {TDW_SQL_SINTEGER, Fixed(std::int32_t{-123456}), TDW_C_WCHAR},
        {TDW_SQL_SINTEGER, Fixed(std::int32_t{-123456}), TDW_C_BINARY},
        {TDW_SQL_DOUBLE, Fixed(1.25), TDW_C_WCHAR},
        {TDW_SQL_DECIMAL, Fixed(exact), TDW_C_CHAR},
        {TDW_SQL_TYPE_TIMESTAMP, Fixed(TDWTimestamp()), TDW_C_CHAR},
        {TDW_SQL_INTERVAL_DAY_TO_SECOND, Fixed(interval), TDW_C_CHAR},
        {TDW_SQL_INTERVAL_DAY_TO_SECOND, Fixed(interval), TDW_C_BINARY},
        {TDW_SQL_GUID, Fixed(guid), TDW_C_CHAR},
        {TDW_SQL_BIT, Fixed(std::uint8_t{1}), TDW_C_WCHAR},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(TypeFacts::Name(c.sql)) + " to " + std::string(TypeFacts::Name(c.c)));
        Prepare(c.sql, c.fill, c.c);
        ASSERT_EQ(Convert(), "ok");
        const SQLLEN whole = m_target->GetLengthOrIndicator();

        // Exactly three bytes of heap: AddressSanitizer stops a write past them.
        const auto small = std::make_unique<unsigned char[]>(3);
        std::memset(small.get(), 0xA5, 3);
        Point(small.get(), 3);
        EXPECT_NE(Convert(), "ok");
        Point(m_room, sizeof(m_room));
        EXPECT_EQ(Convert(), "ok");
        EXPECT_EQ(m_target->GetLengthOrIndicator(), whole);
    }
}

TEST_F(SqlToCFrameTest, BufferLengthsBeyondFourGigabytesAreNotNarrowed)
{
    // A length whose low 32 bits say 3: narrowed, the value would not fit.
    constexpr SQLLEN kHuge = (SQLLEN{1} << 32) + 3;
    const struct
    {
        TDWType sql;
        std::function<void(SqlData&)> fill;
        TDWType c;
        SQLLEN indicator;
    } kCases[] = {
        {TDW_SQL_VARCHAR, [](SqlData& d) { Text(d, "hello"); }, TDW_C_CHAR, 5},
        {TDW_SQL_VARCHAR, [](SqlData& d) { Text(d, "hello"); }, TDW_C_WCHAR, 10},
        {TDW_SQL_VARBINARY, [](SqlData& d) { Text(d, "hello"); }, TDW_C_BINARY, 5},
        {TDW_SQL_SBIGINT, Fixed(std::int64_t{-1234567}), TDW_C_CHAR, 8},
        {TDW_SQL_DOUBLE, Fixed(0.5), TDW_C_CHAR, 3},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(TypeFacts::Name(c.sql)) + " to " + std::string(TypeFacts::Name(c.c)));
        Prepare(c.sql, c.fill, c.c);
        Point(m_room, kHuge);
        EXPECT_EQ(Convert(), "ok");
        EXPECT_EQ(m_target->GetLengthOrIndicator(), c.indicator);
    }
}

TEST_F(SqlToCFrameTest, TheIndicatorIsWrittenAtTheWidthOfSqllen)
{
    Prepare(TDW_SQL_SINTEGER, Fixed(std::int32_t{7}), TDW_C_SLONG);
    m_target->SetLengthOrIndicator(std::numeric_limits<SQLLEN>::min());
    EXPECT_EQ(Convert(), "ok");
    EXPECT_EQ(m_target->GetLengthOrIndicator(), SQLLEN{4});
}

// Bytes that carry nothing in a value's binary image are zero, whatever the value's holder had
// there.
TEST_F(SqlToCFrameTest, BinaryImagesCarryNoStaleBytes)
{
    const auto stale = [](std::size_t from, std::size_t to)
    {
        return [from, to](SqlData& data)
        { std::memset(static_cast<unsigned char*>(data.GetBuffer()) + from, 0xEE, to - from); };
    };
    const struct
    {
        TDWType sql;
        std::function<void(SqlData&)> fill;
        std::size_t from;
        std::size_t to;
    } kCases[] = {
        {TDW_SQL_INTERVAL_DAY_TO_SECOND, stale(21, 24), 21, 24},
        {TDW_SQL_INTERVAL_YEAR, stale(5, 8), 5, 8},
        {TDW_SQL_GUID, stale(17, 20), 17, 20},
        // The exact value 0: its magnitude words, the word count's padding and the last two bytes.
        {TDW_SQL_NUMERIC,
         [](SqlData& data)
         {
             auto* bytes = static_cast<unsigned char*>(data.GetBuffer());
             std::memset(bytes + 4, 0xEE, 56);
             std::memset(bytes + 62, 0xEE, 2);
             std::memset(bytes + 66, 0xEE, 2);
         },
         4, 60},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(TypeFacts::Name(c.sql));
        Prepare(c.sql, c.fill, TDW_C_BINARY);
        std::memset(m_room, 0xA5, sizeof(m_room));
        EXPECT_EQ(Convert(), "ok");
        for (std::size_t i = c.from; i < c.to; ++i)
        {
            EXPECT_EQ(m_room[i], 0) << "byte " << i;
        }
        if (c.sql == TDW_SQL_NUMERIC)
        {
            EXPECT_EQ(m_room[62] | m_room[63] | m_room[66] | m_room[67], 0);
        }
    }
}

} // namespace
} // namespace Orvane::Support::Testing
