// A handle's diagnostics: posting, the order of records, the header, the field widths the 64-bit
// ABI asks for, the ODBC 2 dialect and the truncation text cached per locale.
#include "../OdbcTestSupport.h"
#include "odbc/diagnostics/DiagManager.h"
#include "support/exceptions/ErrorException.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvane::ODBC;
using namespace Orvane::Support;
using OrvaneTest::FilledBuffer;

class DiagManagerTest : public testing::Test
{
protected:
    std::shared_ptr<OrvaneTest::RecordingMessageSource> m_source =
        std::make_shared<OrvaneTest::RecordingMessageSource>();
    DiagManager m_diag{m_source, orvane_wstring(""), orvane_wstring("")};

    void PostError(DiagState state, std::int32_t row = -1)
    {
        m_diag.PostError(state, ODBC_ERROR, orvane_wstring("Key"), row, -1);
    }

    std::string SqlStateOf(SQLSMALLINT record)
    {
        SQLWCHAR state[6] = {};
        EXPECT_EQ(m_diag.GetDiagRec(record, state, nullptr, nullptr, 0, nullptr), SQL_SUCCESS);
        return orvane_wstring(reinterpret_cast<const char16_t*>(state)).GetAsUTF8();
    }

    std::string MessageOf(SQLSMALLINT record)
    {
        SQLWCHAR text[256] = {};
        EXPECT_EQ(m_diag.GetDiagRec(record, nullptr, nullptr, text, 256, nullptr), SQL_SUCCESS);
        return orvane_wstring(reinterpret_cast<const char16_t*>(text)).GetAsUTF8();
    }
};

