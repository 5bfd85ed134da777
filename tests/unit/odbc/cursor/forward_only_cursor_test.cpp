// The forward-only cursor: rowsets into column-wise and row-wise bindings with statuses and the
// rows-fetched count, max rows, the end of the result, one record per truncation, errors of one
// column, and SQLGetData in parts with its errors.
#include "../descriptor/DescriptorTestSupport.h"
#include "TableResult.h"

#include "odbc/cursor/ForwardOnlyCursor.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/exceptions/ODBCExceptions.h"

#include "support/exceptions/ErrorException.h"
#include "support/typed_data/SqlCData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace Orvane::ODBC;
using namespace Orvane::Support;
using OrvaneTest::Carried;
using OrvaneTest::TableResult;

// Fixture shared by the cursor tests. A test fills a TableResult with rows, binds buffers through
// m_ard, drives a ForwardOnlyCursor over the two, and reads the posted records back from m_diag
// with States and Field. GoogleTest builds a new fixture object per test, so bindings and records
// never leak from one test to the next, but inside one test they stay until something replaces or
// clears them.
class CursorTest : public OrvaneTest::DescriptorTest
{
protected:
    DiagManager m_diag{m_source, orvane_wstring(""), orvane_wstring("")};
    AppDescriptor m_ard{10, m_source, nullptr, true, nullptr};

    // Passes one pointer as both the octet-length and the indicator pointer, so a single variable
    // receives the length of a value or SQL_NULL_DATA. The ASSERT_EQ leaves this helper alone on
    // failure, not the calling test.
    void Bind(SQLSMALLINT column, SQLSMALLINT cType, void* data, SQLLEN length, SQLLEN* indicator)
    {
        ASSERT_EQ(m_ard.SQLSetDescRec(column, cType, 0, length, 0, 0, data, indicator, indicator), SQL_SUCCESS);
    }

    // Collects the SQLSTATEs in record order. Record numbers start at 1, and the first call that
    // does not return SQL_SUCCESS ends the list, so an empty vector means there was no record to
    // read.
    std::vector<std::string> States()
    {
        std::vector<std::string> states;
        for (SQLSMALLINT i = 1;; ++i)
        {
            // Five characters of SQLSTATE plus the terminator; zeroed afresh for each record.
            SQLWCHAR state[6] = {};
            if (m_diag.GetDiagRec(i, state, nullptr, nullptr, 0, nullptr) != SQL_SUCCESS)
            {
                return states;
            }
            states.push_back(orvane_wstring(reinterpret_cast<const char16_t*>(state)).GetAsUTF8());
        }
    }

    SQLINTEGER Field(SQLSMALLINT record, SQLSMALLINT field)
    {
        // ODBC defines the row number as SQLLEN but the column number as SQLINTEGER, so the
        // variable has the wider type and starts at zero in case just part of it is written.
        SQLLEN value = 0;
        m_diag.GetDiagField(record, field, &value, 0, nullptr);
        return static_cast<SQLINTEGER>(value);
    }

    // Turns the outcome of a call into a string that can be compared: "none" when it returns, "no
    // data" for the end of a value, otherwise the message key of the error. Exceptions of other
    // types pass through and fail the test.
    static std::string Thrown(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const NoDataException&)
        {
            return "no data";
        }
        catch (const ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsUTF8();
        }
        return "none";
    }
};

// Nine rows with a limit of five, read two at a time, give rowsets of 2, 2 and 1. The limit
// therefore counts over the whole cursor, not per rowset.
TEST_F(CursorTest, MaxRowsLimitsEveryRowsetAndTheEndKeepsTheCountOnlyOnce)
{
    TableResult result({SQL_INTEGER});
    for (int i = 0; i < 9; ++i)
    {
        result.rows.push_back({TableResult::Int(i)});
    }
    std::int32_t values[2] = {};
    SQLLEN indicators[2] = {};
    Bind(1, SQL_C_LONG, values, 4, indicators);
    CursorSettings settings;
    settings.maxRows = 5;
    ForwardOnlyCursor cursor(result, m_diag, settings);
    struct Step
    {
        SQLRETURN rc;
        SQLULEN fetched;
    };
    // The first SQL_NO_DATA leaves the caller's count untouched, hence 77; the second one writes
    // 0.
    const Step steps[] = {{SQL_SUCCESS, 2}, {SQL_SUCCESS, 2}, {SQL_SUCCESS, 1}, {SQL_NO_DATA, 77}, {SQL_NO_DATA, 0}};
    for (const Step& step : steps)
    {
        // Reset before each fetch to a number no rowset here can give, so that a count left alone
        // differs from a count written as 0.
        SQLULEN fetched = 77;
        EXPECT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 2, m_ard, nullptr, &fetched), step.rc);
        EXPECT_EQ(fetched, step.fetched);
    }
    // The third rowset put the fifth row, value 4, into slot 0, and the two fetches past the end
    // did not overwrite it.
    EXPECT_EQ(values[0], 4);
}

