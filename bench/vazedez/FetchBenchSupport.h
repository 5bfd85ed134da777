// What the fetch benchmarks of the dialects share: one local query server per dialect and table
// size (bench/common/FetchSizes.h), kept for the run; the typed-data objects; and the read of
// every row of the speed table through a client and its result set into typed values, timed.
#pragma once

#include "../../tests/unit/common/CapturingLogger.h"
#include "../../tests/unit/common/QueryServerProcess.h"
#include "../common/FetchSizes.h"
#include "dsi/results/DSIColumn.h"
#include "dsi/results/IColumns.h"
#include "dsi/results/IResult.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"
#include "vazedez/client/IQNAvaticaClient.h"
#include "vazedez/client/QNAvaticaExecutionContext.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace OrvaneBench
{
inline constexpr const char* kSpeedQuery = "SELECT * FROM SPEED";

inline OrvaneTest::QueryServerProcess& SpeedServer(const std::string& dialect, const FetchSize& size)
{
    static std::map<std::vector<std::string>, std::unique_ptr<OrvaneTest::QueryServerProcess>> servers;
    const std::vector<std::string> options = SpeedServerOptions(dialect, size);
    auto& server = servers[options];
    if (!server)
    {
        server = std::make_unique<OrvaneTest::QueryServerProcess>(options);
    }
    return *server;
}

inline Orvane::Vazedez::QNConnectionSettings SpeedSettings(const std::string& dialect, const FetchSize& size)
{
    Orvane::Vazedez::QNConnectionSettings settings;
    settings.Host = "127.0.0.1";
    settings.Port = SpeedServer(dialect, size).PortText();
    settings.EnableDoubleBuffer = true;
    return settings;
}

inline void InstallTypedData()
{
    static Orvane::Support::TypedDataObjectFactory factory;
    if (!Orvane::Support::TypedDataGlobals::IsInstalled())
    {
        Orvane::Support::TypedDataGlobals::Install(factory);
    }
}

// Reads every row through the client into typed values; returns the rows read.
inline std::int64_t ReadThroughClient(Orvane::Vazedez::IQNAvaticaClient& client)
{
    using namespace Orvane;
    std::unique_ptr<Vazedez::QNAvaticaExecutionContext> context = client.CreateExecutionContext();
    client.Prepare(kSpeedQuery, *context);
    std::unique_ptr<DSI::IResult> result = client.Execute(*context, nullptr);
    DSI::IColumns& columns = *result->GetSelectColumns();
    std::vector<std::unique_ptr<Support::SqlData>> targets;
    for (std::uint16_t i = 0; i < columns.GetColumnCount(); ++i)
    {
        targets.push_back(
            Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(columns.GetColumn(i)->GetTypeMetadata()));
    }
    std::int64_t rows = 0;
    while (result->Move(DSI::kMoveNext, 0))
    {
        for (std::uint16_t i = 0; i < columns.GetColumnCount(); ++i)
        {
            result->RetrieveData(i, *targets[i], 0, DSI::kRetrieveAll);
            benchmark::DoNotOptimize(targets[i]->GetBuffer());
        }
        ++rows;
    }
    return rows;
}

// Times reading every row through a client of the dialect; false (the run marked) when the first
// read misses rows.
template <typename Client>
bool FetchThroughClient(benchmark::State& state, const std::string& dialect, const FetchSize& size)
{
    InstallTypedData();
    Orvane::Vazedez::QNConnectionSettings settings = SpeedSettings(dialect, size);
    OrvaneTest::CapturingLogger logger(Orvane::Support::kLogLevelOff);
    Client client(settings, logger);
    client.Connect();
    return TimeReads(state, size, [&] { return ReadThroughClient(client); });
}
} // namespace OrvaneBench
