// A frame of rows decoded column by column: per column one cell of 16 bytes per row (an integer,
// the bits of a double, or a place in the frame's text heap, with the representation the value
// was sent as), the texts and bytes of all cells in one heap, and the elements of array cells in
// one store. Every dialect's decoder fills it by the columns' wire types, so the result set reads
// the same views whatever the answer was. Its memory is kept from frame to frame (Clear never
// frees), which spares the allocation and page faults a frame of small objects costs, and from
// statement to statement: a frame that goes gives its cells and heap to the next frame started.
#pragma once

#include "support/text/orvane_wstring.h"
#include "vazedez/wire/QNCellView.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Vazedez
{
// What decoding a column's values needs to know of it.
struct QNColumnRule
{
    std::int32_t tdwType = 0;
    std::int16_t sqlType = 0;
    std::int16_t elementType = 0; // the server's code of an array's elements
    bool isArray = false;
    Support::orvane_wstring name{}; // as the result describes it, for the failures of its values
};

class QNColumnFrame
{
public:
    // A cell as stored: see the file comment.
    struct Cell
    {
        std::uint64_t bits = 0;   // the value, a heap offset, or an array cell's first element
        std::uint32_t length = 0; // of the text, of the elements; a foreign representation's number
        std::int32_t rep = kNullRep;
    };

    QNColumnFrame() = default;
    QNColumnFrame(const QNColumnFrame&) = delete;
    QNColumnFrame& operator=(const QNColumnFrame&) = delete;
    ~QNColumnFrame();

    // Forgets the rows and makes the frame one of these columns (its memory stays).
    void Start(const std::vector<QNColumnRule>& rules);
    // Forgets the rows and the columns: no frame is held.
    void Clear();
    bool HasFrame() const { return m_hasFrame; }

    std::uint64_t Offset() const { return m_offset; }
    bool Done() const { return m_done; }
    std::uint64_t RowCount() const { return m_rowCount; }
    std::size_t ColumnCount() const { return m_columns.size(); }
    // False when a row had another number of values than there are columns.
    bool RowsFit() const { return m_rowsFit; }
    // The bytes the decoded rows take.
    std::size_t BytesHeld() const;

    QNCellView View(std::uint64_t row, std::size_t column) const
    {
        const Column& held = m_columns[column];
        const Cell& cell = held.cells[static_cast<std::size_t>(row)];
        // A scalar whose payload is its 64 bits, the common cell, inline; the others as ViewOf
        // says (a negative representation is an array cell or a foreign one).
        if (cell.rep >= 0 && cell.rep != kNullRep && !PayloadInHeap(cell, *held.wire))
        {
            QNCellView view;
            view.rep = cell.rep;
            view.isNull = false;
            view.bits = cell.bits;
            return view;
        }
        return ViewOf(cell, *held.wire);
    }
    // The elements of the array cell of a row and column (none for another cell).
    std::uint32_t ElementCount(std::uint64_t row, std::size_t column) const;
    QNCellView ElementView(std::uint64_t row, std::size_t column, std::uint32_t element) const;
    // The cells of a column, one per row, for readers of whole blocks.
    std::span<const Cell> ColumnCells(std::size_t column) const { return m_columns[column].cells; }
    const std::string& Heap() const { return m_heap; }

    // Filling, by the decoders.
    void SetOffset(std::uint64_t offset) { m_offset = offset; }
    void SetDone(bool done) { m_done = done; }
    const QNWireType& WireType(std::size_t column) const { return *m_columns[column].wire; }
    const QNWireType& ElementWireType(std::size_t column) const { return *m_columns[column].elementWire; }
    // Room for this many rows in every column and this many bytes of texts, so that a frame of
    // about that size fills without moving what it holds (an estimate: a frame may hold more).
    void Reserve(std::uint64_t rows, std::size_t heapBytes);
    // The next value of a column (its text copied into the heap).
    void AppendValue(std::size_t column, const QNCellView& view);
    // The next value of a column without its view, for decoders that know the representation
    // (one the wire names): a null, a payload of 64 bits, or a text copied into the heap.
    void AppendNull(std::size_t column) { m_columns[column].cells.push_back({}); }
    void AppendBits(std::size_t column, std::int32_t rep, std::uint64_t bits)
    {
        m_columns[column].cells.push_back({bits, 0, rep});
    }
    void AppendText(std::size_t column, std::int32_t rep, std::string_view text)
    {
        m_columns[column].cells.push_back(TextCell(rep, text));
    }
    // The next value of an array column: the elements appended since elementsBefore.
    void AppendArray(std::size_t column, std::uint32_t elementsBefore);
    std::uint32_t ElementsStored() const { return static_cast<std::uint32_t>(m_elements.size()); }
    void AppendElement(const QNCellView& view);
    // Drops the elements appended since elementsBefore (a cell that turned out no array).
    void DropElements(std::uint32_t elementsBefore) { m_elements.resize(elementsBefore); }
    // Ends a row that held this many values: short rows are completed with nulls (and long ones
    // were cut by the decoder), and either makes the frame one whose rows do not fit.
    void EndRow(std::size_t values);

private:
    struct Column
    {
        const QNWireType* wire = nullptr;
        const QNWireType* elementWire = nullptr;
        std::vector<Cell> cells;
    };

    Cell Store(const QNCellView& view);
    // An empty text is stored as no text.
    Cell TextCell(std::int32_t rep, std::string_view text)
    {
        if (text.empty())
        {
            return {0, 0, rep};
        }
        const Cell cell{m_heap.size(), static_cast<std::uint32_t>(text.size()), rep};
        m_heap.append(text);
        return cell;
    }
    QNCellView ViewOf(const Cell& cell, const QNWireType& wire) const;
    // Whether a scalar cell's payload lives in the heap: a text, bytes, or a decimal's digits.
    static bool PayloadInHeap(const Cell& cell, const QNWireType& wire)
    {
        return wire.rep == QNWireRep::kText || wire.rep == QNWireRep::kAsSent ||
               wire.rep == QNWireRep::kBytes || (wire.rep == QNWireRep::kDecimal && cell.length != 0);
    }

    std::vector<Column> m_columns;
    std::vector<Cell> m_elements;
    std::string m_heap;
    std::uint64_t m_offset = 0;
    std::uint64_t m_rowCount = 0;
    bool m_done = false;
    bool m_rowsFit = true;
    bool m_hasFrame = false;
};
} // namespace Orvane::Vazedez
