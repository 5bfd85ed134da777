#include "vazedez/wire/QNJsonFrameStream.h"

#include "orvane/vazedez/common.pb.h"
#include "support/trace/TraceMacros.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/wire/QNJsonAnswerParse.h"
#include "vazedez/wire/QNJsonCells.h"
#include "vazedez/wire/QNJsonFrames.h"
#include "vazedez/wire/QNJsonTokens.h"
#include "vazedez/wire/QNWireTypes.h"

#include <algorithm>
#include <bit>
#include <limits>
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
    // The frame is started with the rules; the stream is the parser's. The plain values read
    // ahead of the parser count against the deadline as its events do.
    RowsReader(const std::vector<QNColumnRule>& rules, QNColumnFrame& out, rapidjson::MemoryStream& stream,
               QNAnswerDeadline& deadline)
        : m_rules(rules), m_out(out), m_stream(stream), m_deadline(deadline)
    {
        m_reps.reserve(rules.size());
        for (std::size_t column = 0; column < rules.size(); ++column)
        {
            m_reps.push_back(rules[column].isArray ? QNWireRep::kNone : out.WireType(column).rep);
        }
    }

    // The values by their kind: a value that a row's next column takes as it comes is stored
    // straight away, as AppendJsonCell stores it; any other is read as a scalar (Value).
    void Null()
    {
        if (InCell())
        {
            m_out.AppendNull(m_values++);
            return;
        }
        Value(QNJsonScalar{});
    }
    void Bool(bool b)
    {
        if (InCell() && m_reps[m_values] == QNWireRep::kBoolean)
        {
            m_out.AppendBits(m_values++, Protobuf::REP_BOOLEAN, b ? 1 : 0);
            return;
        }
        QNJsonScalar value;
        value.kind = b ? kJsonTrue : kJsonFalse;
        Value(value);
    }
    void Integer(std::int64_t i)
    {
        if (InCell() && TakesInteger(m_reps[m_values]))
        {
            m_out.AppendBits(m_values++, Protobuf::REP_LONG, static_cast<std::uint64_t>(i));
            return;
        }
        Value(JsonIntegerScalar(i));
    }
    void Unsigned(std::uint64_t u)
    {
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        {
            Integer(static_cast<std::int64_t>(u));
            return;
        }
        Value(JsonUnsignedScalar(u));
    }
    // A number that is no integer of 64 bits: the parser's double and its exact text.
    void Number(double d, std::string_view text) { Number(d, text, IsExactDouble(text)); }
    // The same when it is known whether the double is the nearest to the text.
    void Number(double d, std::string_view text, bool exact)
    {
        if (InCell())
        {
            if (m_reps[m_values] == QNWireRep::kDecimal)
            {
                m_out.AppendText(m_values++, Protobuf::BIG_DECIMAL, text);
                return;
            }
            if (m_reps[m_values] == QNWireRep::kDouble && exact)
            {
                m_out.AppendBits(m_values++, Protobuf::DOUBLE, std::bit_cast<std::uint64_t>(d));
                return;
            }
        }
        QNJsonScalar value;
        value.kind = kJsonNumber;
        value.text = text;
        Value(value);
    }
    void String(std::string_view text)
    {
        if (InCell() && m_reps[m_values] == QNWireRep::kText)
        {
            m_out.AppendText(m_values++, Protobuf::STRING, text);
            return;
        }
        QNJsonScalar value;
        value.kind = kJsonString;
        value.text = text;
        Value(value);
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
            StartRow();
            ReadPlainValues();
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

    std::optional<QNJsonRowsFault> TakeFault() { return std::move(m_fault); }

private:
    enum class Level
    {
        kRows,  // between rows
        kRow,   // between the values of a row
        kArray, // between the elements of an array value
    };

    void StartRow()
    {
        m_level = Level::kRow;
        m_values = 0;
        m_rowStart = m_stream.Tell();
    }

    // Inside a row, where the parser expects a value or the row's end: reads the plain values
    // (QNJsonTokens.h) that come next, and the rows after this one while they hold only such
    // values, as the parser's events would; the stream then stands where the parser goes on, at
    // the value not read here or at the end of the row it is in. A value is read only once what
    // follows it is known to be a comma before another value or the row's end, so the parser never
    // goes on where it would not be after the same events (after a comma, before the row's end).
    void ReadPlainValues()
    {
        const char* const end = m_stream.end_;
        const char* p = SkipJsonSpace(m_stream.src_, end);
        QNJsonToken token;
        // At a value's start, or at the row's end. Past the deadline the parser goes on from
        // here, and its handler ends the parse at its next event.
        for (;;)
        {
            if (end - p < kPlainJsonRoom || !m_deadline.Spend())
            {
                break;
            }
            const char* const after = ReadPlainJsonValue(p, end, token);
            if (after == nullptr)
            {
                break;
            }
            // The value's end leaves room for two bytes (QNJsonTokens.h): its delimiter and the
            // byte after it are read without checks while no white space comes.
            const char* next = after;
            if (MaybeJsonSpace(*next))
            {
                next = SkipJsonSpace(next, end);
                if (end - next < 2)
                {
                    break;
                }
            }
            if (*next == ',')
            {
                const char* value = next + 1;
                if (MaybeJsonSpace(*value))
                {
                    value = SkipJsonSpace(value, end);
                    if (value == end)
                    {
                        break;
                    }
                }
                if (*value == ']')
                {
                    break;
                }
                Plain(token);
                p = value;
                continue;
            }
            if (*next != ']')
            {
                break;
            }
            Plain(token);
            // The row's end: the next row is read here when a comma and its start follow.
            p = next;
            next = SkipJsonSpace(next + 1, end);
            if (next == end || *next != ',')
            {
                break;
            }
            next = SkipJsonSpace(next + 1, end);
            if (next == end || *next != '[')
            {
                break;
            }
            m_stream.src_ = p + 1;
            End();
            m_stream.src_ = next + 1;
            StartRow();
            p = SkipJsonSpace(next + 1, end);
        }
        m_stream.src_ = p;
    }

    void Plain(const QNJsonToken& token)
    {
        switch (token.kind)
        {
        case QNJsonTokenKind::kNull:
            Null();
            return;
        case QNJsonTokenKind::kTrue:
            Bool(true);
            return;
        case QNJsonTokenKind::kFalse:
            Bool(false);
            return;
        case QNJsonTokenKind::kInteger:
            Integer(token.integer);
            return;
        case QNJsonTokenKind::kFraction:
            Number(token.real, token.text, token.exact);
            return;
        case QNJsonTokenKind::kString:
            String(token.text);
            return;
        case QNJsonTokenKind::kNone:
            return;
        }
    }

    bool Reading() const { return !m_fault && !m_rowFault; }
    // The next value is a row's value of a column, read while nothing failed.
    bool InCell() const
    {
        return m_level == Level::kRow && m_passOver == 0 && m_values < m_reps.size() && Reading();
    }
    static bool TakesInteger(QNWireRep rep)
    {
        return rep == QNWireRep::kInteger || rep == QNWireRep::kDate || rep == QNWireRep::kTime ||
               rep == QNWireRep::kTimestamp;
    }
    // The parser's double is the nearest to the text (as the text's own parse gives it) when the
    // text has no exponent and at most 15 digits: its significand is then an exact double, and
    // divided once by an exact power of ten.
    static bool IsExactDouble(std::string_view text)
    {
        return text.size() <= 15 && text.find_first_of("eE") == std::string_view::npos;
    }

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

    void FailRows(QNJsonRowsFault fault)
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
            if (!AppendJsonCell(value, m_rules[column], column, m_out))
            {
                m_rowFault = QNWrongJsonValue{column, m_out.RowCount(), value.kind};
            }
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
            if (!AppendJsonElement(value, m_column, m_out))
            {
                m_rowFault = QNWrongJsonValue{m_column, m_out.RowCount(), value.kind};
            }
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
    // Each column's wire representation, none for an array column: the values it takes as they come.
    std::vector<QNWireRep> m_reps;
    QNColumnFrame& m_out;
    Level m_level = Level::kRows;
    int m_passOver = 0; // levels open inside a value whose contents are not read
    rapidjson::MemoryStream& m_stream;
    QNAnswerDeadline& m_deadline;
    std::size_t m_rowStart = 0; // where the current row's values start in the answer
    std::size_t m_values = 0;
    std::size_t m_column = 0;
    std::uint32_t m_elementsBefore = 0;
    std::optional<QNJsonRowsFault> m_rowFault;
    std::optional<QNJsonRowsFault> m_fault;
};

