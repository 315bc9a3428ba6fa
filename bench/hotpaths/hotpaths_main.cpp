// The hot paths in one binary: each beside its floor, with the ratio and the goal printed at
// the end. Run with --benchmark_repetitions=N to compare medians.
#include <benchmark/benchmark.h>

#include "bench/hotpaths/HotPathRows.h"

int main(int argc, char** argv)
{
    std::vector<HotPathRow> rows;
    RegisterMd5Rows(rows);
    RegisterCfgRows(rows);
    RegisterBlfRows(rows);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    HotPathReport report(std::move(rows));
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return 0;
}
