// Parsing a fetch answer of 10000 rows of eight mixed columns: the bounded parse, which also
// drops unknown fields at every depth, against the runtime's plain parse of the same bytes.
#include "orvane/vazedez/common.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "vazedez/base/ParseFromNetwork.h"

#include <benchmark/benchmark.h>
#include <string>

namespace pb = Orvane::Vazedez::Protobuf;

namespace
{

const std::string& FetchAnswer()
{
    static const std::string bytes = []
    {
        pb::FetchResponse response;
        pb::Frame* frame = response.mutable_frame();
        frame->set_offset(10000);
        for (int i = 0; i < 10000; ++i)
        {
            pb::Row* row = frame->add_rows();
            auto number = [&](pb::Rep rep, long long v)
            {
                auto* value = row->add_value()->mutable_scalar_value();
                value->set_type(rep);
                value->set_number_value(v);
            };
            number(pb::REP_LONG, i);
            number(pb::INTEGER, i % 1000);
            auto* price = row->add_value()->mutable_scalar_value();
            price->set_type(pb::BIG_DECIMAL);
            price->set_string_value(std::to_string(i % 1000) + ".25");
            auto* ratio = row->add_value()->mutable_scalar_value();
            ratio->set_type(pb::DOUBLE);
            ratio->set_double_value(i * 0.5);
            auto* name = row->add_value()->mutable_scalar_value();
            name->set_type(pb::STRING);
            name->set_string_value("row-" + std::to_string(i));
            number(pb::JAVA_SQL_DATE, 18000 + i % 3650);
            number(pb::JAVA_SQL_TIMESTAMP, 1577836800000LL + i * 1000LL);
            auto* flag = row->add_value()->mutable_scalar_value();
            flag->set_type(pb::REP_BOOLEAN);
            flag->set_bool_value(i % 3 == 0);
        }
        return response.SerializeAsString();
    }();
    return bytes;
}

void AnswerParseOurs(benchmark::State& state)
{
    const std::string& bytes = FetchAnswer();
    for (auto _ : state)
    {
        pb::FetchResponse response;
        benchmark::DoNotOptimize(pb::ParseFromNetwork(bytes, response));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void AnswerParseBaseline(benchmark::State& state)
{
    const std::string& bytes = FetchAnswer();
    for (auto _ : state)
    {
        pb::FetchResponse response;
        benchmark::DoNotOptimize(response.ParseFromString(bytes));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK(AnswerParseOurs)->Name("answer_parse/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(AnswerParseBaseline)->Name("answer_parse/baseline")->Unit(benchmark::kMillisecond);
