// dorvane-sim as a separate process: its help, its refusals, and a demo run from a scenario file
// that curl downloads from, whose desk phones challenge a connecting PC, whose busy-lamp server
// sends signed node states, and that a signal stops.
#include "tests/sim/SimTestClient.h"
#include "tools/sim/BlfWire.h"
#include "tools/sim/Faults.h"
#include "tools/sim/PhoneAuthStation.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/Scenario.h"
#include "tools/sim/SimSecrets.h"
#include "tools/sim/UniqueFd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <regex>

extern char** environ;

namespace dvsim {
namespace {

using test::RunCommand;

const std::string kExe = DORVANE_SIM_EXE;
const std::string kDemoScenario = std::string(DORVANE_TEST_DATA) + "/sim/demo.scenario";
constexpr int kPatienceMs = 10000;

sockaddr_in LoopbackAddress(const std::string& address, std::uint16_t port)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &out.sin_addr);
    return out;
}

// Exactly `count` bytes from the socket, waiting up to the patience for each piece.
bool ReadExactly(int fd, std::uint8_t* out, std::size_t count)
{
    while (count > 0) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, kPatienceMs) <= 0)
            return false;
        const ssize_t received = ::recv(fd, out, count, 0);
        if (received <= 0)
            return false;
        out += received;
        count -= static_cast<std::size_t>(received);
    }
    return true;
}

// The first frame a desk phone sends to a PC that connects to it.
std::optional<PhoneFrame> FirstPhoneFrame(const std::string& address, std::uint16_t port)
{
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in to = LoopbackAddress(address, port);
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(kPhoneHeaderSize);
    if (!ReadExactly(socket.Get(), bytes.data(), bytes.size()))
        return std::nullopt;
    const auto length = DecodePhoneHeader(bytes);
    if (!length)
        return std::nullopt;
    bytes.resize(kPhoneHeaderSize + *length + kPhoneTrailerSize);
    if (!ReadExactly(socket.Get(), bytes.data() + kPhoneHeaderSize, bytes.size() - kPhoneHeaderSize)) {
        return std::nullopt;
    }
    return DecodePhoneFrame(bytes).frame;
}

