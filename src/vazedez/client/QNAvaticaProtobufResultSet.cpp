#include "vazedez/client/QNAvaticaProtobufResultSet.h"

#include "driver_support/DSLog.h"
#include "dsi/DSIException.h"
#include "dsi/results/DSITypeUtilities.h"
#include "responses.pb.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/wire/QNAvaticaDates.h"
#include "vazedez/client/QNAvaticaProtobufExecutionContext.h"
#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/wire/QNProtobufAnswer.h"
#include "vazedez/base/QNServerError.h"
#include "vazedez/wire/QNTypeMapping.h"
#include "vazedez/wire/QNWireTypes.h"

#include <cstring>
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

// What a value's representation carries, so that a column can tell which values it takes.
enum RepKind : std::uint16_t
{
    kNoKind = 0,
    kTextKind = 1 << 0,
    kIntegerKind = 1 << 1,
    kDoubleKind = 1 << 2,
    kBooleanKind = 1 << 3,
    kDecimalKind = 1 << 4,
    kDateKind = 1 << 5,
    kTimeKind = 1 << 6,
    kTimestampKind = 1 << 7,
    kBytesKind = 1 << 8,
};

constexpr std::array<std::uint16_t, 30> kRepKinds = [] {
    std::array<std::uint16_t, 30> kinds{};
    kinds[Protobuf::PRIMITIVE_BOOLEAN] = kBooleanKind;
    kinds[Protobuf::REP_BOOLEAN] = kBooleanKind;
    for (const Protobuf::Rep rep : {Protobuf::PRIMITIVE_BYTE, Protobuf::PRIMITIVE_SHORT, Protobuf::PRIMITIVE_INT,
                                    Protobuf::PRIMITIVE_LONG, Protobuf::REP_BYTE, Protobuf::REP_SHORT,
                                    Protobuf::INTEGER, Protobuf::REP_LONG, Protobuf::BIG_INTEGER})
    {
        kinds[rep] = kIntegerKind;
    }
    for (const Protobuf::Rep rep :
         {Protobuf::PRIMITIVE_FLOAT, Protobuf::PRIMITIVE_DOUBLE, Protobuf::FLOAT, Protobuf::DOUBLE})
    {
        kinds[rep] = kDoubleKind;
    }
    for (const Protobuf::Rep rep : {Protobuf::PRIMITIVE_CHAR, Protobuf::CHARACTER, Protobuf::STRING})
    {
        kinds[rep] = kTextKind;
    }
    kinds[Protobuf::BIG_DECIMAL] = kDecimalKind;
    kinds[Protobuf::NUMBER] = kDecimalKind;
    kinds[Protobuf::JAVA_SQL_DATE] = kDateKind;
    kinds[Protobuf::JAVA_SQL_TIME] = kTimeKind;
    kinds[Protobuf::JAVA_SQL_TIMESTAMP] = kTimestampKind;
    kinds[Protobuf::JAVA_UTIL_DATE] = kTimestampKind;
    kinds[Protobuf::BYTE_STRING] = kBytesKind;
    return kinds;
}();

std::uint16_t KindOf(const Protobuf::TypedValue& value)
{
    const int rep = value.type();
    return rep >= 0 && rep < static_cast<int>(kRepKinds.size()) ? kRepKinds[rep] : std::uint16_t{kNoKind};
}

orvane_wstring RepName(const Protobuf::TypedValue& value)
{
    const std::string& name = Protobuf::Rep_Name(value.type());
    return orvane_wstring(name.empty() ? std::to_string(value.type()) : name);
}

[[noreturn]] void ThrowWrongKind(std::int16_t sqlType, const Protobuf::TypedValue& value)
{
    ORVANE_THROW(MakeVazedezError("QNWrongStmtResultError", {NumberConverter::ConvertInt16ToWString(sqlType),
                                                             RepName(value)}));
}

[[noreturn]] void ThrowOutOfRange(std::uint16_t column, const std::string& value, Support::DiagState state)
{
    ORVANE_THROW(MakeVazedezError("QNResultValueOutOfRange",
                                  {orvane_wstring(value), NumberConverter::ConvertUInt16ToWString(column + 1)}, state));
}

