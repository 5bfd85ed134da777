// Parsing a JSON fetch answer of 10000 rows of eight mixed columns (as the local query server
// writes the speed table): the driver's reading (exact numbers, UTF-8 validated, nesting bounded)
// in the memory it keeps between answers, against RapidJSON's plain parse into a DOM in kept
// memory too.
#include "vazedez/wire/QNJsonValues.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <rapidjson/document.h>
#include <string>

namespace
{
const std::string& FetchAnswer()
{
    static const std::string text = []
    {
        std::string out =
            "{\"response\":\"fetch\",\"missingStatement\":false,\"frame\":{\"offset\":0,\"done\":false,"
            "\"rows\":[";
        for (int i = 0; i < 10000; ++i)
        {
            const int cents = i % 100000;
            out += (i ? ",[" : "[") + std::to_string(i) + "," + std::to_string(i % 1000) + "," +
                   std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) +
                   std::to_string(cents % 10) + "," + std::to_string(i / 2) + (i % 2 ? ".5" : ".0") + "," +
                   (i % 2 ? std::string("null") : "\"row-" + std::to_string(i) + "\"") + "," +
                   std::to_string(18262 + i % 3650) + "," + std::to_string(1577836800000LL + i * 1000LL) +
                   "," + (i % 3 == 0 ? "true" : "false") + "]";
        }
        return out +
               "]},\"rpcMetadata\":{\"response\":\"rpcMetadata\",\"serverAddress\":\"127.0.0.1:8765\"}}";
    }();
    return text;
}

void JsonAnswerParseOurs(benchmark::State& state)
{
    const std::string& answer = FetchAnswer();
    Orvane::Vazedez::QNJsonAnswerSpace space;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(space.Parse(answer).MemberCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}

void JsonAnswerParseBaseline(benchmark::State& state)
{
    const std::string& answer = FetchAnswer();
    constexpr std::size_t kWords = (16u << 20) / sizeof(std::max_align_t);
    const auto memory = std::make_unique<std::max_align_t[]>(kWords);
    for (auto _ : state)
    {
        rapidjson::MemoryPoolAllocator<> allocator(memory.get(), kWords * sizeof(std::max_align_t));
        rapidjson::Document document(&allocator);
        document.Parse(answer.data(), answer.size());
        benchmark::DoNotOptimize(document.MemberCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
} // namespace

BENCHMARK(JsonAnswerParseOurs)->Name("json_answer_parse/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(JsonAnswerParseBaseline)->Name("json_answer_parse/baseline")->Unit(benchmark::kMillisecond);
