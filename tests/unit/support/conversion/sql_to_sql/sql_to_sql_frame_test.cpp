// The frame every SQL-to-SQL converter shares (NULL, the null flag, the converted length, a target
// that cannot be sized), the converters with a C face, the transcoding converter, and the cases
// that need a value made by hand.
#include "SqlToSqlTestSupport.h"
#include "support/conversion/sql_to_sql/ParseSteps.h"
#include "support/typed_data/SqlData.h"

#include <cstddef>
#include <limits>
#include <sys/mman.h>

namespace Orvane::Support::Testing
{
namespace
{
// Gives the tests the converter itself, where RunCase gives only an outcome. A test can then use
// one converter for several values, call its C face or prepare source and target by hand.
class SqlToSqlFrameTest : public SqlToCTest
{
protected:
    // Uses the same source-row, target-column index as RunCase but does not test for an empty
    // entry, so a test may ask only for pairs that have a converter.
    std::unique_ptr<ISqlToSqlConverter> Make(const SqlTypeMetadata& source, const SqlTypeMetadata& target)
    {
        std::unique_ptr<ISqlToSqlConverter> converter;
        m_table.SqlToSqlTable()[static_cast<std::size_t>(source.GetTDWType()) * kTDWTypeCount +
                                target.GetTDWType()](converter, source, target);
        return converter;
    }

private:
    ConverterTable m_table;
};

// One converter and one target serve both calls. The second call, for NULL, sets only the flag:
// the text "42" and the converted length 2 are still those of the first call.
TEST_F(SqlToSqlFrameTest, NullAfterAValueKeepsTheBytes)
{
    auto integer = MakeSqlMetadata(TDW_SQL_SINTEGER);
    auto text = MakeSqlMetadata(TDW_SQL_VARCHAR);
    auto source = MakeValue(*integer);
    auto target = MakeValue(*text);
    auto converter = Make(*integer, *text);
    SetValue(*source, "42");
    EXPECT_EQ(converter->Convert(*source, *target), nullptr);
    source->SetNull(true);
    EXPECT_EQ(converter->Convert(*source, *target), nullptr);
    EXPECT_TRUE(target->IsNull());
    EXPECT_EQ(ShowValue(*target), "42");
    EXPECT_EQ(target->GetConvertedLength(), 2);
}

// A target that cannot be sized (its bytes are the caller's) refuses before its null flag changes.
TEST_F(SqlToSqlFrameTest, TargetThatCannotBeSizedKeepsItsNullFlag)
{
    auto integer = MakeSqlMetadata(TDW_SQL_SINTEGER);
    auto binary = MakeSqlMetadata(TDW_SQL_VARBINARY);
    auto source = MakeValue(*integer);
    // The integer's four bytes would fit into the eight attached here, so the expected throw comes
    // from the attempt to size the target and not from a lack of room.
    SqlVarLengthAttachedType target(binary.get());
    char bytes[8] = {};
    target.AttachBuffer(bytes, sizeof(bytes));
    // Set beforehand so that the order can be seen: a converter that cleared the flag before
    // sizing the target would leave it false after the throw.
    target.SetNull(true);
    SetValue(*source, "1");
    EXPECT_ANY_THROW(Make(*integer, *binary)->Convert(*source, target));
    EXPECT_TRUE(target.IsNull());
}

// A NULL target that a conversion refuses stays NULL with its old bytes and length; a warning
// writes the value and clears the flag.
TEST_F(SqlToSqlFrameTest, AnErrorLeavesTheTargetAsItWas)
{
    struct Case
    {
        // The member old is the target's text before the conversion; result is the expected text
        // of DescribeResult.
        std::string source, value, target, old, result;
    };
    // The values sit where a converter has to refuse: 128 is one above the STINYINT maximum of
    // 127, ABC has an odd number of hex digits, February 2020 ends on the 29th, and 1 60 has a
    // minute field above 59. Together the rows cover numeric, character, date, time and interval
    // sources.
    for (const Case& c : std::vector<Case>{
             {"SINTEGER", "128", "STINYINT", "5", "22003/0"},
             {"DOUBLE", "nan", "SINTEGER", "3", "22003/2"},
             {"CHAR", "x", "SINTEGER", "7", "22018"},
             {"CHAR", "ABC", "VARBINARY", "0A0B", "22018"},
             {"CHAR", "2020-02-30", "TYPE_DATE", "2001-02-03", "22018"},
             {"TYPE_DATE", "0-01-01", "VARCHAR", "old", "22008"},
             {"TYPE_TIME", "100:00:00.0", "WVARCHAR", "old", "22008"},
             {"INTERVAL_SECOND", "1000000000 0", "NUMERIC", "1.5", "22015/2"},
             {"INTERVAL_HOUR_TO_MINUTE", "1 60", "CHAR", "old", "22015/2"},
             {"SINTEGER", "1", "INTERVAL_DAY_TO_SECOND", "1 2 3 4 5", "22015/2"},
         })
    {
        auto sourceMetadata = MakeSqlMetadata(SqlIndexNamed(c.source));
        auto targetMetadata = MakeSqlMetadata(SqlIndexNamed(c.target));
        if (TypeFacts::IsWideCharacter(targetMetadata->GetTDWType()))
        {
            // The encoding has to be known before SetValue, which encodes the old text by it.
            targetMetadata->SetEncoding(kEncUtf16Le);
        }
        auto source = MakeValue(*sourceMetadata);
        auto target = MakeValue(*targetMetadata);
        SetValue(*source, c.value);
        SetValue(*target, c.old);
        target->SetNull(true);
        // The comparison uses this text and not c.old because the two can differ in form: "old" in
        // a UTF-16LE target shows as "6F006C006400".
        const std::string before = ShowValue(*target);
        const std::int32_t length = target->GetLength();
        const std::string cell = c.source + " -> " + c.target;
        // The converter is a temporary that lives until the end of the full expression, so the
        // result is described while its converter still exists.
        EXPECT_EQ(DescribeResult(Make(*sourceMetadata, *targetMetadata)->Convert(*source, *target).get()),
                  c.result)
            << cell;
        EXPECT_TRUE(target->IsNull()) << cell;
        EXPECT_EQ(ShowValue(*target), before) << cell;
        EXPECT_EQ(target->GetLength(), length) << cell;
    }

    // The counterpart to the errors above: 2.5 loses its fraction on the way into an integer,
    // which is only a warning, so 2 is written and the target is no longer NULL.
    auto exact = MakeSqlMetadata(TDW_SQL_NUMERIC);
    auto integer = MakeSqlMetadata(TDW_SQL_SINTEGER);
    auto source = MakeValue(*exact);
    auto target = MakeValue(*integer);
    SetValue(*source, "2.5");
    target->SetNull(true);
    EXPECT_EQ(DescribeResult(Make(*exact, *integer)->Convert(*source, *target).get()), "01S07/1");
    EXPECT_FALSE(target->IsNull());
    EXPECT_EQ(ShowValue(*target), "2");
}

// A binary value of a length whose hexadecimal text no SQL value can hold is refused (22001)
// before any of it is read or the text is made; the target keeps its text. The source's bytes
// are a read-only mapping that nothing writes, so its length costs no memory.
TEST_F(SqlToSqlFrameTest, BinaryTooLongForTextIsRefused)
{
    // Owns its mapping and hands it out as the value's buffer. The pages are read-only, so a
    // converter that wrote to its source would crash the test.
    class LargeBinaryView final : public SqlData
    {
    public:
        LargeBinaryView(const SqlTypeMetadata* metadata, std::int32_t length)
            : SqlData(metadata, length), m_size(static_cast<std::size_t>(length)),
              m_bytes(mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))
        {
        }
        ~LargeBinaryView() override
        {
            // mmap reports failure as MAP_FAILED, which is not a null pointer, so the destructor
            // has to compare with that value before it unmaps.
            if (m_bytes != MAP_FAILED)
            {
                munmap(m_bytes, m_size);
            }
        }
        // Turns a failed mapping into a null pointer, which the ASSERT_NE in the loop below can
        // detect.
        void* GetBuffer() override { return m_bytes == MAP_FAILED ? nullptr : m_bytes; }

    private:
        // Must stay declared before m_bytes: members are initialised in the order of declaration,
        // and the mmap call reads m_size.
        std::size_t m_size;
        void* m_bytes;
    };

