// What every C-to-SQL conversion shares: NULL, one converter reused row after row into one value,
// the room a huge declared size gets, wide text read exactly as narrow text, the kept transcoder
// and today's date from the wall clock.
#include "../sql_to_c/SqlToCTestSupport.h"

#include "support/conversion/c_to_sql/CToSqlConverter.h"
#include "support/conversion/FormattingFlags.h"
#include "support/conversion/c_to_sql/CharacterSteps.h"
#include "support/platform/Clock.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/TDWInterval.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstring>
#include <random>
#include <vector>

namespace Orvane::Support::Testing
{
namespace
{
// Converts application C buffers into SQL values and checks the behavior common to many type
// pairs. The fixture holds one target metadata, one value and one source: Parameter builds the
// target side, Bind the source side, Converter asks the factory for a converter between them, and
// Stored reads the result back. Parameter and Bind must both have run before Converter, because
// the factory looks at the two objects as they then stand. A test either keeps one converter and
// changes rows with Rebind, or makes a new converter for each conversion. Two tests also change
// settings outside the fixture, the formatting flags and the wall clock.
class CToSqlFrameTest : public SqlToCTest
{
protected:
    // A parameter of the SQL type with its column size, and its value.
    void Parameter(TDWType s, std::uint32_t size = 0)
    {
        m_metadata = MakeSqlMetadata(s);
        // Zero stands for no size given and keeps what MakeSqlMetadata set. For an interval target
        // the same number is the leading field precision.
        if (size != 0)
        {
            m_metadata->SetLengthOrIntervalPrecision(size);
        }
        // The value is made last, from the finished metadata. A test that changes the metadata
        // afterwards has to make the value again.
        m_value = MakeValue(*m_metadata);
    }

    // An application buffer of the C type holding the bytes.
    void Bind(TDWType c, std::string bytes, EncodingType encoding = kEncUtf16Le)
    {
        m_bytes = std::move(bytes);
        // A new source drops any precision set for an earlier Bind, so tests set precisions after
        // this call.
        m_source = std::make_unique<SqlCData>(TypeFacts::OdbcCode(c));
        m_source->GetMetadata().SetTDWType(c);
        if (c == TDW_C_WCHAR)
        {
            m_source->GetMetadata().SetEncoding(encoding);
        }
        // Rebind takes its argument by value, so this passes a copy and the move back into m_bytes
        // is not a move onto itself.
        Rebind(m_bytes);
    }

    // Puts another row into the bound source and leaves its type and metadata alone, so a
    // converter made earlier can go on. It also clears the null flag, which lets a row follow a
    // NULL one.
    void Rebind(std::string bytes)
    {
        m_bytes = std::move(bytes);
        m_source->SetNull(false);
        // The source gets a bare pointer into m_bytes, so this must follow the move, and the
        // string must stay unchanged until the conversion is done. The length counts bytes without
        // a terminator: wide "ab" gives 4.
        m_source->SetBaseAddress(m_bytes.data());
        m_source->SetLengthOrIndicator(static_cast<SQLLEN>(m_bytes.size()));
    }

    std::unique_ptr<ICToSqlConverter> Converter() { return m_factory.CreateNewCToSqlConverter(*m_source, *m_value); }

    // Copies exactly the bytes the value's length covers, so the zero bytes inside wide text are
    // kept.
    std::string Stored() const
    {
        return std::string(static_cast<const char*>(m_value->GetBuffer()), static_cast<std::size_t>(m_value->GetLength()));
    }