// A dorvane-sim child with its standard output on a pipe; killed and reaped at the end.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        UniqueFd readEnd(fds[0]);
        UniqueFd writeEnd(fds[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
        args.insert(args.begin(), kExe);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, kExe.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        output_ = std::move(readEnd);
    }
    ~SimProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The first line of output, waiting up to the timeout.
    std::string FirstLine(std::chrono::milliseconds timeout)
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (line.find('\n') == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd pfd{output_.Get(), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
                break;
            char c = 0;
            if (::read(output_.Get(), &c, 1) != 1)
                break;
            line += c;
        }
        return line;
    }

    // Sends the signal and returns the exit status, or -1 when the process did not exit cleanly.
    int StopWith(int signal)
    {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    UniqueFd output_;
};

TEST(SimExecutable, HelpDocumentsEveryOptionAndFault)
{
    const auto help = RunCommand(kExe + " --help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* expected :
         {"--scenario FILE", "--verbose", "--address", "--http-port", "--rpc-port", "--extensions", "--user", "--fault",
          "--first-phone-port", "--blf-refresh-ms", "--blf-beacon-ms", "desk phone", "busy-lamp server",
          "download-404=N", "rpc-401=N", "short-agent-arrays", "pass1"}) {
        EXPECT_NE(help.output.find(expected), std::string::npos) << expected;
    }
    EXPECT_NE(help.output.find(SettingsHelp()), std::string::npos);
    EXPECT_NE(help.output.find(FaultNamesHelp()), std::string::npos);
}

TEST(SimExecutable, RefusesBadCommandLines)
{
    const char* const cases[] = {
        " --bogus 1",
        " --extensions",
        " --address 127.0.0.1 --http-port 0 --rpc-port 0",
        " --scenario /nonexistent/file",
        " --fault melt",
        " --blf-refresh-ms soon",
    };
    for (const char* args : cases) {
        EXPECT_EQ(RunCommand(kExe + args + " 2>/dev/null").exitCode, 2) << args;
    }
}

TEST(SimExecutable, RunsTheDemoScenarioUntilStopped)
{
    Scenario scenario;
    ASSERT_EQ(LoadScenarioFile(scenario, kDemoScenario), std::nullopt);
    // Where the demo's busy-lamp server sends the client its node states: the site's busy-lamp
    // port is the system's choice here, as the default one may be taken by another test's client.
    UniqueFd blfClient(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in blfAddress = LoopbackAddress(scenario.server.address, 0);
    ASSERT_EQ(::bind(blfClient.Get(), reinterpret_cast<const sockaddr*>(&blfAddress), sizeof blfAddress), 0);
    socklen_t blfAddressSize = sizeof blfAddress;
    ASSERT_EQ(::getsockname(blfClient.Get(), reinterpret_cast<sockaddr*>(&blfAddress), &blfAddressSize), 0);
    scenario.shape.blfPort = ntohs(blfAddress.sin_port);
    const Site site = BuildSite(scenario);

    SimProcess sim(
        {"--scenario", kDemoScenario, "--blf-port", std::to_string(site.blfPort), "--blf-refresh-ms", "100"});
    const std::string banner = sim.FirstLine(std::chrono::seconds(30));
    std::smatch ports;
    ASSERT_TRUE(std::regex_search(banner, ports, std::regex(R"(download port (\d+), RPC port (\d+))"))) << banner;
    const std::string url = "'http://127.0.5.40:" + ports[1].str() + "/request.qry?dorvane&reception&" +
                            PasswordDigest(ServerSecrets{}, "front-desk-pw") + "'";
    // The scenario turns on one 404 before normal service.
    EXPECT_EQ(RunCommand("curl -s -o /dev/null -w '%{http_code}' " + url).output, "404");
    const auto download = RunCommand("curl -s -f " + url);
    ASSERT_EQ(download.exitCode, 0);
    const auto values = test::ReadConfigText(download.output).values;
    EXPECT_EQ(values.at("ConfigResultStatus"), "0");
    EXPECT_EQ(values.at("LoggedOnUser").rfind("reception,", 0), 0u);
    EXPECT_EQ(values.at("AdminKeySecret"), "0x0011223344556677");

    // Every user's desk phone takes a connection and challenges with its handset's MAC.
    ASSERT_EQ(site.users.size(), 3u);
    for (const User& user : site.users) {
        const Handset* handset = FindHandset(site, user.handsets.front());
        ASSERT_NE(handset, nullptr);
        const auto challenge = FirstPhoneFrame(handset->phoneAddress, handset->phonePort);
        ASSERT_TRUE(challenge) << user.name;
        EXPECT_EQ(challenge->code, phoneevent::kChallenge) << user.name;
        const PhoneTag* mac = challenge->Find(phonetag::kMac);
        ASSERT_NE(mac, nullptr) << user.name;
        EXPECT_EQ(mac->data, MacBytes(handset->mac).value()) << user.name;
    }

    // Node states arrive signed with the site key.
    pollfd readable{blfClient.Get(), POLLIN, 0};
    ASSERT_EQ(::poll(&readable, 1, kPatienceMs), 1);
    Bytes packet(kBlfMaxDatagram);
    const ssize_t received = ::recv(blfClient.Get(), packet.data(), packet.size(), 0);
    ASSERT_GE(received, static_cast<ssize_t>(kBlfHeaderSize));
    packet.resize(static_cast<std::size_t>(received));
    EXPECT_EQ(packet[3] & 0x0F, static_cast<int>(BlfType::Nodes));
    const auto authenticator = BlfAuthenticator(packet, site.siteKey, builtin::kBlfAuthConstant);
    EXPECT_TRUE(std::equal(authenticator.begin(), authenticator.end(), packet.begin() + 8));

    EXPECT_EQ(sim.StopWith(SIGTERM), 0);
}

}  // namespace
}  // namespace dvsim
