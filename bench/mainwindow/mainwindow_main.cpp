// Logs in to the simulated site once, offscreen, and runs the main-window benchmarks on it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "bench/mainwindow/MainWindowSite.h"
#include "platform/FreeMemory.h"

int main(int argc, char** argv)
{
    // The allocator as the program sets it up.
    platform::SetUpAllocator();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LoggedInSite site;
    if (!site.Login()) {
        std::fprintf(stderr, "login to the simulated site failed\n");
        return 1;
    }
    SetSite(&site);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
