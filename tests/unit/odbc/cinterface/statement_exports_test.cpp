// The statement, descriptor, information and catalog exports over the in-memory test driver:
// preparation and description in both forms, every length output written at its full width,
// outputs of an invalid handle, ANSI texts cut at whole characters, and the argument lists of
// the catalog functions.
#include "ExportFixture.h"
#include "../statement/PreparedQueryDouble.h"
#include "../../common/VersionScript.h"

#include <functional>
#include <cstring>
#include <fstream>
#include <map>
#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace OrvaneTest
{
namespace
{
// The pattern sets all eight bytes, so a size output written at only four bytes shows up. On a
// little-endian machine, a 32-bit write of 20 over it gives 0xAAAAAAAA00000014, which fails a
// comparison with 20.
constexpr SQLULEN kFill = static_cast<SQLULEN>(0xAAAAAAAAAAAAAAAAull);

// The ODBC prototypes take non-const text even for pure inputs, so the const is cast away here.
// Only the pointer is passed on, so the text has to live through the call. Where the result serves
// as an output buffer, the memory behind it must be writable, never a literal.
SQLCHAR* Ansi(const char* text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}

// Copies up to the first zero unit, so the buffer must hold a terminator. The cast relies on
// SQLWCHAR being a 16-bit unit.
std::u16string Wide(const SQLWCHAR* text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text));
}

// The tests use m_stmt and m_dbc without allocating them, because SetUp connects first. Metadata
// comes from the test double rather than from the SQL text: "SELECT x" is also described with four
// columns.
class StatementExports : public StatementExportFixture
{
protected:
    void SetUp() override
    {
        StatementExportFixture::SetUp();
        // The factory is installed before the connection is made, so engines created from then on
        // describe the fixed columns that the tests expect.
        OdbcTestScript::Get().makeDataEngine = [] { return std::make_unique<DescribingDataEngine>(); };
        // A fatal assertion inside a helper only leaves that helper. The macro turns it into a
        // fatal failure of SetUp, and GoogleTest then skips the test body instead of running it on
        // missing handles.
        ASSERT_NO_FATAL_FAILURE(ConnectWithStatement());
    }
    // Reads diagnostic record 1 for use in failure messages. The buffer starts as zeros, so a
    // handle without records gives an empty string, and a message longer than 511 characters is
    // cut.
    static std::string FirstMessage(SQLSMALLINT type, SQLHANDLE handle)
    {
        SQLCHAR text[512] = {};
        SQLGetDiagRec(type, handle, 1, nullptr, nullptr, text, sizeof text, nullptr);
        return reinterpret_cast<char*>(text);
    }
};

