// Character data to SQL_C_CHAR and SQL_C_WCHAR through the converter factory: the plain copy for
// equal encodings, the transcoder otherwise, and the common frame (null values, no buffer).
#include "../text/TextTestSupport.h"
#include "../typed_data/TypedDataTestSupport.h"
#include "KernelTestSupport.h"
#include "support/conversion/CharacterConverters.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypeFacts.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Orvane::Support;

namespace
{
// Value builds the source and Convert runs it through the global factory's converter, returning
// what reached the buffer. The driver manager encoding is pinned to UTF-16LE for each test,
// because the wide expectations are spelled as two-byte little-endian units.
class CharacterConvertersTest : public TypedDataTest
{
protected:
    void SetUp() override
    {
        // The encoding is set through a static call and would outlive the fixture, so the old
        // value is kept for TearDown to put back.
        m_savedEncoding = orvane_wstring::GetDriverManagerEncoding();
        orvane_wstring::SetDriverManagerEncoding(kEncUtf16Le);
    }
    void TearDown() override { orvane_wstring::SetDriverManagerEncoding(m_savedEncoding); }

    // A value of the SQL type holding the bytes.
    std::unique_ptr<SqlData> Value(std::int16_t sqlType, const std::string& bytes)
    {
        // The value gets only a raw pointer, so the metadata is owned here. The vector holds
        // unique pointers, so its growth for a second value does not move the first one's
        // metadata.
        m_metadata.push_back(TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(sqlType));
        auto value = TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(m_metadata.back().get());
        value->SetLength(static_cast<std::int32_t>(bytes.size()));
        std::memcpy(value->GetBuffer(), bytes.data(), bytes.size());
        return value;
    }

    struct Outcome
    {
        std::string bytes; // the buffer up to the guard
        // Bytes of the whole converted value without a terminator, even when the text in the
        // buffer was cut.
        SQLLEN indicator;
        std::string posted;
    };

