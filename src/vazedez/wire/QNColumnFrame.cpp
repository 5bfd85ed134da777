#include "vazedez/wire/QNColumnFrame.h"

#include "orvane/vazedez/common.pb.h"
#include "vazedez/base/QNSpareBuffers.h"

namespace Orvane::Vazedez
{
namespace
{
// Stored representations outside the wire's: an array cell, and a scalar of a representation the
// wire's enumeration lacks (its number kept in the cell's length, as it carries no payload).
constexpr std::int32_t kArrayCellRep = -1;
constexpr std::int32_t kForeignRep = -2;

// The kept memory of frames gone: the cells of a few frames and their texts. Never destroyed: a
// frame may go after the process's statics have.
QNSpareBuffers<std::vector<QNColumnFrame::Cell>>& SpareCells()
{
    static auto& spare = *new QNSpareBuffers<std::vector<QNColumnFrame::Cell>>(std::size_t{32} * 1024 * 1024);
    return spare;
}

QNSpareBuffers<std::string>& SpareHeaps()
{
    static auto& spare = *new QNSpareBuffers<std::string>(std::size_t{16} * 1024 * 1024);
    return spare;
}

bool IsKnownRep(std::int32_t rep)
{
    return rep >= 0 && rep <= Protobuf::Rep_MAX;
}
} // namespace

QNColumnFrame::~QNColumnFrame()
{
    for (Column& column : m_columns)
    {
        SpareCells().Give(column.cells);
    }
    SpareHeaps().Give(m_heap);
}

void QNColumnFrame::Start(const std::vector<QNColumnRule>& rules)
{
    Clear();
    m_columns.resize(rules.size());
    if (m_heap.capacity() == std::string().capacity())
    {
        m_heap = SpareHeaps().Take();
    }
    for (std::size_t i = 0; i < rules.size(); ++i)
    {
        if (m_columns[i].cells.capacity() == 0)
        {
            m_columns[i].cells = SpareCells().Take();
        }
        m_columns[i].wire = &WireTypeOf(rules[i].tdwType);
        m_columns[i].elementWire =
            &ElementWireTypeOf(rules[i].isArray ? rules[i].elementType : std::int16_t{0});
    }
    m_hasFrame = true;
}

void QNColumnFrame::Clear()
{
    for (Column& column : m_columns)
    {
        column.cells.clear();
    }
    m_elements.clear();
    m_heap.clear();
    m_offset = 0;
    m_rowCount = 0;
    m_done = false;
    m_rowsFit = true;
    m_hasFrame = false;
}

std::size_t QNColumnFrame::BytesHeld() const
{
    std::size_t bytes = m_heap.size() + m_elements.size() * sizeof(Cell);
    for (const Column& column : m_columns)
    {
        bytes += column.cells.size() * sizeof(Cell);
    }
    return bytes;
}

QNColumnFrame::Cell QNColumnFrame::Store(const QNCellView& view)
{
    if (view.isNull)
    {
        return {};
    }
    if (!IsKnownRep(view.rep))
    {
        return {0, static_cast<std::uint32_t>(view.rep), kForeignRep};
    }
    // A view carries text only where its wire type reads text (or a decimal's digits).
    if (view.text.empty())
    {
        return {view.bits, 0, view.rep};
    }
    return TextCell(view.rep, view.text);
}

QNCellView QNColumnFrame::ViewOf(const Cell& cell, const QNWireType& wire) const
{
    QNCellView view;
    if (cell.rep == kNullRep)
    {
        return view;
    }
    view.isNull = false;
    if (cell.rep == kArrayCellRep)
    {
        view.rep = Protobuf::ARRAY;
        view.isArray = true;
        return view;
    }
    if (cell.rep == kForeignRep)
    {
        view.rep = static_cast<std::int32_t>(cell.length);
        return view;
    }
    view.rep = cell.rep;
    if (PayloadInHeap(cell, wire))
    {
        view.text = std::string_view(m_heap).substr(static_cast<std::size_t>(cell.bits), cell.length);
    }
    else
    {
        view.bits = cell.bits;
    }
    return view;
}

std::uint32_t QNColumnFrame::ElementCount(std::uint64_t row, std::size_t column) const
{
    const Cell& cell = m_columns[column].cells[static_cast<std::size_t>(row)];
    return cell.rep == kArrayCellRep ? cell.length : 0;
}

QNCellView QNColumnFrame::ElementView(std::uint64_t row, std::size_t column, std::uint32_t element) const
{
    const Column& held = m_columns[column];
    const Cell& cell = held.cells[static_cast<std::size_t>(row)];
    return ViewOf(m_elements[static_cast<std::size_t>(cell.bits) + element], *held.elementWire);
}

void QNColumnFrame::Reserve(std::uint64_t rows, std::size_t heapBytes)
{
    for (Column& column : m_columns)
    {
        column.cells.reserve(static_cast<std::size_t>(rows));
    }
    m_heap.reserve(heapBytes);
}

void QNColumnFrame::AppendValue(std::size_t column, const QNCellView& view)
{
    m_columns[column].cells.push_back(Store(view));
}

void QNColumnFrame::AppendArray(std::size_t column, std::uint32_t elementsBefore)
{
    m_columns[column].cells.push_back({elementsBefore, ElementsStored() - elementsBefore, kArrayCellRep});
}

void QNColumnFrame::AppendElement(const QNCellView& view)
{
    m_elements.push_back(Store(view));
}

void QNColumnFrame::EndRow(std::size_t values)
{
    if (values != m_columns.size())
    {
        m_rowsFit = false;
    }
    for (std::size_t column = values; column < m_columns.size(); ++column)
    {
        m_columns[column].cells.push_back({});
    }
    ++m_rowCount;
}
} // namespace Orvane::Vazedez