TEST_F(StatementExports, PreparedColumnsAreDescribedInBothFormsWithFullWidthSizes)
{
    ASSERT_EQ(SQLPrepare(m_stmt, Ansi("SELECT id, price, ratio, name FROM t WHERE id = ?"), SQL_NTS), SQL_SUCCESS);
    SQLSMALLINT columns = -1, parameters = -1;
    EXPECT_EQ(SQLNumResultCols(m_stmt, &columns), SQL_SUCCESS);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(SQLNumParams(m_stmt, &parameters), SQL_SUCCESS);
    EXPECT_EQ(parameters, 1);

    SQLCHAR name[16] = {};
    SQLSMALLINT nameLength = -1, type = 0, digits = -1, nullable = -1;
    SQLULEN size = kFill;
    // Column numbers start at 1, so 4 is the last column, "name". The reported length counts
    // characters without the terminator.
    EXPECT_EQ(SQLDescribeCol(m_stmt, 4, name, sizeof name, &nameLength, &type, &size, &digits, &nullable), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "name");
    EXPECT_EQ(nameLength, 4);
    EXPECT_EQ(type, SQL_WVARCHAR);
    EXPECT_EQ(size, 20u);

    SQLWCHAR wide[16] = {};
    // The fill is put back before each call that reuses the variable, so the value of the previous
    // call cannot satisfy the next check.
    size = kFill;
    // The wide form counts its name buffer in characters, hence 16 and not sizeof wide, which is
    // 32 and would promise twice the real room.
    EXPECT_EQ(SQLDescribeColW(m_stmt, 2, wide, 16, &nameLength, &type, &size, &digits, &nullable), SQL_SUCCESS);
    EXPECT_EQ(Wide(wide), u"price");
    EXPECT_EQ(type, SQL_DECIMAL);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(digits, 2);

    // A cut ANSI name: whole length, terminator, one 01004.
    SQLCHAR small[4] = {};
    // Four bytes hold three characters and the terminator, so "price" is cut to "pri" while the
    // length still reports 5. The outputs that the caller does not want are passed as null.
    EXPECT_EQ(SQLDescribeCol(m_stmt, 2, small, sizeof small, &nameLength, nullptr, nullptr, nullptr, nullptr),
              SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(reinterpret_cast<char*>(small), "pri");
    EXPECT_EQ(nameLength, 5);
    EXPECT_EQ(StatementRecords(), std::vector<std::string>{"01004"});

    SQLLEN numeric = static_cast<SQLLEN>(kFill);
    // A numeric attribute arrives through the last argument, and the text arguments stay empty.
    // The output is an SQLLEN, so it gets the same full-width check as the column size.
    EXPECT_EQ(SQLColAttribute(m_stmt, 4, SQL_DESC_LENGTH, nullptr, 0, nullptr, &numeric), SQL_SUCCESS);
    EXPECT_EQ(numeric, 20);
    SQLSMALLINT attributeLength = -1;
    numeric = static_cast<SQLLEN>(kFill);
    // The same four-byte buffer is enough for "id", so this call succeeds without a warning, while
    // "ratio" below needs six bytes and is cut to "rat".
    EXPECT_EQ(SQLColAttribute(m_stmt, 1, SQL_DESC_NAME, small, sizeof small, &attributeLength, &numeric), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(small), "id");
    EXPECT_EQ(attributeLength, 2);
    EXPECT_EQ(SQLColAttribute(m_stmt, 3, SQL_DESC_NAME, small, sizeof small, &attributeLength, nullptr),
              SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(reinterpret_cast<char*>(small), "rat");
    EXPECT_EQ(attributeLength, 5);
    SQLWCHAR label[16] = {};
    // Unlike SQLDescribeColW, this function measures the buffer and the reported length in bytes,
    // so sizeof is right here and the five units of "ratio" are reported as 10.
    EXPECT_EQ(SQLColAttributeW(m_stmt, 3, SQL_DESC_LABEL, label, sizeof label, &attributeLength, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(Wide(label), u"ratio");
    EXPECT_EQ(attributeLength, 10); // bytes

    SQLULEN parameterSize = kFill;
    SQLSMALLINT parameterType = 0;
    EXPECT_EQ(SQLDescribeParam(m_stmt, 1, &parameterType, &parameterSize, nullptr, nullptr), SQL_SUCCESS);
    EXPECT_EQ(parameterType, SQL_INTEGER);
    // The upper bound tests the width without fixing the value. If the variable were untouched, or
    // only its lower half were written, 0xAAAAAAAA would remain in the upper half and the number
    // would be far above the limit.
    EXPECT_LT(parameterSize, 0xFFFFFFFFull);
}

TEST_F(StatementExports, AsynchronousDescriptionHoldsItsOutputsForTheCollectingCall)
{
    // Preparation comes before asynchronous execution is switched on, so it completes in this one
    // call and needs no polling.
    ASSERT_EQ(SQLPrepareW(m_stmt, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(u"SELECT x")), SQL_NTS),
              SQL_SUCCESS);
    // The attribute is an integer carried in the pointer argument itself, not the address of one.
    ASSERT_EQ(SQLSetStmtAttr(m_stmt, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0),
              SQL_SUCCESS);
    // Counts never run as tasks.
    SQLSMALLINT columns = -1;
    EXPECT_EQ(SQLNumResultCols(m_stmt, &columns), SQL_SUCCESS);
    EXPECT_EQ(columns, 4);

    SQLCHAR name[16] = {};
    SQLSMALLINT nameLength = -1, type = 0;
    SQLULEN size = kFill;
    // This call only starts the task. The result is collected by repeating the same function on
    // the same statement until it stops answering SQL_STILL_EXECUTING.
    SQLRETURN result = SQLDescribeCol(m_stmt, 4, name, sizeof name, &nameLength, &type, &size, nullptr, nullptr);
    EXPECT_EQ(result, SQL_STILL_EXECUTING);
    // The loop waits at least a millisecond per round and gives up after 5000 rounds, so a task
    // that never ends fails the check below after some seconds instead of hanging the test run.
    for (int i = 0; i < 5000 && result == SQL_STILL_EXECUTING; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        result = SQLDescribeCol(m_stmt, 4, name, sizeof name, &nameLength, &type, &size, nullptr, nullptr);
    }
    EXPECT_EQ(result, SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "name");
    EXPECT_EQ(type, SQL_WVARCHAR);
    EXPECT_EQ(size, 20u);

    // A string attribute collected into a smaller buffer than the starting call's is cut there.
    SQLWCHAR label[16] = {};
    SQLSMALLINT length = -1;
    SQLLEN numeric = static_cast<SQLLEN>(kFill);
    // The starting call offers 32 bytes, enough for the whole of "ratio", so a cut in the result
    // can only come from the smaller size given when collecting.
    result = SQLColAttributeW(m_stmt, 3, SQL_DESC_NAME, label, sizeof label, &length, &numeric);
    EXPECT_EQ(result, SQL_STILL_EXECUTING);
    for (int i = 0; i < 5000 && result == SQL_STILL_EXECUTING; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Six bytes are three units: two characters and the terminator, which gives "ra". The
        // length still reports the whole text, 5 units or 10 bytes.
        result = SQLColAttributeW(m_stmt, 3, SQL_DESC_NAME, label, 6, &length, &numeric);
    }
    EXPECT_EQ(result, SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(Wide(label), u"ra");
    EXPECT_EQ(length, 10);
    EXPECT_EQ(numeric, 0); // held from 0, never the fill
}

// Outputs are preset to 77 or 7, so a reset to 0 or -1 can be told from an output left alone. The
// two forms of a function may differ: SQLGetInfoW and SQLGetDescRecW clear their outputs, while
// SQLGetInfo and SQLGetDescRec leave them as they were.
TEST_F(StatementExports, AnInvalidHandleWritesOnlyTheResetsItsFunctionPromises)
{
    // The value is not null and no allocation returned it, so a plain null check would not be
    // enough to reject it.
    SQLHANDLE bogus = reinterpret_cast<SQLHANDLE>(0x5A5A);
    SQLLEN rowCount = 77;
    EXPECT_EQ(SQLRowCount(bogus, &rowCount), SQL_INVALID_HANDLE);
    // The row count is reset to -1, not 0, since 0 would read as a statement that affected no
    // rows.
    EXPECT_EQ(rowCount, -1);
    SQLSMALLINT nameLength = 77;
    EXPECT_EQ(SQLGetCursorName(bogus, nullptr, 0, &nameLength), SQL_INVALID_HANDLE);
    EXPECT_EQ(nameLength, 0);
    nameLength = 77;
    EXPECT_EQ(SQLGetCursorNameW(bogus, nullptr, 0, &nameLength), SQL_INVALID_HANDLE);
    EXPECT_EQ(nameLength, 0);
    SQLUSMALLINT supported = 77;
    EXPECT_EQ(SQLGetFunctions(bogus, SQL_API_SQLFETCH, &supported), SQL_INVALID_HANDLE);
    EXPECT_EQ(supported, 0);
    SQLSMALLINT infoLength = 77;
    EXPECT_EQ(SQLGetInfoW(bogus, SQL_DBMS_NAME, nullptr, 0, &infoLength), SQL_INVALID_HANDLE);
    EXPECT_EQ(infoLength, 0);
    infoLength = 77;
    // The ANSI form must not clear the length, although the wide form just above does. Making the
    // two alike would break one of these checks.
    EXPECT_EQ(SQLGetInfo(bogus, SQL_DBMS_NAME, nullptr, 0, &infoLength), SQL_INVALID_HANDLE);
    EXPECT_EQ(infoLength, 77);

    // The six 16-bit outputs of SQLGetDescRecW share one array, so a single loop checks them all.
    // The record length is an SQLLEN and needs its own variable.
    SQLSMALLINT small[6] = {7, 7, 7, 7, 7, 7};
    SQLLEN length = 77;
    EXPECT_EQ(SQLGetDescRecW(bogus, 1, nullptr, 0, &small[0], &small[1], &small[2], &length, &small[3], &small[4],
                             &small[5]),
              SQL_INVALID_HANDLE);
    EXPECT_EQ(length, 0);
    for (const SQLSMALLINT value : small)
    {
        EXPECT_EQ(value, 0);
    }
    small[0] = 7;
    length = 77;
    // The ANSI form leaves both the 16-bit output and the full-width length at their presets.
    EXPECT_EQ(SQLGetDescRec(bogus, 1, nullptr, 0, &small[0], nullptr, nullptr, &length, nullptr, nullptr, nullptr),
              SQL_INVALID_HANDLE);
    EXPECT_EQ(small[0], 7);
    EXPECT_EQ(length, 77);

    SQLULEN rows = 77;
    // Two entries show how far the reset reaches: the first status becomes 0 and the second keeps
    // 7. Without a valid statement the size of the caller's array is unknown, so clearing more
    // could write past its end.
    SQLUSMALLINT statuses[2] = {7, 7};
    EXPECT_EQ(SQLExtendedFetch(bogus, SQL_FETCH_NEXT, 0, &rows, statuses), SQL_INVALID_HANDLE);
    EXPECT_EQ(rows, 0u);
    EXPECT_EQ(statuses[0], 0);
    EXPECT_EQ(statuses[1], 7);
    // Row 65536 does not fit in 16 bits, yet the bad handle decides the answer whatever the row
    // number is.
    EXPECT_EQ(SQLSetPos(bogus, 65536, SQL_POSITION, SQL_LOCK_NO_CHANGE), SQL_INVALID_HANDLE);

    SQLSMALLINT count = 7;
    SQLULEN size = 77;
    // These functions promise no reset, so count and size must still hold their presets at the end
    // of the test.
    EXPECT_EQ(SQLNumResultCols(bogus, &count), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLDescribeCol(bogus, 1, nullptr, 0, nullptr, nullptr, &size, nullptr, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLExecDirect(bogus, Ansi("SELECT 1"), SQL_NTS), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLFetch(bogus), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLTables(bogus, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), SQL_INVALID_HANDLE);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(size, 77u);
}

TEST_F(StatementExports, DescriptorFieldsAndRecordsConvertOnlyTheirTexts)
{
    // The parameter descriptor keeps names; an allocated one keeps records.
    SQLHDESC ipd = nullptr;
    // This descriptor belongs to the statement, so the test does not free it. The one allocated
    // further down is the test's own and is freed at the end.
    ASSERT_EQ(SQLGetStmtAttr(m_stmt, SQL_ATTR_IMP_PARAM_DESC, &ipd, 0, nullptr), SQL_SUCCESS);
    SQLHDESC desc = ipd;
    ASSERT_EQ(SQLSetDescField(desc, 1, SQL_DESC_NAME, Ansi("abcdefghij"), SQL_NTS), SQL_SUCCESS)
        << FirstMessage(SQL_HANDLE_DESC, desc);
    SQLWCHAR wide[16] = {};
    SQLINTEGER length = -1;
    // Descriptor fields are measured in bytes in the wide form: ten characters are reported as 20.
    // The ANSI call below reports 10 for the same name.
    EXPECT_EQ(SQLGetDescFieldW(desc, 1, SQL_DESC_NAME, wide, sizeof wide, &length), SQL_SUCCESS);
    EXPECT_EQ(Wide(wide), u"abcdefghij");
    EXPECT_EQ(length, 20);

    SQLCHAR small[4] = {};
    EXPECT_EQ(SQLGetDescField(desc, 1, SQL_DESC_NAME, small, sizeof small, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(reinterpret_cast<char*>(small), "abc");
    EXPECT_EQ(length, 10);
    EXPECT_EQ(Records(SQL_HANDLE_DESC, desc), std::vector<std::string>{"01004"});
    // A null buffer only asks for the length. Nothing is cut, so the answer is plain success and
    // not 01004.
    EXPECT_EQ(SQLGetDescField(desc, 1, SQL_DESC_NAME, nullptr, 0, &length), SQL_SUCCESS);
    EXPECT_EQ(length, 10);

    SQLSMALLINT count = -1;
    // Record 0 addresses the descriptor header. The count is an integer, so no text conversion
    // applies and the buffer length of 0 has no effect. Naming record 1 above is what raised the
    // count to 1.
    EXPECT_EQ(SQLGetDescField(desc, 0, SQL_DESC_COUNT, &count, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(count, 1);

    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, m_dbc, &desc), SQL_SUCCESS);
    SQLLEN indicator = 0, octets = 0;
    char data[8] = {};
    // A descriptor keeps the addresses of data, octets and indicator rather than their contents,
    // so these variables have to outlive their use through the record. They are declared in the
    // same scope for that reason.
    ASSERT_EQ(SQLSetDescRec(desc, 1, SQL_C_CHAR, 0, 8, 0, 0, data, &octets, &indicator), SQL_SUCCESS);
    SQLCHAR name[32] = {};
    SQLSMALLINT nameLength = -1, type = 0;
    SQLLEN recordLength = static_cast<SQLLEN>(kFill);
    // A record without a name gives an empty text and length 0 with success, so the caller's
    // buffer and length are still written. The record length of 8 is checked against the
    // full-width fill.
    EXPECT_EQ(SQLGetDescRec(desc, 1, name, sizeof name, &nameLength, &type, nullptr, &recordLength, nullptr, nullptr,
                            nullptr),
              SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "");
    EXPECT_EQ(nameLength, 0);
    EXPECT_EQ(type, SQL_C_CHAR);
    EXPECT_EQ(recordLength, 8);
    // Ten bytes are the nine letters and the terminator. The marker then shows that a call for
    // record 5, beyond the only record, leaves the name buffer alone.
    std::memcpy(name, "untouched", 10);
    EXPECT_EQ(SQLGetDescRec(desc, 5, name, sizeof name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              SQL_NO_DATA);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "untouched");
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, desc), SQL_SUCCESS);
}

TEST_F(StatementExports, InformationAnswersInTheCallersFormAndWidth)
{
    // Handles at pointer width: the statement's own for the statement handle given on entry.
    SQLULEN handle = kFill;
    // This information type reads its buffer as well as writing it: the statement handle goes in,
    // and the driver's own handle for it comes out in the same place. Filling the variable with
    // kFill alone would hand over a handle that does not exist.
    std::memcpy(&handle, &m_stmt, sizeof m_stmt);
    SQLSMALLINT length = -1;
    EXPECT_EQ(SQLGetInfo(m_dbc, SQL_DRIVER_HSTMT, &handle, sizeof handle, &length), SQL_SUCCESS)
        << FirstMessage(SQL_HANDLE_DBC, m_dbc);
    // The length is that of a pointer, 8 bytes on a 64-bit platform.
    EXPECT_EQ(length, 8);
    EXPECT_EQ(handle, reinterpret_cast<SQLULEN>(m_stmt));
    handle = kFill;
    EXPECT_EQ(SQLGetInfoW(m_dbc, SQL_DRIVER_HDBC, &handle, sizeof handle, &length), SQL_SUCCESS);
    EXPECT_EQ(handle, reinterpret_cast<SQLULEN>(m_dbc));
    // Both forms have the same signature, because the value goes through an untyped pointer, so
    // one loop can run them through identical checks.
    for (const auto getInfo : {&SQLGetInfo, &SQLGetInfoW})
    {
        handle = kFill;
        length = -1;
        EXPECT_EQ(getInfo(m_dbc, SQL_DRIVER_HENV, &handle, sizeof handle, &length), SQL_SUCCESS);
        EXPECT_EQ(handle, reinterpret_cast<SQLULEN>(m_env));
        EXPECT_EQ(length, 8);
    }

    // An unknown information type is HY096 in both forms, whatever the number.
    for (const auto getInfo : {&SQLGetInfo, &SQLGetInfoW})
    {
        for (const SQLUSMALLINT unknown : {SQLUSMALLINT{9999}, SQLUSMALLINT{10010}})
        {
            EXPECT_EQ(getInfo(m_dbc, unknown, nullptr, 0, nullptr), SQL_ERROR) << unknown;
            EXPECT_EQ(Records(SQL_HANDLE_DBC, m_dbc), std::vector<std::string>{"HY096"}) << unknown;
        }
    }

    SQLCHAR name[64] = {};
    EXPECT_EQ(SQLGetInfo(m_dbc, SQL_DBMS_NAME, name, sizeof name, &length), SQL_SUCCESS);
    const std::string whole(reinterpret_cast<char*>(name));
    // The name is read from the driver instead of being written into the test. It has to be longer
    // than three characters, or the four-byte buffer below would hold it whole and no cut would
    // take place.
    ASSERT_GT(whole.size(), 3u);
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(whole.size()));
    SQLCHAR small[4] = {};
    EXPECT_EQ(SQLGetInfo(m_dbc, SQL_DBMS_NAME, small, sizeof small, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(small)), whole.substr(0, 3));
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(whole.size()));
    // With a null buffer this is a question about the length only, so it succeeds without a
    // truncation warning.
    EXPECT_EQ(SQLGetInfo(m_dbc, SQL_DBMS_NAME, nullptr, 0, &length), SQL_SUCCESS);
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(whole.size()));

    // A statement beyond 32 KiB comes back whole, and cut at the caller's buffer.
    const std::string text = "SELECT '" + std::string(40000, 'x') + "'";
    // One extra byte leaves room for the terminator. Comparing through c_str() below drops it
    // again, since the string object itself stays one longer than the text.
    std::string out(text.size() + 1, '\0');
    SQLINTEGER textLength = -1;
    EXPECT_EQ(SQLNativeSql(m_dbc, Ansi(text.c_str()), SQL_NTS, Ansi(out.data()), static_cast<SQLINTEGER>(out.size()),
                           &textLength),
              SQL_SUCCESS);
    EXPECT_EQ(std::string(out.c_str()), text);
    EXPECT_EQ(textLength, static_cast<SQLINTEGER>(text.size()));
    // The cut text is three characters and a terminator, but the length still reports all 40009.
    EXPECT_EQ(SQLNativeSql(m_dbc, Ansi(text.c_str()), SQL_NTS, small, sizeof small, &textLength),
              SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(reinterpret_cast<char*>(small), "SEL");
    EXPECT_EQ(textLength, static_cast<SQLINTEGER>(text.size()));
}

// Applications that count the terminator in the length: the text is the same without its ending
// zero units, in both forms.
TEST_F(StatementExports, NativeSqlOfATextWithEndingZeroUnitsIsTheTextWithoutThem)
{
    // The texts are built with explicit lengths, because a constructor given only the literal
    // would stop at its first zero. "SELECT a" has 8 units, so 9 and 11 include one and three
    // ending zeros. The last case is a lone zero, which leaves an empty text.
    const struct
    {
        std::u16string text;
        std::u16string native;
    } cases[] = {{std::u16string(u"SELECT a\0", 9), u"SELECT a"},
                 {std::u16string(u"SELECT a\0\0\0", 11), u"SELECT a"},
                 {std::u16string(u"\0", 1), u""}};
    for (const auto& c : cases)
    {
        // The length passed in counts the ending zeros, as such an application would count them.
        const auto length = static_cast<SQLINTEGER>(c.text.size());
        SQLWCHAR wide[32] = {};
        SQLINTEGER wideLength = -1;
        EXPECT_EQ(SQLNativeSqlW(m_dbc, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(c.text.data())),
                                length, wide, 32, &wideLength),
                  SQL_SUCCESS);
        // The string is built from the reported length and not up to the first zero, so an ending
        // zero that was still counted would make the comparison fail.
        EXPECT_EQ(
            std::u16string(reinterpret_cast<const char16_t*>(wide), static_cast<std::size_t>(wideLength)),
            c.native);
        // Each unit is narrowed to one byte, which loses nothing because the cases hold only ASCII
        // characters and zeros. Unit and byte counts are therefore equal, and the same length
        // serves both forms.
        const std::string ansi(c.text.begin(), c.text.end());
        SQLCHAR narrow[32] = {};
        SQLINTEGER narrowLength = -1;
        EXPECT_EQ(SQLNativeSql(m_dbc, Ansi(ansi.c_str()), length, narrow, sizeof narrow, &narrowLength),
                  SQL_SUCCESS);
        EXPECT_EQ(narrowLength, static_cast<SQLINTEGER>(c.native.size()));
    }
}

TEST_F(StatementExports, CursorNamesConvertBetweenForms)
{
    // The name is set in the ANSI form and read back in the wide one, so the check covers the
    // conversion as well as the storage.
    ASSERT_EQ(SQLSetCursorName(m_stmt, Ansi("orders_cursor"), SQL_NTS), SQL_SUCCESS);
    SQLWCHAR wide[32] = {};
    SQLSMALLINT length = -1;
    EXPECT_EQ(SQLGetCursorNameW(m_stmt, wide, 32, &length), SQL_SUCCESS);
    EXPECT_EQ(Wide(wide), u"orders_cursor");
    SQLCHAR small[7] = {};
    // Seven bytes hold "orders" and the terminator. The length still gives the 13 characters of
    // the whole name.
    EXPECT_EQ(SQLGetCursorName(m_stmt, small, sizeof small, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(reinterpret_cast<char*>(small), "orders");
    EXPECT_EQ(length, 13);
    EXPECT_EQ(StatementRecords(), std::vector<std::string>{"01004"});

    // No name is HY009 in both forms, and the name set before stays.
    EXPECT_EQ(SQLSetCursorName(m_stmt, nullptr, SQL_NTS), SQL_ERROR);
    EXPECT_EQ(StatementRecords(), std::vector<std::string>{"HY009"});
    // The explicit length of 5 must not lead to a read through the null pointer: the missing name
    // is reported first, just as with SQL_NTS.
    EXPECT_EQ(SQLSetCursorNameW(m_stmt, nullptr, 5), SQL_ERROR);
    EXPECT_EQ(StatementRecords(), std::vector<std::string>{"HY009"});
    EXPECT_EQ(SQLGetCursorNameW(m_stmt, wide, 32, &length), SQL_SUCCESS);
    EXPECT_EQ(Wide(wide), u"orders_cursor");
}

// The argument list that reaches the connection, as its log line shows it.
std::string LastCatalogLine(const std::string& function)
{
    const std::string all = OdbcTestDriver::Log().AllText();
    // Searching from the end finds the latest call. The opening parenthesis belongs to the search
    // text so that one function name cannot match the beginning of a longer one.
    const std::size_t at = all.rfind(function + "(");
    if (at == std::string::npos)
    {
        return "";
    }
    // The text runs to the end of the line. If no line break follows, find returns npos, and
    // substr limits the resulting oversized count to what is left.
    return all.substr(at, all.find('\n', at) - at);
}

TEST_F(StatementExports, CatalogArgumentsBecomeOwnedTextsInListOrder)
{
    const SQLCHAR* none = nullptr;
    // One row of the table: a label for the failure message, the call held back until the loop
    // runs it, and the exact log line expected from it.
    struct Case
    {
        const char* name;
        std::function<SQLRETURN()> call;
        const char* line;
    };
    // The first row covers four ways to give a text: a null pointer is NULL whatever its length,
    // SQL_NTS reads to the terminator, 2 takes "ta" out of "tab", and length 0 on a real pointer
    // is an empty text, not NULL. In the second, the 10 bytes of "TABLE\0VIEW" are 5 + 1 + 4, and
    // the inner zero survives.
    const Case cases[] = {
        {"null, SQL_NTS and 0 lengths",
         [&] { return SQLTables(m_stmt, nullptr, 5, Ansi("s"), SQL_NTS, Ansi("tab"), 2, Ansi("x"), 0); },
         "SQLTables(NULL, \"s\", \"ta\", \"\")"},
        {"ANSI table types keep a NUL",
         [&]
         { return SQLTables(m_stmt, Ansi("c"), SQL_NTS, nullptr, 0, nullptr, 0, Ansi("TABLE\0VIEW"), 10); },
         "SQLTables(\"c\", NULL, NULL, \"TABLE\\0VIEW\")"},
        {"wide table types end at a NUL",
         [&]
         {
             // The same 10 units that the ANSI form keeps whole end here at the inner zero, so
             // only "TABLE" arrives.
             return SQLTablesW(m_stmt, nullptr, 0, nullptr, 0, nullptr, 0,
                               reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(u"TABLE\0VIEW")), 10);
         },
         "SQLTables(NULL, NULL, NULL, \"TABLE\")"},
        {"columns",
         [&]
         {
             // An empty catalog with SQL_NTS stays an empty text and differs from the NULL of the
             // schema. The table length of 3 takes "ord" from "orders".
             return SQLColumnsW(m_stmt, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(u"")), SQL_NTS, nullptr, 0,
                                reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(u"orders")), 3, nullptr, 0);
         },
         "SQLColumns(\"\", NULL, \"ord\", NULL)"},
        {"foreign keys keep both catalogs",
         [&]
         {
             // The first catalog is missing and the second is "fc", so a mix-up of the two, or a
             // dropped argument, would shift the logged list.
             return SQLForeignKeys(m_stmt, nullptr, 0, Ansi("ps"), SQL_NTS, Ansi("pt"), SQL_NTS, Ansi("fc"), SQL_NTS,
                                   Ansi("fs"), SQL_NTS, Ansi("ft"), SQL_NTS);
         },
         "SQLForeignKeys(NULL, \"ps\", \"pt\", \"fc\", \"fs\", \"ft\")"},
        {"special columns place their integers",
         [&]
         { return SQLSpecialColumns(m_stmt, 1, Ansi("c"), SQL_NTS, nullptr, 0, Ansi("t"), SQL_NTS, 2, 1); },
         "SQLSpecialColumns(1, \"c\", NULL, \"t\", 2, 1)"},
        {"statistics read integers unsigned",
         [&] { return SQLStatistics(m_stmt, Ansi("c"), SQL_NTS, nullptr, 0, Ansi("t"), SQL_NTS, 65535, 0); },
         "SQLStatistics(\"c\", NULL, \"t\", 65535, 0)"},
        {"type information reads its type signed", [&] { return SQLGetTypeInfoW(m_stmt, SQL_WVARCHAR); },
         "SQLGetTypeInfo(-9)"},
        // Lengths that count the terminator: the zero units that end a name are no part of it.
        {"wide names without their ending zero units",
         [&]
         {
             // Length 5 for "QT_T" takes in the literal's own terminator, and 3 for the second
             // name takes in two zeros; both are removed. The ANSI row that follows removes only
             // the ending zeros: the 4 bytes "s\0x\0" become "s\0x", with the inner one kept.
             return SQLColumnsW(m_stmt, nullptr, 0, nullptr, 0,
                                reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(u"QT_T")), 5,
                                reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(u"I\0\0")), 3);
         },
         "SQLColumns(NULL, NULL, \"QT_T\", \"I\")"},
        {"ANSI names without their ending zero bytes, one inside kept",
         [&] { return SQLPrimaryKeys(m_stmt, Ansi("c\0"), 2, Ansi("s\0x\0"), 4, Ansi("\0"), 1); },
         "SQLPrimaryKeys(\"c\", \"s\\0x\", \"\")"},
        {"wide table types without their ending zero units",
         [&]
         {
             // Six units are the five letters and the terminator, which must not become part of
             // the type list.
             return SQLTablesW(m_stmt, nullptr, 0, nullptr, 0, nullptr, 0,
                               reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(u"TABLE")), 6);
         },
         "SQLTables(NULL, NULL, NULL, \"TABLE\")"},
    };
    (void)none;
    for (const Case& c : cases)
    {
        // The return value is left unchecked because the table is about the arguments that reach
        // the log, not about the outcome of the catalog query.
        c.call();
        const std::string line = c.line;
        // The function name is taken from the expected line. The log uses the ANSI name for both
        // forms, so the rows that call a wide function are looked up in the same way.
        EXPECT_EQ(LastCatalogLine(line.substr(0, line.find('('))), line) << c.name;
    }
    // A negative length other than SQL_NTS reads nothing.
    EXPECT_EQ(SQLTables(m_stmt, Ansi("c"), -7, nullptr, 0, nullptr, 0, nullptr, 0), SQL_ERROR);
    EXPECT_EQ(StatementRecords(), std::vector<std::string>{"HY090"});
}

