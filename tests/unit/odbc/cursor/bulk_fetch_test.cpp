// The cursor's bulk path: a result that offers bulk fetch gets the rowset converted a column at a
// time by the connection's bulk converters; lengths come back widened into the application's
// SQLLEN lengths and indicators, and each row's conversion results become statuses and records.
#include "../descriptor/DescriptorTestSupport.h"
#include "TableResult.h"
#include "odbc/cursor/ForwardOnlyCursor.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/conversion/bulk/IBulkWarningListener.h"
#include "support/conversion/bulk/ISqlToCBulkConverterFactory.h"
#include "support/conversion/bulk/ProvenSqlToCBulkConverterFactory.h"
#include "support/conversion/bulk/SqlToCBulkConverterFactory.h"
#include "support/conversion/bulk/SqlToCBulkSource.h"
#include "support/exceptions/ErrorException.h"
#include "support/typed_data/ConversionResult.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWInterval.h"
#include "support/typed_data/TDWTimestamp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Orvane::ODBC;
using namespace Orvane::Support;
using OrvaneTest::Carried;
using OrvaneTest::TableResult;

// Copies each row's bytes (cut at the target length) and its length; "warn" and "bad" post a
// warning and an error for their row.
class CopyingBulkConverter : public ISqlToCBulkConverter
{
public:
    // Walks the rows by byte strides and handles each in the same order: length first, then any
    // posted results, then the bytes. Posting does not stop a row, so a "bad" value is still
    // copied and the following rows are still converted.
    std::uint32_t Convert(const SqlToCBulkSource& source, void* target, std::int32_t targetLength,
                          std::int32_t targetStride, std::int32_t* indicators, std::int32_t indicatorStride,
                          IBulkWarningListener& listener) override
    {
        // The row number belongs to the listener, and posted results are attributed to the row it
        // shows. It advances in the loop header, so the `continue` for a NULL row moves it on as
        // well.
        std::int32_t* row = listener.GetRowNumber();
        for (std::uint32_t i = 0; i < source.rowCount; ++i, ++*row)
        {
            std::int32_t length = 0;
            // The stride counts bytes, hence the cast to char before the offset is added; memcpy
            // reads the length without asking for alignment.
            std::memcpy(&length, reinterpret_cast<const char*>(source.lengths) + i * source.lengthStride, 4);
            // Indicators are stepped by their own byte stride, independent of the strides of the
            // source and the target.
            auto* indicator = reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(indicators) + i * indicatorStride);
            *indicator = length;
            // A NULL row has its marker in the indicator already and leaves the target bytes as
            // they were.
            if (length == kBulkNullLength)
            {
                continue;
            }
            const std::string value(static_cast<const char*>(source.data) + i * source.dataStride,
                                    static_cast<std::size_t>(length));
            // The indicator above received the uncut length, so a 13-byte value in a 4-byte target
            // reports 13 along with the truncation.
            if (length > targetLength)
            {
                listener.PostResult(ConversionResult::STRING_RIGHT_TRUNCATION());
            }
            if (value == "warn")
            {
                listener.PostResult(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(1));
            }
            if (value == "bad")
            {
                listener.PostResult(ConversionResult::INVALID_CHAR_VAL_FOR_CAST());
            }
            // Without a target the lengths and the warnings are still delivered; the copy alone is
            // left out.
            if (target != nullptr)
            {
                // Copies the smaller of the two lengths and adds no terminator. The 13 bytes of
                // "much too long" with a target length of 4 give "much". Tests that read the
                // buffer as a C string depend on its having been zeroed beforehand.
                std::memcpy(static_cast<char*>(target) + i * targetStride, value.data(),
                            static_cast<std::size_t>(std::min(length, targetLength)));
            }
        }
        return source.rowCount;
    }
    // Converts no row and says so with 0; the fake does its work in Convert.
    std::uint32_t ConvertCustom(const SqlToCBulkSource&, void*, std::int32_t, std::int32_t, std::int32_t*,
                                std::int32_t, IBulkWarningListener&) override
    {
        return 0;
    }
};

// Stands in for the connection's converter factory. It ignores the types it is asked about and
// records how many converters it gave out, which tells a test whether the bulk path was set up and
// whether converters were reused.
class FakeBulkFactory : public ISqlToCBulkConverterFactory
{
public:
    // When set, the factory answers null, its way of saying that there is no bulk converter for
    // the pair of types.
    bool refuse = false;
    // Counts converters handed out; a refused request does not count.
    int made = 0;

    std::unique_ptr<ISqlToCBulkConverter> CreateConverter(const SqlTypeMetadata&, const SqlCTypeMetadata&,
                                                          IDiagnosticSink*) override
    {
        if (refuse)
        {
            return nullptr;
        }
        ++made;
        return std::make_unique<CopyingBulkConverter>();
    }
};

// Hands its rows out in blocks of at most `block` rows, strided, one slot a value as wide as the
// widest value of the column.
class BulkTableResult : public TableResult
{
public:
    using TableResult::TableResult;
    // False makes the result decline bulk fetch, which sends the cursor to Move and RetrieveData.
    bool offersBulk = true;
    // Upper limit for one BulkFetch call. A block smaller than the rowset makes the cursor call
    // again and place the next rows behind those already written.
    std::uint32_t block = 3;
    std::uint32_t extraRows = 0; // a faulty result: more rows in a block than asked for
    // Calls of Move, including one that finds no row. Zero after a fetch shows that the rows came
    // through BulkFetch.
    int moves = 0;

    bool CanBulkFetch(const std::set<std::uint16_t>&) override { return offersBulk; }
    bool Move(std::int32_t direction, std::int64_t offset) override
    {
        ++moves;
        return TableResult::Move(direction, offset);
    }
    // Delivers the next block a column at a time: packs the column's values into equal slots,
    // passes them to Convert, and advances the read position once all bound columns are done.
    // Returns the number of rows delivered, 0 when none are left.
    std::uint64_t BulkFetch(std::uint64_t rowsWanted, Orvane::DSI::IBulkFetchColumns& columns) override
    {
        // The smallest of three limits. With 5 rows, a block of 3 and a rowset of 4, the first
        // call gives min(4, 3, 5) = 3 and the second, asked for 1, gives min(1, 3, 2) = 1. A
        // nonzero extraRows lifts the first limit above what was asked for.
        const auto count = static_cast<std::uint32_t>(
            std::min<std::uint64_t>({rowsWanted + extraRows, block, rows.size() - m_next}));
        for (std::uint16_t i = 0; i < columns.GetBoundColumnCount(); ++i)
        {
            const std::uint16_t column = columns.GetColumnNumber(i);
            // Starts at 1 so that a column of NULLs or empty strings still has a stride above
            // zero.
            std::size_t slot = 1;
            // Measures all rows of the result, not just this block, so the stride stays the same
            // from block to block.
            for (const auto& row : rows)
            {
                slot = std::max(slot, row[column] ? row[column]->size() : 0);
            }
            // Both vectors live for one pass of the loop, so a converter has to copy what it needs
            // before Convert returns.
            std::vector<char> data(slot * count);
            std::vector<std::int32_t> lengths(count);
            for (std::uint32_t r = 0; r < count; ++r)
            {
                // Rows are addressed from m_next, which must stay put until the last column is
                // done; otherwise the columns of one block would come from different rows.
                const Value& value = rows[m_next + r][column];
                // NULL is carried by the length alone; its slot keeps the zero bytes of the
                // vector.
                lengths[r] = value ? static_cast<std::int32_t>(value->size()) : kBulkNullLength;
                if (value)
                {
                    std::memcpy(data.data() + slot * r, value->data(), value->size());
                }
            }
            SqlToCBulkSource source;
            source.rowCount = count;
            source.data = data.data();
            source.dataStride = static_cast<std::int32_t>(slot);
            source.lengths = lengths.data();
            // Takes the position among the bound columns, not the column number looked up above.
            columns.Convert(i, source);
        }
        m_next += count;
        // Leaves the last row of the block as the current one, while m_next already points behind
        // it. A later Move therefore continues with the first row not yet delivered.
        m_current = m_next - 1;
        return count;
    }
};