// Characters of UTF-8 text (its bytes that start a character).
std::uint64_t CountCharacters(const std::string& text)
{
    std::uint64_t count = 0;
    for (const char c : text)
    {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

bool CopyUtf8(const std::string& text, SqlData& target, std::int64_t offset, std::int64_t maxSize)
{
    return DSI::DSITypeUtilities::CopyTextToSqlData(text.data(), static_cast<std::int64_t>(text.size()),
                                                    Support::kEncUtf8, target, offset, maxSize);
}

std::string HexOf(const std::string& bytes)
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

class ProtobufFetchAnswerReader : public QNFetchAnswerReader
{
public:
    void ReadFrame(const std::string& answer, QNProtobufFrame& frame) const override
    {
        auto& response = *google::protobuf::Arena::CreateMessage<Protobuf::FetchResponse>(&frame.Renew());
        ReadAnswer(answer, "FetchRequest", response);
        if (response.missing_statement())
        {
            ORVANE_THROW(MakeVazedezError("QNStatementNotFound", {orvane_wstring("FetchRequest")}));
        }
        if (!response.has_frame())
        {
            ORVANE_THROW(MakeVazedezError("QNNoResultsToFetch"));
        }
        frame.Set(*response.mutable_frame());
    }
};

std::unique_ptr<QNFetchAnswerReader> OrProtobufReader(std::unique_ptr<QNFetchAnswerReader> reader)
{
    return reader ? std::move(reader) : std::make_unique<ProtobufFetchAnswerReader>();
}

// A holder over a frame built in memory; none is an empty frame.
std::unique_ptr<QNProtobufFrame> HeldFrame(std::unique_ptr<Protobuf::Frame> frame)
{
    return std::make_unique<QNProtobufFrame>(frame ? std::move(frame) : std::make_unique<Protobuf::Frame>());
}

std::string ArrayElementText(const Protobuf::TypedValue& element, std::int16_t elementType, Support::ILogger& logger)
{
    if (element.null() || element.type() == Protobuf::NULL_)
    {
        return "null";
    }
    const QNWireType& wire = ElementWireTypeOf(elementType);
    switch (wire.rep)
    {
    case QNWireRep::kText:
        return "\"" + element.string_value() + "\"";
    case QNWireRep::kInteger:
        // Unsigned longs beyond the signed range travel in the same 64 bits.
        return wire.isUnsigned ? NumberConverter::ConvertUInt64ToString(static_cast<std::uint64_t>(element.number_value()))
                               : NumberConverter::ConvertInt64ToString(element.number_value());
    case QNWireRep::kDouble:
        return NumberConverter::ConvertDoubleToString(element.double_value());
    case QNWireRep::kDecimal:
        // The exact text, from the double only when the server sent no text.
        return !element.string_value().empty() ? element.string_value()
                                               : NumberConverter::ConvertDoubleToString(element.double_value());
    case QNWireRep::kBoolean:
        return element.bool_value() ? "1" : "0";
    case QNWireRep::kBytes:
        return "0x" + HexOf(element.bytes_values());
    case QNWireRep::kAsSent:
        LogUnsupportedArrayType(logger);
        return element.string_value();
    default:
        ORVANE_THROW(MakeVazedezError("QNUnknownType", {orvane_wstring("Vazedez"),
                                                        NumberConverter::ConvertInt16ToWString(elementType)}));
    }
}
} // namespace

QNAvaticaProtobufResultSet::QNAvaticaProtobufResultSet(std::unique_ptr<Protobuf::Frame> firstFrame,
                                                       QNAvaticaProtobufExecutionContext& context,
                                                       IQNAvaticaClient& client, const QNConnectionSettings& settings,
                                                       Support::ILogger& logger,
                                                       std::unique_ptr<QNFetchAnswerReader> reader)
    : QNAvaticaProtobufResultSet(HeldFrame(std::move(firstFrame)), context, client, settings, logger, std::move(reader))
{
}

QNAvaticaProtobufResultSet::QNAvaticaProtobufResultSet(std::unique_ptr<QNProtobufFrame> firstFrame,
                                                       QNAvaticaProtobufExecutionContext& context,
                                                       IQNAvaticaClient& client, const QNConnectionSettings& settings,
                                                       Support::ILogger& logger,
                                                       std::unique_ptr<QNFetchAnswerReader> reader)
    : m_settings(settings), m_logger(logger), m_context(context), m_client(client),
      m_answerReader(OrProtobufReader(std::move(reader))),
      m_frame(firstFrame && firstFrame->HasFrame() ? std::move(firstFrame) : HeldFrame(nullptr)),
      m_isCatalogResult(false)
{
    PrepareColumns();
}

QNAvaticaProtobufResultSet::QNAvaticaProtobufResultSet(std::unique_ptr<Protobuf::Frame> firstFrame,
                                                       std::unique_ptr<QNAvaticaProtobufExecutionContext> context,
                                                       IQNAvaticaClient& client, const QNConnectionSettings& settings,
                                                       Support::ILogger& logger,
                                                       std::unique_ptr<QNFetchAnswerReader> reader)
    : m_settings(settings), m_logger(logger), m_ownedContext(std::move(context)), m_context(*m_ownedContext),
      m_client(client), m_answerReader(OrProtobufReader(std::move(reader))), m_frame(HeldFrame(std::move(firstFrame))),
      m_isCatalogResult(true)
{
    PrepareColumns();
}

QNAvaticaProtobufResultSet::~QNAvaticaProtobufResultSet()
{
    StopPrefetch();
}

void QNAvaticaProtobufResultSet::PrepareColumns()
{
    const std::uint16_t count = m_context.GetColumnCount();
    m_readers.resize(count);
    for (std::uint16_t i = 0; i < count; ++i)
    {
        QNAvaticaColumn& column = m_context.GetColumn(i);
        const Support::SqlTypeMetadata& type = *column.GetTypeMetadata();
        ColumnReader& reader = m_readers[i];
        reader.tdwType = type.GetTDWType();
        reader.sqlType = type.GetConciseType();
        reader.isArray = column.IsArray();
        reader.elementType = column.GetArrayElementType();
        reader.columnSize = column.GetColumnSize();
    }
    // The next frame follows the rows of this one.
    m_nextOffset = CurrentFrame().offset() + static_cast<std::uint64_t>(CurrentFrame().rows_size());
    m_context.MeasureFrame(m_frame->BytesHeld(), static_cast<std::uint64_t>(CurrentFrame().rows_size()));
}

DSI::IColumns* QNAvaticaProtobufResultSet::GetSelectColumns()
{
    return &m_context.GetColumns();
}

std::uint16_t QNAvaticaProtobufResultSet::GetColumnIndexByName(const orvane_wstring& name)
{
    return m_context.GetColumns().GetColumnIndex(name);
}

bool QNAvaticaProtobufResultSet::IsPrefetching()
{
    return m_prefetch && DriverSupport::DBMIsRunning(*m_prefetch);
}

void QNAvaticaProtobufResultSet::CheckRowWidths(const Protobuf::Frame& frame) const
{
    const auto width = static_cast<int>(m_readers.size());
    for (const Protobuf::Row& row : frame.rows())
    {
        if (row.value_size() != width)
        {
            DriverSupport::LogDebugLine(&m_logger, DS_LOG_SITE(kNamespace, kClass, "MoveToNextRow"),
                                        "The queryserver sent the wrong data. The number of columns does not match "
                                        "the metadata returned by the queryserver.");
            ORVANE_THROW(MakeVazedezError("QNAvaticaWrongNumberOfResultColumnsError"));
        }
    }
}

void QNAvaticaProtobufResultSet::TakeFrame(QNProtobufFetchBuffer& buffer)
{
    CheckRowWidths(buffer.frame->Get());
    // The holders change places: the buffer keeps the one read until now for its next frame.
    std::swap(m_frame, buffer.frame);
    buffer.frame->Reset();
    m_rowIndex = 0;
}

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
        ++m_rowIndex;
        m_arrayTexts.clear();
    }
    else
    {
        m_started = true;
        CheckRowWidths(CurrentFrame());
        if (m_settings.EnableDoubleBuffer && !m_isCatalogResult && !CurrentFrame().done())
        {
            StartPrefetch();
        }
    }
    while (m_rowIndex >= static_cast<std::uint64_t>(CurrentFrame().rows_size()))
    {
        if (CurrentFrame().done())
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
            m_failure = e;
            throw;
        }
    }
    return true;
}

