#pragma once
// A console reporter that, after the usual lines, prints one line per hot path: its time now,
// its floor's time measured in the same run, the ratio and the goal. CPU time is compared, which
// a loaded machine disturbs less than wall time; with repetitions the medians, without the
// single runs.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

struct HotPathRow {
    std::string now;      // the benchmark's name as registered
    std::string floor;    // the floor's name as registered
    double goal;          // the highest ratio wanted; 0 when the goal is a rate or there is none
    double bytes = 0;     // bytes one iteration handles, for a rate goal
    double goalMBps = 0;  // the lowest rate wanted, in MB/s
};

class HotPathReport : public benchmark::ConsoleReporter {
public:
    explicit HotPathReport(std::vector<HotPathRow> rows) : rows_(std::move(rows)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<HotPathRow> rows_;
    std::map<std::string, double> medianNs_;
    std::map<std::string, double> singleNs_;
};
