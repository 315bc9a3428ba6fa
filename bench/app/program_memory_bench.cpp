// The resident memory of the real program `dorvane`, on a private X server, logged in to a
// simulated site of 1000, 5000 and 20000 extensions with its main window populated, its busy-lamp
// server resending every node state at the simulator's default pace as a real server does: VmRSS
// once it has settled, and again with the peak VmHWM after the CPU watch (several refreshes
// later), from /proc/<pid>/status, as counters (bytes), beside the VmRSS the settled login dialog
// had (what the site's size adds is the difference), and the CPU the settled window then uses in a
// minute, refreshes included, from /proc/<pid>/stat over 20 seconds. One run;
// the time it reports is the whole run's and means nothing. Memory figures mean something only in
// a build without sanitizers.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/app/ProgramUnderXvfb.h"
#include "tests/app/SimulatedSite.h"
#include "tools/sim/Scenario.h"
#include "tools/sim/SiteGenerator.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
// The first start of a Qt program on a fresh X server builds font caches.
constexpr auto kPatience = 120s;

// A site of the count of extensions, 50 users, 8 queues of 10 agents.
dvsim::SiteShape LargeShape(std::size_t extensions)
{
    dvsim::SiteShape shape;
    shape.extensions = extensions;
    shape.users = 50;
    shape.callQueues = 8;
    shape.agentsPerQueue = 10;
    return shape;
}

// The site's busy-lamp server resends every node state at the simulator's default pace, from a
// thread of its own, until destroyed.
class BusyLampRefresh {
public:
    explicit BusyLampRefresh(dvsim::BlfServer& server)
        : thread_([this, &server] {
              const auto period = dvsim::Scenario{}.blfRefresh;
              std::unique_lock lock(mutex_);
              while (!stopWanted_.wait_for(lock, period, [this] { return stop_; }))
                  server.SendNodes();
          })
    {
    }
    ~BusyLampRefresh()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopWanted_.notify_one();
        thread_.join();
    }
    BusyLampRefresh(const BusyLampRefresh&) = delete;
    BusyLampRefresh& operator=(const BusyLampRefresh&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable stopWanted_;
    bool stop_ = false;
    std::thread thread_;
};

struct Memory {
    std::int64_t residentKb = 0;  // VmRSS
    std::int64_t peakKb = 0;      // VmHWM
};

// The process's memory figures; nothing when its status cannot be read.
std::optional<Memory> ReadMemory(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    Memory memory;
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        std::int64_t kb = 0;
        fields >> key >> kb;
        if (key == "VmRSS:")
            memory.residentKb = kb;
        else if (key == "VmHWM:")
            memory.peakKb = kb;
    }
    if (memory.residentKb == 0)
        return std::nullopt;
    return memory;
}

// The CPU the process has used so far (user and system), in seconds; nothing when unreadable.
std::optional<double> CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The command name may hold blanks: the fields are counted from its closing parenthesis.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    // Fields 3 to 13 come before utime and stime.
    std::string skipped;
    for (int field = 3; field <= 13; ++field)
        fields >> skipped;
    long user = 0;
    long system = 0;
    if (!(fields >> user >> system))
        return std::nullopt;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The CPU a quiet window uses in a minute, from a watch of the given length.
std::optional<double> IdleCpuPerMinute(pid_t pid, std::chrono::seconds watch)
{
    const std::optional<double> before = CpuSeconds(pid);
    std::this_thread::sleep_for(watch);
    const std::optional<double> after = CpuSeconds(pid);
    if (!before || !after)
        return std::nullopt;
    return (*after - *before) * 60.0 / static_cast<double>(watch.count());
}

// The figures once the resident size has stayed within 1% over a second (the window painted,
// the start-up's work done), or the last read when it does not settle within the patience.
std::optional<Memory> SettledMemory(pid_t pid, std::chrono::seconds patience)
{
    constexpr int kSteadyReads = 5;
    const auto deadline = Clock::now() + patience;
    std::optional<Memory> last = ReadMemory(pid);
    int steady = 0;
    while (last && steady < kSteadyReads && Clock::now() < deadline) {
        std::this_thread::sleep_for(200ms);
        const std::optional<Memory> now = ReadMemory(pid);
        if (!now)
            return std::nullopt;
        const std::int64_t change = now->residentKb - last->residentKb;
        steady = (change < 0 ? -change : change) * 100 <= last->residentKb ? steady + 1 : 0;
        last = now;
    }
    return last;
}

void BM_ProgramResidentMemory(benchmark::State& state)
{
    const auto extensions = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        ProgramUnderXvfb x;
        if (!x.Installed() || !x.Ready()) {
            state.SkipWithError("no Xvfb taking connections");
            return;
        }
        SimulatedSite site({}, LargeShape(extensions));
        if (!site.Running()) {
            state.SkipWithError("no free loopback address for the simulated site");
            return;
        }
        const BusyLampRefresh refresh(site.BusyLamps());
        x.WriteLoginInfo(site.User().name, site.Address());
        const pid_t pid = x.Start();
        if (!x.WaitForWindow(pid, kPatience)) {
            state.SkipWithError("no login dialog");
            return;
        }
        const std::optional<Memory> beforeLogin = SettledMemory(pid, 30s);
        x.TypeLogin(site.User().password);
        if (!x.WaitForLog("main window shown, handle", kPatience)) {
            state.SkipWithError("the main window did not show");
            return;
        }
        const std::optional<Memory> settled = SettledMemory(pid, 30s);
        const std::optional<double> idleCpu = IdleCpuPerMinute(pid, 20s);
        const std::optional<Memory> memory = ReadMemory(pid);
        x.Screenshot("app_bench_main_window");
        kill(pid, SIGTERM);
        ProgramUnderXvfb::WaitExit(pid, kPatience);
        if (!settled || !memory) {
            state.SkipWithError("the program's status could not be read");
            return;
        }
        const auto bytes = [](std::int64_t kb) {
            return benchmark::Counter(static_cast<double>(kb) * 1024.0, benchmark::Counter::kDefaults,
                                      benchmark::Counter::kIs1024);
        };
        state.counters["VmRSS_populated"] = bytes(settled->residentKb);
        state.counters["VmRSS"] = bytes(memory->residentKb);
        if (beforeLogin)
            state.counters["VmRSS_login_dialog"] = bytes(beforeLogin->residentKb);
        state.counters["VmHWM"] = bytes(memory->peakKb);
        state.counters["extensions"] = static_cast<double>(extensions);
        if (idleCpu)
            state.counters["idle_cpu_s_per_min"] = *idleCpu;
    }
}
BENCHMARK(BM_ProgramResidentMemory)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->ArgName("extensions")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
