#include "vazedez/wire/QNProtobufColumns.h"

#include "orvane/vazedez/common.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "vazedez/base/ParseFromNetwork.h"

#include <algorithm>
#include <cstring>
#include <google/protobuf/stubs/common.h>
#include <optional>
#include <string>

namespace Orvane::Vazedez
{
namespace
{
// A cell from what its ColumnValue holds.
void AppendCell(QNColumnFrame& out, std::size_t column, bool isArray, const QNWireValue* value,
                std::uint32_t elementsBefore)
{
    if (isArray)
    {
        out.AppendArray(column, elementsBefore);
        return;
    }
    out.DropElements(elementsBefore);
    out.AppendValue(column, value != nullptr ? ResolveValue(*value, out.WireType(column), QNValueUse::kScalar)
                                             : QNCellView{});
}

enum WireType : std::uint32_t
{
    kVarint = 0,
    kFixed64 = 1,
    kLengthDelimited = 2,
    kStartGroup = 3,
    kEndGroup = 4,
    kFixed32 = 5,
};

// The bytes of one message, read as the runtime's parser reads them.
class Input
{
public:
    explicit Input(std::string_view bytes)
        : m_at(reinterpret_cast<const std::uint8_t*>(bytes.data())), m_end(m_at + bytes.size())
    {
    }

    bool AtEnd() const { return m_at == m_end; }
    const char* At() const { return reinterpret_cast<const char*>(m_at); }

    bool Varint(std::uint64_t& value, unsigned maxBytes = 10)
    {
        value = 0;
        for (unsigned shift = 0; shift < 7 * maxBytes; shift += 7)
        {
            if (m_at == m_end)
            {
                return false;
            }
            const std::uint8_t byte = *m_at++;
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (byte < 0x80)
            {
                return true;
            }
        }
        return false; // longer than the field takes
    }

    // A tag takes at most five bytes; its field number is never 0.
    bool Tag(std::uint32_t& tag)
    {
        std::uint32_t value = 0;
        for (unsigned shift = 0; shift < 35; shift += 7)
        {
            if (m_at == m_end)
            {
                return false;
            }
            const std::uint8_t byte = *m_at++;
            value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
            if (byte < 0x80)
            {
                tag = value;
                return (tag >> 3) != 0;
            }
        }
        return false;
    }

    // A size takes at most five bytes.
    bool Bytes(std::string_view& bytes)
    {
        std::uint64_t length = 0;
        if (!Varint(length, 5) || length > static_cast<std::uint64_t>(m_end - m_at))
        {
            return false;
        }
        bytes = std::string_view(reinterpret_cast<const char*>(m_at), static_cast<std::size_t>(length));
        m_at += length;
        return true;
    }

    bool Fixed(std::size_t size, std::uint64_t& value)
    {
        if (static_cast<std::size_t>(m_end - m_at) < size)
        {
            return false;
        }
        value = 0;
        std::memcpy(&value, m_at, size);
        m_at += size;
        return true;
    }

    // A field the schema does not define here (or of another wire type than the schema's).
    bool Skip(std::uint32_t tag, int depth)
    {
        std::uint64_t ignored = 0;
        std::string_view bytes;
        switch (tag & 7)
        {
        case kVarint:
            return Varint(ignored);
        case kFixed64:
            return Fixed(8, ignored);
        case kLengthDelimited:
            return Bytes(bytes);
        case kFixed32:
            return Fixed(4, ignored);
        case kStartGroup:
            return SkipGroup(tag >> 3, depth);
        default:
            return false;
        }
    }

private:
    bool SkipGroup(std::uint32_t field, int depth)
    {
        if (--depth < 0)
        {
            return false;
        }
        std::uint32_t tag = 0;
        while (Tag(tag))
        {
            if ((tag & 7) == kEndGroup)
            {
                return (tag >> 3) == field;
            }
            if (!Skip(tag, depth))
            {
                return false;
            }
        }
        return false;
    }