void QNAvaticaProtobufResultSet::FetchNextFrame()
{
    if (!m_prefetch)
    {
        QNProtobufFetchBuffer& buffer = m_buffers[0];
        FetchInto(buffer, m_nextOffset, nullptr);
        buffer.RaiseIfFailed();
        m_nextOffset += static_cast<std::uint64_t>(buffer.frame->Get().rows_size());
        TakeFrame(buffer);
        return;
    }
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
    m_takenBuffer->RaiseIfFailed();
    if (!m_takenBuffer->frame->HasFrame())
    {
        ORVANE_THROW(MakeVazedezError("QNPrefetchEnded"));
    }
    TakeFrame(*m_takenBuffer);
}

void QNAvaticaProtobufResultSet::FetchInto(QNProtobufFetchBuffer& buffer, std::uint64_t offset,
                                           const std::atomic<bool>* stop)
{
    std::function<bool()> stopRequested;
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
            m_answerReader->ReadFrame(buffer.answer, *buffer.frame);
        }
        catch (const Support::ErrorException& e)
        {
            buffer.SetError(e);
            return;
        }
        buffer.answer.clear();
        m_context.MeasureFrame(buffer.frame->BytesHeld(), static_cast<std::uint64_t>(buffer.frame->Get().rows_size()));
        if (buffer.frame->Get().rows_size() > 0 || buffer.frame->Get().done())
        {
            return;
        }
        if (attempt == kMaxEmptyFramesInARow)
        {
            buffer.frame->Reset();
            buffer.SetError(MakeVazedezError("QNEmptyFrames", {NumberConverter::ConvertInt32ToWString(attempt)}));
            return;
        }
    }
}