TEST_F(CursorTest, ARowsetLargerThanTheRowsLeftMarksTheRestNoRow)
{
    TableResult result({SQL_INTEGER, SQL_VARCHAR});
    for (int i = 0; i < 4; ++i)
    {
        result.rows.push_back({TableResult::Int(10 + i), std::string(1, static_cast<char>('a' + i))});
    }
    // Column-wise: indicators are SQLLEN wide, so row 3's is 16 bytes after row 1's.
    std::int32_t numbers[10] = {};
    SQLLEN numberInd[10] = {};
    char texts[10][4] = {};
    SQLLEN textInd[10] = {};
    Bind(1, SQL_C_LONG, numbers, 4, numberInd);
    Bind(2, SQL_C_CHAR, texts, 4, textInd);
    // A marker no fetch would write: slot 4 must still hold -7 afterwards, which shows that
    // indicators past the last row are not touched.
    std::fill(std::begin(numberInd), std::end(numberInd), -7);
    SQLUSMALLINT statuses[10] = {};
    SQLULEN fetched = 0;
    ForwardOnlyCursor cursor(result, m_diag, {});
    // A short rowset is still SQL_SUCCESS; the caller learns of the six missing rows from the
    // count and from SQL_ROW_NOROW.
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 10, m_ard, statuses, &fetched), SQL_SUCCESS);
    EXPECT_EQ(fetched, 4u);
    for (int r = 0; r < 10; ++r)
    {
        SCOPED_TRACE(r);
        EXPECT_EQ(statuses[r], r < 4 ? SQL_ROW_SUCCESS : SQL_ROW_NOROW);
        if (r < 4)
        {
            EXPECT_EQ(numbers[r], 10 + r);
            EXPECT_EQ(numberInd[r], 4);
            EXPECT_EQ(std::string(texts[r]), std::string(1, static_cast<char>('a' + r)));
            EXPECT_EQ(textInd[r], 1);
        }
    }
    EXPECT_EQ(numberInd[4], -7);
    // This rowset had already run out of rows, and here the first SQL_NO_DATA sets the count to 0,
    // unlike the first one after a row limit in the test above. Past the end there is no current
    // row, so GetRowNumber throws.
    EXPECT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 10, m_ard, statuses, &fetched), SQL_NO_DATA);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(Thrown([&] { cursor.GetRowNumber(); }), "InvalidCursorPos");
}

TEST_F(CursorTest, RowWiseBindingStepsByTheRowSize)
{
    TableResult result({SQL_INTEGER, SQL_VARCHAR});
    // The null in the second row has an indicator to go to, so the fetch stays SQL_SUCCESS and
    // textInd becomes SQL_NULL_DATA.
    result.rows = {{TableResult::Int(1), std::string("one")}, {TableResult::Int(2), std::nullopt}};
    struct Row
    {
        std::int32_t number;
        SQLLEN numberInd;
        char text[8];
        SQLLEN textInd;
    } rows[2] = {};
    // A nonzero bind type is the distance in bytes between rows, applied to data and indicator
    // pointers alike. With an 8-byte SQLLEN, Row takes 4 + 4 padding + 8 + 8 + 8 = 32 bytes, so
    // only the addresses in rows[0] are bound and rows[1] is reached by adding 32.
    ASSERT_EQ(m_ard.SQLSetDescFieldW(0, SQL_DESC_BIND_TYPE, Carried(sizeof(Row)), 0), SQL_SUCCESS);
    Bind(1, SQL_C_LONG, &rows[0].number, 4, &rows[0].numberInd);
    Bind(2, SQL_C_CHAR, rows[0].text, 8, &rows[0].textInd);
    ForwardOnlyCursor cursor(result, m_diag, {});
    SQLULEN fetched = 0;
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 2, m_ard, nullptr, &fetched), SQL_SUCCESS);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(rows[1].number, 2);
    EXPECT_EQ(rows[1].numberInd, 4);
    EXPECT_EQ(std::string(rows[0].text), "one");
    EXPECT_EQ(rows[1].textInd, SQL_NULL_DATA);
}

