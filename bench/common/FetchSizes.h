// The sizes every fetch benchmark runs at (10k, 100k and 1M rows of 1, 10 and 100 columns of the
// local query server's speed table, and one row of one column: what a statement costs beside its
// rows, the same exchanges with next to nothing to read), the server options that serve them, and the registration of
// one side of a fetch family at each size. A case is named "<family>_<columns>c_<rows>/<side>",
// its size last so that bench/run --short can leave out the large ones; it measures the CPU time
// of every thread of the process (the prefetch worker's too) beside the wall time, and reports
// its rows (rows) and the process's peak resident memory while it ran (peak_rss_mib).
#pragma once

#include "PeakRss.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OrvaneBench
{
struct FetchSize
{
    std::int64_t rows;
    int columns;
    const char* rowsLabel;
    // Set on a case's first run in the process only: it reads once untimed first (the server
    // encodes its frames, which it serves from its cache from then on); its later runs
    // (repetitions, and the runner's runs that find the number of iterations) time straight away.
    bool warmUp = false;
};

inline constexpr FetchSize kFetchSizes[] = {
    {1, 1, "1"},
    {10000, 1, "10k"},   {100000, 1, "100k"},   {1000000, 1, "1M"},
    {10000, 10, "10k"},  {100000, 10, "100k"},  {1000000, 10, "1M"},
    {10000, 100, "10k"}, {100000, 100, "100k"}, {1000000, 100, "1M"},
};

// Row i of the table repeats row i % kSpeedPeriod: the server keeps a few frames, not a million rows.
inline constexpr int kSpeedPeriod = 10000;

inline std::vector<std::string> SpeedServerOptions(const std::string& dialect, const FetchSize& size)
{
    return {"--dialects",      dialect,
            "--speed-rows",    std::to_string(size.rows),
            "--speed-columns", std::to_string(size.columns),
            "--speed-period",  std::to_string(kSpeedPeriod)};
}

// Times read(), which reads the whole table and returns the rows it read, after an untimed read
// on the case's first run; false (the run marked) when a read misses rows.
template <typename Read> bool TimeReads(benchmark::State& state, const FetchSize& size, Read&& read)
{
    if (size.warmUp && read() != size.rows)
    {
        state.SkipWithError("rows missing");
        return false;
    }
    ResetPeakRss();
    for (auto _ : state)
    {
        if (read() != size.rows)
        {
            state.SkipWithError("rows missing");
            return false;
        }
    }
    return true;
}

// Registers side of family at every size; run(state, size) times the fetch (TimeReads) and
// returns false when it reported an error.
template <typename Run> void RegisterFetchSide(const std::string& family, const std::string& side, Run run)
{
    for (const FetchSize& size : kFetchSizes)
    {
        const std::string name =
            family + "_" + std::to_string(size.columns) + "c_" + size.rowsLabel + "/" + side;
        auto started = std::make_shared<bool>(false);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [run, size, started](benchmark::State& state)
                                     {
                                         FetchSize once = size;
                                         once.warmUp = !*started;
                                         *started = true;
                                         if (!run(state, once))
                                         {
                                             return;
                                         }
                                         state.SetItemsProcessed(state.iterations() * size.rows);
                                         state.counters["rows"] = static_cast<double>(size.rows);
                                         state.counters["peak_rss_mib"] = PeakRssMib();
                                     })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();
    }
}
} // namespace OrvaneBench
