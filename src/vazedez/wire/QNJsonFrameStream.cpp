#include "vazedez/wire/QNJsonFrameStream.h"

#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/wire/QNJsonAnswerParse.h"
#include "vazedez/wire/QNJsonCells.h"
#include "vazedez/wire/QNJsonFrames.h"

#include <algorithm>
#include <utility>

namespace Orvane::Vazedez
{
namespace
{
// The events inside the rows array, read into the frame as ReadJsonFrame reads the rows of a
// document. A row's faults wait for its end, where a row of another width fails first; the first
// fault of the rows is kept and everything after it passed over (the parse goes on, as an answer
// that is no JSON fails before any of its rows does).
class RowsReader
{
public:
    RowsReader(const std::vector<QNColumnRule>& rules, QNColumnFrame& out,
               const rapidjson::MemoryStream& stream)
        : m_rules(rules), m_out(out), m_stream(stream)
    {
    }

    // A value that is no array or object.
    void Value(const QNJsonScalar& value)
    {
        if (m_passOver != 0)
        {
            return;
        }
        switch (m_level)
        {
        case Level::kRows:
            FailRows(MakeVazedezError("QNAvaticaWrongNumberOfResultColumnsError"));
            return;
        case Level::kRow:
            Cell(value);
            return;
        case Level::kArray:
            Element(value);
            return;
        }
    }

    void StartArray()
    {
        if (m_level == Level::kRows && m_passOver == 0)
        {
            m_level = Level::kRow;
            m_values = 0;
            m_rowStart = m_stream.Tell();
            return;
        }
        if (m_level == Level::kRow && m_passOver == 0 && m_values < m_rules.size() &&
            m_rules[m_values].isArray && Reading())
        {
            m_level = Level::kArray;
            m_column = m_values++;
            m_elementsBefore = m_out.ElementsStored();
            return;
        }
        StartPassedOver(kJsonArray);
    }

    void StartObject() { StartPassedOver(kJsonObject); }

    // True at the end of the rows array itself.
    bool End()
    {
        if (m_passOver != 0)
        {
            --m_passOver;
            return false;
        }
        switch (m_level)
        {
        case Level::kRows:
            return true;
        case Level::kRow:
            EndRow();
            m_level = Level::kRows;
            return false;
        case Level::kArray:
            if (Reading())
            {
                m_out.AppendArray(m_column, m_elementsBefore);
            }
            m_level = Level::kRow;
            return false;
        }
        return false;
    }

    std::optional<Support::ErrorException> TakeFault() { return std::move(m_fault); }

private:
    enum class Level
    {
        kRows,  // between rows
        kRow,   // between the values of a row
        kArray, // between the elements of an array value
    };

    bool Reading() const { return !m_fault && !m_rowFault; }

    // An array or object read as a whole value of its kind, its contents passed over.
    void StartPassedOver(QNJsonKind kind)
    {
        if (m_passOver == 0)
        {
            QNJsonScalar value;
            value.kind = kind;
            Value(value);
        }
        ++m_passOver;
    }

    void FailRows(Support::ErrorException fault)
    {
        if (!m_fault)
        {
            m_fault = std::move(fault);
        }
    }

    void Cell(const QNJsonScalar& value)
    {
        const std::size_t column = m_values++;
        if (m_fault)
        {
            return;
        }
        if (column >= m_rules.size())
        {
            FailRows(MakeVazedezError("QNAvaticaWrongNumberOfResultColumnsError"));
            return;
        }
        if (m_rowFault)
        {
            return;
        }
        try
        {
            AppendJsonCell(value, m_rules[column], column, m_out);
        }
        catch (const Support::ErrorException& fault)
        {
            m_rowFault = fault;
        }
    }

    void Element(const QNJsonScalar& value)
    {
        if (!Reading())
        {
            return;
        }
        try
        {
            AppendJsonElement(value, m_rules[m_column], m_column, m_out);
        }
        catch (const Support::ErrorException& fault)
        {
            m_rowFault = fault;
        }
    }