TEST_F(CursorTest, RowWiseBuffersAtAnOddBindOffsetAreWrittenWhole)
{
    TableResult result({SQL_INTEGER});
    result.rows = {{TableResult::Int(7)}, {TableResult::Int(8)}};
    // Rows of 12 bytes from offset 100: every indicator lies off its natural alignment.
    alignas(8) unsigned char memory[100 + 2 * 12] = {};
    // The descriptor is given the address of this variable, so it has to stay alive until the
    // fetch. The offset is added to both bound pointers: the values land at 100 and 112, the
    // indicators at 104 and 116, and 116 is not a multiple of 8.
    SQLLEN bindOffset = 100;
    ASSERT_EQ(m_ard.SQLSetDescFieldW(0, SQL_DESC_BIND_TYPE, Carried(12), 0), SQL_SUCCESS);
    ASSERT_EQ(m_ard.SQLSetDescFieldW(0, SQL_DESC_BIND_OFFSET_PTR, &bindOffset, SQL_IS_POINTER), SQL_SUCCESS);
    Bind(1, SQL_C_LONG, memory, 4, reinterpret_cast<SQLLEN*>(memory + 4));
    ForwardOnlyCursor cursor(result, m_diag, {});
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 2, m_ard, nullptr, nullptr), SQL_SUCCESS);
    for (int r = 0; r < 2; ++r)
    {
        std::int32_t value = 0;
        SQLLEN indicator = 0;
        // Copied out bytewise, since reading through a misaligned SQLLEN pointer would be
        // undefined behaviour.
        std::memcpy(&value, memory + 100 + r * 12, sizeof(value));
        std::memcpy(&indicator, memory + 104 + r * 12, sizeof(indicator));
        EXPECT_EQ(value, 7 + r);
        EXPECT_EQ(indicator, 4);
    }
}

// Eight characters go into four bytes, so every row keeps three and a terminator and posts its own
// 01004. Column 1 stays unbound, which shows that the records carry the column's number in the
// result and not its place among the bound columns.
TEST_F(CursorTest, EveryTruncationGivesOneRecordWithItsRowAndColumn)
{
    TableResult result({SQL_INTEGER, SQL_VARCHAR});
    const int rowCount = 150;
    for (int i = 0; i < rowCount; ++i)
    {
        result.rows.push_back({TableResult::Int(i), std::string("abcdefgh")});
    }
    // Column-wise binding steps by the buffer length of 4, so row 150 starts at byte 149 * 4 =
    // 596.
    std::vector<char> texts(rowCount * 4);
    std::vector<SQLLEN> lengths(rowCount);
    Bind(2, SQL_C_CHAR, texts.data(), 4, lengths.data());
    ForwardOnlyCursor cursor(result, m_diag, {});
    SQLULEN fetched = 0;
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, rowCount, m_ard, nullptr, &fetched), SQL_SUCCESS_WITH_INFO);
    const std::vector<std::string> states = States();
    ASSERT_EQ(states.size(), static_cast<std::size_t>(rowCount));
    for (int i = 0; i < rowCount; ++i)
    {
        EXPECT_EQ(states[i], "01004");
        EXPECT_EQ(Field(static_cast<SQLSMALLINT>(i + 1), SQL_DIAG_ROW_NUMBER), i + 1);
        EXPECT_EQ(Field(static_cast<SQLSMALLINT>(i + 1), SQL_DIAG_COLUMN_NUMBER), 2);
    }
    EXPECT_EQ(lengths[149], 8) << "a bound column reports the whole length";
    EXPECT_EQ(std::string(&texts[149 * 4]), "abc");
}

