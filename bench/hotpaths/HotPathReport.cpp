/*
 * Gathers each benchmark's CPU time per iteration in nanoseconds as its runs arrive, then, after
 * the usual console lines, prints a table comparing each hot path with its floor. ReportRuns keeps
 * medians from repeated runs and times from single runs in separate maps, and Finalize takes a
 * name's median before its single time. A row is left out when either time is missing or the floor
 * is not positive. Rows with a rate goal are judged in MB/s, rows with a ratio goal by now over
 * floor, and the rest are printed without a verdict.
 */
#include "bench/hotpaths/HotPathReport.h"

#include <cstdio>

namespace {

// The adjusted CPU time is in the run's own unit: 2.5 with a millisecond unit is divided by the
// multiplier 1e3 to give 0.0025 s, then multiplied by 1e9 to give 2.5e6 ns.
double NanosecondsPerIteration(const benchmark::BenchmarkReporter::Run& run)
{
    return run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
}

}  // namespace

void HotPathReport::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // A failed run leaves no time, so its row can find nothing and is dropped.
        if (run.error_occurred)
            continue;
        const std::string name = run.run_name.str();
        // Only the median aggregate is kept; mean, deviation and the other aggregates are ignored.
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median")
                medianNs_[name] = NanosecondsPerIteration(run);
        } else {
            singleNs_[name] = NanosecondsPerIteration(run);
        }
    }
}

void HotPathReport::Finalize()
{
    const auto timeOf = [&](const std::string& name, double& ns) {
        if (auto found = medianNs_.find(name); found != medianNs_.end()) {
            ns = found->second;
            return true;
        }
        if (auto found = singleNs_.find(name); found != singleNs_.end()) {
            ns = found->second;
            return true;
        }
        return false;
    };
    std::FILE* out = stdout;
    std::fprintf(out, "\n%-44s %12s %12s %8s %6s\n", "hot path (now / floor), CPU time", "now ns", "floor ns", "ratio",
                 "goal");
    for (const HotPathRow& row : rows_) {
        double now = 0;
        double floor = 0;
        // A floor of zero would make the ratio a division by zero.
        if (!timeOf(row.now, now) || !timeOf(row.floor, floor) || floor <= 0)
            continue;
        const double ratio = now / floor;
        if (row.goalMBps > 0) {
            // Bytes per nanosecond equal GB/s: 1500 bytes in 500 ns is 3 bytes/ns, which becomes
            // 3000 MB/s.
            const double rate = row.bytes / now * 1e3;  // bytes per ns * 1e3 = MB/s
            std::fprintf(out, "%-44s %12.0f %12.0f %7.2fx %5.0fMB/s wanted, %.0f MB/s %s\n", row.now.c_str(), now,
                         floor, ratio, row.goalMBps, rate, rate >= row.goalMBps ? "ok" : "BELOW GOAL");
            continue;
        }
        if (row.goal <= 0) {
            std::fprintf(out, "%-44s %12.0f %12.0f %7.2fx   (against %s, no goal)\n", row.now.c_str(), now, floor,
                         ratio, row.floor.c_str());
            continue;
        }
        std::fprintf(out, "%-44s %12.0f %12.0f %7.2fx %5.2fx %s\n", row.now.c_str(), now, floor, ratio, row.goal,
                     ratio <= row.goal ? "ok" : "ABOVE GOAL");
    }
    // Flushed so the table is out before the base reporter finishes its own output.
    std::fflush(out);
    ConsoleReporter::Finalize();
}
