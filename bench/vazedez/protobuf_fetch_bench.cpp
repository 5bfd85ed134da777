// Fetching a whole result of mixed types (BIGINT, INTEGER, DECIMAL(12,2), DOUBLE, VARCHAR, DATE,
// TIMESTAMP, BOOLEAN, repeated to the width of the case) from the local query server's speed
// table, whose frames the server encodes once: through the protobuf client and result set into
// typed values, with double buffering on, against the raw limits in the same run: the same HTTP
// exchanges (prepare, execute, one fetch per frame from where the rows ended, close) with each
// answer only parsed, on the heap ("baseline") or into an arena of its own per answer whose
// blocks come from the frames' pool, as the driver's frames do ("arena_baseline"), and no
// conversion.
#include "../../tests/unit/common/CapturingLogger.h"
#include "FetchBenchSupport.h"
#include "common.pb.h"
#include "requests.pb.h"
#include "responses.pb.h"
#include "vazedez/client/QNAvaticaProtobufClient.h"
#include "vazedez/client/QNConnectionId.h"
#include "vazedez/wire/QNProtobufAnswer.h"
#include "vazedez/wire/QNProtobufFrame.h"
#include "vazedez/transport/RESTAction.h"

#include <benchmark/benchmark.h>
#include <google/protobuf/arena.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using namespace Orvane;
using namespace Orvane::Vazedez;
namespace pb = Orvane::Vazedez::Protobuf;

// The raw limit: the client's exchanges by hand, each answer only parsed (on the heap, or into
// an arena of its own).
class RawReader
{
public:
    RawReader(const QNConnectionSettings& settings, bool arena)
        : m_settings(settings), m_rest(m_settings, m_logger), m_connectionId(GenerateConnectionId()), m_useArena(arena)
    {
        pb::OpenConnectionRequest open;
        open.set_connection_id(m_connectionId);
        Exchange<pb::OpenConnectionResponse>(open);
    }

    std::int64_t ReadAll()
    {
        pb::PrepareRequest prepare;
        prepare.set_connection_id(m_connectionId);
        prepare.set_sql(OrvaneBench::kSpeedQuery);
        prepare.set_max_row_count(std::numeric_limits<std::uint64_t>::max());
        const pb::PrepareResponse prepared = Exchange<pb::PrepareResponse>(prepare);

        pb::ExecuteRequest execute;
        *execute.mutable_statementhandle() = prepared.statement();
        execute.mutable_statementhandle()->set_connection_id(m_connectionId);
        execute.set_max_row_count(m_settings.RowsFetchPerBlock);
        execute.set_has_parameter_values(true);
        const pb::Frame& first = Exchange<pb::ExecuteResponse>(execute).results(0).first_frame();
        std::int64_t rows = first.rows_size();
        bool done = first.done();
        while (!done)
        {
            pb::FetchRequest fetch;
            fetch.set_connection_id(m_connectionId);
            fetch.set_statement_id(prepared.statement().id());
            fetch.set_offset(static_cast<std::uint64_t>(rows));
            fetch.set_fetch_max_row_count(m_settings.RowsFetchPerBlock);
            const pb::FetchResponse& fetched = Exchange<pb::FetchResponse>(fetch);
            rows += fetched.frame().rows_size();
            done = fetched.frame().done();
        }
        pb::CloseStatementRequest close;
        close.set_connection_id(m_connectionId);
        close.set_statement_id(prepared.statement().id());
        Exchange<pb::CloseStatementResponse>(close);
        return rows;
    }

private:
    // The answer to request, valid until the next exchange.
    template <typename Response> const Response& Exchange(const google::protobuf::Message& request)
    {
        const std::string body = WrapRequest(request);
        m_answer.clear();
        m_rest.Post(kAvaticaContentType, kAvaticaAccept, "/", BuildDefaultHttpHeaders(), m_answer,
                    RequestBody{body.data(), body.size(), 0});
        m_heap.reset();
        m_pooledArena.Reset();
        pb::WireMessage* envelope = nullptr;
        Response* response = nullptr;
        if (m_useArena)
        {
            google::protobuf::Arena& arena = m_pooledArena.Renew();
            envelope = google::protobuf::Arena::CreateMessage<pb::WireMessage>(&arena);
            response = google::protobuf::Arena::CreateMessage<Response>(&arena);
        }
        else
        {
            auto heapEnvelope = std::make_unique<pb::WireMessage>();
            auto heapResponse = std::make_unique<Response>();
            envelope = heapEnvelope.get();
            response = heapResponse.get();
            m_heap = std::move(heapEnvelope);
            m_heapResponse = std::move(heapResponse);
        }
        if (!envelope->ParseFromString(m_answer) || !response->ParseFromString(envelope->wrapped_message()))
        {
            throw std::runtime_error("no answer");
        }
        return *response;
    }

    QNConnectionSettings m_settings;
    OrvaneTest::CapturingLogger m_logger{Support::kLogLevelOff};
    RESTAction m_rest;
    std::string m_connectionId;
    bool m_useArena;
    std::string m_answer;
    QNProtobufFrame m_pooledArena;
    std::unique_ptr<google::protobuf::Message> m_heap;
    std::unique_ptr<google::protobuf::Message> m_heapResponse;
};

bool FetchOurs(benchmark::State& state, const OrvaneBench::FetchSize& size)
{
    return OrvaneBench::FetchThroughClient<QNAvaticaProtobufClient>(state, "protobuf", size);
}

template <bool arena> bool FetchBaseline(benchmark::State& state, const OrvaneBench::FetchSize& size)
{
    RawReader reader(OrvaneBench::SpeedSettings("protobuf", size), arena);
    return OrvaneBench::TimeReads(state, size, [&] { return reader.ReadAll(); });
}

[[maybe_unused]] const bool kRegistered = []
{
    OrvaneBench::RegisterFetchSide("protobuf_fetch", "ours", &FetchOurs);
    OrvaneBench::RegisterFetchSide("protobuf_fetch", "baseline", &FetchBaseline<false>);
    OrvaneBench::RegisterFetchSide("protobuf_fetch", "arena_baseline", &FetchBaseline<true>);
    return true;
}();
} // namespace
