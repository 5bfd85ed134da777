/*
 * Walks a result's rows frame by frame and copies the cells of the current row into the caller's
 * SqlData. MoveToNextRow advances m_rowIndex; once the current frame is used up, FetchNextFrame
 * either fetches on the calling thread or takes a buffer the prefetch worker has filled. Both ways
 * load the buffer in FetchInto and make its frame current in TakeFrame. RetrieveData reads from
 * that frame, so it needs a successful move first. Reader and worker share two buffers, each in
 * the hands of one side at a time. Errors met while fetching travel inside the buffer and are
 * raised on the reading thread.
 */
#include "vazedez/client/QNAvaticaProtobufResultSet.h"

#include "driver_support/DSLog.h"
#include "dsi/DSIException.h"
#include "dsi/results/DSITypeUtilities.h"
#include "orvane/vazedez/responses.pb.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlData.h"
#include "vazedez/base/ParseFromNetwork.h"
#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/base/QNServerError.h"
#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/client/QNAvaticaProtobufExecutionContext.h"
#include "vazedez/wire/QNCellView.h"
#include "vazedez/wire/QNProtobufAnswer.h"
#include "vazedez/wire/QNProtobufColumns.h"
#include "vazedez/wire/QNTypeMapping.h"
#include "vazedez/wire/QNWireTypes.h"

#include <functional>