TEST_F(CursorTest, ANullWithoutIndicatorFailsItsRowOnly)
{
    struct Case
    {
        std::vector<bool> nulls;
        SQLRETURN rc;
    };
    // One bad row among good ones makes the rowset SQL_SUCCESS_WITH_INFO; SQL_ERROR is returned
    // when all of its rows fail.
    const Case cases[] = {
        {{false, true, false}, SQL_SUCCESS_WITH_INFO},
        {{true, true, true}, SQL_ERROR},
    };
    for (const Case& c : cases)
    {
        TableResult result({SQL_INTEGER});
        for (bool isNull : c.nulls)
        {
            result.rows.push_back({isNull ? TableResult::Value() : TableResult::Int(5)});
        }
        std::int32_t values[3] = {};
        // A descriptor of its own for each case, because the bound array lives for one pass of the
        // loop.
        AppDescriptor ard(12, m_source, nullptr, true, nullptr);
        ASSERT_EQ(ard.SQLSetDescRec(1, SQL_C_LONG, 0, 4, 0, 0, values, nullptr, nullptr), SQL_SUCCESS);
        // The checks below look at the first record, which must come from this case and not from
        // the one before.
        m_diag.Clear();
        ForwardOnlyCursor cursor(result, m_diag, {});
        SQLUSMALLINT statuses[3] = {};
        EXPECT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 3, ard, statuses, nullptr), c.rc);
        for (std::size_t r = 0; r < 3; ++r)
        {
            EXPECT_EQ(statuses[r], c.nulls[r] ? SQL_ROW_ERROR : SQL_ROW_SUCCESS);
        }
        EXPECT_EQ(States().front(), "22002");
        // The first record names the first null row, counted from 1: row 2 in the first case, row
        // 1 in the second.
        EXPECT_EQ(Field(1, SQL_DIAG_ROW_NUMBER), c.nulls[0] ? 1 : 2);
    }
}

TEST_F(CursorTest, GetDataDeliversPartsThenNoData)
{
    TableResult result({SQL_VARCHAR, SQL_INTEGER, SQL_VARBINARY});
    result.rows = {{std::string("abcdefghij"), TableResult::Int(42), std::string("\x01\xAB\xFF", 3)}};
    ForwardOnlyCursor cursor(result, m_diag, {});
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 1, m_ard, nullptr, nullptr), SQL_SUCCESS);

    char buffer[16];
    SqlCData text(SQL_C_CHAR);
    text.SetBaseAddress(buffer);
    SQLLEN length = 0;
    // A probe with no room: SQL_NO_TOTAL, and the value still starts from the beginning.
    text.SetBufferLength(0);
    cursor.GetData(1, text, &length);
    EXPECT_EQ(length, SQL_NO_TOTAL);
    // Six bytes hold five characters and the terminator. While more of the value remains, the
    // length is SQL_NO_TOTAL; the final part reports its own length, 5.
    text.SetBufferLength(6);
    cursor.GetData(1, text, &length);
    EXPECT_EQ(std::string(buffer), "abcde");
    EXPECT_EQ(length, SQL_NO_TOTAL);
    SqlCData wide(SQL_C_WCHAR);
    wide.SetBaseAddress(buffer);
    wide.SetBufferLength(6);
    // A value begun as one C type cannot be continued as another. The refused call consumes
    // nothing: the next read as SQL_C_CHAR carries on with "fghij".
    EXPECT_EQ(Thrown([&] { cursor.GetData(1, wide, &length); }), "ChangeTypesInMultipartSQLGetDataNotSupported");
    cursor.GetData(1, text, &length);
    EXPECT_EQ(std::string(buffer), "fghij");
    EXPECT_EQ(length, 5);
    EXPECT_EQ(Thrown([&] { cursor.GetData(1, text, &length); }), "no data");

    SqlCData number(SQL_C_LONG);
    std::int32_t value = 0;
    number.SetBaseAddress(&value);
    number.SetBufferLength(4);
    // A fixed-length value has no parts: it is delivered whole once, and the next call reports no
    // data.
    cursor.GetData(2, number, &length);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(Thrown([&] { cursor.GetData(2, number, &length); }), "no data");

    // Binary read as characters becomes two hex digits per byte, here "01ABFF". Five bytes hold
    // four digits and the terminator, leaving "FF" for the second part.
    text.SetBufferLength(5);
    cursor.GetData(3, text, &length);
    EXPECT_EQ(std::string(buffer), "01AB");
    cursor.GetData(3, text, &length);
    EXPECT_EQ(std::string(buffer), "FF");
    EXPECT_EQ(length, 2);

    EXPECT_EQ(Thrown([&] { cursor.GetData(4, text, &length); }), "InvalidColNumInResultSet");
    EXPECT_EQ(Thrown([&] { cursor.GetData(0, text, &length); }), "BookmarkColumnNotSupported");
    // A column read as one C type is still checked for another, and a failed check stays failed.
    SqlCData date(SQL_C_TYPE_DATE);
    // Column 2 was already read to its end above, yet the conversion error is reported and not "no
    // data".
    EXPECT_EQ(Thrown([&] { cursor.GetData(2, date, &length); }), "DataConvNotSupported");
    EXPECT_EQ(Thrown([&] { cursor.GetData(2, date, &length); }), "DataConvNotSupported");
}

