// The whole login on the site: from Return pressed in the login dialog (its password typed) until
// the main window is shown populated, as the program goes: the server login and the site's
// download, the desk phone's log-on, then the main window made, shown and started (the ACD
// status, the busy-lamp client, every model filled, the panes listing). Between runs, untimed, the
// window closes and the phone's link is dropped, with a fresh
// callback manager for the next link, as the program has. Counters per login: cpu_s, the process's CPU;
// gui_cpu_s, the GUI thread's; sim_cpu_s, the CPU of the simulator's own threads that still run
// at the end (the simulator shares the process and serves the download), so that the program's
// share is about cpu_s less sim_cpu_s. Run at 1000, 5000 and 20000 extensions with
// DORVANE_BENCH_EXTENSIONS.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/mainwindow/MainWindowSite.h"
#include "pc_clients/dorvane/presentation/dialogs/TLoginForm.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double CpuOf(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

std::string FirstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The CPU of the threads the simulator runs: every thread but the GUI thread that kept the
// process's name (the program names each of its own threads).
double SimulatorCpu()
{
    const std::string processName = FirstLine("/proc/self/comm");
    const std::string gui = std::to_string(getpid());
    double seconds = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == gui || FirstLine(task.path() / "comm") != processName)
            continue;
        const std::string stat = FirstLine(task.path() / "stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // Fields 3 to 13 come before utime and stime.
        std::istringstream fields(stat.substr(close + 2));
        std::string skipped;
        for (int field = 3; field <= 13; ++field)
            fields >> skipped;
        long user = 0;
        long system = 0;
        fields >> user >> system;
        seconds += static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return seconds;
}

void BM_WholeLoginToPopulatedMainWindow(benchmark::State& state)
{
    double cpu = 0;
    double guiCpu = 0;
    double simCpu = 0;
    std::size_t elements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Site().DropPhoneLink();
        std::unique_ptr<TLoginForm> dialog = Site().ShowLoginDialog();
        QLineEdit* password = dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("edPassword")) : nullptr;
        if (password == nullptr) {
            state.SkipWithError("no login dialog");
            break;
        }
        QApplication::processEvents();
        const double cpuBefore = CpuOf(RUSAGE_SELF);
        const double guiBefore = CpuOf(RUSAGE_THREAD);
        const double simBefore = SimulatorCpu();
        state.ResumeTiming();

        QTest::keyClick(password, Qt::Key_Return);
        if (!LoggedInSite::WaitForLogin(*dialog)) {
            state.SkipWithError("the login failed");
            break;
        }
        dialog.reset();
        std::unique_ptr<TMainForm> form = ShowStarted();

        state.PauseTiming();
        cpu += CpuOf(RUSAGE_SELF) - cpuBefore;
        guiCpu += CpuOf(RUSAGE_THREAD) - guiBefore;
        simCpu += SimulatorCpu() - simBefore;
        if (!form->IsActive()) {
            state.SkipWithError("the main window did not start");
            break;
        }
        elements = form->PhoneExts().Elements().size();
        form->close();
        form.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_s"] = cpu / runs;
    state.counters["gui_cpu_s"] = guiCpu / runs;
    state.counters["sim_cpu_s"] = simCpu / runs;
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["load_1min"] = [] {
        double load[1] = {0};
        return getloadavg(load, 1) == 1 ? load[0] : -1.0;
    }();
}
BENCHMARK(BM_WholeLoginToPopulatedMainWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