// (SQLSTATE, row, column) of every record, sorted.
std::vector<std::tuple<std::string, SQLLEN, SQLINTEGER>> RecordsOf(DiagManager& diag)
{
    std::vector<std::tuple<std::string, SQLLEN, SQLINTEGER>> records;
    // Diagnostic records are numbered from 1. The loop has no bound of its own and ends at the
    // first number that gives no record.
    for (SQLSMALLINT i = 1;; ++i)
    {
        // Five characters of SQLSTATE and the terminator.
        SQLWCHAR state[6] = {};
        if (diag.GetDiagRec(i, state, nullptr, nullptr, 0, nullptr) != SQL_SUCCESS)
        {
            // The bulk path converts a whole column before the next, the row path a whole row, so
            // the same records can be posted in a different order. Sorting takes that difference
            // out.
            std::sort(records.begin(), records.end());
            return records;
        }
        SQLLEN row = 0;
        SQLINTEGER column = 0;
        diag.GetDiagField(i, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
        diag.GetDiagField(i, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr);
        records.emplace_back(orvane_wstring(reinterpret_cast<const char16_t*>(state)).GetAsUTF8(), row,
                             column);
    }
}

// SQLSTATE, native error and text of every record, sorted: one condition reads the same whichever
// path posted it.
std::vector<std::string> TextsOf(DiagManager& diag)
{
    std::vector<std::string> texts;
    for (SQLSMALLINT i = 1;; ++i)
    {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[512] = {};
        SQLSMALLINT length = 0;
        // SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO, so a message cut at 512 characters is
        // still collected and does not end the loop early.
        if (!SQL_SUCCEEDED(diag.GetDiagRec(i, state, &native, message, 512, &length)))
        {
            std::sort(texts.begin(), texts.end());
            return texts;
        }
        texts.push_back(orvane_wstring(reinterpret_cast<const char16_t*>(state)).GetAsUTF8() + " " +
                        std::to_string(native) + " " +
                        orvane_wstring(reinterpret_cast<const char16_t*>(message)).GetAsUTF8());
    }
}

// Supplies a diagnostic manager, an application row descriptor and a fake factory for tests that
// need one of each. Tests that run several cases create their own descriptor per case, so that
// bindings do not carry over.
class BulkFetchTest : public OrvaneTest::DescriptorTest
{
protected:
    DiagManager m_diag{m_source, orvane_wstring(""), orvane_wstring("")};
    AppDescriptor m_ard{10, m_source, nullptr, true, nullptr};
    FakeBulkFactory m_factory;

    // Settings that let a cursor take the bulk path with the fake factory. A default
    // CursorSettings has no factory and leaves the cursor on the row path.
    CursorSettings Settings()
    {
        CursorSettings settings;
        // The return type is spelled out because a deduced one would drop the reference and return
        // a copy, whose counter the test could not see. The lambda holds `this`, so the cursor
        // must not outlive the fixture.
        settings.bulkConverters = [this]() -> ISqlToCBulkConverterFactory& { return m_factory; };
        return settings;
    }

    // Binds a column as SQL_C_CHAR. The two length pointers may be the same address, in which case
    // one SQLLEN per row serves as both length and NULL marker.
    void Bind(SQLSMALLINT column, void* data, SQLLEN length, SQLLEN* octetLength, SQLLEN* indicator)
    {
        ASSERT_EQ(m_ard.SQLSetDescRec(column, SQL_C_CHAR, 0, length, 0, 0, data, octetLength, indicator),
                  SQL_SUCCESS);
    }

    // (SQLSTATE, row, column) of every record, sorted.
    std::set<std::tuple<std::string, SQLLEN, SQLINTEGER>> Records()
    {
        // Going through a set merges equal records; a test that compares how often a record occurs
        // should use RecordsOf directly.
        const auto records = RecordsOf(m_diag);
        return {records.begin(), records.end()};
    }
};

TEST_F(BulkFetchTest, RowsetsGoThroughTheBulkConverterInBlocks)
{
    BulkTableResult result({SQL_VARCHAR, SQL_VARCHAR});
    result.rows = {{std::string("a"), std::string("one")},
                   {std::nullopt, std::string("two")},
                   {std::string("ccc"), std::nullopt},
                   {std::string("dd"), std::string("four")},
                   {std::string("e"), std::string("five")}};
    // Column-wise: the SQLLEN lengths lie 8 bytes apart, not the 4 of the converter's lengths.
    char first[4][8] = {};
    char second[4][8] = {};
    SQLLEN firstInd[4];
    SQLLEN secondInd[4];
    // A filler that is neither a length used here nor SQL_NULL_DATA, so a slot the fetch skipped
    // is recognised.
    std::fill(std::begin(firstInd), std::end(firstInd), -7);
    std::fill(std::begin(secondInd), std::end(secondInd), -7);
    Bind(1, first, 8, firstInd, firstInd);
    Bind(2, second, 8, secondInd, secondInd);
    ForwardOnlyCursor cursor(result, m_diag, Settings());

    // 9 is no row status, so each entry has to be written by the fetch for the comparison to hold.
    SQLUSMALLINT statuses[4] = {9, 9, 9, 9};
    SQLULEN fetched = 0;
    // A rowset of 4 with blocks of 3 needs two BulkFetch calls, of 3 rows and of 1.
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 4, m_ard, statuses, &fetched), SQL_SUCCESS);
    EXPECT_EQ(fetched, 4u);
    EXPECT_EQ(result.moves, 0);
    // One converter for each of the two columns, although two blocks were fetched.
    EXPECT_EQ(m_factory.made, 2);
    // The second row is NULL in this column: the converter's own NULL marker has to arrive as
    // SQL_NULL_DATA, not as a widened number.
    EXPECT_EQ((std::vector<SQLLEN>(firstInd, firstInd + 4)), (std::vector<SQLLEN>{1, SQL_NULL_DATA, 3, 2}));
    EXPECT_EQ((std::vector<SQLLEN>(secondInd, secondInd + 4)), (std::vector<SQLLEN>{3, 3, SQL_NULL_DATA, 4}));
    EXPECT_EQ(std::string(first[2], 3), "ccc");
    // This row came in the second block, so its place shows that the target was moved on by the
    // three rows already written.
    EXPECT_EQ(std::string(second[3], 4), "four");
    EXPECT_EQ((std::vector<SQLUSMALLINT>(statuses, statuses + 4)), (std::vector<SQLUSMALLINT>(4, SQL_ROW_SUCCESS)));
    EXPECT_EQ(cursor.GetRowNumber(), 4u);
    // SQLGetData after a rowset of several rows: HY109, as after the row path.
    SqlCData target(SQL_C_CHAR);
    try
    {
        cursor.GetData(1, target, nullptr);
        ADD_FAILURE() << "no error";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(e.GetDiagState(), DIAG_INVALID_CURSOR_POS);
    }

    // The last row: fewer than asked, the rest is no row, and the converters are kept.
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 4, m_ard, statuses, &fetched), SQL_SUCCESS);
    EXPECT_EQ(fetched, 1u);
    // A new rowset starts again at the first slot of the bound buffers and overwrites what was
    // there.
    EXPECT_EQ(first[0][0], 'e');
    EXPECT_EQ((std::vector<SQLUSMALLINT>(statuses, statuses + 4)),
              (std::vector<SQLUSMALLINT>{SQL_ROW_SUCCESS, SQL_ROW_NOROW, SQL_ROW_NOROW, SQL_ROW_NOROW}));
    // Still the two converters of the first rowset: with unchanged bindings none is made anew.
    EXPECT_EQ(m_factory.made, 2);
    EXPECT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 4, m_ard, statuses, &fetched), SQL_NO_DATA);
    EXPECT_EQ(fetched, 0u);
    // The end of the data posts nothing, and the error of GetData above was thrown to the caller
    // instead of being posted here.
    EXPECT_TRUE(Records().empty());
}

