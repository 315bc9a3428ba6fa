// dorvane-sim: runs the simulated phone system until interrupted, for a demo or a manual test:
// the server, the users' desk phones and the busy-lamp broadcasts. The site comes from a scenario
// file and the command line (see the README).
#include "tools/sim/Scenario.h"
#include "tools/sim/SimLog.h"
#include "tools/sim/SimSystem.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

// The settings and fault tables in the usage text come from the scenario module's help functions,
// through the two %s.
void PrintHelp()
{
    std::printf("Usage: dorvane-sim [--scenario FILE] [options]\n"
                "\n"
                "Simulates the phone system for Dorvane: the server's configuration download on the\n"
                "download port (local mode) and the RPC port (remote mode), and RPC on the RPC port;\n"
                "each user's desk phone (phone control on TCP at the phone address, port\n"
                "FirstPhonePort + n - 1 for user n); and the busy-lamp server, which sends node states\n"
                "from the address to the client at the same address on the BlfPort, answers queries\n"
                "and sends server-search beacons to UDP 2088. Runs until interrupted (Ctrl-C).\n"
                "\n"
                "  --help                  show this text\n"
                "  --scenario FILE         read settings from FILE, one \"Name: value\" a line;\n"
                "                          options given after it override it\n"
                "  --verbose               log every request line to standard error\n"
                "  --demo-life             show life at the site: calls ring at the first user's phone\n"
                "                          now and then (the callers wait about two minutes), other\n"
                "                          extensions ring and talk, queues fill and empty, agents log\n"
                "                          in and out and take the queues' calls (a step every 3 s)\n"
                "\n"
                "Settings (option value, [name in a scenario file]):\n"
                "%s"
                "\n"
                "Faults (for --fault):\n"
                "%s"
                "\n"
                "Generated users are user1, user2 ... with passwords pass1, pass2 ... and\n"
                "Plug-N-Play keys pnpkey0000000001, pnpkey0000000002 ...\n",
                dvsim::SettingsHelp().c_str(), dvsim::FaultNamesHelp().c_str());
}

// Status 2 marks a refused command line or a failure to start or run. Status 0 is left for --help
// and a normal stop.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "dorvane-sim: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    dvsim::Scenario scenario;
    bool demoLife = false;
    // Arguments are applied in order, so a setting given after --scenario overrides the file's
    // value, and one given before it can be overridden by the file.
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            PrintHelp();
            return 0;
        }
        if (option == "--demo-life") {
            demoLife = true;
            continue;
        }
        if (option == "--verbose") {
            dvsim::SetSimLogEnabled(true);
            continue;
        }
        // Any option other than the three flags takes the next argument as its value. If it is the
        // last argument, the program ends here before anything starts.
        if (i + 1 >= argc)
            return Fail(std::string(option) + " needs a value (see --help)");
        const std::string_view value = argv[++i];
        // Each loader returns a message when it refuses the value and nothing when it accepts it.
        // The first refusal ends the run with status 2.
        std::optional<std::string> refusal;
        if (option == "--scenario") {
            refusal = dvsim::LoadScenarioFile(scenario, std::string(value));
        } else if (auto setting = dvsim::SettingForOption(option)) {
            refusal = dvsim::ApplySetting(scenario, *setting, value);
        } else {
            refusal = "unknown option " + std::string(option) + " (see --help)";
        }
        if (refusal)
            return Fail(*refusal);
    }

    // The signals are blocked before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    // SIGTERM is blocked as well as SIGINT, so a kill also ends the run through system.Stop rather
    // than by the default action.
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // An exception thrown while building, starting or stopping the system is reported through
        // Fail with status 2. The system is destroyed as the try block is left, before that
        // report.
        dvsim::SimSystem system(scenario, demoLife);
        system.Start();

        // Everything listens before the first line appears.
        const dvsim::SimServer& server = system.Server();
        // The counts come from the server's current site, so they include whatever the scenario
        // and options generated.
        const auto site = server.CurrentSite();
        std::printf("dorvane-sim: serving %zu users and %zu extensions on %s (download port %u, "
                    "RPC port %u); Ctrl-C stops\n",
                    site->users.size(), site->extensions.size(), server.Address().c_str(),
                    static_cast<unsigned>(server.HttpPort()), static_cast<unsigned>(server.RpcPort()));
        for (const auto& phone : system.Phones().Where()) {
            std::printf("dorvane-sim: desk phone %s (extension %s) on %s port %u\n", phone.handset.c_str(),
                        phone.extension.c_str(), phone.address.c_str(), static_cast<unsigned>(phone.port));
        }
        const dvsim::BlfServerOptions& blf = system.BlfOptions();
        // The intervals are printed as raw millisecond counts, and a beacon interval of 0 means
        // beacons are never sent.
        std::printf("dorvane-sim: busy-lamp server on %s port %u, node states to %s port %u every %lld ms, "
                    "beacons every %lld ms (0: never)\n",
                    blf.address.c_str(), static_cast<unsigned>(system.Blf().Port()), blf.clientAddress.c_str(),
                    static_cast<unsigned>(blf.clientPort), static_cast<long long>(blf.refreshInterval.count()),
                    static_cast<long long>(blf.beaconInterval.count()));
        // The flush makes the startup lines reach a pipe or file before the main thread blocks in
        // sigwait, possibly for the whole run.
        std::fflush(stdout);
        int signal = 0;
        // sigwait returns once SIGINT or SIGTERM arrives; which of the two it was is not used.
        // Stop then shuts the system down in an orderly way.
        sigwait(&stopSignals, &signal);
        system.Stop();
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
    return 0;
}
