// Fetching a whole result of mixed types (BIGINT, INTEGER, DECIMAL(12,2), DOUBLE, VARCHAR, DATE,
// TIMESTAMP, BOOLEAN) from the local query server's speed table, whose frames the server encodes
// once: through the protobuf client and result set into typed values, with double buffering on,
// against the raw limit in the same run, the same HTTP exchanges (prepare, execute, one fetch per
// frame from where the rows ended, close) with a plain protobuf parse of each answer and no
// conversion. At 10k, 100k and 1M rows; each case reports the process's peak resident memory
// while it ran (peak_rss_mib).
#include "../../tests/unit/common/CapturingLogger.h"
#include "../common/PeakRss.h"
#include "FetchBenchSupport.h"
#include "common.pb.h"
#include "requests.pb.h"
#include "responses.pb.h"
#include "vazedez/client/QNAvaticaProtobufClient.h"
#include "vazedez/client/QNConnectionId.h"
#include "vazedez/wire/QNProtobufAnswer.h"
#include "vazedez/transport/RESTAction.h"

#include <benchmark/benchmark.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using namespace Orvane;
using namespace Orvane::Vazedez;
namespace pb = Orvane::Vazedez::Protobuf;

// The raw limit: the client's exchanges by hand, each answer only parsed.
class RawReader
{
public:
    explicit RawReader(const QNConnectionSettings& settings)
        : m_settings(settings), m_rest(m_settings, m_logger), m_connectionId(GenerateConnectionId())
    {
        pb::OpenConnectionRequest open;
        open.set_connection_id(m_connectionId);
        pb::OpenConnectionResponse opened;
        Exchange(open, opened);
    }

    std::int64_t ReadAll()
    {
        pb::PrepareRequest prepare;
        prepare.set_connection_id(m_connectionId);
        prepare.set_sql(OrvaneBench::kSpeedQuery);
        prepare.set_max_row_count(std::numeric_limits<std::uint64_t>::max());
        pb::PrepareResponse prepared;
        Exchange(prepare, prepared);

        pb::ExecuteRequest execute;
        *execute.mutable_statementhandle() = prepared.statement();
        execute.mutable_statementhandle()->set_connection_id(m_connectionId);
        execute.set_max_row_count(m_settings.RowsFetchPerBlock);
        execute.set_has_parameter_values(true);
        pb::ExecuteResponse executed;
        Exchange(execute, executed);
        const pb::Frame& first = executed.results(0).first_frame();
        std::int64_t rows = first.rows_size();
        bool done = first.done();
        while (!done)
        {
            pb::FetchRequest fetch;
            fetch.set_connection_id(m_connectionId);
            fetch.set_statement_id(prepared.statement().id());
            fetch.set_offset(static_cast<std::uint64_t>(rows));
            fetch.set_fetch_max_row_count(m_settings.RowsFetchPerBlock);
            pb::FetchResponse fetched;
            Exchange(fetch, fetched);
            rows += fetched.frame().rows_size();
            done = fetched.frame().done();
        }
        pb::CloseStatementRequest close;
        close.set_connection_id(m_connectionId);
        close.set_statement_id(prepared.statement().id());
        pb::CloseStatementResponse closed;
        Exchange(close, closed);
        return rows;
    }

private:
    void Exchange(const google::protobuf::Message& request, google::protobuf::Message& response)
    {
        const std::string body = WrapRequest(request);
        m_answer.clear();
        m_rest.Post(kAvaticaContentType, kAvaticaAccept, "/", BuildDefaultHttpHeaders(), m_answer,
                    RequestBody{body.data(), body.size(), 0});
        pb::WireMessage envelope;
        if (!envelope.ParseFromString(m_answer) || !response.ParseFromString(envelope.wrapped_message()))
        {
            throw std::runtime_error("no answer");
        }
    }

    QNConnectionSettings m_settings;
    OrvaneTest::CapturingLogger m_logger{Support::kLogLevelOff};
    RESTAction m_rest;
    std::string m_connectionId;
    std::string m_answer;
};

void Finish(benchmark::State& state, std::int64_t rowsPerIteration, double peak)
{
    state.SetItemsProcessed(state.iterations() * rowsPerIteration);
    state.counters["peak_rss_mib"] = peak;
}

template <std::int64_t rows> void FetchOurs(benchmark::State& state)
{
    OrvaneBench::InstallTypedData();
    QNConnectionSettings settings = OrvaneBench::SpeedSettings("protobuf", rows);
    OrvaneTest::CapturingLogger logger(Support::kLogLevelOff);
    QNAvaticaProtobufClient client(settings, logger);
    client.Connect();
    // The first read has the server encode its frames; the timed ones read them from its cache.
    if (OrvaneBench::ReadThroughClient(client) != rows)
    {
        state.SkipWithError("rows missing");
        return;
    }
    OrvaneBench::ResetPeakRss();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(OrvaneBench::ReadThroughClient(client));
    }
    Finish(state, rows, OrvaneBench::PeakRssMib());
}

template <std::int64_t rows> void FetchBaseline(benchmark::State& state)
{
    RawReader reader(OrvaneBench::SpeedSettings("protobuf", rows));
    if (reader.ReadAll() != rows)
    {
        state.SkipWithError("rows missing");
        return;
    }
    OrvaneBench::ResetPeakRss();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(reader.ReadAll());
    }
    Finish(state, rows, OrvaneBench::PeakRssMib());
}
} // namespace

BENCHMARK(FetchOurs<10000>)->Name("protobuf_fetch_10k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(FetchBaseline<10000>)->Name("protobuf_fetch_10k/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(FetchOurs<100000>)->Name("protobuf_fetch_100k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(FetchBaseline<100000>)->Name("protobuf_fetch_100k/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(FetchOurs<1000000>)->Name("protobuf_fetch_1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(FetchBaseline<1000000>)->Name("protobuf_fetch_1M/baseline")->Unit(benchmark::kMillisecond);
