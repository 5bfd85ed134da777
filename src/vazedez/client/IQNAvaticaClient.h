// The one way the driver reaches the server: each connection talks through exactly one client.
// The client factory creates and connects it, the connection closes it, the query executor and
// the data engine prepare, execute and cancel through it, the result sets fetch frames through
// it, and the catalog sources ask it for catalog answers. The protobuf and JSON clients implement
// it through QNAvaticaClient; the keep-alive client forwards to one of them. Each client keeps the
// threads its result sets read ahead on.
#pragma once

#include "support/logging/ILogger.h"
#include "support/platform/threading/ThreadPool.h"
#include "support/text/orvane_wstring.h"
#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/transport/RESTAction.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Orvane::DSI
{
class IInputParamSetIter;
class IResult;
} // namespace Orvane::DSI

namespace Orvane::Vazedez
{
class QNAvaticaExecutionContext;
class QNFetchBuffer;

// Catalog restrictions by metadata column tag: 0 catalog, 1 schema, 2 table, 3 table type,
// 10 column. An absent tag and a null text both mean "no restriction".
using QNRestrictions = std::map<std::uint32_t, Support::orvane_wstring>;

class IQNAvaticaClient
{
public:
    IQNAvaticaClient(const IQNAvaticaClient&) = delete;
    IQNAvaticaClient& operator=(const IQNAvaticaClient&) = delete;
    virtual ~IQNAvaticaClient() = default;

    // Closes the server connection; a client that is not connected sends nothing.
    virtual void CloseConnection() = 0;
    // Closes the context's server statement; nothing once the connection is closed.
    virtual void CloseStatement(QNAvaticaExecutionContext& context) = 0;
    // Sends the connection properties; the keep-alive thread passes its stop request in control.
    virtual void ConnectionSync(const ExchangeControl& control) = 0;
    // A new, empty context for one statement.
    virtual std::unique_ptr<QNAvaticaExecutionContext> CreateExecutionContext() = 0;
    // The connection's timeout changed after connecting: the open transport takes it.
    virtual void SetConnectionTimeout(std::uint32_t seconds) = 0;
    // One execute request with the current parameter set of parameterSets (null: none); a
    // row-count result or a result set. Ends early when the context is canceled (HY008).
    virtual std::unique_ptr<DSI::IResult> Execute(QNAvaticaExecutionContext& context,
                                                  DSI::IInputParamSetIter* parameterSets) = 0;
    // One fetch request for the frame at the row offset; the answer or the failure lands in
    // the buffer, never in an exception. stopRequested (may be empty) ends a waiting exchange.
    virtual void Fetch(QNAvaticaExecutionContext& context, std::uint64_t offset, QNFetchBuffer& buffer,
                       const std::function<bool()>& stopRequested) noexcept = 0;
    virtual std::unique_ptr<DSI::IResult> GetColumnsMetadata(const QNRestrictions& restrictions) = 0;
    // The 0-based index of the column that carries a metadata column tag's value in a result
    // of the catalog operations; "InvalidColumnsMetadataResultColumnTag" for a tag the catalog
    // answers do not have.
    virtual std::uint16_t GetColumnsMetadataResultColumnIndex(DSI::IResult& catalogResult, std::uint32_t tag) = 0;
    virtual std::unique_ptr<DSI::IResult> GetSchemasMetadata() = 0;
    virtual std::unique_ptr<DSI::IResult> GetTablesMetadata(const QNRestrictions& restrictions) = 0;
    // Prepares the UTF-8 statement text into the context; a result set that knows the
    // statement's columns and has no rows.
    virtual std::unique_ptr<DSI::IResult> Prepare(const std::string& sql, QNAvaticaExecutionContext& context) = 0;

    QNConnectionSettings& GetSettings() const { return m_settings; }
    Support::ILogger& GetLogger() const { return m_logger; }
    bool IsConnected() const { return m_connected.load(); }
    // True once an exchange after the connect found the link to the server broken, or the server
    // answered that it no longer knows the connection; it stays true for as long as the client
    // lives, so that a pool asking before it hands the connection out again drops it. Safe from
    // any thread (the keep-alive thread and prefetch workers find it too).
    virtual bool IsConnectionLost() const { return m_connectionLost.load(); }
    // The threads the prefetch workers of this client's result sets run on: started as result
    // sets read ahead, one per result set reading ahead at once, idle between them, and joined
    // when the client goes (after every result set over it), so a statement starts no thread of
    // its own.
    Support::ThreadPool& GetPrefetchWorkers() { return m_prefetchWorkers; }

protected:
    IQNAvaticaClient(QNConnectionSettings& settings, Support::ILogger& logger) : m_settings(settings), m_logger(logger)
    {
    }
    void SetConnected(bool connected) { m_connected.store(connected); }
    void SetConnectionLost() { m_connectionLost.store(true); }

private:
    // The connection's; it outlives the client.
    QNConnectionSettings& m_settings;
    Support::ILogger& m_logger;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_connectionLost{false};
    Support::ThreadPool m_prefetchWorkers;
};
} // namespace Orvane::Vazedez