TEST_F(StatementExports, AMissingCatalogIsTheCurrentOneEscapedOnlyForTablesOfOdbc3)
{
    // The name contains both pattern characters, the underscore and the percent sign, so it shows
    // whether escaping took place. The other catalog tests set no current catalog, which is why a
    // missing one is logged there as NULL.
    ASSERT_EQ(SQLSetConnectAttr(m_dbc, SQL_ATTR_CURRENT_CATALOG, Ansi("a_b%c"), SQL_NTS), SQL_SUCCESS)
        << Records(SQL_HANDLE_DBC, m_dbc).size();
    // SQLTables treats its catalog argument as a search pattern for ODBC 3 applications. The
    // filled-in name must match only itself, so both special characters get a backslash.
    SQLTables(m_stmt, nullptr, 0, nullptr, 0, Ansi("t"), SQL_NTS, nullptr, 0);
    EXPECT_EQ(LastCatalogLine("SQLTables"), "SQLTables(\"a\\_b\\%c\", NULL, \"t\", NULL)");
    // The catalog of SQLColumns is an ordinary name and not a pattern, so the current catalog is
    // filled in without escapes, which would otherwise be taken as part of the name.
    SQLColumns(m_stmt, nullptr, 0, nullptr, 0, Ansi("t"), SQL_NTS, nullptr, 0);
    EXPECT_EQ(LastCatalogLine("SQLColumns"), "SQLColumns(\"a_b%c\", NULL, \"t\", NULL)");
    // Neither of the two catalogs is filled in here, so a missing one reaches the connection as
    // NULL even though a current catalog is set.
    SQLForeignKeys(m_stmt, nullptr, 0, nullptr, 0, Ansi("t"), SQL_NTS, nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ(LastCatalogLine("SQLForeignKeys"), "SQLForeignKeys(NULL, NULL, \"t\", NULL, NULL, NULL)");
    // An empty catalog name is kept; with SQL_ATTR_METADATA_ID on, a missing one stays missing.
    SQLProcedures(m_stmt, Ansi(""), SQL_NTS, nullptr, 0, nullptr, 0);
    EXPECT_EQ(LastCatalogLine("SQLProcedures"), "SQLProcedures(\"\", NULL, NULL)");
    // The attribute stays on for the rest of the test, so checks that expect the current catalog
    // to be filled in belong above this line.
    ASSERT_EQ(SQLSetStmtAttr(m_stmt, SQL_ATTR_METADATA_ID, reinterpret_cast<SQLPOINTER>(SQL_TRUE), 0), SQL_SUCCESS);
    SQLPrimaryKeys(m_stmt, nullptr, 0, nullptr, 0, Ansi("t"), SQL_NTS);
    EXPECT_EQ(LastCatalogLine("SQLPrimaryKeys"), "SQLPrimaryKeys(NULL, NULL, \"t\")");
}

TEST_F(StatementExports, AnAsynchronousCatalogCallRunsTheTextsItStartedWith)
{
    ASSERT_EQ(SQLSetStmtAttr(m_stmt, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0),
              SQL_SUCCESS);
    // A writable array is needed, because the test overwrites the name while the task may still be
    // running.
    char table[] = "orders";
    SQLRETURN result = SQLColumns(m_stmt, nullptr, 0, nullptr, 0, Ansi(table), SQL_NTS, nullptr, 0);
    EXPECT_EQ(result, SQL_STILL_EXECUTING);
    // Six bytes replace the six letters and leave the terminator in place. If the task read the
    // caller's memory instead of its own copy, the log could show the new text.
    std::memcpy(table, "xxxxxx", 6);
    for (int i = 0; i < 5000 && result == SQL_STILL_EXECUTING; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The polling calls pass the overwritten name, but they only collect the running task:
        // their arguments must not replace those of the starting call.
        result = SQLColumns(m_stmt, nullptr, 0, nullptr, 0, Ansi(table), SQL_NTS, nullptr, 0);
    }
    // Only the end of the task matters here, so any final result is accepted. The log line then
    // shows which texts it used.
    EXPECT_NE(result, SQL_STILL_EXECUTING);
    EXPECT_EQ(LastCatalogLine("SQLColumns"), "SQLColumns(NULL, NULL, \"orders\", NULL)");
}

TEST_F(StatementExports, SQLGetFunctionsReportsExactlyTheExportedFunctions)
{
    // The table is keyed by the ANSI names. A function newly added to the version script needs an
    // entry here, or the lookup below stops the test and prints its name.
    const std::map<std::string, SQLUSMALLINT> ids = {
        {"SQLAllocHandle", SQL_API_SQLALLOCHANDLE}, {"SQLBindCol", SQL_API_SQLBINDCOL},
        {"SQLBindParameter", SQL_API_SQLBINDPARAMETER}, {"SQLBrowseConnect", SQL_API_SQLBROWSECONNECT},
        {"SQLCancel", SQL_API_SQLCANCEL}, {"SQLCancelHandle", SQL_API_SQLCANCELHANDLE},
        {"SQLCloseCursor", SQL_API_SQLCLOSECURSOR}, {"SQLColAttribute", SQL_API_SQLCOLATTRIBUTE},
        {"SQLColumnPrivileges", SQL_API_SQLCOLUMNPRIVILEGES}, {"SQLColumns", SQL_API_SQLCOLUMNS},
        {"SQLConnect", SQL_API_SQLCONNECT}, {"SQLCopyDesc", SQL_API_SQLCOPYDESC},
        {"SQLDescribeCol", SQL_API_SQLDESCRIBECOL}, {"SQLDescribeParam", SQL_API_SQLDESCRIBEPARAM},
        {"SQLDisconnect", SQL_API_SQLDISCONNECT}, {"SQLDriverConnect", SQL_API_SQLDRIVERCONNECT},
        {"SQLEndTran", SQL_API_SQLENDTRAN}, {"SQLExecDirect", SQL_API_SQLEXECDIRECT},
        {"SQLExecute", SQL_API_SQLEXECUTE}, {"SQLExtendedFetch", SQL_API_SQLEXTENDEDFETCH},
        {"SQLFetch", SQL_API_SQLFETCH}, {"SQLFetchScroll", SQL_API_SQLFETCHSCROLL},
        {"SQLForeignKeys", SQL_API_SQLFOREIGNKEYS}, {"SQLFreeHandle", SQL_API_SQLFREEHANDLE},
        {"SQLFreeStmt", SQL_API_SQLFREESTMT}, {"SQLGetConnectAttr", SQL_API_SQLGETCONNECTATTR},
        {"SQLGetCursorName", SQL_API_SQLGETCURSORNAME}, {"SQLGetData", SQL_API_SQLGETDATA},
        {"SQLGetDescField", SQL_API_SQLGETDESCFIELD}, {"SQLGetDescRec", SQL_API_SQLGETDESCREC},
        {"SQLGetDiagField", SQL_API_SQLGETDIAGFIELD}, {"SQLGetDiagRec", SQL_API_SQLGETDIAGREC},
        {"SQLGetEnvAttr", SQL_API_SQLGETENVATTR}, {"SQLGetFunctions", SQL_API_SQLGETFUNCTIONS},
        {"SQLGetInfo", SQL_API_SQLGETINFO}, {"SQLGetStmtAttr", SQL_API_SQLGETSTMTATTR},
        {"SQLGetTypeInfo", SQL_API_SQLGETTYPEINFO}, {"SQLMoreResults", SQL_API_SQLMORERESULTS},
        {"SQLNativeSql", SQL_API_SQLNATIVESQL}, {"SQLNumParams", SQL_API_SQLNUMPARAMS},
        {"SQLNumResultCols", SQL_API_SQLNUMRESULTCOLS}, {"SQLParamData", SQL_API_SQLPARAMDATA},
        {"SQLPrepare", SQL_API_SQLPREPARE}, {"SQLPrimaryKeys", SQL_API_SQLPRIMARYKEYS},
        {"SQLProcedureColumns", SQL_API_SQLPROCEDURECOLUMNS}, {"SQLProcedures", SQL_API_SQLPROCEDURES},
        {"SQLPutData", SQL_API_SQLPUTDATA}, {"SQLRowCount", SQL_API_SQLROWCOUNT},
        {"SQLSetConnectAttr", SQL_API_SQLSETCONNECTATTR}, {"SQLSetCursorName", SQL_API_SQLSETCURSORNAME},
        {"SQLSetDescField", SQL_API_SQLSETDESCFIELD}, {"SQLSetDescRec", SQL_API_SQLSETDESCREC},
        {"SQLSetEnvAttr", SQL_API_SQLSETENVATTR}, {"SQLSetPos", SQL_API_SQLSETPOS},
        {"SQLSetStmtAttr", SQL_API_SQLSETSTMTATTR}, {"SQLSpecialColumns", SQL_API_SQLSPECIALCOLUMNS},
        {"SQLStatistics", SQL_API_SQLSTATISTICS}, {"SQLTablePrivileges", SQL_API_SQLTABLEPRIVILEGES},
        {"SQLTables", SQL_API_SQLTABLES},
    };
    // The functions the version script exports, the wide forms under their ANSI names.
    std::set<SQLUSMALLINT> exported;
    // The loop variable is a copy because the wide suffix may be removed from it.
    for (std::string name :
         VersionScriptNames(std::string(ORVANE_TESTS_DIR) + "/../src/library/vazedezodbc.map"))
    {
        // Exported symbols that do not start with "SQL" have no function number and take no part
        // in the comparison.
        if (name.rfind("SQL", 0) != 0)
        {
            continue;
        }
        // The name is looked up as it stands before the W is removed, so a listed name that
        // happens to end in W would not be shortened. SQLTables and SQLTablesW both end up as one
        // number in the set.
        if (ids.count(name) == 0 && name.back() == 'W')
        {
            name.pop_back();
        }
        ASSERT_EQ(ids.count(name), 1u) << name;
        exported.insert(ids.at(name));
    }
    // An empty set would mean that no ODBC function was found in the script. Stopping here gives
    // one clear failure instead of one for each function that the driver reports.
    ASSERT_FALSE(exported.empty());

    // The fill sets every odd-numbered bit, so a word that the driver leaves unwritten appears as
    // functions that are not exported.
    std::vector<SQLUSMALLINT> bitmap(SQL_API_ODBC3_ALL_FUNCTIONS_SIZE, 0xAAAA);
    ASSERT_EQ(SQLGetFunctions(m_dbc, SQL_API_ODBC3_ALL_FUNCTIONS, bitmap.data()), SQL_SUCCESS);
    // Each 16-bit word covers 16 function numbers, so the loop visits every bit of the map,
    // including numbers that belong to no function.
    for (SQLUSMALLINT id = 0; id < SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * 16; ++id)
    {
        // The macro tests bit id % 16 of word id / 16: number 44 is bit 12 of word 2. Comparing
        // for equality catches both an exported function that is not reported and a reported one
        // that is not exported.
        EXPECT_EQ(SQL_FUNC_EXISTS(bitmap.data(), id) == SQL_TRUE, exported.count(id) == 1) << id;
    }
}
} // namespace
} // namespace OrvaneTest