namespace Orvane::Vazedez
{
using Support::NumberConverter;
using Support::orvane_wstring;
using Support::SqlData;

namespace
{
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNAvaticaProtobufResultSet";

// The length goes along with the pointer, because a string_view need not end in a null character.
bool CopyUtf8(std::string_view text, SqlData& target, std::int64_t offset, std::int64_t maxSize)
{
    return DSI::DSITypeUtilities::CopyTextToSqlData(text.data(), static_cast<std::int64_t>(text.size()),
                                                    Support::kEncUtf8, target, offset, maxSize);
}

// Each byte becomes two digits, so the string gets its full size before the conversion writes into
// it: 3 bytes need 6 characters.
std::string HexOf(std::string_view bytes)
{
    std::string text(2 * bytes.size(), '0');
    DSI::DSITypeUtilities::BinaryToHexString(bytes.data(), bytes.size(), text.data());
    return text;
}

void LogUnsupportedArrayType(Support::ILogger& logger)
{
    DriverSupport::LogDebugLine(&logger, DS_LOG_SITE(kNamespace, kClass, "RetrieveData"),
                                "Unsupported array type:Vazedez currently supports only primitive types.");
}

// Used when the constructor is given no reader. It has no members and keeps its findings in a
// local, so a call leaves nothing behind for the next one.
class ProtobufFetchAnswerReader : public QNFetchAnswerReader
{
public:
    void ReadFrame(const std::string& answer, const std::vector<QNColumnRule>& columns, QNColumnFrame& frame,
                   QNAnswerDeadline& deadline) const override
    {
        QNFetchAnswerFacts facts;
        ReadAnswer(answer, "FetchRequest", "FetchResponse",
                   [&](std::string_view bytes)
                   {
                       const bool read = DecodeFetchResponse(bytes, columns, frame, facts, &deadline);
                       // The size limit gets its own error here, since a bare false could not say
                       // why decoding stopped.
                       if (!read && facts.tooLarge)
                       {
                           ORVANE_THROW(AnswerTooLargeError(Protobuf::kMaxAnswerBytes));
                       }
                       return read;
                   });
        // Tested before the missing frame, so that an answer with both conditions reports the
        // unknown statement, the more telling of the two.
        if (facts.missingStatement)
        {
            frame.Clear();
            ORVANE_THROW(MakeVazedezError("QNStatementNotFound", {orvane_wstring("FetchRequest")}));
        }
        if (!facts.hasFrame)
        {
            frame.Clear();
            ORVANE_THROW(MakeVazedezError("QNNoResultsToFetch"));
        }
    }
};

// Renders one element for the bracketed text that ReadArray builds. A null element gives a bare
// null, while the text value null comes out in quotes, so the two stay distinct.
std::string ArrayElementText(const QNCellView& element, std::int16_t elementType, Support::ILogger& logger)
{
    if (element.isNull)
    {
        return "null";
    }
    const QNWireType& wire = ElementWireTypeOf(elementType);
    switch (wire.rep)
    {
    case QNWireRep::kText:
        return "\"" + std::string(element.text) + "\"";
    // With all 64 bits set, an unsigned element prints as 18446744073709551615.
    case QNWireRep::kInteger:
        // Unsigned longs beyond the signed range travel in the same 64 bits.
        return wire.isUnsigned ? NumberConverter::ConvertUInt64ToString(element.bits)
                               : NumberConverter::ConvertInt64ToString(element.Integer());
    case QNWireRep::kDouble:
        return NumberConverter::ConvertDoubleToString(element.Real());
    case QNWireRep::kDecimal:
        // The exact text, from the double only when the server sent no text.
        return !element.text.empty() ? std::string(element.text)
                                     : NumberConverter::ConvertDoubleToString(element.Real());
    case QNWireRep::kBoolean:
        return element.bits != 0 ? "1" : "0";
    // The bytes 01 and 20 give 0x0120.
    case QNWireRep::kBytes:
        return "0x" + HexOf(element.text);
    // These types are only logged as unsupported; the server's text still goes into the array,
    // without quotes.
    case QNWireRep::kAsSent:
        LogUnsupportedArrayType(logger);
        return std::string(element.text);
    default:
        ORVANE_THROW(
            MakeVazedezError("QNUnknownType", {orvane_wstring("Vazedez"),
                                               NumberConverter::ConvertInt16ToWString(elementType)}));
    }
}
} // namespace

// m_isCatalogResult looks at the member m_ownedContext, not at the parameter, which has been moved
// from by then. This relies on m_ownedContext being declared before it in the class, as members
// are initialized in declaration order.
QNAvaticaProtobufResultSet::QNAvaticaProtobufResultSet(
    QNAvaticaProtobufExecutionContext& context, std::unique_ptr<QNAvaticaProtobufExecutionContext>&& owned,
    IQNAvaticaClient& client, const QNConnectionSettings& settings, Support::ILogger& logger,
    std::unique_ptr<QNFetchAnswerReader> reader)
    : m_settings(settings), m_logger(logger), m_ownedContext(std::move(owned)), m_context(context),
      m_client(client),
      m_answerReader(reader ? std::move(reader) : std::make_unique<ProtobufFetchAnswerReader>()),
      m_isCatalogResult(m_ownedContext != nullptr)
{
}

QNAvaticaProtobufResultSet::QNAvaticaProtobufResultSet(std::unique_ptr<QNColumnFrame> firstFrame,
                                                       QNAvaticaProtobufExecutionContext& context,
                                                       IQNAvaticaClient& client,
                                                       const QNConnectionSettings& settings,
                                                       Support::ILogger& logger,
                                                       std::unique_ptr<QNFetchAnswerReader> reader)
    : QNAvaticaProtobufResultSet(context, nullptr, client, settings, logger, std::move(reader))
{
    // The delegated constructor has finished here, so the object counts as constructed: if this
    // call throws, the destructor still runs, and finds no prefetch to stop.
    PrepareColumns(std::move(firstFrame));
}

// Reading *context next to std::move(context) is sound because the private constructor takes the
// pointer by rvalue reference. The cast moves nothing, and ownership passes only when
// m_ownedContext is initialized.
QNAvaticaProtobufResultSet::QNAvaticaProtobufResultSet(
    std::unique_ptr<QNColumnFrame> firstFrame, std::unique_ptr<QNAvaticaProtobufExecutionContext> context,
    IQNAvaticaClient& client, const QNConnectionSettings& settings, Support::ILogger& logger,
    std::unique_ptr<QNFetchAnswerReader> reader)
    : QNAvaticaProtobufResultSet(*context, std::move(context), client, settings, logger, std::move(reader))
{
    PrepareColumns(std::move(firstFrame));
}

QNAvaticaProtobufResultSet::~QNAvaticaProtobufResultSet()
{
    StopPrefetch();
}

// Rule i describes column i, and frames are decoded by that position. Each column must have type
// metadata, as the pointer is dereferenced without a test.
std::vector<QNColumnRule> ColumnRulesOf(const QNAvaticaExecutionContext& context)
{
    std::vector<QNColumnRule> rules(context.GetColumnCount());
    for (std::uint16_t i = 0; i < rules.size(); ++i)
    {
        QNAvaticaColumn& column = context.GetColumn(i);
        const Support::SqlTypeMetadata& type = *column.GetTypeMetadata();
        rules[i] = {type.GetTDWType(), type.GetConciseType(), column.GetArrayElementType(), column.IsArray(),
                    column.GetName()};
    }
    return rules;
}

std::unique_ptr<QNColumnFrame> ColumnFrameOf(const Protobuf::Frame& frame,
                                             const QNAvaticaExecutionContext& context)
{
    auto columns = std::make_unique<QNColumnFrame>();
    FillColumnFrame(frame, ColumnRulesOf(context), *columns);
    return columns;
}

void QNAvaticaProtobufResultSet::PrepareColumns(std::unique_ptr<QNColumnFrame> first)
{
    m_rules = ColumnRulesOf(m_context);
    m_readers.resize(m_rules.size());
    for (std::uint16_t i = 0; i < m_rules.size(); ++i)
    {
        QNColumnReader& reader = m_readers[i];
        reader.tdwType = m_rules[i].tdwType;
        reader.sqlType = m_rules[i].sqlType;
        reader.isArray = m_rules[i].isArray;
        reader.elementType = m_rules[i].elementType;
        reader.columnSize = m_context.GetColumn(i).GetColumnSize();
        // Only the address is kept, so the entry that WireTypeOf returns has to outlive this
        // result set.
        reader.wire = &WireTypeOf(reader.tdwType);
        reader.name = m_rules[i].name;
    }
    // A null pointer and a holder without a frame are treated alike.
    if (first && first->HasFrame())
    {
        // The first frame holds the result's first rows, as every later frame holds the rows of
        // the offset asked for: one that starts elsewhere belongs to another result or was
        // replayed, and its rows would be delivered as these.
        if (first->Offset() != 0)
        {
            ORVANE_THROW(MakeVazedezError("QNFirstFrameOffset",
                                          {NumberConverter::ConvertUInt64ToWString(first->Offset())}));
        }
        m_frame = std::move(first);
    }
    else
    {
        // No first frame is an empty one.
        FillColumnFrame(Protobuf::Frame::default_instance(), m_rules, *m_frame);
    }
    // The next frame follows the rows of this one.
    m_nextOffset = CurrentFrame().Offset() + CurrentFrame().RowCount();
    // Later frames are measured in FetchInto. This one did not come through there, so it is
    // measured here, without any answer bytes.
    m_context.MeasureFrame(m_frame->BytesHeld(), CurrentFrame().RowCount());
}

DSI::IColumns* QNAvaticaProtobufResultSet::GetSelectColumns()
{
    return &m_context.GetColumns();
}

std::uint16_t QNAvaticaProtobufResultSet::GetColumnIndexByName(const orvane_wstring& name)
{
    return m_context.GetColumns().GetColumnIndex(name);
}

// The manager stays in place after the worker has ended by itself behind the last frame, so its
// presence alone does not mean that the worker runs.
bool QNAvaticaProtobufResultSet::IsPrefetching()
{
    return m_prefetch && DriverSupport::DBMIsRunning(*m_prefetch);
}

// Called before the first row of a frame is handed out: by MoveToNextRow for the first frame and
// by TakeFrame for the later ones.
void QNAvaticaProtobufResultSet::CheckRowWidths(const QNColumnFrame& frame) const
{
    if (!frame.RowsFit())
    {
        DriverSupport::LogDebugLine(
            &m_logger, DS_LOG_SITE(kNamespace, kClass, "MoveToNextRow"),
            "The queryserver sent the wrong data. The number of columns does not match "
            "the metadata returned by the queryserver.");
        ORVANE_THROW(MakeVazedezError("QNAvaticaWrongNumberOfResultColumnsError"));
    }
}

// The check comes before the swap, so a frame with wrong widths never becomes the current one.
// Swapping the pointers copies no rows and leaves neither holder null.
void QNAvaticaProtobufResultSet::TakeFrame(QNProtobufFetchBuffer& buffer)
{
    CheckRowWidths(*buffer.frame);
    // The holders change places: the buffer keeps the one read until now for its next frame.
    std::swap(m_frame, buffer.frame);
    // This drops the rows read until now, so no cell view into the old frame may be used after
    // this call.
    buffer.frame->Clear();
    m_rowIndex = 0;
}

// The first call stays on row 0 and later ones step forward. With a frame of 3 rows, indexes 0 to
// 2 are served from memory; the move to index 3 fetches, and TakeFrame sets the index back to 0. A
// stored failure is tested before m_closed, so it is raised even after the cursor was closed.
bool QNAvaticaProtobufResultSet::MoveToNextRow()
{
    if (m_failure)
    {
        throw Support::ErrorException(*m_failure);
    }
    if (m_closed)
    {
        return false;
    }
    if (m_started)
    {
        // Moving again after the end only raises the index further: the loop below meets the same
        // finished frame and returns false once more.
        ++m_rowIndex;
        // Clearing an empty map still clears its buckets.
        if (!m_arrayTexts.empty())
        {
            // The texts are keyed by column alone, so one left over would be returned as this
            // row's array.
            m_arrayTexts.clear();
        }
    }
    else
    {
        m_started = true;
        CheckRowWidths(CurrentFrame());
        if (WorthReadingAhead())
        {
            StartPrefetch();
        }
    }
    // A loop rather than a single test, because a fetched frame may hold no rows and merely mark
    // the end; the next pass then finds it done.
    while (m_rowIndex >= CurrentFrame().RowCount())
    {
        if (CurrentFrame().Done())
        {
            m_endReached = true;
            return false;
        }
        try
        {
            FetchNextFrame();
        }
        catch (const Support::ErrorException& e)
        {
            // Kept so that a later move raises this error again instead of sending another request
            // or waiting for a worker that has ended.
            m_failure = e;
            throw;
        }
    }
    return true;
}

// Multiplying avoids the rounding of a division. With 1000 rows per frame, 125 rows give 1000 and
// are worth it, while 124 give 992 and are not.
bool QNAvaticaProtobufResultSet::WorthReadingAhead() const
{
    if (!m_settings.EnableDoubleBuffer || m_isCatalogResult || CurrentFrame().Done())
    {
        return false;
    }
    // A frame much smaller than a fetch brings (a server's capped first frame) is read long
    // before the next one could arrive: the reader would wait for the worker's fetch at once, so
    // that fetch runs on the reading thread instead, without the hand-offs between two threads.
    return CurrentFrame().RowCount() * kSmallFrameDivisor >= m_context.GetRowsPerFrame();
}

// Makes the next frame current or throws. Without a manager it fetches right here and may then
// start the worker; once a manager exists, frames come from the worker only.
void QNAvaticaProtobufResultSet::FetchNextFrame()
{
    if (!m_prefetch)
    {
        QNProtobufFetchBuffer& buffer = m_buffers[0];
        // No stop flag is passed: it serves to interrupt the worker, and this fetch runs on the
        // reading thread itself.
        FetchInto(buffer, m_nextOffset, nullptr);
        buffer.RaiseIfFailed();
        // This has to precede TakeFrame, which swaps the fetched frame out of the buffer and
        // clears the one left there. At offset 100, a frame of 50 rows moves the offset to 150.
        m_nextOffset += buffer.frame->RowCount();
        TakeFrame(buffer);
        // The worker reads ahead from the frame after this one.
        if (WorthReadingAhead())
        {
            StartPrefetch(&buffer);
        }
        return;
    }
    // The buffer behind the frame just finished goes back only now, which keeps the worker at most
    // one frame ahead. It must happen before the next call, as m_takenBuffer is the only record of
    // which buffer is out.
    if (m_takenBuffer != nullptr)
    {
        DriverSupport::DBMAddBuffer(*m_prefetch, m_takenBuffer);
        m_takenBuffer = nullptr;
    }
    m_takenBuffer = static_cast<QNProtobufFetchBuffer*>(DriverSupport::DBMGetNextBuffer(*m_prefetch));
    if (m_takenBuffer == nullptr)
    {
        // The worker ends only after it handed out the last frame or a failure.
        DriverSupport::LogDebugLine(&m_logger, DS_LOG_SITE(kNamespace, kClass, "MoveToNextRow"),
                                    "Unexpected behavior while using double-buffer manager: %s",
                                    "NULL returned from DBMGetNextBuffer().");
        ORVANE_THROW(MakeVazedezError("QNPrefetchEnded"));
    }
    // An error is raised first, because a failed buffer need not hold a frame and would otherwise
    // be reported as a prefetch that ended.
    m_takenBuffer->RaiseIfFailed();
    // Neither error nor frame is what FillFetchBuffer leaves behind when it catches an unexpected
    // exception.
    if (!m_takenBuffer->frame->HasFrame())
    {
        ORVANE_THROW(MakeVazedezError("QNPrefetchEnded"));
    }
    TakeFrame(*m_takenBuffer);
}

// Runs on the reading thread or on the worker, so an ErrorException from reading the answer is
// stored in the buffer rather than thrown. Each attempt asks for the same offset, since an empty
// frame brings the result no further.
void QNAvaticaProtobufResultSet::FetchInto(QNProtobufFetchBuffer& buffer, std::uint64_t offset,
                                           const std::atomic<bool>* stop)
{
    std::function<bool()> stopRequested;
    // Without a flag the function stays empty. The lambda copies the pointer, so the flag itself
    // must live until the fetch returns.
    if (stop != nullptr)
    {
        stopRequested = [stop] { return stop->load(); };
    }
    for (int attempt = 1;; ++attempt)
    {
        m_client.Fetch(m_context, offset, buffer, stopRequested);
        if (buffer.HasError())
        {
            return;
        }
        try
        {
            m_answerReader->ReadFrame(buffer.answer, m_rules, *buffer.frame, buffer.deadline);
        }
        catch (const Support::ErrorException& e)
        {
            buffer.SetError(e);
            return;
        }
        if (buffer.frame->Offset() != offset)
        {
            // The server echoes the offset asked for: another one is an answer to another fetch
            // (one replayed or sent twice), whose rows would be delivered as the next ones.
            const std::uint64_t answered = buffer.frame->Offset();
            // The answered offset was copied beforehand, because it is read from the frame cleared
            // here. The foreign rows must go so that nobody can take them.
            buffer.frame->Clear();
            buffer.SetError(MakeVazedezError("QNFrameOffsetMismatch",
                                             {NumberConverter::ConvertUInt64ToWString(offset),
                                              NumberConverter::ConvertUInt64ToWString(answered)}));
            return;
        }
        // The answer's memory is held too, until the next answer replaces it.
        m_context.MeasureFrame(buffer.answer.size() + buffer.frame->BytesHeld(), buffer.frame->RowCount());
        buffer.answer.clear();
        // An empty frame is a valid answer when it is also the last one.
        if (buffer.frame->RowCount() > 0 || buffer.frame->Done())
        {
            return;
        }
        // Attempts count from 1, so four empty frames are each followed by another request and the
        // fifth fails the fetch.
        if (attempt == kMaxEmptyFramesInARow)
        {
            buffer.frame->Clear();
            buffer.SetError(
                MakeVazedezError("QNEmptyFrames", {NumberConverter::ConvertInt32ToWString(attempt)}));
            return;
        }
    }
}

// Everything the worker reads is set before DBMStart, since m_prefetchOffset and m_prefetchEnded
// have no lock and belong to the worker from then on. It carries on at m_nextOffset, which
// FetchNextFrame no longer uses once the manager exists.
void QNAvaticaProtobufResultSet::StartPrefetch(QNProtobufFetchBuffer* held)
{
    m_prefetchOffset = m_nextOffset;
    m_prefetchEnded = false;
    m_stopPrefetch.store(false);
    m_prefetch = DriverSupport::DBMCreate(&m_client.GetPrefetchWorkers());
    for (QNProtobufFetchBuffer& buffer : m_buffers)
    {
        // Without a held buffer both are handed over, as no address equals null.
        if (&buffer != held)
        {
            DriverSupport::DBMAddBuffer(*m_prefetch, &buffer);
        }
    }
    // Recording the held buffer as taken lets the next FetchNextFrame return it like one that came
    // from the worker.
    m_takenBuffer = held;
    DriverSupport::DBMSetFillCallback(*m_prefetch, &FillFetchBuffer);
    DriverSupport::DBMSetCallbackContext(*m_prefetch, this);
    DriverSupport::DBMStart(*m_prefetch);
}

// Runs on the worker. Returning 1 hands the buffer to the reader, even when it holds an error;
// returning 0 ends the worker. A failure therefore takes two calls: one delivers it, and the next
// sees m_prefetchEnded and stops.
int QNAvaticaProtobufResultSet::FillFetchBuffer(DriverSupport::DSDoubleBufferManager&, void* context,
                                                void* buffer)
{
    auto& self = *static_cast<QNAvaticaProtobufResultSet*>(context);
    auto& target = *static_cast<QNProtobufFetchBuffer*>(buffer);
    if (self.m_prefetchEnded)
    {
        // Nothing follows the last frame or a failure: the worker ends without another request.
        return 0;
    }
    try
    {
        self.FetchInto(target, self.m_prefetchOffset, &self.m_stopPrefetch);
        if (target.HasError() || target.frame->Done())
        {
            self.m_prefetchEnded = true;
        }
        else
        {
            // The worker computes the next offset itself, without waiting for the reader: offset
            // 200 plus 100 rows gives 300.
            self.m_prefetchOffset += target.frame->RowCount();
        }
    }
    catch (...)
    {
        // Out of memory: the buffer holds neither frame nor error, which the reader reports.
        target.frame->Clear();
        // Without this mark the worker would go on to ask for the same offset again after the
        // reader was told of a failure.
        self.m_prefetchEnded = true;
    }
    return 1;
}

void QNAvaticaProtobufResultSet::StopPrefetch()
{
    if (!m_prefetch)
    {
        return;
    }
    // Ends a fetch in flight within about a second, then always waits for the worker.
    m_stopPrefetch.store(true);
    // The flag is set first because this call waits for the worker, which would otherwise finish
    // its fetch at its own pace.
    DriverSupport::DBMDestroy(m_prefetch);
    m_takenBuffer = nullptr;
}

// From here on MoveToNextRow returns false, unless a failure is stored, and RetrieveData throws
// for lack of a current row.
void QNAvaticaProtobufResultSet::DoCloseCursor()
{
    StopPrefetch();
    m_closed = true;
}

// Text, bytes and arrays can be read in pieces by offset and maxSize and return what the copy
// routine reports. Nulls and fixed-size values ignore both and return false.
bool QNAvaticaProtobufResultSet::RetrieveData(std::uint16_t column, SqlData& target, std::int64_t offset,
                                              std::int64_t maxSize)
{
    if (column >= m_readers.size())
    {
        ORVANE_THROW(DSI::BadColumnException(orvane_wstring("InvalidColumnNum"),
                                             {NumberConverter::ConvertUInt16ToWString(column)}));
    }
    // The index test covers the state after the end, where m_rowIndex lies behind the last row.
    if (!m_started || m_closed || m_rowIndex >= CurrentFrame().RowCount())
    {
        ORVANE_THROW(MakeVazedezError("QNNoCurrentRow", {}, Support::DIAG_INVALID_CURSOR_STATE));
    }
    const QNColumnReader& reader = m_readers[column];
    const QNCellView view = CellView(column);
    // The view tells what the server sent, the reader what the column was declared as. An array in
    // a plain column is refused in ReadArray, and a plain value in an array column further below.
    // The null test stands between the two, so a null passes in either kind of column.
    if (view.isArray)
    {
        return ReadArray(reader, column, target, offset, maxSize);
    }
    if (view.isNull)
    {
        target.SetNull(true);
        return false;
    }
    if (reader.isArray)
    {
        ThrowWrongKind(reader, column, ResultRow(), view.rep);
    }
    if (reader.wire->rep != QNWireRep::kText && reader.wire->rep != QNWireRep::kBytes)
    {
        // No length is passed along, so the target must already be set up with a buffer that fits
        // the column's type.
        ReadFixedValue(reader, column, ResultRow(), view, target.GetBuffer());
        target.SetNull(false);
        return false;
    }
    return ReadTextOrBytes(reader, column, view, target, offset, maxSize);
}

// Turns an array into text such as [1,null,3], or [] when it has no elements. The text is built
// once per row and column and kept in m_arrayTexts, so that a caller reading it piece by piece
// does not have it rebuilt for each piece.
bool QNAvaticaProtobufResultSet::ReadArray(const QNColumnReader& reader, std::uint16_t column,
                                           SqlData& target, std::int64_t offset, std::int64_t maxSize)
{
    if (!reader.isArray)
    {
        ThrowWrongKind(reader, column, ResultRow(), Protobuf::ARRAY);
    }
    auto cached = m_arrayTexts.find(column);
    if (cached == m_arrayTexts.end())
    {
        const std::uint32_t count = CurrentFrame().ElementCount(m_rowIndex, column);
        std::string text = "[";
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (i != 0)
            {
                text += ',';
            }
            text += ArrayElementText(CurrentFrame().ElementView(m_rowIndex, column, i), reader.elementType,
                                     m_logger);
        }
        text += ']';
        cached = m_arrayTexts.emplace(column, std::move(text)).first;
    }
    return CopyUtf8(cached->second, target, offset, maxSize);
}

bool QNAvaticaProtobufResultSet::ReadTextOrBytes(const QNColumnReader& reader, std::uint16_t column,
                                                 const QNCellView& value, SqlData& target,
                                                 std::int64_t offset, std::int64_t maxSize)
{
    RequireKind(reader, column, ResultRow(), value.rep);
    if (reader.wire->rep == QNWireRep::kBytes)
    {
        return DSI::DSITypeUtilities::CopyBytesToSqlData(
            value.text.data(), static_cast<std::int64_t>(value.text.size()), target, offset, maxSize);
    }
    // The padding is counted before anything is copied, so that a value that needs none goes out
    // without a temporary string.
    const std::uint64_t padding = PaddingOf(reader, value.text);
    if (padding == 0)
    {
        return CopyUtf8(value.text, target, offset, maxSize);
    }
    // The offset counts within the padded text, so each call for a further piece pads again. A
    // padding of 3 turns ab into ab followed by three spaces.
    std::string padded(value.text);
    padded.append(static_cast<std::size_t>(padding), ' ');
    return CopyUtf8(padded, target, offset, maxSize);
}
} // namespace Orvane::Vazedez