TEST_F(BulkFetchTest, LengthsAndIndicatorsFollowTheBoundPointers)
{
    struct Case
    {
        const char* name;
        bool lengths;
        bool indicators;
        // Both pointers are then the indicators array, and the lengths array stays out of use.
        bool shared;
        std::vector<SQLLEN> expectedLengths;    // rows "abc", NULL
        std::vector<SQLLEN> expectedIndicators;
        SQLRETURN rc;
        std::vector<SQLUSMALLINT> statuses;
    };
    // With separate pointers a value of 3 bytes gives length 3 and indicator 0, and a NULL gives
    // length 0 and indicator SQL_NULL_DATA. With one shared pointer the slot holds 3 or
    // SQL_NULL_DATA. Without an indicator the NULL cannot be reported, so its row is in error; the
    // good first row keeps the whole call at SQL_SUCCESS_WITH_INFO. Arrays that are not bound keep
    // their filler of -7.
    const Case cases[] = {
        {"one pointer for both", true, true, true, {3, SQL_NULL_DATA}, {3, SQL_NULL_DATA}, SQL_SUCCESS, {0, 0}},
        {"separate pointers", true, true, false, {3, 0}, {0, SQL_NULL_DATA}, SQL_SUCCESS, {0, 0}},
        {"indicator only", false, true, false, {-7, -7}, {0, SQL_NULL_DATA}, SQL_SUCCESS, {0, 0}},
        {"no indicator", true, false, false, {3, 0}, {-7, -7}, SQL_SUCCESS_WITH_INFO, {0, SQL_ROW_ERROR}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BulkTableResult result({SQL_VARCHAR});
        result.rows = {{std::string("abc")}, {std::nullopt}};
        AppDescriptor ard{10, m_source, nullptr, true, nullptr};
        DiagManager diag{m_source, orvane_wstring(""), orvane_wstring("")};
        char data[2][4] = {};
        SQLLEN lengths[2] = {-7, -7};
        SQLLEN indicators[2] = {-7, -7};
        // Chooses between the three bindings of the length: none, the indicators array itself, or
        // an array of its own.
        SQLLEN* lengthPtr = c.lengths ? (c.shared ? indicators : lengths) : nullptr;
        ASSERT_EQ(ard.SQLSetDescRec(1, SQL_C_CHAR, 0, 4, 0, 0, data, lengthPtr, c.indicators ? indicators : nullptr),
                  SQL_SUCCESS);
        ForwardOnlyCursor cursor(result, diag, Settings());
        SQLUSMALLINT statuses[2] = {9, 9};
        EXPECT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 2, ard, statuses, nullptr), c.rc);
        // In the shared case the lengths are looked up in the indicators array, since that is
        // where the cursor wrote them.
        EXPECT_EQ(std::vector<SQLLEN>(c.shared ? indicators : lengths, (c.shared ? indicators : lengths) + 2),
                  c.expectedLengths);
        EXPECT_EQ(std::vector<SQLLEN>(indicators, indicators + 2), c.shared ? c.expectedLengths : c.expectedIndicators);
        EXPECT_EQ(std::vector<SQLUSMALLINT>(statuses, statuses + 2), c.statuses);
        // The case without an indicator is the one that posts: 22002, the SQLSTATE for a NULL with
        // no indicator variable to report it.
        if (!c.indicators)
        {
            SQLWCHAR state[6] = {};
            SQLLEN row = 0;
            ASSERT_EQ(diag.GetDiagRec(1, state, nullptr, nullptr, 0, nullptr), SQL_SUCCESS);
            diag.GetDiagField(1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
            EXPECT_EQ(orvane_wstring(reinterpret_cast<const char16_t*>(state)).GetAsUTF8(), "22002");
            // Row numbers in records count from 1, so the NULL in the second slot is row 2.
            EXPECT_EQ(row, 2);
        }
    }
}

TEST_F(BulkFetchTest, RowWiseBuffersStepByTheRowSize)
{
    BulkTableResult result({SQL_VARCHAR});
    result.rows = {{std::string("xy")}, {std::nullopt}, {std::string("z")}};
    // Text and indicator share one struct, so both have to be stepped by its full size, padding
    // included. Zeroing the array supplies the terminators that the copying converter does not
    // write.
    struct Row
    {
        char text[6];
        SQLLEN ind;
    } rows[3] = {};
    // Record 0 is the descriptor's header. A nonzero bind type selects row-wise binding and is
    // itself the distance in bytes from one row to the next.
    ASSERT_EQ(m_ard.SQLSetDescFieldW(0, SQL_DESC_BIND_TYPE, Carried(sizeof(Row)), 0), SQL_SUCCESS);
    // The addresses of the first row are bound; those of the later rows follow by adding the row
    // size.
    Bind(1, rows[0].text, 6, &rows[0].ind, &rows[0].ind);
    ForwardOnlyCursor cursor(result, m_diag, Settings());
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 3, m_ard, nullptr, nullptr), SQL_SUCCESS);
    EXPECT_EQ(std::string(rows[0].text), "xy");
    EXPECT_EQ(rows[1].ind, SQL_NULL_DATA);
    EXPECT_EQ(std::string(rows[2].text), "z");
    EXPECT_EQ(rows[2].ind, 1);
}

