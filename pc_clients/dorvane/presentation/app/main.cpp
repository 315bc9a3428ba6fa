// dorvane: the desktop companion of the office phone system.
#include <QApplication>
#include <string>

#include "pc_clients/dorvane/presentation/app/CommandLine.h"
#include "pc_clients/dorvane/presentation/app/DorvaneProgram.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string commandLine = JoinArguments(argc, argv);
    return WinMain(commandLine.c_str());
}