TEST_F(DiagManagerTest, RecordNumbersOutsideTheRecordsAnswerErrorOrNoData)
{
    SQLWCHAR state[6];
    EXPECT_EQ(m_diag.GetDiagRec(1, state, nullptr, nullptr, 0, nullptr), SQL_NO_DATA);
    EXPECT_EQ(m_diag.GetDiagRec(0, state, nullptr, nullptr, 0, nullptr), SQL_ERROR);
    PostError(DIAG_GENERAL_ERROR);
    EXPECT_EQ(m_diag.GetDiagRec(2, state, nullptr, nullptr, 0, nullptr), SQL_NO_DATA);
    EXPECT_EQ(m_diag.GetDiagRec(-1, state, nullptr, nullptr, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(m_diag.GetDiagField(0, SQL_DIAG_SQLSTATE, state, sizeof state, nullptr), SQL_ERROR);
    EXPECT_EQ(m_diag.GetDiagField(2, SQL_DIAG_SQLSTATE, state, sizeof state, nullptr), SQL_NO_DATA);
    // Header fields ignore the record number, even 0; SQL_DIAG_RETURNCODE is the driver manager's.
    SQLINTEGER count = 0;
    EXPECT_EQ(m_diag.GetDiagField(0, SQL_DIAG_NUMBER, &count, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(count, 1);
    SQLRETURN code = 0;
    EXPECT_EQ(m_diag.GetDiagField(1, SQL_DIAG_RETURNCODE, &code, sizeof code, nullptr), SQL_ERROR);
}

TEST_F(DiagManagerTest, ARecordCarriesStateNativeCodeAndTextFromTheMessageSource)
{
    m_diag.PostError(DIAG_TABLE_OR_VIEW_NOT_FOUND, ODBC_ERROR, orvane_wstring("NoTable"), {u"T1"}, 3, 2);
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR text[64] = {};
    SQLSMALLINT length = 0;
    ASSERT_EQ(m_diag.GetDiagRec(1, state, &native, text, 64, &length), SQL_SUCCESS);
    EXPECT_EQ(orvane_wstring(reinterpret_cast<const char16_t*>(state)).GetAsUTF8(), "42S02");
    EXPECT_EQ(native, 7);
    EXPECT_EQ(orvane_wstring(reinterpret_cast<const char16_t*>(text)).GetAsUTF8(), "[Test] NoTable (T1)");
    EXPECT_EQ(length, 19);
    EXPECT_EQ(m_source->LastLocale(), "en-US");

    // Origins and the two names every handle leaves empty.
    const std::pair<SQLSMALLINT, const char*> strings[] = {{SQL_DIAG_CLASS_ORIGIN, "ISO 9075"},
                                                           {SQL_DIAG_SUBCLASS_ORIGIN, "ODBC 3.0"},
                                                           {SQL_DIAG_SERVER_NAME, ""},
                                                           {SQL_DIAG_CONNECTION_NAME, ""}};
    for (const auto& [field, expected] : strings)
    {
        SQLWCHAR value[16] = {u'x'};
        SQLSMALLINT bytes = -1;
        EXPECT_EQ(m_diag.GetDiagField(1, field, value, sizeof value, &bytes), SQL_SUCCESS);
        EXPECT_EQ(orvane_wstring(reinterpret_cast<const char16_t*>(value)).GetAsUTF8(), expected);
        EXPECT_EQ(bytes, static_cast<SQLSMALLINT>(2 * std::strlen(expected)));
    }
}

TEST_F(DiagManagerTest, ClassAndSubclassOriginsFollowTheSqlState)
{
    struct Case
    {
        DiagState state;
        const char* classOrigin;
        const char* subclassOrigin;
    };
    const Case cases[] = {{DIAG_DIALOG_FAILED, "ODBC 3.0", "ODBC 3.0"},
                          {DIAG_TRANSLATION_LIB_LOAD_FAILED, "ODBC 3.0", "ISO 9075"},
                          {DIAG_GENERAL_ERROR, "ISO 9075", "ISO 9075"},
                          {DIAG_COMM_LINK_FAILURE, "ISO 9075", "ODBC 3.0"}};
    for (const Case& c : cases)
    {
        m_diag.Clear();
        PostError(c.state);
        SQLWCHAR origin[16];
        ASSERT_EQ(m_diag.GetDiagField(1, SQL_DIAG_CLASS_ORIGIN, origin, sizeof origin, nullptr), SQL_SUCCESS);
        EXPECT_EQ(orvane_wstring(reinterpret_cast<const char16_t*>(origin)).GetAsUTF8(), c.classOrigin);
        ASSERT_EQ(m_diag.GetDiagField(1, SQL_DIAG_SUBCLASS_ORIGIN, origin, sizeof origin, nullptr), SQL_SUCCESS);
        EXPECT_EQ(orvane_wstring(reinterpret_cast<const char16_t*>(origin)).GetAsUTF8(), c.subclassOrigin);
    }
}

TEST_F(DiagManagerTest, AShortMessageBufferGetsACutTerminatedTextAndTheFullLength)
{
    m_diag.PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, orvane_wstring("LongKey"), -1, -1); // "[Test] LongKey"
    SQLWCHAR text[8];
    std::fill(std::begin(text), std::end(text), u'#');
    SQLSMALLINT length = 0;
    EXPECT_EQ(m_diag.GetDiagRec(1, nullptr, nullptr, text, 5, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"[Tes");
    EXPECT_EQ(text[5], u'#');
    EXPECT_EQ(length, 14);
    // A cut SQLSTATE does not count, and nothing is posted about the cut itself.
    EXPECT_EQ(m_diag.GetRecordCount(), 1);
    SQLSMALLINT bytes = 0;
    EXPECT_EQ(m_diag.GetDiagField(1, SQL_DIAG_MESSAGE_TEXT, text, 6, &bytes), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(bytes, 28);
    EXPECT_EQ(m_diag.GetDiagField(1, SQL_DIAG_MESSAGE_TEXT, text, -1, &bytes), SQL_ERROR); // "NoBinaryDiagFields"
    EXPECT_EQ(m_diag.GetRecordCount(), 1);
}

TEST_F(DiagManagerTest, ATextLongerThanASixteenBitLengthReportsTheLargestLengthAndACut)
{
    const std::string longText(40000, 'x');
    m_diag.PostErrorText(DIAG_GENERAL_ERROR, 1, orvane_wstring(longText), -1, -1);
    std::vector<SQLWCHAR> text(32767);
    SQLSMALLINT length = 0;
    EXPECT_EQ(m_diag.GetDiagRec(1, nullptr, nullptr, text.data(), 32767, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(length, 32767);
    EXPECT_EQ(text[32766], 0);
}

TEST_F(DiagManagerTest, TheAnsiFormWritesBytesInTheApplicationEncoding)
{
    m_diag.PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, orvane_wstring::FromUTF8("Caf\xC3\xA9"), -1, -1);
    char state[6] = {};
    char text[32] = {};
    SQLSMALLINT length = 0;
    ASSERT_EQ(m_diag.GetDiagRec(1, state, nullptr, text, 32, &length, TextForm::kAnsi), SQL_SUCCESS);
    EXPECT_STREQ(state, "HY000");
    EXPECT_STREQ(text, "[Test] Caf\xC3\xA9");
    EXPECT_EQ(length, 12);
    // A cut never splits the two bytes of the e acute.
    EXPECT_EQ(m_diag.GetDiagRec(1, nullptr, nullptr, text, 12, &length, TextForm::kAnsi), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(text, "[Test] Caf");
}

TEST_F(DiagManagerTest, RecordsSortByRowThenRankWhateverThePostingOrder)
{
    PostError(DIAG_GENERAL_ERROR, 2);                   // HY000, rank 201
    m_diag.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, orvane_wstring("W"), 2, -1); // rank 1
    PostError(DIAG_CONN_FAILURE_DURING_TRANSACTION, 2); // 08007, rank 251
    PostError(DIAG_GENERAL_ERROR, 1);
    m_diag.PostWarning(DIAG_GENERAL_WARNING, ODBC_ERROR, orvane_wstring("W"), -1, -1); // no row: first
    const char* expected[] = {"01000", "HY000", "08007", "HY000", "01004"};
    const SQLLEN rows[] = {-1, 1, 2, 2, 2};
    for (SQLSMALLINT i = 0; i < 5; ++i)
    {
        EXPECT_EQ(SqlStateOf(i + 1), expected[i]) << i;
        FilledBuffer row;
        ASSERT_EQ(m_diag.GetDiagField(i + 1, SQL_DIAG_ROW_NUMBER, row.data(), 0, nullptr), SQL_SUCCESS);
        EXPECT_EQ(row.As<SQLLEN>(), rows[i]);
    }
    // Equal keys keep their posting order, also beyond the sizes a sort does by insertion.
    m_diag.Clear();
    for (int i = 0; i < 40; ++i)
    {
        m_diag.PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, orvane_wstring("K" + std::to_string(i)), 5, -1);
    }
    for (SQLSMALLINT i = 0; i < 40; ++i)
    {
        EXPECT_EQ(MessageOf(i + 1), "[Test] K" + std::to_string(i));
    }
}

TEST_F(DiagManagerTest, StatesOutsideTheirKindBecomeTheGeneralStateOfTheKind)
{
    m_diag.PostError(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, orvane_wstring("E"), -1, -1);
    m_diag.PostWarningText(DIAG_GENERAL_ERROR, 0, orvane_wstring("w"), -1, -1);
    m_diag.PostErrorText(static_cast<DiagState>(500), 0, orvane_wstring("e"), -1, -1);
    EXPECT_EQ(SqlStateOf(1), "HY000");
    EXPECT_EQ(SqlStateOf(2), "HY000");
    EXPECT_EQ(SqlStateOf(3), "01000");
    EXPECT_TRUE(m_diag.HasError());
    EXPECT_TRUE(m_diag.HasWarning());
}

TEST_F(DiagManagerTest, OdbcTwoTranslatesStatesButNotCustomSqlStates)
{
    m_diag.SetODBCVersion(SQL_OV_ODBC2);
    PostError(DIAG_TABLE_OR_VIEW_NOT_FOUND);
    m_diag.PostError(SqlState(std::string_view("HY000")), ODBC_ERROR, orvane_wstring("Custom"), -1, -1);
    m_diag.PostWarning(DIAG_INVALID_CONN_STR_ATTR, ODBC_ERROR, orvane_wstring("W"), -1, -1);
    EXPECT_EQ(SqlStateOf(1), "HY000"); // the custom state ranks 201, the table-not-found error 200
    EXPECT_EQ(SqlStateOf(2), "S0002");
    // The lookup translates what it is asked for the same way.
    EXPECT_TRUE(m_diag.HasSqlState(SqlState(std::string_view("42S02"))));
    EXPECT_TRUE(m_diag.HasSqlState(SqlState(std::string_view("01S00"))));
    EXPECT_FALSE(m_diag.HasSqlState(SqlState(std::string_view("HY010"))));

    EXPECT_THROW(m_diag.SetODBCVersion(5), ErrorException);
    EXPECT_EQ(m_diag.GetODBCVersion(), SQL_OV_ODBC2);
}

TEST_F(DiagManagerTest, AnExceptionPostsItsOwnTextNativeCodeRowAndColumn)
{
    ErrorException keyed(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, orvane_wstring("InvalidCursorState"), 4, 9);
    m_diag.PostError(keyed);
    ErrorException custom(SqlState(std::string_view("HYT01")), orvane_wstring("text already built"));
    m_diag.PostError(custom);
    EXPECT_EQ(SqlStateOf(2), "24000");
    EXPECT_EQ(MessageOf(2), "[Test] InvalidCursorState");
    EXPECT_EQ(SqlStateOf(1), "HYT01");
    EXPECT_EQ(MessageOf(1), "text already built");
    SQLINTEGER column = 0;
    ASSERT_EQ(m_diag.GetDiagField(2, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(column, 9);

    // A warning from an exception has no row or column.
    m_diag.Clear();
    ErrorException warning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, orvane_wstring("OptAttrValChangedWarn"), 3, 3);
    m_diag.PostWarning(warning, DIAG_OPT_VAL_CHANGED);
    FilledBuffer row;
    ASSERT_EQ(m_diag.GetDiagField(1, SQL_DIAG_ROW_NUMBER, row.data(), 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(row.As<SQLLEN>(), -1);
    EXPECT_EQ(SqlStateOf(1), "01S02");
}

TEST_F(DiagManagerTest, HeaderCountsAreSixtyFourBitAndSurviveAClearWithoutRecords)
{
    m_diag.SetRowCount(0x123456789LL);
    m_diag.SetCursorRowCount(-1);
    for (const auto& [field, expected] :
         {std::pair<SQLSMALLINT, SQLLEN>{SQL_DIAG_ROW_COUNT, 0x123456789LL}, {SQL_DIAG_CURSOR_ROW_COUNT, -1}})
    {
        FilledBuffer value;
        ASSERT_EQ(m_diag.GetDiagField(0, field, value.data(), 0, nullptr), SQL_SUCCESS);
        EXPECT_EQ(value.WrittenPrefix(), 8u);
        EXPECT_EQ(value.As<SQLLEN>(), expected);
    }
    FilledBuffer count;
    ASSERT_EQ(m_diag.GetDiagField(0, SQL_DIAG_NUMBER, count.data(), 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(count.WrittenPrefix(), 4u);

    m_diag.Clear(); // nothing was posted: the execution's row count stays for the next call
    EXPECT_EQ(m_diag.GetRowCount(), 0x123456789LL);
    PostError(DIAG_GENERAL_ERROR);
    m_diag.Clear();
    EXPECT_EQ(m_diag.GetRowCount(), 0);
    EXPECT_EQ(m_diag.GetRecordCount(), 0);
    EXPECT_FALSE(m_diag.HasError());
}

TEST_F(DiagManagerTest, TruncationTextIsLookedUpOncePerLocale)
{
    const int before = m_source->LookupCount("StrRightTruncWarn");
    for (int i = 0; i < 5; ++i)
    {
        m_diag.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, orvane_wstring("StrRightTruncWarn"),
                           MessageParameters{}, i, 1);
    }
    EXPECT_EQ(m_source->LookupCount("StrRightTruncWarn"), before);
    EXPECT_EQ(MessageOf(5), "[Test] StrRightTruncWarn");
    m_diag.SetLocale("de-DE");
    EXPECT_EQ(m_source->LookupCount("StrRightTruncWarn"), before + 1);
    EXPECT_EQ(m_diag.GetLocale(), "de-DE");
}

TEST(DiagManager, AMissingTruncationTextIsReportedAsAWarning)
{
    auto source = std::make_shared<OrvaneTest::RecordingMessageSource>();
    source->SetMissing("StrRightTruncWarn");
    DiagManager diag(source, orvane_wstring(""), orvane_wstring(""));
    ASSERT_EQ(diag.GetRecordCount(), 1);
    SQLWCHAR state[6];
    SQLINTEGER native = 0;
    ASSERT_EQ(diag.GetDiagRec(1, state, &native, nullptr, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(state)), u"01000");
    EXPECT_EQ(native, -1);
}
} // namespace