    auto binary = MakeSqlMetadata(TDW_SQL_VARBINARY);
    // Each byte becomes two hex digits. In UTF-8 that is 2 bytes, and 1,073,741,824 * 2 is
    // 2,147,483,648, one more than a 32-bit length can hold. UTF-16 needs 4 bytes and UTF-32 needs
    // 8 for each source byte, so 536,870,912 and 268,435,456 reach the same total. Apart from the
    // LONGVARCHAR row, which takes the largest length there is, these are the smallest lengths
    // that must be refused.
    for (const auto& [name, encoding, length] :
         std::vector<std::tuple<std::string, EncodingType, std::int32_t>>{
             {"VARCHAR", kEncUtf8, 1'073'741'824},
             {"LONGVARCHAR", kEncUtf8, std::numeric_limits<std::int32_t>::max()},
             {"WVARCHAR", kEncUtf16Le, 536'870'912},
             {"WCHAR", kEncUtf32Le, 268'435'456},
         })
    {
        LargeBinaryView source(binary.get(), length);
        ASSERT_NE(source.GetBuffer(), nullptr) << length;
        auto text = MakeSqlMetadata(SqlIndexNamed(name));
        // The encoding decides how many bytes a hex digit takes, so it has to be set before the
        // converter is made.
        text->SetEncoding(encoding);
        auto target = MakeValue(*text);
        SetValue(*target, "old");
        const std::string before = ShowValue(*target);
        EXPECT_EQ(DescribeResult(Make(*binary, *text)->Convert(source, *target).get()), "22001") << name;
        EXPECT_EQ(ShowValue(*target), before) << name;
    }
}

// An exact numeric record whose word count is beyond the type's words is refused (it would be read
// past its 68 bytes) and the target keeps its value.
TEST_F(SqlToSqlFrameTest, ExactRecordOfTooManyWordsIsRefused)
{
    auto exact = MakeSqlMetadata(TDW_SQL_NUMERIC);
    auto source = MakeValue(*exact);
    // Starts from a valid record, so the word count overwritten below is the only thing wrong with
    // it.
    SetValue(*source, "1.5");
    // The word count follows the exponent and the fourteen magnitude words.
    constexpr std::size_t kWordCountAt = 4 + 14 * 4;
    // The record has room for fourteen magnitude words, so 200 is far out of range. The count is
    // at byte 4 + 56 = 60, and its two bytes end well inside the 68-byte record.
    const std::uint16_t words = 200;
    std::memcpy(static_cast<char*>(source->GetBuffer()) + kWordCountAt, &words, sizeof(words));
    // One target for each kind of converter that reads the record: text, floating point, integer,
    // exact numeric and binary. The damaged source is shared, while each target is new and holds
    // an old value to compare with.
    for (const auto& [name, old] : std::vector<std::pair<std::string, std::string>>{
             {"VARCHAR", "old"}, {"DOUBLE", "2.5"}, {"SINTEGER", "7"}, {"NUMERIC", "3"}, {"VARBINARY", "0A"}})
    {
        auto into = MakeSqlMetadata(SqlIndexNamed(name));
        auto target = MakeValue(*into);
        SetValue(*target, old);
        EXPECT_EQ(DescribeResult(Make(*exact, *into)->Convert(*source, *target).get()), "code 4") << name;
        EXPECT_EQ(ShowValue(*target), old) << name;
    }
}

TEST_F(SqlToSqlFrameTest, IntegerIntoSecondClearsAnEarlierFraction)
{
    auto integer = MakeSqlMetadata(TDW_SQL_SINTEGER);
    auto second = MakeSqlMetadata(TDW_SQL_INTERVAL_SECOND);
    auto source = MakeValue(*integer);
    auto target = MakeValue(*second);
    // Leaves a fraction of 5 in the target, which a converter that wrote only the seconds would
    // keep, giving "7 5".
    SetValue(*target, "0 5");
    SetValue(*source, "7");
    EXPECT_EQ(Make(*integer, *second)->Convert(*source, *target), nullptr);
    EXPECT_EQ(ShowValue(*target), "7 0");
    // The converted length is that of the whole interval record with its two fields, not the
    // number of digits in the value.
    EXPECT_EQ(target->GetConvertedLength(), 12);
}

TEST_F(SqlToSqlFrameTest, IntervalImageHasZeroPadding)
{
    auto day = MakeSqlMetadata(TDW_SQL_INTERVAL_DAY);
    auto binary = MakeSqlMetadata(TDW_SQL_BINARY);
    // With a length of 0 in the description, the expected image is still the complete eight bytes,
    // neither cut nor filled up.
    binary->SetLengthOrIntervalPrecision(0);
    auto source = MakeValue(*day);
    auto target = MakeValue(*binary);
    auto& value = *static_cast<TDWIntervalValue<1>*>(source->GetBuffer());
    value.Fields[0] = 5;
    // Puts 7 into the padding so that a plain copy of the record would show 07 in the image. The
    // expected digits hold the field, 5 with its low byte first, and zeros after it.
    std::memset(value.Padding, 7, sizeof(value.Padding));
    EXPECT_EQ(Make(*day, *binary)->Convert(*source, *target), nullptr);
    EXPECT_EQ(ShowValue(*target), "0500000000000000");
}

TEST_F(SqlToSqlFrameTest, WideTextBeyondOneByteIsRefused)
{
    auto wide = MakeSqlMetadata(TDW_SQL_WCHAR);
    wide->SetEncoding(kEncUtf16Le);
    auto integer = MakeSqlMetadata(TDW_SQL_SINTEGER);
    auto bytes = MakeSqlMetadata(TDW_SQL_VARBINARY);
    bytes->SetLengthOrIntervalPrecision(0);
    auto source = MakeValue(*wide);
    // The low byte of U+0100 is 0, so a converter that looked at low bytes alone would miss that
    // character after the 4. U+00E9 does fit into one byte but is refused as well, for the integer
    // and for the binary target. The expected texts "0" and "" are what a new target shows.
    for (const auto& [text, into, expected, result] :
         std::vector<std::tuple<std::u32string, SqlTypeMetadata*, std::string, std::string>>{
             {U"4\u0100", integer.get(), "0", "22018"},
             {U"\u00e9", integer.get(), "0", "22018"},
             {U"\u00e9", bytes.get(), "", "22018"}})
    {
        // Encoded here and not through SetValue, which makes one code point from each char and
        // could not pass these characters on.
        const std::string encoded = Encode(text, kEncUtf16Le);
        source->SetLength(static_cast<std::int32_t>(encoded.size()));
        std::memcpy(source->GetBuffer(), encoded.data(), encoded.size());
        auto target = MakeValue(*into);
        EXPECT_EQ(DescribeResult(Make(*wide, *into)->Convert(*source, *target).get()), result);
        EXPECT_EQ(ShowValue(*target), expected);
    }
}

// The transcoder is made at the first value and kept; a pair of encodings no converter serves is
// refused without writing.
TEST_F(SqlToSqlFrameTest, TranscodingConverter)
{
    auto utf16 = MakeSqlMetadata(TDW_SQL_WVARCHAR);
    utf16->SetEncoding(kEncUtf16Le);
    auto latin = MakeSqlMetadata(TDW_SQL_VARCHAR);
    latin->SetEncoding(kEncIso8859_1);
    auto source = MakeValue(*utf16);
    auto target = MakeValue(*latin);
    auto converter = Make(*utf16, *latin);
    // This pointer only gives access to HasTranscoder; converter keeps the ownership. The
    // assertion also proves that the table picks the transcoding converter for this pair.
    auto* transcoding = dynamic_cast<CharToFromWCharSqlToSqlConverter*>(converter.get());
    ASSERT_NE(transcoding, nullptr);
    const std::string text = Encode(U"Z\u00fcrich", kEncUtf16Le);
    source->SetLength(static_cast<std::int32_t>(text.size()));
    std::memcpy(source->GetBuffer(), text.data(), text.size());
    EXPECT_EQ(converter->Convert(*source, *target), nullptr);
    EXPECT_TRUE(transcoding->HasTranscoder());
    EXPECT_EQ(ShowValue(*target), "Z\xfcrich");
    // Counted in bytes of the target: the six characters take 12 bytes in UTF-16 and 6 in ISO
    // 8859-1, where the u with umlaut is the single byte FC.
    EXPECT_EQ(target->GetConvertedLength(), 6);

    auto unknown = MakeSqlMetadata(TDW_SQL_VARCHAR);
    unknown->SetEncoding(static_cast<EncodingType>(999));
    auto nowhere = MakeValue(*unknown);
    EXPECT_EQ(DescribeResult(Make(*utf16, *unknown)->Convert(*source, *nowhere).get()), "22018");
    // A new target has length 0, so an unchanged length shows that nothing was written before the
    // refusal.
    EXPECT_EQ(nowhere->GetLength(), 0);
}

// Text into GUID and REAL, FLOAT and DOUBLE into text also convert an application value; deleting
// such a converter through either interface frees it whole.
TEST_F(SqlToSqlFrameTest, ConvertersWithACFace)
{
    auto narrow = MakeSqlMetadata(TDW_SQL_CHAR);
    auto wide = MakeSqlMetadata(TDW_SQL_WCHAR);
    auto guid = MakeSqlMetadata(TDW_SQL_GUID);
    auto real = MakeSqlMetadata(TDW_SQL_REAL);
    auto text = MakeSqlMetadata(TDW_SQL_VARCHAR);

    // Serves as both input and expected text. It is not const because SetBaseAddress gets its data
    // pointer, and it has to outlive the conversion that reads it.
    std::string digits = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    SqlCData application(SQL_C_CHAR);
    application.SetBaseAddress(digits.data());
    application.SetBufferLength(static_cast<SQLLEN>(digits.size()));
    application.SetHasBuffer(true);
    auto target = MakeValue(*guid);
    std::unique_ptr<ISqlToSqlConverter> fromText = Make(*narrow, *guid);
    // The cast to a reference throws std::bad_cast if the converter has no C face, so the test
    // fails at this point and never calls through a null pointer.
    EXPECT_EQ(dynamic_cast<ICToSqlConverter&>(*fromText).Convert(application, *target), nullptr);
    EXPECT_EQ(ShowValue(*target), digits);

    std::string wideDigits = Encode(U"not a guid", kEncUtf16Le);
    SqlCData wideApplication(SQL_C_WCHAR);
    wideApplication.SetBaseAddress(wideDigits.data());
    wideApplication.SetBufferLength(static_cast<SQLLEN>(wideDigits.size()));
    wideApplication.SetHasBuffer(true);
    // Ownership moves to the C interface, so the object is deleted through that one, while
    // fromText above is deleted through the SQL interface. Both ways of destruction are thus
    // exercised.
    std::unique_ptr<ICToSqlConverter> wideFace(dynamic_cast<ICToSqlConverter*>(Make(*wide, *guid).release()));
    EXPECT_EQ(DescribeResult(wideFace->Convert(wideApplication, *target).get()), "22018");

    float value = 2.5f;
    SqlCData floating(SQL_C_FLOAT);
    floating.SetBaseAddress(&value);
    floating.SetBufferLength(sizeof(value));
    floating.SetHasBuffer(true);
    auto written = MakeValue(*text);
    std::unique_ptr<ICToSqlConverter> toText(dynamic_cast<ICToSqlConverter*>(Make(*real, *text).release()));
    EXPECT_EQ(toText->Convert(floating, *written), nullptr);
    // The explicit count of 4 keeps the terminator in the expected text; without it the string
    // constructor would stop at the zero and give only "2.5".
    EXPECT_EQ(ShowValue(*written), std::string("2.5\0", 4));
    // The buffer stays attached, so the flag alone has to make the target NULL.
    floating.SetNull(true);
    EXPECT_EQ(toText->Convert(floating, *written), nullptr);
    EXPECT_TRUE(written->IsNull());
}

// Through the C face a REAL, FLOAT or DOUBLE written as text keeps its terminator inside the data
// length, narrow and wide, words included; the converted length counts the text alone. The SQL
// face of the same converter counts the text alone in both.
TEST_F(SqlToSqlFrameTest, TheCFaceOfFloatingIntoTextCountsTheTerminator)
{
    struct Case
    {
        TDWType source;
        TDWType target;
        // Held as a double for all rows and narrowed for REAL. The REAL rows use 2.5, which a
        // float represents exactly, so the narrowing changes nothing.
        double value;
        std::string text; // as ShowValue shows the SQL face's target
        // Both lengths are in bytes, and they differ by one terminator: one byte in narrow text,
        // two in UTF-16.
        std::int32_t dataLength;
        std::int32_t convertedLength;
    };
    // Wide rows count two bytes per character: 2.5 has three characters, so 6 bytes converted and
    // 8 with the terminator. -INFINITY has nine, so 18 and 20. The narrow 2.5 gives 3 and 4.
    const Case cases[] = {
        {TDW_SQL_REAL, TDW_SQL_VARCHAR, 2.5, "2.5", 4, 3},
        {TDW_SQL_DOUBLE, TDW_SQL_CHAR, -1234.5, "-1234.5", 8, 7},
        {TDW_SQL_FLOAT, TDW_SQL_VARCHAR, std::numeric_limits<double>::infinity(), "INFINITY", 9, 8},
        {TDW_SQL_DOUBLE, TDW_SQL_VARCHAR, std::numeric_limits<double>::quiet_NaN(), "NaN", 4, 3},
        {TDW_SQL_REAL, TDW_SQL_WVARCHAR, 2.5, "32002E003500", 8, 6},
        {TDW_SQL_DOUBLE, TDW_SQL_WCHAR, -std::numeric_limits<double>::infinity(),
         "2D0049004E00460049004E00490054005900", 20, 18},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        auto sourceType = MakeSqlMetadata(c.source);
        auto targetType = MakeSqlMetadata(c.target);
        if (TypeFacts::IsWideCharacter(c.target))
        {
            targetType->SetEncoding(kEncUtf16Le);
        }
        // An SQL_C_FLOAT buffer is read as four bytes, so REAL needs a real float object; pointing
        // at the double would show the converter half of its bytes.
        float single = static_cast<float>(c.value);
        SqlCData application(c.source == TDW_SQL_REAL ? SQL_C_FLOAT : SQL_C_DOUBLE);
        // The cast to void* gives the two branches a common type. The const_cast is needed because
        // c is const and the base address is not.
        application.SetBaseAddress(c.source == TDW_SQL_REAL ? static_cast<void*>(&single)
                                                            : const_cast<double*>(&c.value));
        application.SetBufferLength(c.source == TDW_SQL_REAL ? sizeof(float) : sizeof(double));
        application.SetHasBuffer(true);
        std::unique_ptr<ISqlToSqlConverter> converter = Make(*sourceType, *targetType);
        auto target = MakeValue(*targetType);
        ASSERT_EQ(dynamic_cast<ICToSqlConverter&>(*converter).Convert(application, *target), nullptr);
        EXPECT_EQ(target->GetLength(), c.dataLength);
        EXPECT_EQ(target->GetConvertedLength(), c.convertedLength);
        const std::string stored = ShowValue(*target);
        // ShowValue gives narrow text as raw bytes and wide text as hex digits, so the terminator
        // is one zero byte in the first form and the four characters "0000" in the second.
        const std::size_t unit = TypeFacts::IsWideCharacter(c.target) ? 4 : 1; // hex digits or bytes
        EXPECT_EQ(stored.substr(0, c.text.size()), c.text);
        // Compares all that follows the text, so anything other than exactly one terminator fails
        // here.
        EXPECT_EQ(stored.substr(c.text.size()), std::string(unit, unit == 1 ? '\0' : '0'));

        // The SQL source gets the same bits by memcpy, so both faces convert exactly the same
        // value, infinity and NaN included.
        auto sqlSource = MakeValue(*sourceType);
        if (c.source == TDW_SQL_REAL)
            std::memcpy(sqlSource->GetBuffer(), &single, sizeof(single));
        else
            std::memcpy(sqlSource->GetBuffer(), &c.value, sizeof(c.value));
        // A new target, so neither the bytes nor the lengths left by the C face can affect this
        // check.
        auto sqlTarget = MakeValue(*targetType);
        ASSERT_EQ(converter->Convert(*sqlSource, *sqlTarget), nullptr);
        // The whole stored text is compared, so a terminator counted in the data length would fail
        // here. The converted length matches that of the C face.
        EXPECT_EQ(ShowValue(*sqlTarget), c.text);
        EXPECT_EQ(sqlTarget->GetConvertedLength(), c.convertedLength);
    }
}
} // namespace
} // namespace Orvane::Support::Testing