// The document's handler, but for the rows of the first frame at one of the places (see
// ParseJsonAnswerStreamingRows), which go to the rows reader and leave an empty array in the
// document. The objects and arrays open from the root down to such a frame are its path; a key
// or element of the innermost one says what the value that follows it is on the path.
class StreamingHandler
{
public:
    StreamingHandler(rapidjson::Document& document, const rapidjson::MemoryStream& stream, unsigned places,
                     RowsReader& rows, QNAnswerDeadline& deadline)
        : m_document(document, stream, m_nesting), m_stream(stream), m_places(places), m_rows(rows),
          m_deadline(deadline)
    {
    }

    bool Null()
    {
        return Route([&] { m_rows.Null(); }, [&] { return m_document.Null(); });
    }
    bool Bool(bool b)
    {
        return Route([&] { m_rows.Bool(b); }, [&] { return m_document.Bool(b); });
    }
    bool Int(int i)
    {
        return Route([&] { m_rows.Integer(i); }, [&] { return m_document.Int(i); });
    }
    bool Uint(unsigned u)
    {
        return Route([&] { m_rows.Integer(u); }, [&] { return m_document.Uint(u); });
    }
    bool Int64(std::int64_t i)
    {
        return Route([&] { m_rows.Integer(i); }, [&] { return m_document.Int64(i); });
    }
    bool Uint64(std::uint64_t u)
    {
        return Route([&] { m_rows.Unsigned(u); }, [&] { return m_document.Uint64(u); });
    }
    bool Double(double d)
    {
        return Route([&] { m_rows.Number(d, NumberTextBefore(m_stream)); },
                     [&] { return m_document.Double(d); });
    }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        return Route([&] { m_rows.String(std::string_view(text, length)); },
                     [&] { return m_document.String(text, length, copy); }, QNAnswerDeadline::UnitsOfText(length));
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy)
    {
        if (m_inRows)
        {
            return true;
        }
        m_next =
            m_nesting.Depth() == m_pathDepth ? MemberOnPath(std::string_view(text, length)) : Role::kOther;
        return m_document.Key(text, length, copy);
    }
    bool StartObject()
    {
        if (!m_deadline.Spend())
        {
            return false;
        }
        if (m_inRows)
        {
            return StartInRows(&RowsReader::StartObject);
        }
        const Role role = Member();
        if (!m_document.StartObject())
        {
            return false;
        }
        if (role == Role::kRoot || role == Role::kResult || role == Role::kFrame)
        {
            Enter(role);
            if (role == Role::kFrame)
            {
                m_frame = m_nextFrame;
                m_rowsSeen = false;
            }
        }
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
        Leave();
        return m_document.EndObject(members);
    }
    bool StartArray()
    {
        if (!m_deadline.Spend())
        {
            return false;
        }
        if (m_inRows)
        {
            return StartInRows(&RowsReader::StartArray);
        }
        const Role role = Member();
        if (!m_document.StartArray())
        {
            return false;
        }
        if (role == Role::kResults)
        {
            Enter(role);
            // Its first element.
            m_next = Role::kResult;
        }
        else if (role == Role::kRows)
        {
            m_inRows = true;
            m_streamed = m_frame;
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
        else
        {
            Leave();
        }
        return m_document.EndArray(elements);
    }

    QNJsonFramePlace Streamed() const { return m_streamed; }

private:
    // A value that is no object or array: to the rows reader inside the rows, else to the document.
    // Each is units of the answer's reading: the parse stops once its time limit has passed.
    template <typename ToRows, typename ToDocument>
    bool Route(ToRows&& toRows, ToDocument&& toDocument, std::int64_t units = 1)
    {
        if (!m_deadline.Spend(units))
        {
            return false;
        }
        if (m_inRows)
        {
            toRows();
            return true;
        }
        return Scalar() && toDocument();
    }

    // What a value is on the path to a frame's rows.
    enum class Role : std::uint8_t
    {
        kOther,   // none of these
        kRoot,    // the root object
        kResults, // the root's first "results" array
        kResult,  // its first element
        kFrame,   // a frame object at one of the places (m_nextFrame)
        kRows,    // the first "rows" array of the frame, while no rows were streamed
    };

    // What the value of the member of this name of the innermost object of the path is.
    Role MemberOnPath(std::string_view key)
    {
        switch (m_path[m_pathDepth])
        {
        case Role::kRoot:
            if (key == "frame")
            {
                return FirstFrame(m_rootFrameSeen, kJsonRootFrame);
            }
            if (key == "firstFrame")
            {
                return FirstFrame(m_rootFirstFrameSeen, kJsonRootFirstFrame);
            }
            if (key == "results" && !std::exchange(m_resultsSeen, true) &&
                (m_places & kJsonResultFirstFrame) != 0)
            {
                return Role::kResults;
            }
            return Role::kOther;
        case Role::kResult:
            return key == "firstFrame" ? FirstFrame(m_resultFirstFrameSeen, kJsonResultFirstFrame)
                                       : Role::kOther;
        case Role::kFrame:
            return key == "rows" && !std::exchange(m_rowsSeen, true) && m_streamed == kNoJsonFrame
                       ? Role::kRows
                       : Role::kOther;
        default:
            return Role::kOther;
        }
    }

    // The member of a frame's name: the frame at that place when it is the first of the name.
    Role FirstFrame(bool& seen, QNJsonFramePlace place)
    {
        if (std::exchange(seen, true) || (m_places & place) == 0)
        {
            return Role::kOther;
        }
        m_nextFrame = place;
        return Role::kFrame;
    }

    // The value that comes now is the one whose key (or place in the array) came last; what it
    // is, once.
    Role Member() { return std::exchange(m_next, Role::kOther); }
    // A value that is no object or array: nothing on the path.
    bool Scalar()
    {
        m_next = Role::kOther;
        return true;
    }

    // An object or array just opened (at the nesting's depth) goes on the path.
    void Enter(Role role)
    {
        m_pathDepth = m_nesting.Depth();
        m_path[m_pathDepth] = role;
    }
    // An object or array ends (at the nesting's depth): the path's innermost one leaves it.
    void Leave()
    {
        m_next = Role::kOther;
        if (m_nesting.Depth() == m_pathDepth && m_pathDepth != 0)
        {
            --m_pathDepth;
        }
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

    QNJsonNesting m_nesting;
    QNJsonDocumentHandler m_document;
    const rapidjson::MemoryStream& m_stream;
    unsigned m_places;
    RowsReader& m_rows;
    QNAnswerDeadline& m_deadline;
    // The roles of the path's objects and arrays by depth (the frame of a result is the deepest).
    Role m_path[5] = {};
    int m_pathDepth = 0;
    // The root value comes first.
    Role m_next = Role::kRoot;
    QNJsonFramePlace m_nextFrame = kNoJsonFrame;
    QNJsonFramePlace m_frame = kNoJsonFrame; // the frame on the path
    QNJsonFramePlace m_streamed = kNoJsonFrame;
    bool m_rootFrameSeen = false;
    bool m_rootFirstFrameSeen = false;
    bool m_resultsSeen = false;
    bool m_resultFirstFrameSeen = false;
    bool m_rowsSeen = false;
    bool m_inRows = false;
};
} // namespace