void QNAvaticaProtobufResultSet::StartPrefetch()
{
    m_prefetchOffset = m_nextOffset;
    m_prefetchEnded = false;
    m_stopPrefetch.store(false);
    m_prefetch = DriverSupport::DBMCreate();
    for (QNProtobufFetchBuffer& buffer : m_buffers)
    {
        DriverSupport::DBMAddBuffer(*m_prefetch, &buffer);
    }
    DriverSupport::DBMSetFillCallback(*m_prefetch, &FillFetchBuffer);
    DriverSupport::DBMSetCallbackContext(*m_prefetch, this);
    DriverSupport::DBMStart(*m_prefetch);
}

int QNAvaticaProtobufResultSet::FillFetchBuffer(DriverSupport::DSDoubleBufferManager&, void* context, void* buffer)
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
        if (target.HasError() || target.frame->Get().done())
        {
            self.m_prefetchEnded = true;
        }
        else
        {
            self.m_prefetchOffset += static_cast<std::uint64_t>(target.frame->Get().rows_size());
        }
    }
    catch (...)
    {
        // Out of memory: the buffer holds neither frame nor error, which the reader reports.
        target.frame->Reset();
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
    DriverSupport::DBMDestroy(m_prefetch);
    m_takenBuffer = nullptr;
}

void QNAvaticaProtobufResultSet::DoCloseCursor()
{
    StopPrefetch();
    m_closed = true;
}

bool QNAvaticaProtobufResultSet::RetrieveData(std::uint16_t column, SqlData& target, std::int64_t offset,
                                              std::int64_t maxSize)
{
    if (column >= m_readers.size())
    {
        ORVANE_THROW(DSI::BadColumnException(orvane_wstring("InvalidColumnNum"),
                                             {NumberConverter::ConvertUInt16ToWString(column)}));
    }
    if (!m_started || m_closed || m_rowIndex >= static_cast<std::uint64_t>(CurrentFrame().rows_size()))
    {
        ORVANE_THROW(MakeVazedezError("QNNoCurrentRow", {}, Support::DIAG_INVALID_CURSOR_STATE));
    }
    const ColumnReader& reader = m_readers[column];
    const Protobuf::ColumnValue& cell = CurrentFrame().rows(static_cast<int>(m_rowIndex)).value(column);
    if (cell.has_array_value())
    {
        return ReadArray(reader, column, cell, target, offset, maxSize);
    }
    const Protobuf::TypedValue* value = cell.has_scalar_value() ? &cell.scalar_value()
                                        : cell.value_size() > 0 ? &cell.value(0)
                                                                : nullptr;
    if (value == nullptr || value->null() || value->type() == Protobuf::NULL_)
    {
        target.SetNull(true);
        return false;
    }
    if (reader.isArray)
    {
        ThrowWrongKind(reader.sqlType, *value);
    }
    return ReadValue(reader, column, *value, target, offset, maxSize);
}

bool QNAvaticaProtobufResultSet::ReadArray(const ColumnReader& reader, std::uint16_t column,
                                           const Protobuf::ColumnValue& cell, SqlData& target, std::int64_t offset,
                                           std::int64_t maxSize)
{
    if (!reader.isArray)
    {
        Protobuf::TypedValue array;
        array.set_type(Protobuf::ARRAY);
        ThrowWrongKind(reader.sqlType, array);
    }
    auto cached = m_arrayTexts.find(column);
    if (cached == m_arrayTexts.end())
    {
        std::string text = "[";
        for (int i = 0; i < cell.array_value_size(); ++i)
        {
            if (i != 0)
            {
                text += ',';
            }
            text += ArrayElementText(cell.array_value(i), reader.elementType, m_logger);
        }
        text += ']';
        cached = m_arrayTexts.emplace(column, std::move(text)).first;
    }
    return CopyUtf8(cached->second, target, offset, maxSize);
}