    // bufferLength must lie between 0 and 64, since it is cast to an unsigned size and used to cut
    // a string out of the 64-byte array. With hasBuffer false the target still has its address and
    // length, so the flag alone asks for measuring.
    Outcome Convert(SqlData& source, std::int16_t cType, SQLLEN bufferLength, bool hasBuffer = true)
    {
        SqlCData target(cType);
        char buffer[64];
        std::memset(buffer, '#', sizeof(buffer));
        target.SetBaseAddress(buffer);
        target.SetBufferLength(bufferLength);
        target.SetHasBuffer(hasBuffer);
        auto converter = TypedDataGlobals::GetConverterFactory().CreateNewSqlToCConverter(source, target);
        auto result = converter->Convert(source, target);
        for (std::size_t i = static_cast<std::size_t>(bufferLength); i < sizeof(buffer); ++i)
        {
            EXPECT_EQ(buffer[i], '#') << "written past the buffer at " << i;
        }
        // The explicit length keeps the zero bytes inside wide text. Positions the converter left
        // alone show up as '#'.
        std::string written(buffer, static_cast<std::size_t>(bufferLength));
        return {written, target.GetLengthOrIndicator(), result ? Testing::Describe(*result) : ""};
    }

private:
    // The stream converters come from the platform object, started and stopped with each test.
    Testing::PlatformScope m_platform;
    EncodingType m_savedEncoding = kEncUtf8;
    // Destroyed with the fixture, after the values local to a test body, which still point into
    // it.
    std::vector<std::unique_ptr<SqlTypeMetadata>> m_metadata;
};

// Each character becomes its own byte followed by a zero byte, so "ab" gives 61 00 62 00. No
// terminator is added; the tests append two zero bytes where they expect one.
std::string Utf16(const std::string& ascii)
{
    std::string bytes;
    for (const char c : ascii)
    {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}
} // namespace

TEST_F(CharacterConvertersTest, TheTableHoldsTheTwelveCharacterCells)
{
    // The other cells of the table are the SQL-to-C matrix's (sql_to_c_table_test.cpp).
    const SqlConverterFactory& factory = TypedDataGlobals::GetConverterFactory();
    int cells = 0;
    for (const SqlTypeRow& sql : TypeFacts::SqlTypes())
    {
        for (const TDWType c : {TDW_C_CHAR, TDW_C_WCHAR})
        {
            if (IsSqlTDWType(sql.index) && TypeFacts::IsCharacter(sql.index))
            {
                cells += factory.HasCreator(sql.index, c) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(cells, 12);
}

TEST_F(CharacterConvertersTest, EqualEncodingsCopyWholeCodeUnits)
{
    // Ten characters take 20 bytes and the terminator 2, so 22 is an exact fit.
    auto value = Value(SQL_WVARCHAR, Utf16("abcdefghij"));
    EXPECT_EQ(Convert(*value, SQL_C_WCHAR, 22).bytes, Utf16("abcdefghij") + std::string(2, '\0'));
    // With 21 bytes, 2 go to the terminator and the other 19 hold nine whole units, 18 bytes. The
    // odd last byte stays '#'.
    const Outcome cut = Convert(*value, SQL_C_WCHAR, 21);
    EXPECT_EQ(cut.bytes, Utf16("abcdefghi") + std::string(2, '\0') + "#");
    EXPECT_EQ(cut.indicator, 20);
    EXPECT_EQ(cut.posted, "01004");
    // One byte cannot hold even the two-byte terminator, so nothing is written, yet the cut is
    // still reported.
    const Outcome tiny = Convert(*value, SQL_C_WCHAR, 1);
    EXPECT_EQ(tiny.bytes, "#");
    EXPECT_EQ(tiny.posted, "01004");

    auto narrow = Value(SQL_VARCHAR, "hello");
    const Outcome defaulted = Convert(*narrow, SQL_C_DEFAULT, 6);
    EXPECT_EQ(defaulted.bytes, std::string("hello\0", 6));
    EXPECT_EQ(defaulted.indicator, 5);
}

TEST_F(CharacterConvertersTest, OtherEncodingsAreTranscoded)
{
    auto value = Value(SQL_WVARCHAR, Utf16("abcdefghij"));
    // Four characters and the terminator fill the 5 bytes. The indicator counts the narrow result,
    // 10 bytes, not the 20 bytes of the source.
    const Outcome cut = Convert(*value, SQL_C_CHAR, 5);
    EXPECT_EQ(cut.bytes, std::string("abcd\0", 5));
    EXPECT_EQ(cut.indicator, 10);
    EXPECT_EQ(cut.posted, "01004");
    // Without a buffer the call only measures, so no truncation is posted. A buffer of length 0,
    // below, does count as truncation.
    const Outcome measured = Convert(*value, SQL_C_CHAR, 5, false);
    EXPECT_EQ(measured.indicator, 10);
    EXPECT_EQ(measured.posted, "");
    EXPECT_EQ(Convert(*value, SQL_C_CHAR, 0).posted, "01004");

    // A value longer than the measuring scratch still reports its whole length.
    std::string accented;
    for (int i = 0; i < 3000; ++i)
    {
        accented += "\xC3\xA9";
    }
    auto narrow = Value(SQL_VARCHAR, accented);
    // 3000 characters take two bytes each in UTF-8 and again in UTF-16, hence 6000. The 10-byte
    // target holds four of them and the terminator.
    const Outcome wide = Convert(*narrow, SQL_C_WCHAR, 10);
    EXPECT_EQ(wide.indicator, 6000);
    EXPECT_EQ(wide.posted, "01004");
    EXPECT_EQ(wide.bytes.substr(0, 10), std::string("\xE9\0\xE9\0\xE9\0\xE9\0\0\0", 10));
    auto wideColumn = Value(SQL_WVARCHAR, Utf16("ab"));
    EXPECT_EQ(Convert(*wideColumn, SQL_C_DEFAULT, 6).bytes, Utf16("ab") + std::string(2, '\0'));
}

TEST_F(CharacterConvertersTest, NullValuesOnlySetTheNullFlag)
{
    auto value = Value(SQL_VARCHAR, "x");
    value->SetNull(true);
    SqlCData target(SQL_C_CHAR);
    char buffer[4] = "ab";
    target.SetBaseAddress(buffer);
    target.SetBufferLength(sizeof(buffer));
    // 77 is a marker: a null value must leave the indicator and the buffer as they were, and show
    // only in IsNull.
    target.SetLengthOrIndicator(77);
    auto converter = TypedDataGlobals::GetConverterFactory().CreateNewSqlToCConverter(*value, target);
    EXPECT_EQ(converter->Convert(*value, target), nullptr);
    EXPECT_TRUE(target.IsNull());
    EXPECT_EQ(target.GetLengthOrIndicator(), 77);
    EXPECT_STREQ(buffer, "ab");
}