    const std::uint8_t* m_at;
    const std::uint8_t* m_end;
};

// Walks the fields of a message with this much nesting left below it (the parse refuses a message
// or group nested deeper than its bound): each known field (by its number and wire type) goes to
// read, which returns kUnknown for one it does not know; those are skipped. A tag of 0 or an
// end-group tag ends a message early, which the parse refuses.
template <typename Read> bool Fields(std::string_view bytes, int depth, Read&& read)
{
    if (depth < 0)
    {
        return false;
    }
    Input input(bytes);
    while (!input.AtEnd())
    {
        std::uint32_t tag = 0;
        if (!input.Tag(tag) || (tag & 7) == kEndGroup)
        {
            return false;
        }
        const int outcome = read(input, tag);
        if (outcome == 0 || (outcome < 0 && !input.Skip(tag, depth)))
        {
            return false;
        }
    }
    return true;
}

// What read returns: the field was read, refused, or is none it knows.
constexpr int kRead = 1;
constexpr int kRefused = 0;
constexpr int kUnknown = -1;

constexpr std::uint32_t Key(std::uint32_t field, WireType type)
{
    return (field << 3) | type;
}

// Each reads one field's value into its place: kRead, or kRefused for a malformed value.
int ReadVarint(Input& input, std::uint64_t& value)
{
    return input.Varint(value) ? kRead : kRefused;
}

int ReadFlag(Input& input, bool& value)
{
    std::uint64_t number = 0;
    const int outcome = ReadVarint(input, number);
    value = number != 0;
    return outcome;
}

// An enum: the low 32 bits of the varint.
int ReadEnum(Input& input, std::int32_t& value)
{
    std::uint64_t number = 0;
    const int outcome = ReadVarint(input, number);
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
    return outcome;
}

// A sint64: zigzag encoded.
int ReadSignedVarint(Input& input, std::int64_t& value)
{
    std::uint64_t number = 0;
    const int outcome = ReadVarint(input, number);
    value = static_cast<std::int64_t>(number >> 1) ^ -static_cast<std::int64_t>(number & 1);
    return outcome;
}

int ReadDouble(Input& input, double& value)
{
    std::uint64_t bits = 0;
    const int outcome = input.Fixed(8, bits) ? kRead : kRefused;
    std::memcpy(&value, &bits, sizeof value);
    return outcome;
}

int ReadBytes(Input& input, std::string_view& bytes)
{
    return input.Bytes(bytes) ? kRead : kRefused;
}

int ReadText(Input& input, std::string_view& text)
{
    return input.Bytes(text) && google::protobuf::internal::IsStructurallyValidUTF8(
                                    text.data(), static_cast<int>(text.size()))
               ? kRead
               : kRefused;
}

// A nested message, which read takes whole.
template <typename Read> int ReadMessage(Input& input, Read&& read)
{
    std::string_view message;
    return input.Bytes(message) && read(message) ? kRead : kRefused;
}

bool ReadTypedValue(std::string_view bytes, int depth, QNWireValue& value)
{
    return Fields(bytes, depth,
                  [&](Input& input, std::uint32_t tag)
                  {
                      switch (tag)
                      {
                      case Key(1, kVarint):
                          return ReadEnum(input, value.rep);
                      case Key(2, kVarint):
                          return ReadFlag(input, value.boolean);
                      case Key(3, kLengthDelimited):
                          return ReadText(input, value.text);
                      case Key(4, kVarint):
                          return ReadSignedVarint(input, value.number);
                      case Key(5, kLengthDelimited):
                          return ReadBytes(input, value.bytes);
                      case Key(6, kFixed64):
                          return ReadDouble(input, value.real);
                      case Key(7, kVarint):
                          return ReadFlag(input, value.null);
                      default:
                          return kUnknown;
                      }
                  });
}

// One ColumnValue of a row: a cell of the column, or checked only when the row is wider than the
// columns (such a frame is refused when it is taken).
bool ReadColumnValue(std::string_view bytes, int depth, QNColumnFrame& out, std::size_t column,
                     QNAnswerDeadline& deadline)
{
    deadline.Check(QNAnswerDeadline::UnitsOfText(bytes.size()));
    const bool kept = column < out.ColumnCount();
    const std::uint32_t elementsBefore = out.ElementsStored();
    bool isArray = false;
    bool hasScalar = false;
    bool hasFirst = false;
    QNWireValue scalar;
    QNWireValue first;
    const bool read = Fields(
        bytes, depth,
        [&](Input& input, std::uint32_t tag)
        {
            QNWireValue value;
            switch (tag)
            {
            case Key(1, kLengthDelimited):
                // The legacy list: only its first value is ever read, all are checked.
                return ReadMessage(input,
                                   [&](std::string_view message)
                                   {
                                       deadline.Check();
                                       if (!ReadTypedValue(message, depth - 1, value))
                                       {
                                           return false;
                                       }
                                       if (!hasFirst)
                                       {
                                           first = value;
                                           hasFirst = true;
                                       }
                                       return true;
                                   });
            case Key(2, kLengthDelimited):
                return ReadMessage(input,
                                   [&](std::string_view message)
                                   {
                                       deadline.Check();
                                       if (!ReadTypedValue(message, depth - 1, value))
                                       {
                                           return false;
                                       }
                                       if (kept)
                                       {
                                           out.AppendElement(ResolveValue(value, out.ElementWireType(column),
                                                                          QNValueUse::kElement));
                                       }
                                       return true;
                                   });
            case Key(3, kVarint):
                return ReadFlag(input, isArray);
            case Key(4, kLengthDelimited):
                // A second scalar_value merges into the first.
                hasScalar = true;
                return ReadMessage(input, [&](std::string_view message)
                                   { return ReadTypedValue(message, depth - 1, scalar); });
            default:
                return kUnknown;
            }
        });
    if (read && kept)
    {
        AppendCell(out, column, isArray, hasScalar ? &scalar : hasFirst ? &first : nullptr, elementsBefore);
    }
    return read;
}

bool ReadRow(std::string_view bytes, int depth, QNColumnFrame& out, QNAnswerDeadline& deadline)
{
    deadline.Check();
    std::size_t values = 0;
    const bool read =
        Fields(bytes, depth,
               [&](Input& input, std::uint32_t tag)
               {
                   return tag != Key(1, kLengthDelimited)
                              ? kUnknown
                              : ReadMessage(input, [&](std::string_view message)
                                            { return ReadColumnValue(message, depth - 1, out, values++, deadline); });
               });
    if (read)
    {
        out.EndRow(values);
    }
    return read;
}

// The rows the bytes of a Frame hold, counted by their fields without reading them (as far as the
// bytes can be walked: a frame that cannot is refused by its decode).
std::uint64_t CountRows(std::string_view bytes, int depth)
{
    Input input(bytes);
    std::uint64_t rows = 0;
    std::uint32_t tag = 0;
    while (!input.AtEnd() && input.Tag(tag) && (tag & 7) != kEndGroup && input.Skip(tag, depth))
    {
        rows += tag == Key(3, kLengthDelimited) ? 1 : 0;
    }
    return rows;
}

// Room for the rows of a Frame's bytes, counted first, so that its cells are not moved again and
// again as the frame fills; and once its first row is read, for texts as long as that row's in
// every row (an eighth more for rows with longer ones), bounded by the bytes they are taken from.
class FrameRoom
{
public:
    FrameRoom(std::string_view bytes, int depth, QNColumnFrame& out)
        : m_out(out), m_frameRows(CountRows(bytes, depth)), m_rows(out.RowCount() + m_frameRows),
          m_rowsBefore(out.RowCount()), m_heapBefore(out.Heap().size()), m_bytes(bytes.size())
    {
    }

