// Character and binary values into application buffers in parts: the copy, hexadecimal and
// transcoding strategies, the lengths each part reports, NULL, whole code units and characters,
// and the total length of a cut value.
#include "../OdbcTestSupport.h"
#include "../ResultDouble.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/output/ColumnOutput.h"
#include "odbc/output/DataAdaptor.h"
#include "support/exceptions/ErrorException.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{
using namespace Orvane::ODBC;
using namespace Orvane::Support;

// One row of one column.
class OneValueResult : public OrvaneTest::ResultDouble
{
public:
    // An empty optional stands for NULL, which keeps it apart from an empty string.
    std::optional<std::string> value;
    int reads = 0;

    // The column number is ignored because there is only one. Offset and size limit are passed on,
    // so a value can be fetched piece by piece.
    bool RetrieveData(std::uint16_t, SqlData& target, std::int64_t offset, std::int64_t maxSize) override
    {
        ++reads;
        return HandOut(value, target, offset, maxSize);
    }
};

// Serves both as the result of Next and as the expected value in the case tables.
struct Part
{
    std::string bytes; // what the buffer holds up to and without the terminator
    // The length as reported to the application, which for a cut value can be SQL_NO_TOTAL or more
    // than bytes holds.
    SQLLEN length;
    bool left;
};

class ColumnOutputTest : public testing::Test
{
protected:
    // Runs once before the first test of the suite, since Column and several tests take their
    // factories from TypedDataGlobals.
    static void SetUpTestSuite()
    {
        TypedDataObjectFactory factory;
        TypedDataGlobals::Install(factory);
    }

    // Replaces the output object, so the next part starts at the beginning of the value again.
    // Tests that need other settings change m_settings before calling this.
    void Column(std::int16_t sqlType, std::optional<std::string> value, bool totalLength, EncodingType encoding)
    {
        m_metadata = TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(sqlType);
        // Longer than any value used here, so the declared column size plays no part in where a
        // value is cut.
        m_metadata->SetLengthOrIntervalPrecision(1000);
        m_metadata->SetEncoding(encoding);
        m_result.value = std::move(value);
        // 3 is the column number that the tests later expect to find in diagnostics and
        // exceptions.
        m_output = std::make_unique<ColumnOutput>(m_result, *m_metadata, 3, m_diag, totalLength, m_settings);
    }

    // Binds a buffer of that many bytes and asks for the next part.
    Part Next(std::int16_t cType, SQLLEN bufferLength, std::size_t terminator = 1)
    {
        // Every call binds a new target, yet the parts continue one another: the position in the
        // value is kept by m_output, not by the target.
        m_target = std::make_unique<SqlCData>(cType);
        // The fill makes untouched bytes recognisable, so tests can check that nothing was written
        // beyond the buffer or for a NULL.
        std::memset(m_buffer, 0xAA, sizeof(m_buffer));
        m_target->SetBaseAddress(m_buffer);
        m_target->SetBufferLength(bufferLength);
        m_output->Bind(*m_target);
        SQLLEN length = 12345;
        // Length and indicator share one variable, as applications commonly do, so NULL arrives in
        // length as SQL_NULL_DATA. The start value 12345 is expected by no caller and would reveal
        // a length that was never set.
        const bool left = m_output->ConvertPart(&length, &length, 1);
        std::size_t n = 0;
        const std::string zero(terminator, '\0');
        // Steps by whole terminators. In UTF-16 the letter a is 61 00, and a search byte by byte
        // would take its second byte for the end of the text. With a terminator size of 64, used
        // for raw bytes, the whole buffer is compared once.
        while (n + terminator <= sizeof(m_buffer) && std::memcmp(m_buffer + n, zero.data(), terminator) != 0)
        {
            n += terminator;
        }
        // With a buffer length of 0 no terminator is written and the search would run through the
        // fill pattern, so the text is given as empty.
        return {std::string(m_buffer, bufferLength > 0 ? n : 0), length, left};
    }

    std::string DiagState(SQLSMALLINT record)
    {
        // Five characters of the SQLSTATE and the terminator.
        SQLWCHAR state[6];
        if (m_diag.GetDiagRec(record, state, nullptr, nullptr, 0, nullptr) != SQL_SUCCESS)
        {
            return "none";
        }
        std::string out;
        for (int i = 0; i < 5; ++i)
        {
            out += static_cast<char>(state[i]);
        }
        return out;
    }

