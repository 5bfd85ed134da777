// What the driver keeps about one statement (or one catalog answer): what the server said of it
// (its signature: SQL text, result columns, parameters), the result columns in the framework's
// form, the pushed pieces of data-at-execution parameters, the cancel flag and the query
// timeout. The client that runs the statement creates it; each dialect derives its own. The
// query executor owns a statement's context and deletes it after the results (whose prefetch
// may still use it); a catalog result set owns its context.
#pragma once

#include "dsi/results/DSIResultSetColumns.h"
#include "support/logging/ILogger.h"
#include "vazedez/base/QNPushedDataMap.h"
#include "vazedez/client/QNAvaticaColumn.h"
#include "vazedez/transport/RESTAction.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvane::DSI
{
class IParameterSources;
}

namespace Orvane::Vazedez
{
class IQNAvaticaClient;
struct QNConnectionSettings;

// The memory one frame of a result may take with its answer: with double buffering three frames
// and two answers are held at once (the frame read, and two fetched ahead with their answers).
inline constexpr std::size_t kFrameBudgetBytes = std::size_t{16} * 1024 * 1024;
// What a value of a frame takes in memory, for a row width estimated before any frame came.
inline constexpr std::size_t kEstimatedBytesPerValue = 320;

class QNAvaticaExecutionContext
{
public:
    QNAvaticaExecutionContext(const QNAvaticaExecutionContext&) = delete;
    QNAvaticaExecutionContext& operator=(const QNAvaticaExecutionContext&) = delete;
    virtual ~QNAvaticaExecutionContext() = default;

    DSI::DSIResultSetColumns& GetColumns() { return *m_columns; }
    std::uint16_t GetColumnCount() const { return static_cast<std::uint16_t>(m_columnList.size()); }
    // 0-based, below GetColumnCount.
    QNAvaticaColumn& GetColumn(std::uint16_t column) const { return *m_columnList[column]; }

    // The rest reads the signature: only after the context was filled from the server's answer.
    virtual std::uint16_t GetNumParams() = 0;
    virtual bool HasParameters() = 0;
    // The statement text of the signature, UTF-8.
    virtual const std::string& GetSql() = 0;
    // Describes every parameter, numbered from 1, to the ODBC layer.
    virtual void PopulateParameters(DSI::IParameterSources& parameters) = 0;

    // One more use of the pushed-data map for the life of the handle.
    QNPushedDataMapHandle GetPushedParameterData() { return m_pushedData.Acquire(); }

    // Any thread may cancel (SQLCancel); the statement's exchanges in progress end within about
    // a second. Clearing the flag also lets the pushed pieces go.
    bool IsCanceled() const { return m_canceled.load(); }
    void SetCanceled(bool canceled);
    // Seconds an execute or fetch may take (the statement's query timeout); 0: the connection's.
    std::uint32_t GetQueryTimeout() const { return m_queryTimeout.load(); }
    void SetQueryTimeout(std::uint32_t seconds) { m_queryTimeout.store(seconds); }
    // The limits of one exchange of this statement: ended by a cancel, or by alsoStop (when
    // given), and by the query timeout. An exchange that ends so marks the statement abandoned.
    ExchangeControl MakeExchangeControl(std::function<bool()> alsoStop = {}) const;
    // True once an exchange of the statement ended at its time limit or by a cancel: the server
    // may still be working on it, and would answer the statement's close only when done.
    bool WasAbandoned() const { return m_abandoned.load(); }

    // Rows to ask of the server for the next frame: RowsFetchPerBlock, fewer when rows are wide,
    // so that a frame held in memory stays within kFrameBudgetBytes. Until a frame was measured
    // the width of a row is estimated from the columns.
    std::uint32_t GetRowsPerFrame() const;
    // A frame read: its rows held this many bytes in memory.
    void MeasureFrame(std::size_t bytes, std::uint64_t rows);

    IQNAvaticaClient& GetClient() const { return m_client; }
    const QNConnectionSettings& GetSettings() const { return m_settings; }
    Support::ILogger& GetLogger() const { return m_logger; }

protected:
    QNAvaticaExecutionContext(const QNConnectionSettings& settings, Support::ILogger& logger,
                              IQNAvaticaClient& client);

    // Replaces the columns by those of a new signature.
    void ClearColumns();
    void AddColumn(std::unique_ptr<QNAvaticaColumn> column);

private:
    const QNConnectionSettings& m_settings;
    Support::ILogger& m_logger;
    IQNAvaticaClient& m_client; // made the context; outlives it
    QNPushedDataMap m_pushedData;
    std::unique_ptr<DSI::DSIResultSetColumns> m_columns;
    std::vector<QNAvaticaColumn*> m_columnList; // the same columns, in order
    std::atomic<bool> m_canceled{false};
    std::atomic<std::uint32_t> m_queryTimeout{0};
    mutable std::atomic<bool> m_abandoned{false}; // set through the controls it makes
    std::atomic<std::size_t> m_bytesPerRow{0}; // of the last frame measured; 0: none yet
};
} // namespace Orvane::Vazedez
