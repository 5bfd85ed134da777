// The forward-only result set base and the result collection: row counting, the column-needed
// flags, the refusals, and who owns which result.
#include "../ThrownError.h"
#include "dsi/results/DSIColumn.h"
#include "dsi/results/DSIResultSetColumns.h"
#include "dsi/results/DSIResults.h"
#include "dsi/results/DSISimpleResultSet.h"
#include "support/typed_data/SqlData.h"

#include <gtest/gtest.h>

using namespace Orvane;
using OrvaneTest::ThrownError;

namespace
{
// A result set of `rows` rows over `columnCount` columns that records what the base asks of it.
class CountingResultSet : public DSI::DSISimpleResultSet
{
public:
    // The optional counter can be shared by several result sets and is increased once by each
    // destructor, so it has to outlive them all.
    CountingResultSet(std::uint64_t rows, std::uint16_t columnCount, int* destroyed = nullptr)
        : m_rows(rows), m_destroyed(destroyed)
    {
        for (std::uint16_t i = 0; i < columnCount; ++i)
        {
            m_columns.AddColumn(std::make_unique<DSI::DSIColumn>(nullptr, std::make_unique<DSI::DSIColumnMetadata>()));
        }
    }
    ~CountingResultSet() override
    {
        if (m_destroyed != nullptr)
        {
            ++*m_destroyed;
        }
    }

    bool RetrieveData(std::uint16_t, Support::SqlData&, std::int64_t, std::int64_t) override { return false; }
    bool HasRowCount() override { return true; }
    std::int64_t GetRowCount() override { return static_cast<std::int64_t>(m_rows); }
    DSI::IColumns* GetSelectColumns() override { return &m_columns; }

    using DSISimpleResultSet::GetCurrentRow;
    using DSISimpleResultSet::HasStarted;

    int closed = 0;
    std::uint64_t bulkRows = 0; // what DoBulkFetch reports; 0 keeps the base's refusal

protected:
    void DoCloseCursor() override { ++closed; }
    // Counts on even after the end: with two rows the calls give true, true, false and stay false.
    // Nothing rewinds the counter, not even closing the cursor.
    bool MoveToNextRow() override { return m_next++ < m_rows; }
    std::uint64_t DoBulkFetch(std::uint64_t rowsWanted, DSI::IBulkFetchColumns& columns) override
    {
        // The reported count does not depend on the rows wanted or on m_rows, so a test can claim
        // billions of rows without producing them.
        return bulkRows == 0 ? DSISimpleResultSet::DoBulkFetch(rowsWanted, columns) : bulkRows;
    }

private:
    std::uint64_t m_rows;
    std::uint64_t m_next = 0;
    int* m_destroyed;
    DSI::DSIResultSetColumns m_columns;
};

// Satisfies BulkFetch's parameter without binding anything, since the tests look only at row
// numbers and refusals.
class NoBoundColumns : public DSI::IBulkFetchColumns
{
public:
    std::uint16_t GetBoundColumnCount() const override { return 0; }
    std::uint16_t GetColumnNumber(std::uint16_t) const override { return 0; }
    void Convert(std::uint16_t, const Support::SqlToCBulkSource&) override {}
};
} // namespace

TEST(DSISimpleResultSetTest, MoveCountsRowsFromZeroAndCloseStartsAgain)
{
    CountingResultSet result(2, 1);
    EXPECT_FALSE(result.HasStarted());
    EXPECT_TRUE(result.Move(DSI::kMoveNext, 0));
    EXPECT_EQ(result.GetCurrentRow(), 0u);
    EXPECT_TRUE(result.Move(DSI::kMoveNext, 7)); // the offset is ignored
    EXPECT_EQ(result.GetCurrentRow(), 1u);
    EXPECT_FALSE(result.Move(DSI::kMoveNext, 0));
    // The move that finds no row still advances the number, so after the end it equals the row
    // count, 2.
    EXPECT_EQ(result.GetCurrentRow(), 2u);

    result.CloseCursor();
    EXPECT_EQ(result.closed, 1);
    EXPECT_FALSE(result.HasStarted());
    EXPECT_EQ(result.GetCurrentRow(), 0u);
    // The helper's own counter is past its two rows, so this move finds none. What matters is that
    // the base numbers from 0 again instead of going on to 3.
    result.Move(DSI::kMoveNext, 0);
    EXPECT_EQ(result.GetCurrentRow(), 0u);
}

TEST(DSISimpleResultSetTest, RefusalsLeaveTheCursorAlone)
{
    CountingResultSet result(3, 1);
    // Puts the cursor on row 0, so a refusal that had moved it anyway would show up as row 1.
    result.Move(DSI::kMoveNext, 0);
    NoBoundColumns none;
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* error;
    } cases[] = {
        {"previous row", [&] { result.Move(1, 0); }, "ResultSetTraverseDirNotSupported:1"},
        {"negative direction", [&] { result.Move(-4, 0); }, "ResultSetTraverseDirNotSupported:-4"},
        {"forward-only cursor", [&] { result.SetCursorType(0); }, ""},
        {"static cursor", [&] { result.SetCursorType(3); }, "CursorTypeNotSupported:3"},
        {"cell marking", [&] { result.MarkCell(); }, "CellmarkingNotSupported"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ThrownError(c.call), c.error) << c.what;
        EXPECT_EQ(result.GetCurrentRow(), 0u) << c.what;
    }
    EXPECT_FALSE(result.CanBulkFetch({0}));
    EXPECT_EQ(result.GetResultKind(), DSI::kResultRows);
    // The bulk refusal comes after its row step.
    EXPECT_EQ(ThrownError([&] { result.BulkFetch(10, none); }), "FuncNotSupported");
    // One step on from row 0, although the fetch itself was refused.
    EXPECT_EQ(result.GetCurrentRow(), 1u);
}