    void EndRow()
    {
        if (m_fault)
        {
            return;
        }
        if (m_values != m_rules.size())
        {
            FailRows(MakeVazedezError("QNAvaticaWrongNumberOfResultColumnsError"));
        }
        else if (m_rowFault)
        {
            FailRows(std::move(*m_rowFault));
        }
        else
        {
            m_out.EndRow(m_rules.size());
            if (m_out.RowCount() == 1)
            {
                ReserveLikeTheFirstRow();
            }
        }
        m_rowFault.reset();
    }

    // Room for the rows the rest of the answer holds if they are as wide as the first row (the
    // rows of a frame mostly are; an eighth more for those that are not), so that filling the
    // frame does not move its cells again and again as it grows. The texts are bounded by the
    // answer's bytes, which they are taken from.
    void ReserveLikeTheFirstRow()
    {
        // The row's brackets and the comma before the next.
        const std::size_t rowBytes = m_stream.Tell() - m_rowStart + 2;
        const std::size_t rest = m_stream.size_ - m_stream.Tell();
        std::size_t rows = rest / rowBytes;
        rows += rows / 8;
        const std::size_t rowHeap = m_out.Heap().size();
        const std::size_t heap = rowHeap + std::min(rest, rowHeap * rows);
        m_out.Reserve(1 + rows, heap);
    }

    const std::vector<QNColumnRule>& m_rules;
    QNColumnFrame& m_out;
    Level m_level = Level::kRows;
    int m_passOver = 0; // levels open inside a value whose contents are not read
    const rapidjson::MemoryStream& m_stream;
    std::size_t m_rowStart = 0; // where the current row's values start in the answer
    std::size_t m_values = 0;
    std::size_t m_column = 0;
    std::uint32_t m_elementsBefore = 0;
    std::optional<Support::ErrorException> m_rowFault;
    std::optional<Support::ErrorException> m_fault;
};

// The document's handler, but for the rows of the first frameMember of the root object (when an
// object) and their first "rows" member (when an array), which go to the rows reader and leave
// an empty array in the document.
class StreamingHandler
{
public:
    StreamingHandler(rapidjson::Document& document, const rapidjson::MemoryStream& stream,
                     std::string_view frameMember, RowsReader& rows)
        : m_document(document, stream, m_nesting), m_stream(stream), m_frameMember(frameMember), m_rows(rows)
    {
    }

    bool Null() { return m_inRows ? Streamed(QNJsonScalar{}) : Scalar() && m_document.Null(); }
    bool Bool(bool b)
    {
        QNJsonScalar value;
        value.kind = b ? kJsonTrue : kJsonFalse;
        return m_inRows ? Streamed(value) : Scalar() && m_document.Bool(b);
    }
    bool Int(int i) { return m_inRows ? Streamed(JsonIntegerScalar(i)) : Scalar() && m_document.Int(i); }
    bool Uint(unsigned u)
    {
        return m_inRows ? Streamed(JsonUnsignedScalar(u)) : Scalar() && m_document.Uint(u);
    }
    bool Int64(std::int64_t i)
    {
        return m_inRows ? Streamed(JsonIntegerScalar(i)) : Scalar() && m_document.Int64(i);
    }
    bool Uint64(std::uint64_t u)
    {
        return m_inRows ? Streamed(JsonUnsignedScalar(u)) : Scalar() && m_document.Uint64(u);
    }
    bool Double(double d)
    {
        if (!m_inRows)
        {
            return Scalar() && m_document.Double(d);
        }
        QNJsonScalar value;
        value.kind = kJsonNumber;
        value.text = NumberTextBefore(m_stream);
        return Streamed(value);
    }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        if (!m_inRows)
        {
            return Scalar() && m_document.String(text, length, copy);
        }
        QNJsonScalar value;
        value.kind = kJsonString;
        value.text = std::string_view(text, length);
        return Streamed(value);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy)
    {
        if (m_inRows)
        {
            return true;
        }
        const std::string_view key(text, length);
        const int depth = m_nesting.Depth();
        if (depth == 1 && !m_frameSeen && key == m_frameMember)
        {
            m_frameSeen = true;
            m_next = Next::kFrame;
        }
        else if (depth == 2 && m_inFrame && !m_rowsSeen && key == "rows")
        {
            m_rowsSeen = true;
            m_next = Next::kRows;
        }
        return m_document.Key(text, length, copy);
    }
    bool StartObject()
    {
        if (m_inRows)
        {
            return StartInRows(&RowsReader::StartObject);
        }
        const bool isFrame = Member() == Next::kFrame;
        if (!m_document.StartObject())
        {
            return false;
        }
        // The frame's object: its "rows" come at depth 2.
        m_inFrame = m_inFrame || isFrame;
        return true;
    }
    bool EndObject(rapidjson::SizeType members)
    {
        if (m_inRows)
        {
            m_rows.End();
            m_nesting.Leave();
            return true;
        }
        if (m_inFrame && m_nesting.Depth() == 2)
        {
            m_inFrame = false;
        }
        return m_document.EndObject(members);
    }
    bool StartArray()
    {
        if (m_inRows)
        {
            return StartInRows(&RowsReader::StartArray);
        }
        const bool isRows = Member() == Next::kRows;
        if (!m_document.StartArray())
        {
            return false;
        }
        if (isRows)
        {
            m_inRows = true;
            m_streamed = true;
        }
        return true;
    }
    bool EndArray(rapidjson::SizeType elements)
    {
        if (m_inRows)
        {
            if (!m_rows.End())
            {
                m_nesting.Leave();
                return true;
            }
            // The rows' own end: the document keeps an empty array.
            m_inRows = false;
            elements = 0;
        }
        return m_document.EndArray(elements);
    }

