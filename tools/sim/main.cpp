// dorvane-sim: runs the simulated phone-system server until interrupted, for a demo or a manual
// test. The site comes from a scenario file and the command line (see the README).
#include "tools/sim/Scenario.h"
#include "tools/sim/SimLog.h"
#include "tools/sim/SimServer.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

void PrintHelp() {
  std::printf(
      "Usage: dorvane-sim [--scenario FILE] [options]\n"
      "\n"
      "Simulates the phone-system server for Dorvane: configuration download on the\n"
      "download port (local mode) and the RPC port (remote mode), and RPC on the RPC port.\n"
      "Runs until interrupted (Ctrl-C).\n"
      "\n"
      "  --help                  show this text\n"
      "  --scenario FILE         read settings from FILE, one \"Name: value\" a line;\n"
      "                          options given after it override it\n"
      "  --verbose               log every request line to standard error\n"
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

int Fail(const std::string& message) {
  std::fprintf(stderr, "dorvane-sim: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  dvsim::Scenario scenario;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      PrintHelp();
      return 0;
    }
    if (option == "--verbose") {
      dvsim::SetSimLogEnabled(true);
      continue;
    }
    if (i + 1 >= argc) return Fail(std::string(option) + " needs a value (see --help)");
    const std::string_view value = argv[++i];
    std::optional<std::string> refusal;
    if (option == "--scenario") {
      refusal = dvsim::LoadScenarioFile(scenario, std::string(value));
    } else if (auto setting = dvsim::SettingForOption(option)) {
      refusal = dvsim::ApplySetting(scenario, *setting, value);
    } else {
      refusal = "unknown option " + std::string(option) + " (see --help)";
    }
    if (refusal) return Fail(*refusal);
  }

  // The signals are blocked before any thread starts, so only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    dvsim::SimServer server(dvsim::BuildSite(scenario), scenario.server);
    server.SetFaults(scenario.faults);
    server.Start();
    const auto site = server.CurrentSite();
    std::printf("dorvane-sim: serving %zu users and %zu extensions on %s (download port %u, "
                "RPC port %u); Ctrl-C stops\n",
                site->users.size(), site->extensions.size(), server.Address().c_str(),
                static_cast<unsigned>(server.HttpPort()), static_cast<unsigned>(server.RpcPort()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
  return 0;
}