    std::uint64_t FrameRows() const { return m_frameRows; }
    void ReserveRows() { m_out.Reserve(m_rows, 0); }

    void RowRead()
    {
        if (m_out.RowCount() != m_rowsBefore + 1)
        {
            return;
        }
        const std::size_t rowHeap = m_out.Heap().size() - m_heapBefore;
        const std::uint64_t rest = m_rows - m_out.RowCount();
        const std::uint64_t heap = std::min<std::uint64_t>(m_bytes, rowHeap * (rest + rest / 8));
        m_out.Reserve(m_rows, m_out.Heap().size() + static_cast<std::size_t>(heap));
    }

private:
    QNColumnFrame& m_out;
    const std::uint64_t m_frameRows;
    const std::uint64_t m_rows;
    const std::uint64_t m_rowsBefore;
    const std::size_t m_heapBefore;
    const std::size_t m_bytes;
};

// The rows of a frame decoded from an answer of answerBytes: any number within the common bound,
// a few beyond it (those of a long row or two). Counted before any row is read.
bool RowsFitAnswer(std::uint64_t rows, std::size_t answerBytes)
{
    return answerBytes <= Protobuf::kMaxAnswerBytes ||
           (answerBytes <= Protobuf::kMaxRowsAnswerBytes && rows <= Protobuf::kMaxRowsOfLargeFrame);
}

// Reads a frame of an answer of answerBytes; a frame of more rows than such an answer may hold
// sets tooLarge and is refused unread.
bool ReadFrame(std::string_view bytes, int depth, QNColumnFrame& out, std::size_t answerBytes, bool& tooLarge,
               QNAnswerDeadline& deadline)
{
    FrameRoom room(bytes, depth, out);
    if (!RowsFitAnswer(room.FrameRows(), answerBytes))
    {
        tooLarge = true;
        return false;
    }
    room.ReserveRows();
    return Fields(bytes, depth,
                  [&](Input& input, std::uint32_t tag)
                  {
                      std::uint64_t offset = 0;
                      bool done = false;
                      int outcome = kUnknown;
                      switch (tag)
                      {
                      case Key(1, kVarint):
                          outcome = ReadVarint(input, offset);
                          out.SetOffset(offset);
                          return outcome;
                      case Key(2, kVarint):
                          outcome = ReadFlag(input, done);
                          out.SetDone(done);
                          return outcome;
                      case Key(3, kLengthDelimited):
                          outcome = ReadMessage(input, [&](std::string_view message)
                                                { return ReadRow(message, depth - 1, out, deadline); });
                          room.RowRead();
                          return outcome;
                      default:
                          return kUnknown;
                      }
                  });
}

// A length-delimited field of these bytes, appended to out.
void AppendField(std::string& out, std::uint32_t field, std::string_view bytes)
{
    std::uint64_t value = Key(field, kLengthDelimited);
    for (std::uint64_t size : {value, static_cast<std::uint64_t>(bytes.size())})
    {
        while (size >= 0x80)
        {
            out.push_back(static_cast<char>((size & 0x7F) | 0x80));
            size >>= 7;
        }
        out.push_back(static_cast<char>(size));
    }
    out.append(bytes);
}

// Walks the fields of a message as Fields does, copying the bytes of each one into rest but those
// that take (true: read, false: refused; none: not taken).
template <typename Take> bool FieldsBut(std::string_view bytes, int depth, std::string& rest, Take&& take)
{
    if (depth < 0)
    {
        return false;
    }
    Input input(bytes);
    while (!input.AtEnd())
    {
        const char* start = input.At();
        std::uint32_t tag = 0;
        if (!input.Tag(tag) || (tag & 7) == kEndGroup)
        {
            return false;
        }
        const std::optional<bool> taken = take(input, tag);
        if (taken.has_value())
        {
            if (!*taken)
            {
                return false;
            }
            continue;
        }
        if (!input.Skip(tag, depth))
        {
            return false;
        }
        rest.append(start, input.At());
    }
    return true;
}

bool ReadRpcMetadata(std::string_view bytes, int depth)
{
    return Fields(bytes, depth,
                  [&](Input& input, std::uint32_t tag)
                  {
                      std::string_view serverAddress;
                      return tag == Key(1, kLengthDelimited) ? ReadText(input, serverAddress) : kUnknown;
                  });
}
} // namespace

void FillColumnFrame(const Protobuf::Frame& frame, const std::vector<QNColumnRule>& rules, QNColumnFrame& out)
{
    out.Start(rules);
    out.SetOffset(frame.offset());
    out.SetDone(frame.done());
    out.Reserve(static_cast<std::uint64_t>(frame.rows_size()), 0);
    for (const Protobuf::Row& row : frame.rows())
    {
        const auto values = static_cast<std::size_t>(row.value_size());
        for (std::size_t column = 0; column < values && column < rules.size(); ++column)
        {
            const Protobuf::ColumnValue& cell = row.value(static_cast<int>(column));
            const std::uint32_t elementsBefore = out.ElementsStored();
            if (cell.has_array_value())
            {
                for (const Protobuf::TypedValue& element : cell.array_value())
                {
                    out.AppendElement(ResolveValue(WireValueOf(element), out.ElementWireType(column),
                                                   QNValueUse::kElement));
                }
            }
            const QNWireValue value = cell.has_scalar_value() ? WireValueOf(cell.scalar_value())
                                      : cell.value_size() > 0 ? WireValueOf(cell.value(0))
                                                              : QNWireValue{};
            AppendCell(out, column, cell.has_array_value(),
                       cell.has_scalar_value() || cell.value_size() > 0 ? &value : nullptr, elementsBefore);
        }
        out.EndRow(values);
    }
}

bool DecodeFetchResponse(std::string_view bytes, const std::vector<QNColumnRule>& rules, QNColumnFrame& out,
                         QNFetchAnswerFacts& facts, QNAnswerDeadline* deadline)
{
    facts = {};
    out.Start(rules);
    QNAnswerDeadline none;
    QNAnswerDeadline& limit = deadline != nullptr ? *deadline : none;
    const int depth = Protobuf::kMaxNestingDepth;
    bool tooLarge = bytes.size() > Protobuf::kMaxRowsAnswerBytes;
    const bool read = !tooLarge &&
                      Fields(bytes, depth,
                             [&](Input& input, std::uint32_t tag)
                             {
                                 bool missingResults = false;
                                 switch (tag)
                                 {
                                 case Key(1, kLengthDelimited):
                                     facts.hasFrame = true;
                                     return ReadMessage(input, [&](std::string_view message)
                                                        {
                                                            return ReadFrame(message, depth - 1, out, bytes.size(),
                                                                             tooLarge, limit);
                                                        });
                                 case Key(2, kVarint):
                                     return ReadFlag(input, facts.missingStatement);
                                 case Key(3, kVarint):
                                     return ReadFlag(input, missingResults);
                                 case Key(4, kLengthDelimited):
                                     return ReadMessage(input, [&](std::string_view message)
                                                        { return ReadRpcMetadata(message, depth - 1); });
                                 default:
                                     return kUnknown;
                                 }
                             });
    if (!read)
    {
        facts = {};
        facts.tooLarge = tooLarge;
        out.Clear();
    }
    return read;
}

bool DecodeExecuteResponse(std::string_view bytes, const std::vector<QNColumnRule>& rules, QNColumnFrame& out,
                           QNExecuteAnswerFacts& facts, QNAnswerDeadline* deadline)
{
    facts = {};
    out.Start(rules);
    QNAnswerDeadline none;
    QNAnswerDeadline& limit = deadline != nullptr ? *deadline : none;
    const int depth = Protobuf::kMaxNestingDepth;
    // The answer without the first result's frames, which the runtime's parse reads.
    std::string rest;
    bool firstResult = true;
    bool hasFrame = false;
    bool tooLarge = bytes.size() > Protobuf::kMaxRowsAnswerBytes;
    const bool split =
        !tooLarge &&
        FieldsBut(bytes, depth, rest,
                  [&](Input& input, std::uint32_t tag) -> std::optional<bool>
                  {
                      if (tag != Key(1, kLengthDelimited) || !firstResult)
                      {
                          return std::nullopt;
                      }
                      firstResult = false;
                      std::string_view result;
                      std::string kept;
                      if (!input.Bytes(result) ||
                          !FieldsBut(result, depth - 1, kept,
                                     [&](Input& field, std::uint32_t inner) -> std::optional<bool>
                                     {
                                         if (inner != Key(5, kLengthDelimited))
                                         {
                                             return std::nullopt;
                                         }
                                         hasFrame = true;
                                         return ReadMessage(field,
                                                            [&](std::string_view message) {
                                                                return ReadFrame(message, depth - 2, out,
                                                                                 bytes.size(), tooLarge, limit);
                                                            }) == kRead;
                                     }))
                      {
                          return false;
                      }
                      AppendField(rest, 1, kept);
                      return true;
                  });
    Protobuf::ExecuteResponse response;
    const bool parsed = split && Protobuf::ParseFromNetwork(rest, response);
    limit.Check();
    if (!parsed)
    {
        facts = {};
        facts.tooLarge = tooLarge;
        out.Clear();
        return false;
    }
    facts.missingStatement = response.missing_statement();
    facts.hasResult = response.results_size() > 0;
    facts.hasFirstFrame = facts.hasResult && hasFrame;
    facts.updateCount = facts.hasResult ? response.results(0).update_count() : 0;
    return true;
}
} // namespace Orvane::Vazedez