TEST_F(BulkFetchTest, ConversionResultsBecomeStatusesAndRecordsWithTheirRow)
{
    BulkTableResult result({SQL_VARCHAR});
    // One row per outcome for a 4-byte buffer: 13 bytes that are cut, a fractional truncation, an
    // invalid value, and one that fits.
    result.rows = {{std::string("much too long")}, {std::string("warn")}, {std::string("bad")}, {std::string("ok")}};
    char data[4][4] = {};
    SQLLEN ind[4] = {};
    Bind(1, data, 4, ind, ind);
    ForwardOnlyCursor cursor(result, m_diag, Settings());
    SQLUSMALLINT statuses[4] = {};
    // One row of four is in error, which leaves the call at SQL_SUCCESS_WITH_INFO.
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 4, m_ard, statuses, nullptr), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ((std::vector<SQLUSMALLINT>(statuses, statuses + 4)),
              (std::vector<SQLUSMALLINT>{SQL_ROW_SUCCESS_WITH_INFO, SQL_ROW_SUCCESS_WITH_INFO, SQL_ROW_ERROR,
                                         SQL_ROW_SUCCESS}));
    // The whole length of "much too long", not the 4 bytes of the buffer.
    EXPECT_EQ(ind[0], 13);
    using Record = std::tuple<std::string, SQLLEN, SQLINTEGER>;
    // Each condition is tied to its row and column: 01004 for cut text, 01S07 for a fractional
    // truncation, 22018 for an invalid character value.
    EXPECT_EQ(Records(), (std::set<Record>{{"01004", 1, 1}, {"01S07", 2, 1}, {"22018", 3, 1}}));

    // Every row in error: SQL_ERROR.
    BulkTableResult allBad({SQL_VARCHAR});
    allBad.rows = {{std::string("bad")}, {std::string("bad")}};
    m_ard.SetBindingsChanged(true); // a new cursor over the same bindings
    ForwardOnlyCursor second(allBad, m_diag, Settings());
    // No status array is passed, so the cursor has to count the failed rows by itself to arrive at
    // SQL_ERROR.
    EXPECT_EQ(second.FetchRowset(SQL_FETCH_NEXT, 0, 2, m_ard, nullptr, nullptr), SQL_ERROR);
}

// When the factory has no converter for a bound pair, the fetch fails as a whole; the cursor does
// not fall back to reading row by row.
TEST_F(BulkFetchTest, APairWithoutBulkConverterIsAConversionError)
{
    BulkTableResult result({SQL_VARCHAR});
    result.rows = {{std::string("a")}, {std::string("b")}};
    char data[2][4] = {};
    SQLLEN ind[2] = {};
    Bind(1, data, 4, ind, ind);
    m_factory.refuse = true;
    ForwardOnlyCursor cursor(result, m_diag, Settings());
    // FetchRowset throws this error and does not post it. The handler posts it the way a caller
    // would, to see which SQLSTATE it becomes.
    try
    {
        cursor.FetchRowset(SQL_FETCH_NEXT, 0, 2, m_ard, nullptr, nullptr);
        FAIL() << "no error";
    }
    catch (ErrorException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "DataConvAlgorithmNotSupported");
        m_diag.PostError(e);
    }
    EXPECT_EQ(OrvaneTest::FirstState(m_diag), "HY000");
    // No Move was made, so no row was consumed by way of the row path.
    EXPECT_EQ(result.moves, 0);
}

TEST_F(BulkFetchTest, SingleRowsAndResultsWithoutBulkFetchTakeTheRowPath)
{
    struct Case
    {
        const char* name;
        bool offersBulk;
        SQLULEN rowsetSize;
        bool factory;
    };
    // The bulk path needs three things at once: a result that offers it, a rowset of more than one
    // row, and a factory in the settings. Each case takes away one of them and keeps the other
    // two.
    const Case cases[] = {
        {"result without bulk fetch", false, 2, true},
        {"rowset of one row", true, 1, true},
        {"no factory given", true, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BulkTableResult result({SQL_VARCHAR});
        result.offersBulk = c.offersBulk;
        result.rows = {{std::string("a")}, {std::string("b")}};
        AppDescriptor ard{10, m_source, nullptr, true, nullptr};
        char data[2][4] = {};
        SQLLEN ind[2] = {};
        ASSERT_EQ(ard.SQLSetDescRec(1, SQL_C_CHAR, 0, 4, 0, 0, data, ind, ind), SQL_SUCCESS);
        // The factory is shared by the cases, so its counter starts from zero for each.
        m_factory.made = 0;
        ForwardOnlyCursor cursor(result, m_diag, c.factory ? Settings() : CursorSettings{});
        EXPECT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, c.rowsetSize, ard, nullptr, nullptr), SQL_SUCCESS);
        EXPECT_EQ(m_factory.made, 0);
        // Together with the zero above this proves the path: rows were moved to one at a time and
        // no bulk converter was asked for.
        EXPECT_GT(result.moves, 0);
        EXPECT_EQ(data[0][0], 'a');
    }
}

TEST_F(BulkFetchTest, LeavingTheBulkPathForSingleRowsReadsTheNextRow)
{
    BulkTableResult result({SQL_VARCHAR});
    result.rows = {{std::string("a")}, {std::string("b")}, {std::string("c")}};
    char data[2][4] = {};
    SQLLEN ind[2] = {};
    Bind(1, data, 4, ind, ind);
    ForwardOnlyCursor cursor(result, m_diag, Settings());
    // Two rows go through the bulk path and leave the result's read position at the third.
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 2, m_ard, nullptr, nullptr), SQL_SUCCESS);
    EXPECT_EQ(result.moves, 0);
    // The row path takes over at the next row, and SQLGetData may read it.
    SQLULEN fetched = 0;
    ASSERT_EQ(cursor.FetchRowset(SQL_FETCH_NEXT, 0, 1, m_ard, nullptr, &fetched), SQL_SUCCESS);
    EXPECT_EQ(fetched, 1u);
    // A single Move is enough. The cursor neither repeats the rows fetched in bulk nor skips
    // ahead.
    EXPECT_EQ(result.moves, 1);
    // The one-row rowset lands in the first slot, over the "a" of the earlier fetch.
    EXPECT_EQ(data[0][0], 'c');
    char text[4] = {};
    SqlCData target(SQL_C_CHAR);
    target.SetBaseAddress(text);
    target.SetBufferLength(4);
    SQLLEN length = 0;
    // Allowed here because the current rowset has one row; after a rowset of several rows the same
    // call raises an error.
    cursor.GetData(1, target, &length);
    EXPECT_EQ(std::string(text), "c");
}