    bool Streamed() const { return m_streamed; }

private:
    enum class Next
    {
        kOther,
        kFrame, // the value of the frame's key
        kRows,  // the value of the frame's "rows"
    };

    // The value that comes now is the one whose key came last; which one it was, once.
    Next Member() { return std::exchange(m_next, Next::kOther); }
    // A value that is no object or array: no frame nor rows.
    bool Scalar()
    {
        m_next = Next::kOther;
        return true;
    }

    bool StartInRows(void (RowsReader::*start)())
    {
        if (!m_nesting.Enter())
        {
            return false;
        }
        (m_rows.*start)();
        return true;
    }

    bool Streamed(const QNJsonScalar& value)
    {
        m_rows.Value(value);
        return true;
    }

    QNJsonNesting m_nesting;
    QNJsonDocumentHandler m_document;
    const rapidjson::MemoryStream& m_stream;
    std::string_view m_frameMember;
    RowsReader& m_rows;
    Next m_next = Next::kOther;
    bool m_frameSeen = false;
    bool m_rowsSeen = false;
    bool m_inFrame = false;
    bool m_inRows = false;
    bool m_streamed = false;
};
} // namespace

QNJsonStreamedRows ParseJsonAnswerStreamingRows(std::string_view answer, std::string_view frameMember,
                                                const std::vector<QNColumnRule>& rules,
                                                rapidjson::Document& document, QNColumnFrame& rows)
{
    rows.Start(rules);
    rapidjson::Reader parser;
    rapidjson::MemoryStream stream(answer.data(), answer.size());
    RowsReader reader(rules, rows, stream);
    bool streamed = false;
    auto generate = [&](rapidjson::Document& target)
    {
        StreamingHandler handler(target, stream, frameMember, reader);
        const bool parsed = !parser.Parse<kJsonParseFlags>(stream, handler).IsError();
        streamed = handler.Streamed();
        return parsed;
    };
    document.Populate(generate);
    if (parser.HasParseError())
    {
        ThrowJsonParseError(parser, answer);
    }
    return {streamed, reader.TakeFault()};
}

void ReadStreamedJsonFrame(const QNJsonValue& frame, const std::vector<QNColumnRule>& rules,
                           const QNJsonStreamedRows& streamed, QNColumnFrame& out)
{
    if (!streamed.streamed)
    {
        ReadJsonFrame(frame, rules, out);
        return;
    }
    ReadJsonFrameHead(frame, out);
    if (streamed.fault)
    {
        ORVANE_THROW(*streamed.fault);
    }
}
} // namespace Orvane::Vazedez
