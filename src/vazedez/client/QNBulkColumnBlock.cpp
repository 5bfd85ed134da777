/*
 * Hands a block of one column's rows to its bulk converter as a series of runs. Fetch picks the
 * layout from the column's wire representation, and the method for that layout goes through the
 * rows in order. A run is handed over with Convert when a row cannot join it or the block ends, so
 * conversions and failures reach the bound column in row order. The sources only point at their
 * data, either in the frame or in the member stores. Those stores are refilled by later calls, so
 * a source has to be used up before the next Fetch, and the frame must outlive it.
 */
#include "vazedez/client/QNBulkColumnBlock.h"

#include "dsi/results/IResult.h"
#include "orvane/vazedez/common.pb.h"
#include "support/exceptions/ErrorException.h"
#include "support/numbers/PlainDecimalText.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TypeFacts.h"
#include "vazedez/client/QNCellReading.h"
#include "vazedez/wire/QNAvaticaDates.h"
#include "vazedez/wire/QNColumnFrame.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <span>

namespace Orvane::Vazedez
{
namespace
{
using Support::SqlToCBulkSource;

// The low bytes of a cell's 64 bits are the narrower integer.
static_assert(std::endian::native == std::endian::little);

// A size above 2,147,483,647 is given as that number: a bare cast of 2,147,483,648 would come out
// negative.
std::int32_t ByteLength(std::size_t bytes)
{
    return static_cast<std::int32_t>(std::min<std::size_t>(bytes, std::numeric_limits<std::int32_t>::max()));
}

// Describes values that lie stride bytes apart, with one length per row in step with them. Nothing
// is copied, so both pointers must stay valid while the source is in use.
SqlToCBulkSource Strided(std::uint32_t rows, const void* data, std::size_t stride,
                         const std::int32_t* lengths)
{
    SqlToCBulkSource source;
    source.layout = Support::kBulkLayoutStrided;
    source.rowCount = rows;
    source.data = data;
    source.dataStride = static_cast<std::int32_t>(stride);
    source.lengths = lengths;
    return source;
}

// A row of the frame as a row of the result, from 0.
std::uint64_t ResultRow(const QNColumnFrame& frame, std::uint64_t row)
{
    // Errors name the row within the whole result: with a frame offset of 1000, row 5 of the frame
    // is row 1005.
    return frame.Offset() + row;
}

// The view of a cell of a column that holds no arrays, as RetrieveData reads it.
QNCellView ScalarView(const QNColumnFrame& frame, const QNColumnReader& reader, std::uint16_t column,
                      std::uint64_t row)
{
    const QNCellView view = frame.View(row, column);
    // CanBulkFetch lets no array column through, so an array here is a value of the wrong kind for
    // the column.
    if (view.isArray)
    {
        ThrowWrongKind(reader, column, ResultRow(frame, row), Protobuf::ARRAY);
    }
    return view;
}

// Which representations a column of the wire type takes, looked up once per block rather than
// per cell.
std::array<bool, 32> RepsTakenBy(const QNWireType& wire)
{
    // Indexed by the number a cell carries in rep, not by QNWireRep. Numbers outside 0 to 31 have
    // no place in it, so callers test the bound before they index and send such cells to
    // ReadFixedValue.
    std::array<bool, 32> takes{};
    for (std::size_t rep = 0; rep < takes.size(); ++rep)
    {
        takes[rep] = Holds(KindsTakenBy(wire.rep), KindOfRep(static_cast<std::int32_t>(rep)));
    }
    return takes;
}

// The SQL value of a cell of a known representation that a column of a date, time, timestamp,
// boolean or decimal type takes, written straight from the cell (the decimal's digits, when it
// came with them); false when it is to be read as the row path reads it (which then throws its
// error, or reads it otherwise), with nothing written.
bool ReadCellStraight(const QNColumnFrame& frame, const QNWireType& wire, const QNColumnFrame::Cell& cell,
                      void* buffer)
{
    // The same 64 bits are a signed count for dates and times, but an offset into the frame's heap
    // for a decimal's text.
    const auto integer = static_cast<std::int64_t>(cell.bits);
    switch (wire.rep)
    {
    case QNWireRep::kDecimal:
    {
        // Without a text the decimal has to be made from the cell's number, which ReadFixedValue
        // does.
        if (cell.length == 0)
        {
            return false;
        }
        Support::TDWExactNumericType decimal;
        decimal.SetFromText(frame.Heap().data() + cell.bits, cell.length, true);
        std::memcpy(buffer, &decimal, sizeof decimal);
        return true;
    }
    case QNWireRep::kBoolean:
    {
        const auto flag = static_cast<std::uint8_t>(cell.bits != 0 ? 1 : 0);
        std::memcpy(buffer, &flag, sizeof flag);
        return true;
    }
    case QNWireRep::kDate:
    {
        Support::TDWDate date;
        // A count with no date gives false rather than an error; ReadFixedValue then repeats the
        // conversion and throws with the column and the value.
        if (!EpochDaysToDate(integer, date))
        {
            return false;
        }
        std::memcpy(buffer, &date, sizeof date);
        return true;
    }
    case QNWireRep::kTime:
    case QNWireRep::kTimestamp:
    {
        Support::TDWTimestamp stamp;
        if (!EpochMillisToTimestamp(integer, stamp))
        {
            return false;
        }
        if (wire.rep == QNWireRep::kTime)
        {
            const Support::TDWTime time(stamp.Hour, stamp.Minute, stamp.Second, stamp.Fraction);
            std::memcpy(buffer, &time, sizeof time);
        }
        else
        {
            std::memcpy(buffer, &stamp, sizeof stamp);
        }
        return true;
    }
    default:
        // A representation with no case here falls through to ReadFixedValue, which throws for a
        // type it does not know.
        return false;
    }
}

// Reads every row; a row that throws ends the block before it (handed over) and is failed.
template <typename ReadRow, typename SourceOf>
void Rows(std::uint32_t count, ReadRow readRow, SourceOf sourceOf, DSI::IBulkFetchColumns& columns,
          std::uint16_t i)
{
    // A run can be empty, when the first row fails or two failed rows are neighbours; Convert is
    // then not called.
    const auto handOver = [&](std::uint32_t start, std::uint32_t end)
    {
        if (end > start)
        {
            columns.Convert(i, sourceOf(start, end));
        }
    };
    std::uint32_t start = 0;
    for (std::uint32_t r = 0; r < count; ++r)
    {
        // Only the reading is inside the try, so an exception thrown by Convert is not taken for a
        // failure of the row. Exceptions of other types leave the block at once.
        try
        {
            readRow(r);
        }
        catch (Support::ErrorException& e)
        {
            // The good rows go out before the failure, which keeps the order. With count 5 and row
            // 2 refused, the calls are Convert for rows 0 and 1, Fail for row 2, and Convert for
            // rows 3 and 4 after the loop.
            handOver(start, r);
            columns.Fail(i, e);
            start = r + 1;
        }
    }
    handOver(start, count);
}
} // namespace

// The rows first to first + count - 1 must lie within the frame, because the methods cut them out
// with subspan, whose bounds are the caller's to keep. DoBulkFetch limits count for this.
void QNBulkColumnBlock::Fetch(const QNColumnFrame& frame, const QNColumnReader& reader, std::uint16_t column,
                              std::uint64_t first, std::uint32_t count, DSI::IBulkFetchColumns& columns,
                              std::uint16_t i)
{
    switch (reader.wire->rep)
    {
    case QNWireRep::kInteger:
    case QNWireRep::kDouble:
        Cells(frame, reader, column, first, count, columns, i);
        return;
    case QNWireRep::kText:
    case QNWireRep::kBytes:
        Entries(frame, reader, column, first, count, columns, i);
        return;
    case QNWireRep::kDecimal:
        // The bound column's converter decides: if it cannot read plain decimal texts, each
        // decimal is converted to its SQL value first.
        if (columns.ReadsLayout(i, Support::kBulkLayoutPlainDecimal))
        {
            PlainDecimals(frame, reader, column, first, count, columns, i);
            return;
        }
        Values(frame, reader, column, first, count, columns, i);
        return;
    default:
        Values(frame, reader, column, first, count, columns, i);
        return;
    }
}

void QNBulkColumnBlock::Cells(const QNColumnFrame& frame, const QNColumnReader& reader, std::uint16_t column,
                              std::uint64_t first, std::uint32_t count, DSI::IBulkFetchColumns& columns,
                              std::uint16_t i)
{
    const std::span<const QNColumnFrame::Cell> cells = frame.ColumnCells(column).subspan(first, count);
    const QNWireType& wire = *reader.wire;
    const std::array<bool, 32> takes = RepsTakenBy(wire);
    const bool integer = wire.rep == QNWireRep::kInteger;
    // One length serves all values of the column. For a four-byte type the converter is told 4 and
    // finds those bytes at the start of the 64-bit cell.
    const std::int32_t length = Support::TypeFacts::ValueSize(reader.tdwType);
    m_lengths.resize(count);
    Rows(
        count,
        [&](std::uint32_t r)
        {
            const QNColumnFrame::Cell& cell = cells[r];
            if (cell.rep == kNullRep)
            {
                m_lengths[r] = Support::kBulkNullLength;
                return;
            }
            // A cell of a known representation holds the view's bits; any other cell, or one the
            // column may refuse, is read as the row path reads it, which throws its error.
            if (static_cast<std::uint32_t>(cell.rep) >= takes.size() ||
                !takes[static_cast<std::size_t>(cell.rep)] ||
                (integer && !wire.FitsInteger(static_cast<std::int64_t>(cell.bits))))
            {
                // The call is made for the error it throws. What it may write, at most the eight
                // bytes of an integer or a double, is thrown away, since the converter reads the
                // cell itself.
                std::array<unsigned char, sizeof(std::uint64_t)> aside{};
                ReadFixedValue(reader, column, ResultRow(frame, first + r),
                               ScalarView(frame, reader, column, first + r), aside.data());
            }
            m_lengths[r] = length;
        },
        [&](std::uint32_t start, std::uint32_t end) {
            // Data and lengths both begin at the run's first row, so index 0 of the source is row
            // start in each.
            return Strided(end - start, &cells[start].bits, sizeof(QNColumnFrame::Cell),
                           m_lengths.data() + start);
        },
        columns, i);
}

void QNBulkColumnBlock::Values(const QNColumnFrame& frame, const QNColumnReader& reader, std::uint16_t column,
                               std::uint64_t first, std::uint32_t count, DSI::IBulkFetchColumns& columns,
                               std::uint16_t i)
{
    const std::int32_t length = Support::TypeFacts::ValueSize(reader.tdwType);
    const auto size = static_cast<std::size_t>(length);
    // Only grown: the columns of a rowset take values of other sizes in turn, and each would
    // otherwise zero the store again.
    if (m_values.size() < count * size)
    {
        m_values.resize(count * size);
    }
    m_lengths.resize(count);
    const std::span<const QNColumnFrame::Cell> cells = frame.ColumnCells(column).subspan(first, count);
    const std::array<bool, 32> takes = RepsTakenBy(*reader.wire);
    Rows(
        count,
        [&](std::uint32_t r)
        {
            const QNColumnFrame::Cell& cell = cells[r];
            if (cell.rep == kNullRep)
            {
                // The row's slot is left as it is, perhaps with bytes of an earlier block; the
                // null length tells the converter that there is no value.
                m_lengths[r] = Support::kBulkNullLength;
                return;
            }
            // Every row has its own slot, null and refused ones too, so a run is found from its
            // start alone: with a size of 16, row 3 lies at byte 48.
            unsigned char* const value = m_values.data() + r * size;
            // The cast to unsigned turns a negative number into a large one, so a single
            // comparison keeps the index inside the table.
            const bool taken = static_cast<std::uint32_t>(cell.rep) < takes.size() &&
                               takes[static_cast<std::size_t>(cell.rep)];
            if (!taken || !ReadCellStraight(frame, *reader.wire, cell, value))
            {
                // Either fills the slot or throws. After a throw the row's length stays unset,
                // which does no harm because Rows leaves that row out of the runs.
                ReadFixedValue(reader, column, ResultRow(frame, first + r),
                               ScalarView(frame, reader, column, first + r), value);
            }
            m_lengths[r] = length;
        },
        [&](std::uint32_t start, std::uint32_t end)
        { return Strided(end - start, m_values.data() + start * size, size, m_lengths.data() + start); },
        columns, i);
}

// Does not go through Rows, because what ends a run here need not be a failure, only a cell that
// needs another layout. If row 2 of 4 has no plain text, rows 0 and 1 go out as texts, row 2
// through Values, and row 3 as a text again.
void QNBulkColumnBlock::PlainDecimals(const QNColumnFrame& frame, const QNColumnReader& reader,
                                      std::uint16_t column, std::uint64_t first, std::uint32_t count,
                                      DSI::IBulkFetchColumns& columns, std::uint16_t i)
{
    const std::span<const QNColumnFrame::Cell> cells = frame.ColumnCells(column).subspan(first, count);
    const std::array<bool, 32> takes = RepsTakenBy(*reader.wire);
    const char* const heap = frame.Heap().data();
    m_entries.resize(count);
    std::uint32_t start = 0; // the first row not handed over
    const auto handOver = [&](std::uint32_t end)
    {
        if (end > start)
        {
            SqlToCBulkSource source;
            source.layout = Support::kBulkLayoutPlainDecimal;
            source.rowCount = end - start;
            source.data = m_entries.data() + start;
            columns.Convert(i, source);
        }
    };
    for (std::uint32_t r = 0; r < count; ++r)
    {
        const QNColumnFrame::Cell& cell = cells[r];
        if (cell.rep == kNullRep)
        {
            // A null fits this layout, so it stays in the run and does not break it.
            m_entries[r] = {nullptr, Support::kBulkNullLength};
            continue;
        }
        // A cell of a representation the column takes, with a text: the text the value is read
        // from (ReadCellStraight), handed over when plain.
        if (static_cast<std::uint32_t>(cell.rep) < takes.size() &&
            takes[static_cast<std::size_t>(cell.rep)] && cell.length != 0)
        {
            const char* const text = heap + cell.bits;
            // Used only to find out whether the text is plain; the converter gets the text, not
            // this result.
            Support::PlainDecimalText plain;
            if (Support::ReadPlainDecimalText(text, cell.length, plain))
            {
                m_entries[r] = {text, static_cast<std::int32_t>(cell.length)};
                continue;
            }
        }
        handOver(r);
        // Converts or fails this one row. The texts before it must have gone out already, or it
        // would overtake them. Values works in m_values and m_lengths, so the entries are left
        // alone.
        Values(frame, reader, column, first + r, 1, columns, i);
        start = r + 1;
    }
    handOver(count);
}

void QNBulkColumnBlock::Entries(const QNColumnFrame& frame, const QNColumnReader& reader,
                                std::uint16_t column, std::uint64_t first, std::uint32_t count,
                                DSI::IBulkFetchColumns& columns, std::uint16_t i)
{
    // Sized before the loop and not grown in it, so the entries' addresses hold for every run of
    // the block.
    m_entries.resize(count);
    m_padded.clear();
    m_paddedRows.clear();
    const bool text = reader.wire->rep == QNWireRep::kText;
    Rows(
        count,
        [&](std::uint32_t r)
        {
            const QNCellView view = ScalarView(frame, reader, column, first + r);
            if (view.isNull)
            {
                m_entries[r] = {nullptr, Support::kBulkNullLength};
                return;
            }
            // Comes before the row is noted as padded, so a refused row leaves nothing in m_padded
            // or m_paddedRows.
            RequireKind(reader, column, ResultRow(frame, first + r), view.rep);
            // Blanks are counted in characters: a padded column of size 5 holding "ab" gets 3.
            // Bytes are not padded.
            const std::uint64_t padding = text ? PaddingOf(reader, view.text) : 0;
            if (padding == 0)
            {
                m_entries[r] = {view.text.data(), ByteLength(view.text.size())};
                return;
            }
            // Its address is known once the store stops growing.
            m_paddedRows.emplace_back(r, m_padded.size());
            m_padded.append(view.text);
            m_padded.append(static_cast<std::size_t>(padding), ' ');
            m_entries[r] = {nullptr, ByteLength(view.text.size() + static_cast<std::size_t>(padding))};
        },
        [&](std::uint32_t start, std::uint32_t end)
        {
            // Sets the addresses of all padded rows so far, not just this run's, since the string
            // may have moved as it grew. With rows 0 and 4 padded and row 2 refused, the first run
            // sets row 0 and the second sets rows 0 and 4.
            for (const auto& [row, offset] : m_paddedRows)
            {
                m_entries[row].value = m_padded.data() + offset;
            }
            SqlToCBulkSource source;
            source.layout = Support::kBulkLayoutIndexed;
            source.rowCount = end - start;
            source.data = m_entries.data() + start;
            return source;
        },
        columns, i);
}
} // namespace Orvane::Vazedez