    SqlConverterFactory m_factory;
    std::unique_ptr<SqlTypeMetadata> m_metadata;
    std::unique_ptr<SqlData> m_value;
    std::unique_ptr<SqlCData> m_source;
    std::string m_bytes;
};

// Copies the object's memory as it lies, padding included, so it suits only plain records such as
// the ODBC structs.
template <typename T> std::string Bytes(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

TEST_F(CToSqlFrameTest, NullSourceSetsOnlyTheNullFlag)
{
    Parameter(TDW_SQL_VARCHAR, 10);
    Bind(TDW_C_CHAR, "abc");
    auto converter = Converter();
    EXPECT_EQ(converter->Convert(*m_source, *m_value), nullptr);
    EXPECT_EQ(Stored(), "abc");
    // Only the flag changes here; address and length still describe "abc". The value must keep its
    // length of 3, and the next row must clear its null flag again.
    m_source->SetNull(true);
    EXPECT_EQ(converter->Convert(*m_source, *m_value), nullptr);
    EXPECT_TRUE(m_value->IsNull());
    EXPECT_EQ(m_value->GetLength(), 3);
    Rebind("de");
    EXPECT_EQ(converter->Convert(*m_source, *m_value), nullptr);
    EXPECT_FALSE(m_value->IsNull());
    EXPECT_EQ(Stored(), "de");
}

// A row that fails between good ones leaves no bytes of an earlier row in the value.
TEST_F(CToSqlFrameTest, OneConverterAcrossRowsKeepsNoStaleBytes)
{
    Parameter(TDW_SQL_VARBINARY, 8);
    Bind(TDW_C_CHAR, "0A0B0C");
    auto converter = Converter();
    // Each row is text, stored bytes and result. "0A ZZ" keeps the pair read before the refusal,
    // so one byte remains and 0B 0C of the first row must not show; "ZZ" fails at its first pair
    // and leaves length 0.
    const std::vector<std::tuple<std::string, std::string, std::string>> rows = {
        {"0A0B0C", "\x0A\x0B\x0C", "ok"}, {"0A ZZ", "\x0A", "22018"}, {"01", "\x01", "ok"}, {"ZZ", "", "22018"}};
    for (const auto& [text, stored, result] : rows)
    {
        Rebind(text);
        const auto posted = converter->Convert(*m_source, *m_value);
        EXPECT_EQ(DescribeResult(posted.get()), result) << text;
        EXPECT_EQ(Stored(), stored) << text;
    }

    // A refused interval leaves the earlier fields, and the sign of every row is its own.
    Parameter(TDW_SQL_INTERVAL_DAY_TO_HOUR, 2);
    // The empty text only fixes the C type for the factory; the loop supplies real text before the
    // first Convert.
    Bind(TDW_C_CHAR, "");
    auto fold = Converter();
    // A sign of -1 means the row is refused and its sign is not checked. The last row expects 0
    // after the 1 of the first, so a sign left over would show.
    for (const auto& [text, sign, result] : std::vector<std::tuple<std::string, int, std::string>>{
             {"-3 04", 1, "ok"}, {"3 x", -1, "22018"}, {"2 05", 0, "ok"}})
    {
        Rebind(text);
        EXPECT_EQ(DescribeResult(fold->Convert(*m_source, *m_value).get()), result) << text;
        if (sign >= 0)
        {
            // The buffer is untyped and this cast is unchecked, so the field count of 2 has to
            // match the day-to-hour target.
            EXPECT_EQ(static_cast<TDWIntervalValue<2>*>(m_value->GetBuffer())->IsNegative, sign) << text;
        }
    }
}

// The room of a variable-length value is what the source can produce, not the declared size.
TEST_F(CToSqlFrameTest, HugeDeclaredSizeTakesOnlyTheValuesRoom)
{
    constexpr std::uint32_t kHuge = 2147483647;
    const std::vector<std::tuple<TDWType, TDWType, std::string, std::string>> cases = {
        {TDW_C_BINARY, TDW_SQL_LONGVARBINARY, "\x01\x02", "\x01\x02"},
        {TDW_C_CHAR, TDW_SQL_LONGVARBINARY, "0102", "\x01\x02"},
        {TDW_C_BINARY, TDW_SQL_LONGVARCHAR, "ab", "ab"},
        {TDW_C_CHAR, TDW_SQL_LONGVARCHAR, "ab", "ab"},
        {TDW_C_WCHAR, TDW_SQL_WLONGVARCHAR, std::string("a\0b\0", 4), std::string("a\0b\0", 4)},
        {TDW_C_WCHAR, TDW_SQL_LONGVARCHAR, std::string("a\0b\0", 4), "ab"},
    };
    for (const auto& [c, s, bytes, stored] : cases)
    {
        Parameter(s, kHuge);
        // Parameter made its value before this encoding was set, hence the second MakeValue below.
        m_metadata->SetEncoding(s == TDW_SQL_WLONGVARCHAR ? kEncUtf16Le : kEncUtf8);
        m_value = MakeValue(*m_metadata);
        Bind(c, bytes);
        EXPECT_EQ(Converter()->Convert(*m_source, *m_value), nullptr) << TypeFacts::Enumerator(s);
        EXPECT_EQ(Stored(), stored) << TypeFacts::Enumerator(c) << " -> " << TypeFacts::Enumerator(s);
        // The longest result here is 4 bytes, so 4096 is ample and still far below the declared
        // size. The cast to a reference throws if the value is of another class.
        EXPECT_LT(dynamic_cast<SqlVarLengthOwnedType&>(*m_value).GetCapacity(), 4096u);
    }
}

// Wide text of characters up to U+00FF converts exactly as the same narrow text, for every
// target that reads text; texts are drawn from the characters numbers, dates and intervals use.
TEST_F(CToSqlFrameTest, WideTextReadsExactlyAsNarrowText)
{
    const std::vector<TDWType> targets = {
        TDW_SQL_BIT,        TDW_SQL_VARBINARY,       TDW_SQL_NUMERIC,         TDW_SQL_STINYINT,
        TDW_SQL_UINTEGER,   TDW_SQL_SBIGINT,         TDW_SQL_REAL,            TDW_SQL_DOUBLE,
        TDW_SQL_TYPE_DATE,  TDW_SQL_TYPE_TIME,       TDW_SQL_TYPE_TIMESTAMP,  TDW_SQL_INTERVAL_DAY,
        TDW_SQL_INTERVAL_SECOND, TDW_SQL_INTERVAL_DAY_TO_SECOND, TDW_SQL_INTERVAL_YEAR_TO_MONTH, TDW_SQL_GUID};
    // Starting from well-formed texts keeps the edited ones close to what the parsers accept, so
    // that successes are compared as well as refusals.
    const std::vector<std::string> seeds = {"12",          "-0.5e3",     "2024-02-29",  "{ts '2024-01-31 10:20:30.5'}",
                                            "3 04:05:06.7", "-1-6",       "0x0A1B",      "{d '2024-01-31'}",
                                            "INF",         "nan",        "01234567-89AB-CDEF-0123-456789ABCDEF"};
    const std::string alphabet = std::string("0123456789.-+eE :{}'dtsguiaxXnN") + "\xE9\xA0\xFF";
    // The fixed seed gives the same sequence of texts on every run, so a failure can be repeated.
    std::mt19937 random(15);
    for (int round = 0; round < 400; ++round)
    {
        std::string text = seeds[random() % seeds.size()];
        // Zero to three edits, so about a quarter of the rounds convert a seed unchanged.
        for (int edits = static_cast<int>(random() % 4); edits > 0; --edits)
        {
            // The position may equal the size, which lets an insertion append; erasing and
            // replacing do nothing there.
            const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3)
            {
            case 0:
                text.insert(at, 1, c);
                break;
            case 1:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            default:
                if (at < text.size())
                    text[at] = c;
                break;
            }
        }
        std::u32string characters;
        // Going through unsigned char matters where char is signed: 0xE9 must become U+00E9 and
        // not a sign-extended value.
        for (const unsigned char c : text)
        {
            characters += static_cast<char32_t>(c);
        }
        for (const TDWType s : targets)
        {
            Parameter(s, s == TDW_SQL_VARBINARY ? 16 : 0);
            Bind(TDW_C_CHAR, text);
            const auto narrowResult = Converter()->Convert(*m_source, *m_value);
            // This has to be a copy, because the next Parameter replaces the value it was read
            // from.
            const std::string narrow = Stored();
            Parameter(s, s == TDW_SQL_VARBINARY ? 16 : 0);
            Bind(TDW_C_WCHAR, Encode(characters, kEncUtf16Le));
            const auto wideResult = Converter()->Convert(*m_source, *m_value);
            EXPECT_EQ(Stored(), narrow) << TypeFacts::Enumerator(s) << " '" << text << "'";
            EXPECT_EQ(DescribeResult(wideResult.get()), DescribeResult(narrowResult.get()))
                << TypeFacts::Enumerator(s) << " '" << text << "'";
        }
    }
}

TEST_F(CToSqlFrameTest, TranscodingConverterKeepsItsTranscoder)
{
    Parameter(TDW_SQL_WVARCHAR, 10);
    Bind(TDW_C_CHAR, "caf\xC3\xA9");
    auto converter = Converter();
    // The cast throws if the factory chose another converter class, so it also checks that narrow
    // to wide text goes through CharacterTranscode.
    auto& transcoding = dynamic_cast<CToSqlConverter<CToSqlSteps::CharacterTranscode>&>(*converter);
    EXPECT_EQ(converter->Convert(*m_source, *m_value), nullptr);
    const IStreamConverter* first = transcoding.GetStep().Transcoder.get();
    // An assertion, since a null pointer here would let the later comparison succeed with no
    // transcoder at all.
    ASSERT_NE(first, nullptr);
    Rebind("abc");
    EXPECT_EQ(converter->Convert(*m_source, *m_value), nullptr);
    EXPECT_EQ(transcoding.GetStep().Transcoder.get(), first);
    EXPECT_EQ(Stored(), std::string("a\0b\0c\0", 6));
}

// The driver-wide text switches: zero fractions shown, the interval leading field zero-padded.
TEST_F(CToSqlFrameTest, TextFollowsTheFormattingFlags)
{
    FormattingFlags flags;
    flags.TimeFraction = true;
    flags.TimestampFraction = true;
    flags.IntervalZeroPadding = true;
    FormattingFlags::Set(flags);
    Parameter(TDW_SQL_VARCHAR, 40);
    SQL_TIME_STRUCT time{7, 5, 9};
    Bind(TDW_C_TYPE_TIME, Bytes(time));
    // The time record has no fraction field, so this precision of 3 alone accounts for the three
    // zeros expected below.
    m_source->GetMetadata().SetLengthOrIntervalPrecision(3);
    EXPECT_EQ(Converter()->Convert(*m_source, *m_value), nullptr);
    EXPECT_EQ(Stored(), "07:05:09.000");
    SQL_TIMESTAMP_STRUCT timestamp{2024, 3, 1, 12, 0, 0, 0};
    Bind(TDW_C_TYPE_TIMESTAMP, Bytes(timestamp));
    EXPECT_EQ(Converter()->Convert(*m_source, *m_value), nullptr);
    EXPECT_EQ(Stored(), "2024-03-01 12:00:00.000000000");
    SQL_INTERVAL_STRUCT interval{};
    interval.interval_sign = 1;
    // The fields are day, hour, minute, second and fraction. With the precision of 6 set below, a
    // fraction of 7 reads as .000007, and the leading precision of 2 pads day 3 to 03.
    interval.intval.day_second = {3, 4, 5, 6, 7};
    Bind(TDW_C_INTERVAL_DAY_TO_SECOND, Bytes(interval));
    m_source->GetMetadata().SetLengthOrIntervalPrecision(2);
    m_source->GetMetadata().SetPrecision(6);
    EXPECT_EQ(Converter()->Convert(*m_source, *m_value), nullptr);
    EXPECT_EQ(Stored(), "-03 04:05:06.000007");
}

TEST(CToSqlFractionDigits, DivisibilityTestAgreesWithTheRemainder)
{
    std::mt19937 random(9);
    for (std::int32_t precision = 0; precision <= 9; ++precision)
    {
        const CToSqlSteps::FractionDigitsTest test(precision);
        // The smallest step that the precision can show, in billionths: precision 3 gives 1000000,
        // so 120000000 keeps all its digits and 120000001 does not.
        const std::uint32_t unit = static_cast<std::uint32_t>(CToSqlSteps::kPowersOfTen[9 - precision]);
        for (int i = 0; i < 20000; ++i)
        {
            // Odd rounds take any fraction, which is rarely a multiple of a large unit; even
            // rounds cut down to a multiple, 123456789 to 123000000 at precision 3. Both answers
            // thus get tested.
            const std::uint32_t fraction = i % 2 ? random() % 1000000000u : (random() % 1000000000u) / unit * unit;
            EXPECT_EQ(test.KeepsAll(fraction), fraction % unit == 0) << precision << " " << fraction;
        }
        EXPECT_TRUE(test.KeepsAll(0));
        EXPECT_EQ(test.KeepsAll(999999999), precision == 9);
    }
}

// A clock standing at noon on 29 February 2028. mktime reads the fields as local time, with years
// from 1900 and months from 0, and -1 leaves daylight saving for the library to decide.
WallClockTime LeapDay()
{
    std::tm noon{};
    noon.tm_year = 2028 - 1900;
    noon.tm_mon = 1;
    noon.tm_mday = 29;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    return {std::mktime(&noon), 0};
}

TEST_F(CToSqlFrameTest, TimeOfDayTakesTodayFromTheWallClock)
{
    SetWallClockForTests(&LeapDay);
    Parameter(TDW_SQL_TYPE_TIMESTAMP);
    SQL_TIME_STRUCT time{10, 20, 30};
    Bind(TDW_C_TYPE_TIME, Bytes(time));
    EXPECT_EQ(Converter()->Convert(*m_source, *m_value), nullptr);
    // This pointer is used again after the second conversion. That holds because Bind replaces
    // only the source, while Parameter would replace the value.
    auto* stored = static_cast<TDWTimestamp*>(m_value->GetBuffer());
    EXPECT_EQ(std::make_tuple(stored->Year, stored->Month, stored->Day, stored->Hour), std::make_tuple(2028, 2, 29, 10));
    Bind(TDW_C_CHAR, "11:00:00");
    EXPECT_EQ(Converter()->Convert(*m_source, *m_value), nullptr);
    EXPECT_EQ(std::make_tuple(stored->Year, stored->Month, stored->Day, stored->Hour), std::make_tuple(2028, 2, 29, 11));
    // The hook is not part of the fixture, so it is cleared here to keep the 2028 date out of
    // later tests.
    SetWallClockForTests(nullptr);
}
} // namespace
} // namespace Orvane::Support::Testing
