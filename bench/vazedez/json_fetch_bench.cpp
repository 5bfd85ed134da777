// Fetching a whole result of mixed types (BIGINT, INTEGER, DECIMAL(12,2), DOUBLE, VARCHAR, DATE,
// TIMESTAMP, BOOLEAN, repeated to the width of the case) from the local query server's speed
// table in the JSON 1.5 dialect: through the JSON client and result set into typed values (every
// value's kind checked, decimals from their exact text), with double buffering on, against the
// raw limit in the same run, the same HTTP exchanges (prepare, execute, one fetch per frame from
// where the rows ended, close) with a plain RapidJSON parse of each answer into a DOM and no
// checks or conversion: each answer into a document of its own, as a plain reader parses it (one
// document reused without clearing would keep every earlier answer's memory).
#include "../../tests/unit/common/CapturingLogger.h"
#include "FetchBenchSupport.h"
#include "vazedez/client/QNAvatica15JSONClient.h"
#include "vazedez/client/QNConnectionId.h"
#include "vazedez/transport/RESTAction.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <rapidjson/document.h>
#include <stdexcept>
#include <string>

namespace
{
using namespace Orvane;
using namespace Orvane::Vazedez;

// The raw limit: the client's exchanges by hand, each answer only parsed.
class RawReader
{
public:
    explicit RawReader(const QNConnectionSettings& settings)
        : m_settings(settings), m_rest(m_settings, m_logger), m_connectionId(GenerateConnectionId())
    {
        Exchange("{\"request\":\"openConnection\",\"connectionId\":\"" + m_connectionId + "\",\"info\":{}}");
    }

    std::int64_t ReadAll()
    {
        const rapidjson::Document& prepared = Exchange("{\"request\":\"prepare\",\"connectionId\":\"" + m_connectionId +
                                                       "\",\"sql\":\"" + OrvaneBench::kSpeedQuery + "\",\"maxRowCount\":-1}");
        const std::string id = std::to_string(prepared["statement"]["id"].GetUint());
        const std::string block = std::to_string(m_settings.RowsFetchPerBlock);
        const rapidjson::Document& executed =
            Exchange("{\"request\":\"execute\",\"statementHandle\":{\"connectionId\":\"" + m_connectionId +
                     "\",\"id\":" + id + ",\"signature\":{}},\"parameterValues\":[],\"maxRowCount\":" + block + "}");
        const rapidjson::Value& first = executed["results"][0]["firstFrame"];
        std::int64_t rows = first["rows"].Size();
        bool done = first["done"].GetBool();
        while (!done)
        {
            const rapidjson::Document& fetched =
                Exchange("{\"request\":\"fetch\",\"connectionId\":\"" + m_connectionId + "\",\"statementId\":" + id +
                         ",\"offset\":" + std::to_string(rows) + ",\"fetchMaxRowCount\":" + block + "}");
            rows += fetched["frame"]["rows"].Size();
            done = fetched["frame"]["done"].GetBool();
        }
        Exchange("{\"request\":\"closeStatement\",\"connectionId\":\"" + m_connectionId + "\",\"statementId\":" + id +
                 "}");
        return rows;
    }

private:
    const rapidjson::Document& Exchange(const std::string& request)
    {
        m_answer.clear();
        m_rest.Post(kAvaticaContentType, kAvaticaAccept, "/", BuildDefaultHttpHeaders(), m_answer,
                    RequestBody{request.data(), request.size(), 0});
        rapidjson::Document& document = m_document.emplace();
        document.Parse(m_answer.data(), m_answer.size());
        if (document.HasParseError())
        {
            throw std::runtime_error("no answer");
        }
        return document;
    }

    QNConnectionSettings m_settings;
    OrvaneTest::CapturingLogger m_logger{Support::kLogLevelOff};
    RESTAction m_rest;
    std::string m_connectionId;
    std::string m_answer;
    std::optional<rapidjson::Document> m_document; // the last answer's
};

bool FetchOurs(benchmark::State& state, const OrvaneBench::FetchSize& size)
{
    return OrvaneBench::FetchThroughClient<QNAvatica15JSONClient>(state, "json15", size);
}

bool FetchBaseline(benchmark::State& state, const OrvaneBench::FetchSize& size)
{
    RawReader reader(OrvaneBench::SpeedSettings("json15", size));
    return OrvaneBench::TimeReads(state, size, [&] { return reader.ReadAll(); });
}

[[maybe_unused]] const bool kRegistered = []
{
    OrvaneBench::RegisterFetchSide("json_fetch", "ours", &FetchOurs);
    OrvaneBench::RegisterFetchSide("json_fetch", "baseline", &FetchBaseline);
    return true;
}();
} // namespace
