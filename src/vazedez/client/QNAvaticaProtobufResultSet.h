// The forward-only cursor over the rows of an answer (a protobuf one, or a JSON one read into the
// same frames): it walks the rows of the current Frame, fetches the next frame when the current
// one runs out (with double buffering on, one frame ahead on the prefetch worker, which runs on a
// thread its client keeps, from the first frame that is not small), checks that every row has a
// value per column of a kind the column can take, and turns each value into the column's SQL
// type. Catalog answers use it too; such a result set owns its execution context.
#pragma once

#include "driver_support/DSDoubleBufferManager.h"
#include "dsi/results/DSISimpleResultSet.h"
#include "orvane/vazedez/common.pb.h"
#include "support/logging/ILogger.h"
#include "vazedez/base/QNFetchBuffer.h"
#include "vazedez/client/QNBulkColumnBlock.h"
#include "vazedez/client/QNCellReading.h"
#include "vazedez/wire/QNColumnFrame.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvane::Vazedez
{
class IQNAvaticaClient;
class QNAvaticaProtobufExecutionContext;
struct QNConnectionSettings;

// A fetch answer and the frame decoded out of it (the holder is never null).
class QNProtobufFetchBuffer : public QNFetchBuffer
{
public:
    void Clear() override
    {
        QNFetchBuffer::Clear();
        frame->Clear();
    }

    std::unique_ptr<QNColumnFrame> frame = std::make_unique<QNColumnFrame>();
};

// Empty frames that do not end the result are fetched again this often, then the result fails.
inline constexpr int kMaxEmptyFramesInARow = 5;

// A frame holding fewer than 1/kSmallFrameDivisor of the rows a fetch asks for is not read ahead
// from: the next frame is fetched on the reading thread when it is needed, and reading ahead
// starts from the frame after it.
inline constexpr std::uint64_t kSmallFrameDivisor = 8;

// Reads the frame out of a fetch answer, on the reading thread or the prefetch worker, within the
// fetch's time limit; throws for an answer that holds none. The protobuf dialect decodes its
// FetchResponse; the JSON dialects decode their own answers into the same column frame.
class QNFetchAnswerReader
{
public:
    virtual ~QNFetchAnswerReader() = default;
    virtual void ReadFrame(const std::string& answer, const std::vector<QNColumnRule>& columns,
                           QNColumnFrame& frame, QNAnswerDeadline& deadline) const = 0;
};

class QNAvaticaExecutionContext;
// What decoding a frame needs to know of the context's columns.
std::vector<QNColumnRule> ColumnRulesOf(const QNAvaticaExecutionContext& context);
// A protobuf frame (a catalog answer's first one, one built in memory) decoded for the context's
// columns.
std::unique_ptr<QNColumnFrame> ColumnFrameOf(const Protobuf::Frame& frame,
                                             const QNAvaticaExecutionContext& context);

class QNAvaticaProtobufResultSet : public DSI::DSISimpleResultSet
{
public:
    // A query's result over its first frame (ColumnFrameOf a protobuf one; none: an empty frame);
    // the context belongs to the statement and outlives the result set. A reader of fetch answers
    // may be given; the protobuf one by default.
    QNAvaticaProtobufResultSet(std::unique_ptr<QNColumnFrame> firstFrame,
                               QNAvaticaProtobufExecutionContext& context, IQNAvaticaClient& client,
                               const QNConnectionSettings& settings, Support::ILogger& logger,
                               std::unique_ptr<QNFetchAnswerReader> reader = nullptr);
    // A catalog answer's result, which owns its context and never reads ahead.
    QNAvaticaProtobufResultSet(std::unique_ptr<QNColumnFrame> firstFrame,
                               std::unique_ptr<QNAvaticaProtobufExecutionContext> context,
                               IQNAvaticaClient& client, const QNConnectionSettings& settings,
                               Support::ILogger& logger,
                               std::unique_ptr<QNFetchAnswerReader> reader = nullptr);
    // Stops the prefetch worker and waits for it before anything it uses goes.
    ~QNAvaticaProtobufResultSet() override;

    bool RetrieveData(std::uint16_t column, Support::SqlData& target, std::int64_t offset,
                      std::int64_t maxSize) override;
    bool HasRowCount() override { return false; }
    std::int64_t GetRowCount() override { return -1; }
    DSI::IColumns* GetSelectColumns() override;
    // "InvalidColumnName" for a name the result does not have.
    std::uint16_t GetColumnIndexByName(const Support::orvane_wstring& name);

    // True while the prefetch worker runs (tests watch it).
    bool IsPrefetching();

    // Bulk fetch of columns that hold no arrays (QNAvaticaResultSetBulkFetch.cpp).
    bool CanBulkFetch(const std::set<std::uint16_t>& boundColumns) override;

protected:
    void DoCloseCursor() override;
    bool MoveToNextRow() override;
    std::uint64_t DoBulkFetch(std::uint64_t rowsWanted, DSI::IBulkFetchColumns& columns) override;

private:
    // The members of every constructor; owned is the catalog result's context, or none.
    QNAvaticaProtobufResultSet(QNAvaticaProtobufExecutionContext& context,
                               std::unique_ptr<QNAvaticaProtobufExecutionContext>&& owned,
                               IQNAvaticaClient& client, const QNConnectionSettings& settings,
                               Support::ILogger& logger, std::unique_ptr<QNFetchAnswerReader> reader);

    // Reads the columns and takes the first frame (none: an empty one).
    void PrepareColumns(std::unique_ptr<QNColumnFrame> first);
    // Checks the frame of a filled buffer and makes it the current one; the frame read until now
    // goes.
    void TakeFrame(QNProtobufFetchBuffer& buffer);
    const QNColumnFrame& CurrentFrame() const { return *m_frame; }
    void CheckRowWidths(const QNColumnFrame& frame) const;
    // True when the worker should fetch the next frames while the current one is read: double
    // buffering is on, the result is no catalog answer, and the current frame is neither the
    // last nor small (kSmallFrameDivisor).
    bool WorthReadingAhead() const;
    void FetchNextFrame();
    // One fetch into the buffer, again while the server answers with empty frames that do not
    // end the result (at most kMaxEmptyFramesInARow); the buffer ends with a frame or an error.
    void FetchInto(QNProtobufFetchBuffer& buffer, std::uint64_t offset, const std::atomic<bool>* stop);
    // Hands the buffers to the worker, all but held: a buffer whose frame the reader just took stays
    // out until the next frame is taken, as a buffer taken from the worker does, so that the worker
    // fills one frame while the current one is read and never two (each is up to a frame's budget).
    void StartPrefetch(QNProtobufFetchBuffer* held = nullptr);
    void StopPrefetch();
    static int FillFetchBuffer(DriverSupport::DSDoubleBufferManager& manager, void* context, void* buffer);

    // The current row's value of a column.
    QNCellView CellView(std::uint16_t column) const { return CurrentFrame().View(m_rowIndex, column); }
    // The current row's number in the result, from 0: the frame starts at its offset.
    std::uint64_t ResultRow() const { return CurrentFrame().Offset() + m_rowIndex; }
    // A value of a text or bytes column (RetrieveData reads the fixed-size ones itself).
    bool ReadTextOrBytes(const QNColumnReader& reader, std::uint16_t column, const QNCellView& value,
                         Support::SqlData& target, std::int64_t offset, std::int64_t maxSize);
    bool ReadArray(const QNColumnReader& reader, std::uint16_t column, Support::SqlData& target,
                   std::int64_t offset, std::int64_t maxSize);

    const QNConnectionSettings& m_settings;
    Support::ILogger& m_logger;
    std::unique_ptr<QNAvaticaProtobufExecutionContext> m_ownedContext; // catalog results only
    QNAvaticaProtobufExecutionContext& m_context;
    IQNAvaticaClient& m_client;
    std::unique_ptr<QNFetchAnswerReader> m_answerReader;
    std::vector<QNColumnReader> m_readers;
    std::vector<QNColumnRule> m_rules;

    std::unique_ptr<QNColumnFrame> m_frame = std::make_unique<QNColumnFrame>(); // always holds a frame
    std::uint64_t m_rowIndex = 0;                                               // in the current frame
    std::uint64_t m_nextOffset = 0; // of the next frame, when fetched on this thread
    bool m_started = false;
    bool m_endReached = false;
    bool m_closed = false;
    bool m_isCatalogResult;
    std::optional<Support::ErrorException> m_failure; // a fetch failure, raised again on every move
    std::unordered_map<std::uint16_t, std::string> m_arrayTexts; // of the current row
    QNBulkColumnBlock m_bulkBlock;

    // Reading ahead: the worker alone touches its offset and end flag once started.
    std::unique_ptr<DriverSupport::DSDoubleBufferManager> m_prefetch;
    std::array<QNProtobufFetchBuffer, 2> m_buffers;
    QNProtobufFetchBuffer* m_takenBuffer = nullptr;
    std::atomic<bool> m_stopPrefetch{false};
    std::uint64_t m_prefetchOffset = 0;
    bool m_prefetchEnded = false;
};
} // namespace Orvane::Vazedez
