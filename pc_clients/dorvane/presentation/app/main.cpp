// dorvane: the desktop companion of the office phone system.
#include <QApplication>
#include <string>

#include "pc_clients/dorvane/presentation/app/BlockedWindowPresses.h"
#include "pc_clients/dorvane/presentation/app/CommandLine.h"
#include "pc_clients/dorvane/presentation/app/DorvaneProgram.h"
#include "pc_clients/dorvane/presentation/app/TerminationSignals.h"
#include "platform/FreeMemory.h"

// The order of the locals matters: the QApplication exists before the objects that need it, and
// those objects are destroyed before it, after WinMain returns.
int main(int argc, char** argv)
{
    platform::SetUpAllocator();
    QApplication app(argc, argv);
    const BlockedWindowPresses blockedWindowPresses;
    TerminationSignals termination;
    // commandLine outlives the WinMain call, so the c_str pointer stays valid throughout it.
    const std::string commandLine = JoinArguments(argc, argv);
    return WinMain(commandLine.c_str());
}