TEST_F(BulkFetchTest, ABlockBeyondTheRowsetIsRefusedBeforeWriting)
{
    BulkTableResult result({SQL_VARCHAR});
    result.rows = {{std::string("a")}, {std::string("b")}, {std::string("c")}};
    // The cursor asks for 2 rows and the result offers min(2 + 1, 3, 3) = 3.
    result.extraRows = 1;
    // One slot more than the rowset of 2, so that a write beyond the rowset lands in memory the
    // test owns and can inspect.
    char data[3][4] = {};
    SQLLEN ind[3] = {-7, -7, -7};
    Bind(1, data, 4, ind, ind);
    ForwardOnlyCursor cursor(result, m_diag, Settings());
    try
    {
        cursor.FetchRowset(SQL_FETCH_NEXT, 0, 2, m_ard, nullptr, nullptr);
        FAIL() << "no error";
    }
    catch (ErrorException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "InvalidBulkFetch");
    }
    // The third slot still holds its fillers, both here and in the data: the surplus was noticed
    // before a converter wrote there.
    EXPECT_EQ(ind[2], -7);
    EXPECT_EQ(data[2][0], 0);
}
// What a fetch left in the application's buffers, statuses and records.
struct FetchOutcome
{
    std::vector<unsigned char> buffers;
    std::vector<SQLUSMALLINT> statuses;
    // The return code of the last fetch; earlier ones are overwritten when several rowsets are
    // read.
    SQLRETURN rc = 0;
    std::vector<std::tuple<std::string, SQLLEN, SQLINTEGER>> records;
    // Kept next to the records because those hold the state and position, while these hold the
    // native error and the message text.
    std::vector<std::string> texts;
    bool operator==(const FetchOutcome&) const = default;
};

// Compares part by part instead of with the struct's operator, so that a failure names the part
// that differs.
void ExpectSameOutcome(const FetchOutcome& bulkPath, const FetchOutcome& rowPath)
{
    EXPECT_EQ(bulkPath.buffers, rowPath.buffers);
    EXPECT_EQ(bulkPath.statuses, rowPath.statuses);
    EXPECT_EQ(bulkPath.rc, rowPath.rc);
    EXPECT_EQ(bulkPath.records, rowPath.records);
    EXPECT_EQ(bulkPath.texts, rowPath.texts);
}