// A fixed-length target ignores the buffer length: BufferLength 0 reads the value once, as any
// other length does, and is no length probe (which would deliver the value again).
TEST_F(CursorTest, FixedLengthGetDataIgnoresAZeroBufferLength)
{
    // For an SQL_INTEGER column, SQL_C_DEFAULT delivers the same four-byte integer as SQL_C_LONG.
    for (const std::int16_t cType : {SQL_C_LONG, SQL_C_DEFAULT, SQL_C_DOUBLE})
    {
        TableResult result({SQL_INTEGER});
        result.rows = {{TableResult::Int(42)}};
        ForwardOnlyCursor cursor(result, m_diag, {});
        ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 1, m_ard, nullptr, nullptr), SQL_SUCCESS);
        SqlCData number(cType);
        // Serves as storage for each of the types, as its eight bytes have room for the largest;
        // the integer cases copy their four bytes back out below.
        double value = 0;
        number.SetBaseAddress(&value);
        number.SetBufferLength(0);
        SQLLEN length = 0;
        cursor.GetData(1, number, &length);
        if (cType == SQL_C_DOUBLE)
        {
            EXPECT_EQ(value, 42.0);
            EXPECT_EQ(length, 8);
        }
        else
        {
            std::int32_t asInteger = 0;
            std::memcpy(&asInteger, &value, sizeof asInteger);
            EXPECT_EQ(asInteger, 42) << cType;
            EXPECT_EQ(length, 4) << cType;
        }
        EXPECT_EQ(Thrown([&] { cursor.GetData(1, number, &length); }), "no data") << cType;
    }
}

TEST_F(CursorTest, GetDataAfterSeveralRowsIsRefusedUntilSingleRowsAgain)
{
    TableResult result({SQL_INTEGER});
    for (int i = 0; i < 5; ++i)
    {
        result.rows.push_back({TableResult::Int(i)});
    }
    ForwardOnlyCursor cursor(result, m_diag, {});
    SqlCData number(SQL_C_LONG);
    std::int32_t value = -1;
    number.SetBaseAddress(&value);
    number.SetBufferLength(4);
    SQLLEN length = 0;
    EXPECT_EQ(Thrown([&] { cursor.GetData(1, number, &length); }), "InvalidCursorPos") << "before the first fetch";
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 2, m_ard, nullptr, nullptr), SQL_SUCCESS);
    // A rowset of two rows gives SQLGetData no single row to read from, so it fails as it does
    // before the first fetch.
    EXPECT_EQ(Thrown([&] { cursor.GetData(1, number, &length); }), "InvalidCursorPos");
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 1, m_ard, nullptr, nullptr), SQL_SUCCESS);
    // The row number counts rows and not rowsets: two from the first fetch plus one gives 3, whose
    // value is 2 because the values start at 0.
    EXPECT_EQ(cursor.GetRowNumber(), 3u);
    cursor.GetData(1, number, &length);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(Thrown([&] { cursor.FetchRowset(SQL_FETCH_PRIOR, 0, 1, m_ard, nullptr, nullptr); }),
              "FetchTypeNotSupported");
}