TEST(DSISimpleResultSetTest, BulkFetchNamesTheLastRowFetchedInSixtyFourBits)
{
    CountingResultSet result(0, 1);
    NoBoundColumns none;
    // Five billion does not fit in 32 bits and would be cut to 705,032,704, so a narrower type
    // anywhere on the way would show.
    result.bulkRows = 5'000'000'000ULL;
    EXPECT_EQ(result.BulkFetch(result.bulkRows, none), 5'000'000'000ULL);
    EXPECT_EQ(result.GetCurrentRow(), 4'999'999'999ULL);
    result.bulkRows = 3;
    result.BulkFetch(3, none);
    // The second fetch continues from the last row of the first: 4,999,999,999 plus 3 is
    // 5,000,000,002.
    EXPECT_EQ(result.GetCurrentRow(), 5'000'000'002ULL);
}

TEST(DSISimpleResultSetTest, ColumnNeededFlagsCoverExactlyTheResultsColumns)
{
    CountingResultSet result(1, 5);
    // Runs one past the five columns on purpose: asking about column 5 answers false, whereas
    // setting its flag is refused further down.
    for (std::uint16_t column = 0; column < 6; ++column)
    {
        EXPECT_FALSE(result.IsColumnNeeded(column)) << column;
    }
    result.SetColumnNeeded(2, true);
    for (std::uint16_t column = 0; column < 5; ++column)
    {
        EXPECT_EQ(result.IsColumnNeeded(column), column == 2) << column;
    }
    result.SetColumnNeeded(4, true);
    // Clearing column 2 must leave the flag of column 4 as it is.
    result.SetColumnNeeded(2, false);
    EXPECT_FALSE(result.IsColumnNeeded(2));
    EXPECT_TRUE(result.IsColumnNeeded(4));
    // Beyond the columns the flags would be written past their end.
    EXPECT_EQ(ThrownError([&] { result.SetColumnNeeded(5, true); }), "InvalidColumnNum:5");
    // Clearing a flag is checked against the column count just as setting one is.
    EXPECT_EQ(ThrownError([&] { result.SetColumnNeeded(65535, false); }), "InvalidColumnNum:65535");
    EXPECT_FALSE(result.IsColumnNeeded(5));
}

TEST(DSIResultsTest, WalksItsResultsAndOwnsThem)
{
    // Declared before the results, so it is still alive when they are destroyed at the end of the
    // test and increase it once more.
    int destroyed = 0;
    DSI::DSIResults results;
    EXPECT_EQ(results.GetCurrentResult(), nullptr);
    EXPECT_FALSE(results.MoveToNextResult());

    auto first = std::make_unique<CountingResultSet>(1, 1, &destroyed);
    auto second = std::make_unique<CountingResultSet>(2, 1, &destroyed);
    // The raw pointers are taken before ownership moves to the collection. They serve for
    // comparing identity and must not be used once RemoveAll has run.
    DSI::IResult* firstResult = first.get();
    DSI::IResult* secondResult = second.get();
    results.AddResult(std::move(first));
    results.AddResult(std::move(second));
    EXPECT_EQ(results.GetResultCount(), 2u);
    // The first result is current as soon as it is added; moving on before reading it would skip
    // it.
    EXPECT_EQ(results.GetCurrentResult(), firstResult);
    EXPECT_TRUE(results.MoveToNextResult());
    EXPECT_EQ(results.GetCurrentResult(), secondResult);
    EXPECT_FALSE(results.MoveToNextResult());
    EXPECT_EQ(results.GetCurrentResult(), nullptr);
    // Moving again past the end stays harmless: the answer is false, the current result stays
    // null, and Reset still finds the first one.
    EXPECT_FALSE(results.MoveToNextResult());
    EXPECT_EQ(results.GetCurrentResult(), nullptr);
    results.Reset();
    EXPECT_EQ(results.GetCurrentResult(), firstResult);

    // Leaves the first position on purpose. If RemoveAll kept the index at 1, the single result
    // added afterwards at index 0 would not be current.
    results.MoveToNextResult();
    results.RemoveAll();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(results.GetResultCount(), 0u);
    EXPECT_EQ(results.GetCurrentResult(), nullptr);
    results.AddResult(std::make_unique<CountingResultSet>(1, 1, &destroyed));
    EXPECT_NE(results.GetCurrentResult(), nullptr); // the index went back to 0
}

TEST(DSIResultsTest, DestructorDeletesEveryResult)
{
    int destroyed = 0;
    {
        DSI::DSIResults results;
        results.AddResult(std::make_unique<CountingResultSet>(1, 1, &destroyed));
        results.AddResult(std::make_unique<CountingResultSet>(1, 1, &destroyed));
    }
    EXPECT_EQ(destroyed, 2);
}