QNJsonStreamedRows ParseJsonAnswerStreamingRows(std::string_view answer, unsigned places,
                                                const std::vector<QNColumnRule>& rules,
                                                rapidjson::Document& document, QNColumnFrame& rows,
                                                QNAnswerDeadline* deadline)
{
    rows.Start(rules);
    QNAnswerDeadline none;
    QNAnswerDeadline& limit = deadline != nullptr ? *deadline : none;
    rapidjson::Reader parser;
    rapidjson::MemoryStream stream(answer.data(), answer.size());
    RowsReader reader(rules, rows, stream, limit);
    QNJsonFramePlace streamed = kNoJsonFrame;
    auto generate = [&](rapidjson::Document& target)
    {
        StreamingHandler handler(target, stream, places, reader, limit);
        const bool parsed = !parser.Parse<kJsonParseFlags>(stream, handler).IsError();
        streamed = handler.Streamed();
        return parsed;
    };
    document.Populate(generate);
    if (parser.HasParseError())
    {
        if (limit.Passed())
        {
            // The handler ended the parse at the time limit.
            limit.ThrowPassed();
        }
        ThrowJsonParseError(parser, answer);
    }
    return {streamed, reader.TakeFault()};
}

void ReadStreamedJsonFrame(const QNJsonValue& frame, QNJsonFramePlace place,
                           const std::vector<QNColumnRule>& rules, const QNJsonStreamedRows& streamed,
                           QNColumnFrame& out)
{
    if (streamed.place != place)
    {
        ReadJsonFrame(frame, rules, out);
        return;
    }
    ReadJsonFrameHead(frame, out);
    if (!streamed.fault)
    {
        return;
    }
    // The value's row is known in the frame; the frame's own offset comes with its other members.
    if (const auto* wrong = std::get_if<QNWrongJsonValue>(&*streamed.fault))
    {
        ThrowWrongJsonValue(rules, *wrong, out.Offset());
    }
    ORVANE_THROW(std::get<Support::ErrorException>(*streamed.fault));
}
} // namespace Orvane::Vazedez