bool QNAvaticaProtobufResultSet::ReadValue(const ColumnReader& reader, std::uint16_t column,
                                           const Protobuf::TypedValue& value, SqlData& target, std::int64_t offset,
                                           std::int64_t maxSize)
{
    using namespace Support;
    const std::uint16_t kind = KindOf(value);
    const auto require = [&](std::uint16_t accepted) {
        if ((kind & accepted) == 0)
        {
            ThrowWrongKind(reader.sqlType, value);
        }
    };
    const QNWireType& wire = WireTypeOf(reader.tdwType);
    switch (wire.rep)
    {
    case QNWireRep::kText: {
        require(kTextKind);
        const std::string& text = value.string_value();
        const std::uint64_t characters = wire.padded ? CountCharacters(text) : 0;
        if (!wire.padded || characters >= reader.columnSize)
        {
            // A value as long as the column or longer (the server's own) goes out as it came.
            return CopyUtf8(text, target, offset, maxSize);
        }
        std::string padded = text;
        padded.append(static_cast<std::size_t>(reader.columnSize - characters), ' ');
        return CopyUtf8(padded, target, offset, maxSize);
    }
    case QNWireRep::kBytes: {
        require(kBytesKind);
        const std::string& bytes = value.bytes_values();
        return DSI::DSITypeUtilities::CopyBytesToSqlData(bytes.data(), static_cast<std::int64_t>(bytes.size()), target,
                                                         offset, maxSize);
    }
    case QNWireRep::kDecimal: {
        require(kDecimalKind | kTextKind | kDoubleKind | kIntegerKind);
        auto& decimal = *static_cast<TDWExactNumericType*>(target.GetBuffer());
        if (!value.string_value().empty())
        {
            decimal.SetFromText(value.string_value(), true);
        }
        else
        {
            decimal.SetFromText((kind & kIntegerKind) != 0 ? NumberConverter::ConvertInt64ToString(value.number_value())
                                                           : NumberConverter::ConvertDoubleToString(value.double_value()),
                                true);
        }
        break;
    }
    case QNWireRep::kInteger:
        require(kIntegerKind);
        if (!wire.FitsInteger(value.number_value()))
        {
            ThrowOutOfRange(column, std::to_string(value.number_value()), DIAG_NUMERIC_VAL_OUT_OF_RANGE);
        }
        WriteWireInteger(wire, value.number_value(), target.GetBuffer());
        break;
    case QNWireRep::kBoolean: {
        require(kBooleanKind);
        const std::uint8_t bit = value.bool_value() ? 1 : 0;
        std::memcpy(target.GetBuffer(), &bit, 1);
        break;
    }
    case QNWireRep::kDouble: {
        require(kDoubleKind);
        const double number = value.double_value();
        std::memcpy(target.GetBuffer(), &number, sizeof number);
        break;
    }
    case QNWireRep::kDate: {
        require(kDateKind | kIntegerKind);
        if (!EpochDaysToDate(value.number_value(), *static_cast<TDWDate*>(target.GetBuffer())))
        {
            ThrowOutOfRange(column, std::to_string(value.number_value()), DIAG_DATETIME_FIELD_OVERFLOW);
        }
        break;
    }
    case QNWireRep::kTime: {
        require(kTimeKind | kIntegerKind);
        TDWTimestamp stamp;
        if (!EpochMillisToTimestamp(value.number_value(), stamp))
        {
            ThrowOutOfRange(column, std::to_string(value.number_value()), DIAG_DATETIME_FIELD_OVERFLOW);
        }
        *static_cast<TDWTime*>(target.GetBuffer()) = TDWTime(stamp.Hour, stamp.Minute, stamp.Second, stamp.Fraction);
        break;
    }
    case QNWireRep::kTimestamp:
        require(kTimestampKind | kIntegerKind);
        if (!EpochMillisToTimestamp(value.number_value(), *static_cast<TDWTimestamp*>(target.GetBuffer())))
        {
            ThrowOutOfRange(column, std::to_string(value.number_value()), DIAG_DATETIME_FIELD_OVERFLOW);
        }
        break;
    default:
        ORVANE_THROW(MakeVazedezError("QNUnknownType",
                                      {orvane_wstring("SQL"), NumberConverter::ConvertInt16ToWString(reader.sqlType)}));
    }
    target.SetNull(false);
    return false;
}
} // namespace Orvane::Vazedez
