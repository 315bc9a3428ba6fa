// The shown main window on a quiet site (nothing changes at the server, the desk phone or the busy
// lamps, though the busy-lamp server resends every state every 5 s), settled after its start, watched for a while (the
// argument, in seconds) with the GUI thread waiting in its event loop as the program's does; and the same window
// minimised. Counters, each per minute:
// - wakeups: the GUI thread's voluntary context switches, each a wait that ended;
// - gui_cpu_s: the GUI thread's CPU (user and system);
// - timer_events: the timer events it delivered, the likely waker of an idle window;
// and on stderr which objects those timer events went to, so that a needless timer can be found.
// The simulator shares the process, so only the GUI thread's figures are the window's.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/mainwindow/MainWindowSite.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the timer events the application delivers, by receiver (its class and object name).
class TimerEventCount : public QObject {
public:
    TimerEventCount() { qApp->installEventFilter(this); }
    ~TimerEventCount() override { qApp->removeEventFilter(this); }
    TimerEventCount(const TimerEventCount&) = delete;
    TimerEventCount& operator=(const TimerEventCount&) = delete;

    long Total() const
    {
        long total = 0;
        for (const auto& [receiver, count] : byReceiver_)
            total += count;
        return total;
    }
    const std::map<std::string, long>& ByReceiver() const { return byReceiver_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            std::string name;
            if (const auto* timer = qobject_cast<const QTimer*>(watched))
                name = "every " + std::to_string(timer->interval()) + " ms: ";
            for (const QObject* object = watched; object != nullptr; object = object->parent()) {
                name += object == watched ? "" : " in ";
                name += object->metaObject()->className();
                if (!object->objectName().isEmpty())
                    name += " \"" + object->objectName().toStdString() + "\"";
            }
            ++byReceiver_[name];
        }
        return false;
    }

private:
    std::map<std::string, long> byReceiver_;
};

struct ThreadUse {
    long wakeups = 0;
    double cpuSeconds = 0;
};

// The calling thread's voluntary context switches and CPU so far.
ThreadUse ThisThreadUse()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return {usage.ru_nvcsw, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void PrintWakers(const char* what, const std::map<std::string, long>& byReceiver, double perMinute)
{
    std::vector<std::pair<long, std::string>> sorted;
    for (const auto& [receiver, count] : byReceiver)
        sorted.emplace_back(count, receiver);
    std::sort(sorted.rbegin(), sorted.rend());
    std::fprintf(stderr, "timer events per minute, %s:%s\n", what, sorted.empty() ? " none" : "");
    for (const auto& [count, receiver] : sorted)
        std::fprintf(stderr, "  %8.1f  %s\n", static_cast<double>(count) * perMinute, receiver.c_str());
}

void WatchIdle(benchmark::State& state, bool minimised)
{
    const std::chrono::seconds watch(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<TMainForm> form = ShowStarted();
        if (!form->IsActive()) {
            state.SkipWithError("the main window did not start");
            return;
        }
        if (minimised)
            form->showMinimized();
        // The start's last paints and jobs settle first.
        ProcessEventsUntil([] { return false; }, std::chrono::seconds(3));
        TimerEventCount timers;
        const ThreadUse before = ThisThreadUse();
        ProcessEventsUntil([] { return false; }, watch);
        const ThreadUse after = ThisThreadUse();
        const double perMinute = 60.0 / static_cast<double>(watch.count());
        // The watch's own wake at its end is not the window's.
        state.counters["wakeups"] = static_cast<double>(after.wakeups - before.wakeups - 1) * perMinute;
        state.counters["gui_cpu_s"] = (after.cpuSeconds - before.cpuSeconds) * perMinute;
        state.counters["timer_events"] = static_cast<double>(timers.Total() - 1) * perMinute;
        PrintWakers(minimised ? "minimised" : "shown", timers.ByReceiver(), perMinute);
        form->close();
    }
}

void BM_IdleShownWindow(benchmark::State& state) { WatchIdle(state, false); }
BENCHMARK(BM_IdleShownWindow)->Arg(60)->ArgName("seconds")->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleMinimisedWindow(benchmark::State& state) { WatchIdle(state, true); }
BENCHMARK(BM_IdleMinimisedWindow)->Arg(60)->ArgName("seconds")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