// The object's memory as a string, the form in which TableResult holds a fixed-size value. It
// suits types that may be copied as plain bytes, and the result is in the machine's byte order.
template <typename T> std::string Bytes(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Fields are given from the leading one down, and the sign is kept apart from them:
// Interval<1>({4}, true) is minus four of the leading unit. Ranges are not checked, so a test can
// build a field such as 100 hours behind a day.
template <std::size_t N> std::string Interval(std::array<std::uint32_t, N> fields, bool negative = false)
{
    TDWIntervalValue<N> value;
    std::copy(fields.begin(), fields.end(), value.Fields);
    value.IsNegative = negative ? 1 : 0;
    return Bytes(value);
}

std::string Exact(const char* text)
{
    TDWExactNumericType value;
    value.SetFromText(text, true);
    return Bytes(value);
}

// Month and day are fixed at 29 February, so the year decides whether the date exists: it does in
// 2016 and does not in 2015.
std::string Timestamp(std::int16_t year, std::uint16_t hour, std::uint32_t fraction)
{
    TDWTimestamp value;
    value.Year = year;
    value.Month = 2;
    value.Day = 29;
    value.Hour = hour;
    value.Fraction = fraction;
    return Bytes(value);
}

// Also used with dates that do not exist, such as 30 February 2015, and with years beyond four
// digits, to see how a conversion treats them.
std::string Date(std::int16_t year, std::uint16_t month, std::uint16_t day)
{
    return Bytes(TDWDate{year, month, day});
}

std::string Guid(const char* text)
{
    TDWGuid value;
    value.Set(text, std::strlen(text), true);
    return Bytes(value);
}

TEST_F(BulkFetchTest, TheConnectionsBulkConvertersGiveWhatTheRowPathGives)
{
    // INTEGER into SQL_C_UTINYINT (22003 both ways), VARCHAR into 4 bytes (01004), DOUBLE into
    // SQL_C_SLONG (01S07, 22003 for NaN and beyond the range); NULL in each column.
    const std::vector<std::vector<TableResult::Value>> rows = {
        {TableResult::Int(5), std::string("ab"), Bytes(1.0)},
        {TableResult::Int(-3), std::string("much too long"), Bytes(1.5)},
        {std::nullopt, std::string("xyz"), Bytes(-2.75)},
        {TableResult::Int(300), std::nullopt, Bytes(1e20)},
        {TableResult::Int(0), std::string(""), std::nullopt},
        {TableResult::Int(255), std::string("abcd"), Bytes(std::nan(""))},
        {TableResult::Int(7), std::string("e"), Bytes(-0.5)},
    };
    // Seven rows in rowsets of 4 give one full rowset and one with three rows and an empty place.
    constexpr SQLULEN kRowset = 4;
    // One row of the row-wise buffer. The members differ in size on purpose, so that padding lies
    // between them and a wrong stride or an overlong write becomes visible.
    struct RowWise
    {
        std::uint8_t tiny;
        SQLLEN tinyInd;
        char text[4];
        SQLLEN textInd;
        std::int32_t number;
        SQLLEN numberInd;
    };
    // Runs the whole fetch with fresh objects and returns what it left behind. The two flags
    // choose the path and the binding; the rest is equal, so any difference between two outcomes
    // comes from the path.
    const auto fetch = [&](bool bulk, bool rowWise)
    {
        BulkTableResult result({SQL_INTEGER, SQL_VARCHAR, SQL_DOUBLE});
        result.rows = rows;
        result.offersBulk = bulk;
        // Smaller than the rowset, so the first rowset is put together from blocks of 3 and 1
        // rows.
        result.block = 3;
        AppDescriptor ard{10, m_source, nullptr, true, nullptr};
        DiagManager diag{m_source, orvane_wstring(""), orvane_wstring("")};
        std::vector<RowWise> rowWiseBuffer(kRowset);
        struct
        {
            std::uint8_t tiny[kRowset];
            char text[kRowset][4];
            std::int32_t number[kRowset];
            SQLLEN ind[3][kRowset];
        } columnWise;
        FetchOutcome outcome;
        // A known pattern instead of zeros: padding, unused text bytes and rows left alone must
        // still hold 0xA5, and a write outside a cell shows up in the comparison.
        std::memset(rowWiseBuffer.data(), 0xA5, sizeof(RowWise) * kRowset);
        std::memset(&columnWise, 0xA5, sizeof(columnWise));
        if (rowWise)
        {
            // The addresses of the first element are bound; the row size set in the header leads
            // to the other rows.
            RowWise& r = rowWiseBuffer[0];
            EXPECT_EQ(ard.SQLSetDescFieldW(0, SQL_DESC_BIND_TYPE, Carried(sizeof(RowWise)), 0), SQL_SUCCESS);
            EXPECT_EQ(ard.SQLSetDescRec(1, SQL_C_UTINYINT, 0, 1, 0, 0, &r.tiny, &r.tinyInd, &r.tinyInd), SQL_SUCCESS);
            EXPECT_EQ(ard.SQLSetDescRec(2, SQL_C_CHAR, 0, 4, 0, 0, r.text, &r.textInd, &r.textInd), SQL_SUCCESS);
            EXPECT_EQ(ard.SQLSetDescRec(3, SQL_C_SLONG, 0, 4, 0, 0, &r.number, &r.numberInd, &r.numberInd),
                      SQL_SUCCESS);
        }
        else
        {
            EXPECT_EQ(ard.SQLSetDescRec(1, SQL_C_UTINYINT, 0, 1, 0, 0, columnWise.tiny, columnWise.ind[0],
                                        columnWise.ind[0]),
                      SQL_SUCCESS);
            EXPECT_EQ(ard.SQLSetDescRec(2, SQL_C_CHAR, 0, 4, 0, 0, columnWise.text, columnWise.ind[1],
                                        columnWise.ind[1]),
                      SQL_SUCCESS);
            EXPECT_EQ(ard.SQLSetDescRec(3, SQL_C_SLONG, 0, 4, 0, 0, columnWise.number, columnWise.ind[2],
                                        columnWise.ind[2]),
                      SQL_SUCCESS);
        }
        // Declared before the cursor, whose settings refer to it, and therefore destroyed after
        // it. This is the real factory, not the fake one of the other tests.
        SqlToCBulkConverterFactory factory;
        CursorSettings settings;
        settings.bulkConverters = [&factory]() -> ISqlToCBulkConverterFactory& { return factory; };
        ForwardOnlyCursor cursor(result, diag, settings);
        // The buffers are not refilled between the rowsets, so the second snapshot also shows what
        // remains of the first in the place without a row.
        for (int rowset = 0; rowset < 2; ++rowset)
        {
            // 99 is no row status and marks entries the fetch did not write.
            std::vector<SQLUSMALLINT> statuses(kRowset, 99);
            outcome.rc = cursor.FetchRowset(SQL_FETCH_NEXT, 0, kRowset, ard, statuses.data(), nullptr);
            outcome.statuses.insert(outcome.statuses.end(), statuses.begin(), statuses.end());
            const auto* bytes = rowWise ? reinterpret_cast<const unsigned char*>(rowWiseBuffer.data())
                                        : reinterpret_cast<const unsigned char*>(&columnWise);
            outcome.buffers.insert(outcome.buffers.end(), bytes,
                                   bytes + (rowWise ? sizeof(RowWise) * kRowset : sizeof(columnWise)));
        }
        // Proves that the intended path was taken. Without it, both runs could use the row path
        // and agree for no reason.
        EXPECT_EQ(result.moves == 0, bulk);
        outcome.records = RecordsOf(diag);
        outcome.texts = TextsOf(diag);
        return outcome;
    };
    for (const bool rowWise : {false, true})
    {
        SCOPED_TRACE(rowWise ? "row-wise" : "column-wise");
        // Three rows of the data are in error: -3 in the second and 300 in the fourth do not fit
        // an unsigned byte, and the sixth holds a NaN that has no integer value. The fourth fails
        // in its 1e20 as well, but a row counts once.
        const FetchOutcome rowPath = fetch(false, rowWise);
        ExpectSameOutcome(fetch(true, rowWise), rowPath);
        // The rows with an error, and the warnings of the others, are there to compare.
        EXPECT_EQ(std::count(rowPath.statuses.begin(), rowPath.statuses.end(), SQL_ROW_ERROR), 3);
        // The third row, for one, has no error but loses the fraction of -2.75.
        EXPECT_GE(std::count(rowPath.statuses.begin(), rowPath.statuses.end(), SQL_ROW_SUCCESS_WITH_INFO), 1);
    }
}

// One bound column of each family of conversions: whatever a row turns into (a value, a warning,
// an error, NULL), the bulk converter leaves the same bytes, statuses and records as the row path.
TEST_F(BulkFetchTest, EveryFamilyOfCellsGivesWhatTheRowPathGives)
{
    struct Family
    {
        const char* name;
        SQLSMALLINT sqlType;
        SQLSMALLINT cType;
        // Size in bytes of one cell of the bound buffer. It is passed as the octet length and is
        // also the distance from row to row.
        SQLLEN element;
        std::vector<TableResult::Value> values;
    };
    // The values of a family mix results that fit, results that are cut or out of range, and NULL.
    // For a signed byte, for instance, an interval of 200 seconds is too large while -128 just
    // fits. Buffers are kept tight for the same reason: 10 bytes of wide text hold five UTF-16
    // units, terminator included.
    const Family kFamilies[] = {
        {"interval text",
         SQL_INTERVAL_DAY_TO_SECOND,
         SQL_C_CHAR,
         14,
         {Interval<5>({1, 2, 3, 4, 5}), Interval<5>({1, 2, 3, 4, 5}, true), Interval<5>({123456, 2, 3, 4, 5}),
          std::nullopt, Interval<5>({1, 100, 3, 4, 5}), Interval<5>({0, 0, 0, 0, 0})}},
        {"interval to interval",
         SQL_INTERVAL_DAY,
         SQL_C_INTERVAL_HOUR,
         28,
         {Interval<1>({1}), Interval<1>({4}, true), Interval<1>({5}), std::nullopt, Interval<1>({0}, true)}},
        {"interval to integer",
         SQL_INTERVAL_SECOND,
         SQL_C_STINYINT,
         1,
         {Interval<2>({5, 0}), Interval<2>({5, 7}, true), Interval<2>({200, 0}), std::nullopt,
          Interval<2>({128, 0}, true)}},
        {"interval to numeric",
         SQL_INTERVAL_MONTH,
         SQL_C_NUMERIC,
         19,
         {Interval<1>({12}), Interval<1>({7}, true), std::nullopt, Interval<1>({4000000000U})}},
        {"text to interval",
         SQL_VARCHAR,
         SQL_C_INTERVAL_HOUR,
         28,
         {std::string("12"), std::string("5:30"), std::string("100:30"), std::string("x"), std::nullopt,
          std::string("-1 2")}},
        {"text to GUID",
         SQL_VARCHAR,
         SQL_C_GUID,
         16,
         {std::string("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
          std::string("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), std::string("no guid"), std::nullopt}},
        {"timestamp to date",
         SQL_TYPE_TIMESTAMP,
         SQL_C_TYPE_DATE,
         6,
         {Timestamp(2016, 0, 0), Timestamp(2016, 13, 0), Timestamp(2015, 0, 0), std::nullopt}},
        {"timestamp text",
         SQL_TYPE_TIMESTAMP,
         SQL_C_CHAR,
         23,
         {Timestamp(2016, 1, 0), Timestamp(2016, 1, 123456000), Timestamp(12016, 1, 0), std::nullopt}},
        // A year beyond four digits has no text: its row alone is in error.
        {"date text",
         SQL_TYPE_DATE,
         SQL_C_CHAR,
         11,
         {Date(2016, 2, 29), Date(10000, 1, 1), Date(2015, 2, 30), std::nullopt, Date(-10000, 12, 31),
          Date(1999, 12, 31)}},
        {"exact text",
         SQL_DECIMAL,
         SQL_C_CHAR,
         5,
         {Exact("123.45"), Exact("1.5"), Exact("0.00000"), std::nullopt, Exact("123456")}},
        {"approximate wide text",
         SQL_DOUBLE,
         SQL_C_WCHAR,
         10,
         {Bytes(1234.5), Bytes(1.5), Bytes(-1234.5), std::nullopt, Bytes(123456.0)}},
        {"exact to numeric",
         SQL_DECIMAL,
         SQL_C_NUMERIC,
         19,
         {Exact("12.5"), Exact("-0.001"), Exact("1e40"), std::nullopt, Exact("7")}},
        {"approximate to interval",
         SQL_DOUBLE,
         SQL_C_INTERVAL_SECOND,
         28,
         {Bytes(1.5), Bytes(-2.25), Bytes(std::nan("")), Bytes(1e12), std::nullopt}},
        {"approximate to integer",
         SQL_REAL,
         SQL_C_SSHORT,
         2,
         {Bytes(1.5F), Bytes(-32768.5F), Bytes(40000.0F), std::nullopt}},
        {"integer to float",
         SQL_BIGINT,
         SQL_C_FLOAT,
         4,
         {Bytes(std::int64_t{1152921573326323713}), Bytes(std::int64_t{-3}), std::nullopt}},
        {"integer to interval",
         SQL_INTEGER,
         SQL_C_INTERVAL_DAY_TO_HOUR,
         28,
         {TableResult::Int(5), std::nullopt}},
        {"GUID text",
         SQL_GUID,
         SQL_C_WCHAR,
         74,
         {Guid("6F9619FF-8B86-D011-B42D-00C04FC964FF"), std::nullopt}},
        {"binary image",
         SQL_INTERVAL_HOUR_TO_MINUTE,
         SQL_C_BINARY,
         12,
         {Interval<2>({3, 4}, true), std::nullopt}},
        // A value cut to its buffer reports its whole length: bytes, hexadecimal text (narrow and
        // wide), and text copied or transcoded either way.
        {"binary copy",
         SQL_VARBINARY,
         SQL_C_BINARY,
         4,
         {std::string("ab"), std::string("abcd"), std::nullopt, std::string("abcdefghij")}},
        {"binary text",
         SQL_VARBINARY,
         SQL_C_CHAR,
         5,
         {std::string("\x01\xAB"), std::string("\x01\xAB\xFF"), std::nullopt, std::string(9, '\x5A')}},
        {"binary wide text",
         SQL_BINARY,
         SQL_C_WCHAR,
         10,
         {std::string("\x01", 1), std::string("\x01\xAB\xFF\x10"), std::nullopt}},
        {"text copy",
         SQL_VARCHAR,
         SQL_C_CHAR,
         4,
         {std::string("abc"), std::string("much too long"), std::nullopt}},
        {"text to wide text",
         SQL_VARCHAR,
         SQL_C_WCHAR,
         8,
         {std::string("abc"), std::string("much too long"), std::nullopt}},
        {"wide text to text",
         SQL_WVARCHAR,
         SQL_C_CHAR,
         4,
         {std::string("a\0b\0", 4), std::string("l\0o\0n\0g\0e\0r\0", 12), std::nullopt}},
    };
    // With blocks of 2 below, a full rowset takes two blocks, so the second starts in the middle
    // of the bound buffers.
    constexpr SQLULEN kRowset = 3;
    for (const Family& family : kFamilies)
    {
        SCOPED_TRACE(family.name);
        // Fetches all values of the family along one path, with either one shared length/indicator
        // array or two separate ones, and collects what each rowset left.
        const auto fetch = [&](bool bulk, bool separateLengths)
        {
            BulkTableResult result({family.sqlType});
            for (const TableResult::Value& value : family.values)
            {
                result.rows.push_back({value});
            }
            result.offersBulk = bulk;
            result.block = 2;
            AppDescriptor ard{10, m_source, nullptr, true, nullptr};
            DiagManager diag{m_source, orvane_wstring(""), orvane_wstring("")};
            std::vector<unsigned char> buffer(kRowset * static_cast<std::size_t>(family.element), 0xA5);
            // Filler for slots that stay unwritten; with a shared binding the lengths array keeps
            // it throughout.
            std::vector<SQLLEN> indicators(kRowset, -77);
            std::vector<SQLLEN> lengths(kRowset, -77);
            // Dates and intervals are described by their verbose type and subcode; a numeric record
            // has precision 18 and scale 2, an interval seconds precision 3.
            const bool interval =
                family.cType >= SQL_C_INTERVAL_YEAR && family.cType <= SQL_C_INTERVAL_MINUTE_TO_SECOND;
            const bool datetime = family.cType >= SQL_C_TYPE_DATE && family.cType <= SQL_C_TYPE_TIMESTAMP;
            // The descriptor takes the verbose type for intervals and datetimes, and the subcode
            // tells which one is meant; other C types are passed as they are.
            const SQLSMALLINT type = interval ? SQL_INTERVAL : datetime ? SQL_DATETIME : family.cType;
            // The concise codes are the subcodes shifted by a constant, which the subtraction
            // removes. SQL_C_INTERVAL_HOUR is 104 and the shift is 101 - 1 = 100, which gives 4;
            // SQL_C_TYPE_DATE is 91 and the shift is 91 - 1 = 90, which gives 1.
            const SQLSMALLINT subcode =
                static_cast<SQLSMALLINT>(interval   ? family.cType - (SQL_C_INTERVAL_YEAR - SQL_CODE_YEAR)
                                         : datetime ? family.cType - (SQL_C_TYPE_DATE - SQL_CODE_DATE)
                                                    : 0);
            const SQLSMALLINT precision = family.cType == SQL_C_NUMERIC ? 18 : interval ? 3 : 0;
            const SQLSMALLINT scale = family.cType == SQL_C_NUMERIC ? 2 : 0;
            EXPECT_EQ(ard.SQLSetDescRec(1, type, subcode, family.element, precision, scale, buffer.data(),
                                        separateLengths ? lengths.data() : indicators.data(), indicators.data()),
                      SQL_SUCCESS);
            SqlToCBulkConverterFactory factory;
            CursorSettings settings;
            settings.bulkConverters = [&factory]() -> ISqlToCBulkConverterFactory& { return factory; };
            ForwardOnlyCursor cursor(result, diag, settings);
            FetchOutcome outcome;
            // Steps by rowsets until all values are read: six values take two fetches, and five
            // take two as well, the second with one place left empty.
            for (std::size_t done = 0; done < family.values.size(); done += kRowset)
            {
                std::vector<SQLUSMALLINT> statuses(kRowset, 99);
                outcome.rc = cursor.FetchRowset(SQL_FETCH_NEXT, 0, kRowset, ard, statuses.data(), nullptr);
                outcome.statuses.insert(outcome.statuses.end(), statuses.begin(), statuses.end());
                outcome.buffers.insert(outcome.buffers.end(), buffer.begin(), buffer.end());
                // A NULL row's length buffer holds nothing defined: the bulk path writes 0 there,
                // the row path leaves it.
                for (SQLULEN i = 0; i < kRowset; ++i)
                {
                    // Puts the same number into the slot on both paths, so the permitted
                    // difference does not fail the comparison. -78 differs from the filler -77 and
                    // from the lengths themselves.
                    lengths[i] = indicators[i] == SQL_NULL_DATA && separateLengths ? -78 : lengths[i];
                }
                // Appends both arrays to the buffer bytes, so ExpectSameOutcome compares lengths
                // and indicators without a field of their own.
                for (const std::vector<SQLLEN>* lengthsOf : {&indicators, &lengths})
                {
                    const auto* bytes = reinterpret_cast<const unsigned char*>(lengthsOf->data());
                    outcome.buffers.insert(outcome.buffers.end(), bytes, bytes + kRowset * sizeof(SQLLEN));
                }
            }
            // Guards the comparison: the bulk run must not have moved row by row, and the other
            // run must have.
            EXPECT_EQ(result.moves == 0, bulk);
            outcome.records = RecordsOf(diag);
            outcome.texts = TextsOf(diag);
            return outcome;
        };
        for (const bool separateLengths : {false, true})
        {
            SCOPED_TRACE(separateLengths ? "separate length and indicator" : "one length/indicator");
            // The first fetch takes the bulk path and the second the row path, in the order of
            // ExpectSameOutcome's parameters.
            ExpectSameOutcome(fetch(true, separateLengths), fetch(false, separateLengths));
        }
    }
}

// Character columns into text of the column's own encoding: both paths copy code units, so the
// bulk path is held to the row path's copy strategy at every buffer length, for empty, short,
// cut multi-unit characters and values longer than a transcoding chunk, narrow and wide.
TEST_F(BulkFetchTest, CharacterCopiesGiveWhatTheRowPathGivesAtEveryBufferLength)
{
    // The UTF-16 code units as raw bytes, two for each unit and without a terminator.
    const auto wide = [](const std::u16string& text) {
        return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    };
    // In "Krak\xC3\xB3w" the accented letter takes the fifth and sixth byte. A buffer of 6 has
    // room for five bytes and the terminator, so the cut falls inside that letter.
    const std::vector<TableResult::Value> narrow = {std::string(""), std::string("a"), std::string("abcdefgh"),
                                                    std::string("Krak\xC3\xB3w"), std::nullopt,
                                                    std::string(70000, 'x')};
    // U+1F600 is a surrogate pair, two code units that a short buffer can separate. The last value
    // has 40000 units, which is 80000 bytes.
    const std::vector<TableResult::Value> wideValues = {wide(u""), wide(u"a"), wide(u"abcdefgh"),
                                                        wide(u"Krak\u00F3w"), std::nullopt,
                                                        wide(u"\U0001F600x"), wide(std::u16string(40000, u'y'))};
    struct Pair
    {
        SQLSMALLINT sqlType;
        SQLSMALLINT cType;
    };
    // SQL_C_DEFAULT leaves the choice of the C type to the column's SQL type, and is included so
    // that this way of binding is compared too.
    const Pair kPairs[] = {{SQL_VARCHAR, SQL_C_CHAR},      {SQL_CHAR, SQL_C_CHAR},         {SQL_LONGVARCHAR, SQL_C_CHAR},
                           {SQL_VARCHAR, SQL_C_DEFAULT},   {SQL_WVARCHAR, SQL_C_WCHAR},    {SQL_WCHAR, SQL_C_WCHAR},
                           {SQL_WLONGVARCHAR, SQL_C_WCHAR}, {SQL_WVARCHAR, SQL_C_DEFAULT}};
    ProvenSqlToCBulkConverterFactory factory;
    // Counts the comparisons made, because pairs that are not offered are skipped and a run that
    // skipped them all would otherwise pass.
    int compared = 0;
    for (const Pair& pair : kPairs)
    {
        // A result without rows, needed just for the type metadata of its column.
        BulkTableResult probe({pair.sqlType});
        const auto& source = *probe.GetSelectColumns()->GetColumn(0)->GetTypeMetadata();
        SqlCData target(pair.cType);
        // Asks the factory whether it covers the pair, since a fetch in bulk without a converter
        // would end in an error and not in a comparison.
        if (!factory.Offers(source, target.GetMetadata()))
        {
            continue;
        }
        const bool isWide = pair.sqlType == SQL_WVARCHAR || pair.sqlType == SQL_WCHAR || pair.sqlType == SQL_WLONGVARCHAR;
        const std::vector<TableResult::Value>& values = isWide ? wideValues : narrow;
        // The small lengths try each cut around the short values, odd byte counts for wide text
        // included. 80001 is enough for the 70000 narrow bytes and their terminator, but one byte
        // short of the 80000 wide bytes and their two-byte terminator.
        for (const SQLLEN length : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 80001})
        {
            for (const bool separateLengths : {false, true})
            {
                SCOPED_TRACE(std::to_string(pair.sqlType) + " to " + std::to_string(pair.cType) + ", buffer " +
                             std::to_string(length) + (separateLengths ? ", separate lengths" : ""));
                // Reads all values in a single rowset along the chosen path, with descriptor,
                // diagnostics and buffers made anew for each run.
                const auto fetch = [&](bool bulk) {
                    BulkTableResult result({pair.sqlType});
                    for (const TableResult::Value& value : values)
                    {
                        result.rows.push_back({value});
                    }
                    result.offersBulk = bulk;
                    // Fewer than the six or seven values of the rowset, so it is filled from two
                    // blocks.
                    result.block = 4;
                    AppDescriptor ard{10, m_source, nullptr, true, nullptr};
                    DiagManager diag{m_source, orvane_wstring(""), orvane_wstring("")};
                    const SQLULEN rowset = values.size();
                    // A buffer length of 0 still gets one byte a row. The bound pointer is then a
                    // real one, and a byte written despite the length of 0 changes the 0xA5.
                    std::vector<unsigned char> buffer(rowset * static_cast<std::size_t>(std::max<SQLLEN>(length, 1)),
                                                      0xA5);
                    std::vector<SQLLEN> indicators(rowset, -77);
                    std::vector<SQLLEN> lengths(rowset, -77);
                    EXPECT_EQ(ard.SQLSetDescRec(1, pair.cType, 0, length, 0, 0, buffer.data(),
                                                separateLengths ? lengths.data() : indicators.data(), indicators.data()),
                              SQL_SUCCESS);
                    CursorSettings settings;
                    settings.bulkConverters = [&factory]() -> ISqlToCBulkConverterFactory& { return factory; };
                    ForwardOnlyCursor cursor(result, diag, settings);
                    FetchOutcome outcome;
                    outcome.statuses.resize(rowset, 99);
                    outcome.rc = cursor.FetchRowset(SQL_FETCH_NEXT, 0, rowset, ard, outcome.statuses.data(), nullptr);
                    // Taken after the fetch. The indicators and lengths are appended to this copy
                    // below, so they take part in the comparison of the buffers.
                    outcome.buffers = buffer;
                    for (SQLULEN i = 0; i < rowset; ++i)
                    {
                        // A NULL row's separate length holds nothing defined.
                        const SQLLEN shown = indicators[i] == SQL_NULL_DATA && separateLengths ? -78 : lengths[i];
                        // Adds the indicator and then the length of each row; with a shared
                        // binding the length is the untouched filler on both paths.
                        for (const SQLLEN value : {indicators[i], shown})
                        {
                            const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
                            outcome.buffers.insert(outcome.buffers.end(), bytes, bytes + sizeof value);
                        }
                    }
                    // As in the other comparisons, makes sure that each run really took the path
                    // it was meant to take.
                    EXPECT_EQ(result.moves == 0, bulk);
                    outcome.records = RecordsOf(diag);
                    outcome.texts = TextsOf(diag);
                    return outcome;
                };
                ExpectSameOutcome(fetch(true), fetch(false));
                ++compared;
            }
        }
    }
    // At least the narrow copy is a pair of the process's encodings.
    EXPECT_GE(compared, 28);
}
} // namespace
