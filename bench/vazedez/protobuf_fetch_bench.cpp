// Fetching a whole result of mixed types (BIGINT, INTEGER, DECIMAL(12,2), DOUBLE, VARCHAR, DATE,
// TIMESTAMP, BOOLEAN, repeated to the width of the case) from the local query server's speed
// table, whose frames the server encodes once: through the protobuf client and result set into
// typed values, with double buffering on, against the raw limits in the same run: the same HTTP
// exchanges (prepare, execute, one fetch per frame from where the rows ended, close) with each
// answer only parsed, on the heap ("baseline") or into an arena of its own per answer
// ("arena_baseline"), and no conversion. The arena's first block is memory kept from answer to
// answer, as large as the largest answer's arena so far: after the first answers every parse
// lands in memory already touched, the limit an arena parse can reach at every width (a pool of
// capped size would page-fault again on wide frames and flatter the driver).
#include "../../tests/unit/common/CapturingLogger.h"
#include "FetchBenchSupport.h"
#include "orvane/vazedez/common.pb.h"
#include "orvane/vazedez/requests.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "vazedez/client/QNAvaticaProtobufClient.h"
#include "vazedez/client/QNConnectionId.h"
#include "vazedez/transport/RESTAction.h"
#include "vazedez/wire/QNProtobufAnswer.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <google/protobuf/arena.h>
#include <limits>
#include <memory>
#include <optional>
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
    template <typename Response> const Response& Exchange(const google::protobuf::MessageLite& request)
    {
        const std::string body = WrapRequest(request);
        m_answer.clear();
        m_rest.Post(kAvaticaContentType, kAvaticaAccept, "/", BuildDefaultHttpHeaders(), m_answer,
                    RequestBody{body.data(), body.size(), 0});
        m_heap.reset();
        pb::WireMessage* envelope = nullptr;
        Response* response = nullptr;
        if (m_useArena)
        {
            google::protobuf::Arena& arena = RenewArena();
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

    // Drops the last answer's arena and makes the next one, its first block the kept memory,
    // grown first to what the last arena took when that was more.
    google::protobuf::Arena& RenewArena()
    {
        const std::size_t used = m_arena ? m_arena->SpaceAllocated() : 0;
        m_arena.reset();
        if (used > m_blockSize)
        {
            m_block = std::make_unique<char[]>(used);
            m_blockSize = used;
        }
        google::protobuf::ArenaOptions options;
        options.initial_block = m_block.get();
        options.initial_block_size = m_blockSize;
        return m_arena.emplace(options);
    }

    QNConnectionSettings m_settings;
    OrvaneTest::CapturingLogger m_logger{Support::kLogLevelOff};
    RESTAction m_rest;
    std::string m_connectionId;
    bool m_useArena;
    std::string m_answer;
    std::unique_ptr<char[]> m_block;
    std::size_t m_blockSize = 0;
    std::optional<google::protobuf::Arena> m_arena;
    std::unique_ptr<google::protobuf::MessageLite> m_heap;
    std::unique_ptr<google::protobuf::MessageLite> m_heapResponse;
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
