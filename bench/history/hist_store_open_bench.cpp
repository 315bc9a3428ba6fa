// Opening a history store of 200,000 lines, as a file copied in or grown while cuts failed: only
// its newest records are read, and the file is cut to them. Each round opens a fresh copy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedTempFolder.h"

namespace {

constexpr int kLines = 200000;

const std::string& OversizedStoreText()
{
    static const std::string text = [] {
        std::string all;
        for (int id = 1; id <= kLines; ++id)
            all += std::to_string(id) + ",Caller " + std::to_string(id) + ",5550" + std::to_string(id % 1000) +
                   ",1700000000,42,0,1\n";
        return all;
    }();
    return text;
}

void BM_OpenOversizedStore(benchmark::State& state)
{
    ScopedDataHome home;  // the store logs its cut
    ScopedTempFolder folder;
    const std::string path = folder.File(HistCallsStore_impl::kStoreFileName);
    for (auto _ : state) {
        state.PauseTiming();
        WriteFileText(path, OversizedStoreText());
        state.ResumeTiming();
        HistCallsStore_impl store(folder.Path());
        benchmark::DoNotOptimize(store.GetNextID());
    }
}
BENCHMARK(BM_OpenOversizedStore)->Unit(benchmark::kMillisecond);

}  // namespace