    DiagManager m_diag{std::make_shared<OrvaneTest::RecordingMessageSource>(), orvane_wstring(""), orvane_wstring("")};
    OutputSettings m_settings;
    OneValueResult m_result;
    std::unique_ptr<SqlTypeMetadata> m_metadata;
    // Members are destroyed in reverse order, so this object goes before the metadata, result,
    // settings and diagnostics it was built from. Keep it declared after them.
    std::unique_ptr<ColumnOutput> m_output;
    std::unique_ptr<SqlCData> m_target;
    char m_buffer[64];
};

TEST_F(ColumnOutputTest, CharacterPartsReportNoTotalOrTheWholeLengthAndTheLastPartItsOwn)
{
    struct Case
    {
        bool totalLength;
        SQLLEN bufferLength;
        Part first;
        Part second;
    };
    // Ten characters into 6 bytes: five and the terminator, then the other five. The first part
    // reports 10 if the total is asked and SQL_NO_TOTAL if not; the last reports its own 5. A
    // buffer of 0 bytes takes nothing, so the second call gives the same answer as the first.
    const Case cases[] = {
        {false, 6, {"abcde", SQL_NO_TOTAL, true}, {"fghij", 5, false}},
        {true, 6, {"abcde", 10, true}, {"fghij", 5, false}},
        {false, 0, {"", SQL_NO_TOTAL, true}, {"", SQL_NO_TOTAL, true}},
        {true, 0, {"", 10, true}, {"", 10, true}},
        {false, 11, {"abcdefghij", 10, false}, {"", 0, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.totalLength << " " << c.bufferLength);
        Column(SQL_VARCHAR, "abcdefghij", c.totalLength, m_settings.ansiEncoding);
        const Part first = Next(SQL_C_CHAR, c.bufferLength);
        EXPECT_EQ(first.bytes, c.first.bytes);
        EXPECT_EQ(first.length, c.first.length);
        EXPECT_EQ(first.left, c.first.left);
        // Nothing is left to ask for, so the second part given in the 11-byte row is never
        // compared.
        if (!first.left)
        {
            continue;
        }
        const Part second = Next(SQL_C_CHAR, c.bufferLength);
        EXPECT_EQ(second.bytes, c.second.bytes);
        EXPECT_EQ(second.length, c.second.length);
        EXPECT_EQ(second.left, c.second.left);
    }
}

TEST_F(ColumnOutputTest, EveryCutPostsOneTruncationForItsRowAndColumn)
{
    Column(SQL_VARCHAR, "abcdefghij", true, m_settings.ansiEncoding);
    // Room for abc and the terminator, so seven characters are left and a truncation has to be
    // posted.
    Next(SQL_C_CHAR, 4);
    EXPECT_EQ(DiagState(1), "01004");
    SQLINTEGER column = 0;
    ASSERT_EQ(m_diag.GetDiagField(1, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(DiagState(2), "none");
}

TEST_F(ColumnOutputTest, ANullValueGivesNullDataOr22002WithoutAnIndicator)
{
    Column(SQL_VARCHAR, std::nullopt, false, m_settings.ansiEncoding);
    // The shared variable receives SQL_NULL_DATA, and the target itself is marked as NULL too.
    EXPECT_EQ(Next(SQL_C_CHAR, 8).length, SQL_NULL_DATA);
    EXPECT_TRUE(m_target->IsNull());
    // Transcoded text: the buffer is left as it was, without a terminator.
    m_settings.driverManagerEncoding = kEncUtf16Le;
    Column(SQL_VARCHAR, std::nullopt, false, kEncUtf8);
    SqlCData wide(SQL_C_WCHAR);
    m_output->Bind(wide);
    m_output->Restart(); // as for every row
    EXPECT_EQ(Next(SQL_C_WCHAR, 8, 2).length, SQL_NULL_DATA);
    EXPECT_EQ(static_cast<unsigned char>(m_buffer[0]), 0xAA);

    // The two types reach a character buffer in different ways, one as a plain copy and one as
    // hexadecimal text. Both must refuse a NULL they cannot report.
    for (std::int16_t sqlType : {SQL_VARCHAR, SQL_VARBINARY})
    {
        Column(sqlType, std::nullopt, false, m_settings.ansiEncoding);
        SqlCData target(SQL_C_CHAR);
        target.SetBaseAddress(m_buffer);
        target.SetBufferLength(8);
        m_output->Bind(target);
        try
        {
            // Without a length or an indicator there is nowhere to say that the value is NULL, so
            // this has to throw. The row number 4 is there to be found again in the exception.
            m_output->ConvertPart(nullptr, nullptr, 4);
            ADD_FAILURE() << "no error";
        }
        catch (const DataWarningOrError& e)
        {
            EXPECT_TRUE(e.IsError());
            EXPECT_EQ(e.GetDiagState(), DIAG_INDICATOR_VAR_REQUIRED);
            EXPECT_EQ(e.GetRowNumber(), 4);
            EXPECT_EQ(e.GetColumnNumber(), 3);
        }
    }
}

TEST_F(ColumnOutputTest, BinaryAsHexStartsEveryPartAtTheStartOfTheBuffer)
{
    Column(SQL_VARBINARY, std::string("\x01\xAB\xFF\x10\x20", 5), false, m_settings.ansiEncoding);
    // A 5-byte buffer holds four digits and the terminator, which is two bytes of the value. Five
    // bytes therefore go out as 2 + 2 + 1, and the last part reports its two digits.
    const Part parts[] = {{"01AB", SQL_NO_TOTAL, true}, {"FF10", SQL_NO_TOTAL, true}, {"20", 2, false}};
    for (const Part& expected : parts)
    {
        const Part part = Next(SQL_C_CHAR, 5);
        EXPECT_EQ(part.bytes, expected.bytes);
        EXPECT_EQ(part.length, expected.length);
        EXPECT_EQ(part.left, expected.left);
        EXPECT_EQ(static_cast<unsigned char>(m_buffer[5]), 0xAA) << "nothing past the buffer";
    }

    Column(SQL_VARBINARY, std::string("\x01\xAB\xFF", 3), false, m_settings.ansiEncoding);
    // Six digits and the terminator fill the 7 bytes exactly, and that must not count as a cut.
    const Part whole = Next(SQL_C_CHAR, 7);
    EXPECT_EQ(whole.bytes, "01ABFF");
    EXPECT_FALSE(whole.left);

    Column(SQL_VARBINARY, std::string("\x01\xAB\xFF", 3), false, m_settings.ansiEncoding);
    // Raw bytes have no terminator, so both bytes of the buffer carry data. The test looks at
    // m_buffer directly because the text in Part has no meaning here.
    const Part raw = Next(SQL_C_BINARY, 2, 64);
    EXPECT_EQ(std::string(m_buffer, 2), std::string("\x01\xAB", 2));
    EXPECT_TRUE(raw.left);
    Next(SQL_C_BINARY, 2, 64);
    // The third byte of the value has to land at the start of the buffer, not behind the two
    // delivered before.
    EXPECT_EQ(static_cast<unsigned char>(m_buffer[0]), 0xFF);
}

TEST_F(ColumnOutputTest, ACutBinaryValueReportsItsWholeLengthWhereTheTotalIsAsked)
{
    // Three bytes: 3 as bytes, 6 as hexadecimal text, 12 as UTF-16 hexadecimal text.
    m_settings.driverManagerEncoding = kEncUtf16Le;
    struct Case
    {
        std::int16_t cType;
        SQLLEN bufferLength;
        bool totalLength;
        SQLLEN length;
    };
    // The 2-byte character buffer has room for only one digit beside the terminator, less than a
    // whole byte of the value, and the total is still 6. In the last two rows the value fits, and
    // its own length equals the total.
    const Case cases[] = {
        {SQL_C_BINARY, 2, true, 3}, {SQL_C_BINARY, 2, false, SQL_NO_TOTAL}, {SQL_C_BINARY, 0, true, 3},
        {SQL_C_CHAR, 5, true, 6},   {SQL_C_CHAR, 2, true, 6},               {SQL_C_CHAR, 5, false, SQL_NO_TOTAL},
        {SQL_C_WCHAR, 10, true, 12}, {SQL_C_BINARY, 3, true, 3},            {SQL_C_CHAR, 7, true, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cType << " " << c.bufferLength << " " << c.totalLength);
        // Every case runs with one variable for length and indicator and again with two. The
        // column is rebuilt each time, so it is always the first part that is measured.
        for (const bool separate : {false, true})
        {
            Column(SQL_VARBINARY, std::string("\x01\xAB\xFF", 3), c.totalLength, m_settings.ansiEncoding);
            SqlCData target(c.cType);
            target.SetBaseAddress(m_buffer);
            target.SetBufferLength(c.bufferLength);
            m_output->Bind(target);
            SQLLEN length = 12345;
            SQLLEN indicator = 12345;
            m_output->ConvertPart(&length, separate ? &indicator : &length, 1);
            EXPECT_EQ(length, c.length);
            // A separate indicator only says the value is not NULL.
            EXPECT_EQ(indicator, separate ? 0 : 12345);
        }
    }
}

TEST_F(ColumnOutputTest, WideCopiesKeepWholeCodeUnitsAndFillEachPart)
{
    m_settings.driverManagerEncoding = kEncUtf16Le;
    // a, U+1F600 as a surrogate pair, b
    const std::string text("a\0\x3D\xD8\x00\xDE" "b\0", 8);
    struct Case
    {
        SQLLEN bufferLength;
        std::string first;
    };
    // Two bytes of each buffer go to the terminator. Of 5 bytes that leaves 3, enough for one code
    // unit; of 6 it leaves 4, for the letter and the first half of the pair.
    const Case cases[] = {
        {5, std::string("a\0", 2)},         // the odd byte stays unused
        {6, std::string("a\0\x3D\xD8", 4)}, // full, though it cuts the pair
        {8, std::string("a\0\x3D\xD8\x00\xDE", 6)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bufferLength);
        Column(SQL_WVARCHAR, text, false, kEncUtf16Le);
        std::string all;
        Part part;
        do
        {
            part = Next(SQL_C_WCHAR, c.bufferLength, 2);
            // Only the first part is compared with the table. The later ones are checked through
            // the joined text.
            if (all.empty())
            {
                EXPECT_EQ(part.bytes, c.first);
            }
            all += part.bytes;
        } while (part.left);
        EXPECT_EQ(all, text);
    }

    m_settings.driverManagerEncoding = kEncUtf32Le;
    Column(SQL_WVARCHAR, std::string("a\0\0\0", 4), false, kEncUtf32Le);
    // In UTF-32 the character and the terminator take four bytes each, so 8 bytes are just enough,
    // and the terminator has to be four zero bytes wide.
    const Part wide = Next(SQL_C_WCHAR, 8, 4);
    EXPECT_EQ(wide.bytes, std::string("a\0\0\0", 4));
    EXPECT_EQ(std::string(m_buffer + 4, 4), std::string(4, '\0'));
}

TEST_F(ColumnOutputTest, TranscodedPartsJoinToTheWholeTextAcrossSplitCharacters)
{
    m_settings.ansiEncoding = kEncCp1252;
    m_settings.chunkSize = 3; // the two bytes of each é fall into different chunks
    const std::string utf8 = "caf\xC3\xA9 \xC3\xA9t\xC3\xA9";
    const std::string cp1252 = "caf\xE9 \xE9t\xE9";
    // From room for a single character beside the terminator, through a few at a time, to a buffer
    // that takes the whole text at once.
    for (SQLLEN bufferLength : {2, 4, 64})
    {
        SCOPED_TRACE(bufferLength);
        Column(SQL_VARCHAR, utf8, false, kEncUtf8);
        std::string all;
        Part part;
        do
        {
            part = Next(SQL_C_CHAR, bufferLength);
            all += part.bytes;
            // The reported length counts bytes after conversion: an é is two bytes in the column
            // but one in the buffer. Parts with more to come report no total, since none was asked
            // for.
            EXPECT_EQ(part.length, part.left ? SQL_NO_TOTAL : static_cast<SQLLEN>(part.bytes.size()));
        } while (part.left);
        EXPECT_EQ(all, cp1252);
    }
}

TEST_F(ColumnOutputTest, TranscodedPartsFillTheirBufferThoughThatCutsACharacter)
{
    // a, U+1F600 (two UTF-16 units, four UTF-8 bytes), b, U+6771 (three UTF-8 bytes), c
    const std::string utf8 = "a\xF0\x9F\x98\x80" "b\xE6\x9D\xB1" "c";
    // The literals are split because a hexadecimal escape takes every hex digit that follows, and
    // both b and c are hex digits. The explicit length of 12 is needed because the text contains
    // zero bytes.
    const std::string utf16("a\0\x3D\xD8\x00\xDE" "b\0\x71\x67" "c\0", 12);
    struct Case
    {
        std::int16_t cType;
        EncodingType target;
        SQLLEN bufferLength;
        std::int32_t chunkSize;
    };
    // A buffer of 4 bytes in UTF-16 passes one code unit at a time, so the 12 bytes take six
    // parts. A buffer of 2 bytes in UTF-8 passes single bytes, so the 10 bytes take ten parts.
    const Case cases[] = {
        {SQL_C_WCHAR, kEncUtf16Le, 4, 65532}, // one unit and the terminator: every pair is cut
        {SQL_C_WCHAR, kEncUtf16Le, 6, 65532}, // a and the pair's first half
        {SQL_C_WCHAR, kEncUtf16Le, 8, 2},     // chunks that end inside characters too
        {SQL_C_WCHAR, kEncUtf16Le, 64, 65532},
        {SQL_C_CHAR, kEncUtf8, 2, 65532},
        {SQL_C_CHAR, kEncUtf8, 4, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cType << " " << c.bufferLength << " " << c.chunkSize);
        m_settings.driverManagerEncoding = kEncUtf16Le;
        m_settings.ansiEncoding = kEncUtf8;
        m_settings.chunkSize = c.chunkSize;
        // Size of one code unit in the target encoding, which is also the size of its terminator.
        const std::size_t unit = c.target == kEncUtf8 ? 1 : 2;
        const std::string& whole = c.target == kEncUtf8 ? utf8 : utf16;
        Column(SQL_VARCHAR, utf8, false, kEncUtf8);
        std::string all;
        Part part;
        do
        {
            part = Next(c.cType, c.bufferLength, unit);
            // A part with more to come is as long as the buffer allows, as applications expect.
            if (part.left)
            {
                EXPECT_EQ(part.bytes.size(), static_cast<std::size_t>(c.bufferLength) - unit) << all.size();
            }
            all += part.bytes;
        } while (part.left && all.size() <= whole.size());
        // The loop also ends once more has been collected than the whole text, so a conversion
        // that repeats itself fails here instead of running forever.
        EXPECT_EQ(all, whole);
    }
}

TEST_F(ColumnOutputTest, TranscodedTotalLengthIsCountedUpToTheScanLimit)
{
    m_settings.ansiEncoding = kEncCp1252;
    m_settings.chunkSize = 4;
    const std::string utf8 = "\xC3\xA9" "abcdefghijklmnopqrstuvwxyz";
    Column(SQL_VARCHAR, utf8, true, kEncUtf8);
    // The value has 28 bytes in UTF-8 but 27 after conversion, since é shrinks to one byte. The
    // total must count what the application will receive, not what the column holds.
    EXPECT_EQ(Next(SQL_C_CHAR, 4).length, 27);

    // The limit is below the length of the text, so counting stops early and the part reports
    // SQL_NO_TOTAL, although the total was asked for.
    m_settings.lengthScanLimit = 8;
    Column(SQL_VARCHAR, utf8, true, kEncUtf8);
    EXPECT_EQ(Next(SQL_C_CHAR, 4).length, SQL_NO_TOTAL);
}

TEST_F(ColumnOutputTest, AnOutputParameterIsReadInPartsOrOnce)
{
    auto metadata = TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_VARCHAR);
    auto value = TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(metadata.get());
    // The length is set before the bytes are copied in, and it is what tells the adaptor that
    // there are two bytes to hand out.
    value->SetLength(2);
    std::memcpy(value->GetBuffer(), "ok", 2);
    OutputParamAdaptor adaptor(*value, 1);
    SqlData& first = adaptor.GetData(0, 1);
    EXPECT_EQ(std::string(static_cast<const char*>(first.GetBuffer()), 1), "o");
    EXPECT_TRUE(adaptor.HasMoreData());
    // Offset 1 continues after the byte already read, and a maximum of -1 sets no limit, so the
    // one remaining byte comes back.
    EXPECT_EQ(adaptor.GetData(1, -1).GetLength(), 1);
    EXPECT_FALSE(adaptor.HasMoreData());

    // A value of a fixed-size type goes out once.
    auto intMetadata = TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_INTEGER);
    auto number = TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(intMetadata.get());
    OutputParamAdaptor once(*number, 2);
    // The adaptor hands out the parameter's own data object, not a copy, which is why the
    // addresses are compared.
    EXPECT_EQ(&once.GetData(0, 10), number.get());
    // The second request throws even though it repeats the first exactly: the adaptor remembers
    // that the value has gone out.
    EXPECT_THROW(once.GetData(0, 10), ErrorException);
}
} // namespace