// With the restricted order SQLGetData reads the columns after the bound one in ascending order,
// each once a row; a column before the last one read is refused, and so is the last one after that.
TEST_F(CursorTest, RestrictedOrderRefusesEarlierAndRepeatedColumns)
{
    TableResult result({SQL_INTEGER, SQL_INTEGER, SQL_INTEGER});
    result.rows = {{TableResult::Int(10), TableResult::Int(20), TableResult::Int(30)},
                   {TableResult::Int(11), TableResult::Int(21), TableResult::Int(31)}};
    CursorSettings settings;
    settings.restrictedColumns = true;
    ForwardOnlyCursor cursor(result, m_diag, settings);
    std::int32_t bound = 0;
    SQLLEN boundIndicator = 0;
    Bind(1, SQL_C_LONG, &bound, sizeof bound, &boundIndicator);
    SqlCData number(SQL_C_LONG);
    std::int32_t value = -1;
    number.SetBaseAddress(&value);
    number.SetBufferLength(4);
    SQLLEN length = 0;
    struct Call
    {
        std::uint16_t column;
        const char* outcome; // "none": read, with the value
        std::int32_t value;
    };
    // In the first row, skipping column 2 is allowed but gives it up. Repeating column 3 first
    // reports "no data"; after the refused read of column 2 it is refused too. The next fetch
    // starts the order anew, so column 2 can be read again. Column 0 keeps its own error.
    const std::vector<std::vector<Call>> rows = {
        {{3, "none", 30},
         {3, "no data", 0},
         {2, "NotAllowedToGetSpecifiedColumn", 0},
         {3, "NotAllowedToGetSpecifiedColumn", 0}},
        {{2, "none", 21},
         {3, "none", 31},
         {2, "NotAllowedToGetSpecifiedColumn", 0},
         {0, "BookmarkColumnNotSupported", 0}},
    };
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 1, m_ard, nullptr, nullptr), SQL_SUCCESS);
        EXPECT_EQ(bound, r == 0 ? 10 : 11);
        for (const Call& call : rows[r])
        {
            SCOPED_TRACE(testing::Message() << "row " << r + 1 << " column " << call.column);
            // Reset so that a value left by the call before cannot pass for this one.
            value = -1;
            EXPECT_EQ(Thrown([&] { cursor.GetData(call.column, number, &length); }), call.outcome);
            if (std::string(call.outcome) == "none")
            {
                EXPECT_EQ(value, call.value);
            }
        }
    }
}

TEST_F(CursorTest, AValueOverSixtyFourKiBIntoAShortBufferReportsItsWholeLength)
{
    TableResult result({SQL_LONGVARCHAR});
    const std::string big(70000, 'x');
    result.rows = {{big}};
    char buffer[10];
    SQLLEN length = 0;
    Bind(1, SQL_C_CHAR, buffer, sizeof(buffer), &length);
    ForwardOnlyCursor cursor(result, m_diag, {});
    // The bound fetch cuts the value to nine characters and a terminator, but the indicator still
    // gives all 70000.
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 1, m_ard, nullptr, nullptr), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(length, 70000);
    EXPECT_EQ(std::string(buffer), std::string(9, 'x'));

    // The truncated bound fetch does not use up the value: SQLGetData on the same column starts at
    // its first character. Nine characters a call make 7777 full parts and a last one of 7,
    // together 70000.
    SqlCData text(SQL_C_CHAR);
    text.SetBaseAddress(buffer);
    text.SetBufferLength(sizeof(buffer));
    std::size_t total = 0;
    for (;;)
    {
        SQLLEN part = 0;
        if (Thrown([&] { cursor.GetData(1, text, &part); }) == "no data")
        {
            break;
        }
        total += std::strlen(buffer);
    }
    EXPECT_EQ(total, big.size());
}

TEST_F(CursorTest, TheCursorClosesItsResult)
{
    TableResult result({SQL_INTEGER});
    {
        // The inner scope destroys the cursor while the result is still alive, so the flag can be
        // checked afterwards; no explicit close is called.
        ForwardOnlyCursor cursor(result, m_diag, {});
    }
    EXPECT_TRUE(result.closed);
}
} // namespace
