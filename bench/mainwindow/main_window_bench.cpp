// The main window on the logged-in site (MainWindowSite.h):
// - from a finished login to a populated main window: the window's start-up (the ACD status over
//   RPC, the busy-lamp client, every model filled, the panes that exist built and listing) until
//   the window is shown populated; the close that follows each start is not timed;
// - a flood of busy-lamp datagrams (60,000 a second for 10 s, each changing a lamp) into the real
//   listener and the shown window: the process's resident memory growth, and the time from a
//   click posted to the window until it is delivered, meanwhile.
#include <benchmark/benchmark.h>

#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/mainwindow/MainWindowSite.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "tools/sim/BlfFlood.h"
#include "tools/sim/HandsetLamps.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_LoginToPopulatedMainWindow(benchmark::State& state)
{
    std::size_t extensions = 0;
    for (auto _ : state) {
        std::unique_ptr<TMainForm> form = ShowStarted();
        state.PauseTiming();
        if (!form->IsActive()) {
            state.SkipWithError("the main window did not start");
            break;
        }
        extensions = form->PhoneExts().Elements().size();
        form->close();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = static_cast<double>(extensions);
}
BENCHMARK(BM_LoginToPopulatedMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The process's resident memory in kB (VmRSS); 0 when it cannot be read.
std::int64_t ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            std::int64_t kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

// Notes when the posted click reaches the widget it was posted to.
class ClickWatch : public QObject {
public:
    explicit ClickWatch(QWidget& target) : target_(&target) { target_->installEventFilter(this); }
    ~ClickWatch() override
    {
        if (target_)
            target_->removeEventFilter(this);
    }

    // Posts a press and a release to the middle of the widget, as the window system queues a click.
    void Post()
    {
        delivered_ = false;
        const QPointF middle = QRectF(target_->rect()).center();
        const QPointF global = target_->mapToGlobal(middle);
        QCoreApplication::postEvent(target_, new QMouseEvent(QEvent::MouseButtonPress, middle, global, Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(target_, new QMouseEvent(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton,
                                                             Qt::NoButton, Qt::NoModifier));
    }
    bool Delivered() const { return delivered_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == target_ && event->type() == QEvent::MouseButtonRelease)
            delivered_ = true;
        return false;
    }

private:
    QPointer<QWidget> target_;
    bool delivered_ = false;
};

// 60,000 signed datagrams a second from the server's address for 10 s, each one changing one of
// the site's handset lamps (in use and idle by turns), into the shown window's real listener.
// Meanwhile a click is posted to the window every 50 ms and timed until it is delivered. The
// counters: the resident memory before and its growth by the flood's end (bytes), the datagrams
// sent, and the click delivery percentiles (milliseconds).
void BM_BusyLampFloodAgainstTheShownWindow(benchmark::State& state)
{
    constexpr int kPerSecond = 60000;
    constexpr auto kFlood = std::chrono::seconds(10);
    constexpr auto kClickEvery = std::chrono::milliseconds(50);
    for (auto _ : state) {
        std::unique_ptr<TMainForm> form = ShowStarted();
        if (!form->IsActive()) {
            state.SkipWithError("the main window did not start");
            return;
        }
        ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(500));
        const std::int64_t before = ResidentKb();
        dvsim::BlfFlood flood(Site().BusyLamps(), Site().Site(), kPerSecond);
        const Clock::time_point start = Clock::now();
        ClickWatch click(*form->statusBar());
        std::vector<double> clickMs;
        while (Clock::now() - start < kFlood) {
            const Clock::time_point posted = Clock::now();
            click.Post();
            ProcessEventsUntil([&] { return click.Delivered(); }, std::chrono::seconds(30));
            clickMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - posted).count());
            ProcessEventsUntil([] { return false; }, kClickEvery);
        }
        flood.Stop();
        const std::int64_t after = ResidentKb();
        form->close();
        form.reset();
        std::sort(clickMs.begin(), clickMs.end());
        const auto bytes = [](std::int64_t kb) {
            return benchmark::Counter(static_cast<double>(kb) * 1024.0, benchmark::Counter::kDefaults,
                                      benchmark::Counter::kIs1024);
        };
        state.counters["rss_before"] = bytes(before);
        state.counters["rss_growth"] = bytes(after - before);
        state.counters["datagrams"] = static_cast<double>(flood.Sent());
        state.counters["click_p50_ms"] = Percentile(clickMs, 0.50);
        state.counters["click_p90_ms"] = Percentile(clickMs, 0.90);
        state.counters["click_max_ms"] = clickMs.empty() ? 0.0 : clickMs.back();
    }
}
BENCHMARK(BM_BusyLampFloodAgainstTheShownWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
