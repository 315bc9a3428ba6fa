// dorvane-sim's whole system in-process, shaped as the README's demo run starts it: what its ACD
// status says of each agent and what its busy-lamp server first reports of the agent's node tell
// the same, as the client reads them, and the status's times are of the present.
#include "tools/sim/SimSystem.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <ctime>
#include <map>
#include <sstream>

#include "tools/sim/RpcReplies.h"
#include "tools/sim/UniqueFd.h"

namespace dvsim {
namespace {

constexpr const char* kAddress = "127.0.5.62";
constexpr std::chrono::milliseconds kPatience{10000};
// The agents' states began within the last half hour; an hour leaves room.
constexpr std::uint32_t kRecentSeconds = 3600;

// The client's socket on the busy-lamp port, at the system's address (where the demo's client
// listens), the port chosen by the system.
class BusyLampPort {
public:
    BusyLampPort() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        bound.sin_addr.s_addr = inet_addr(kAddress);
        socklen_t length = sizeof bound;
        EXPECT_EQ(::bind(fd_.Get(), reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);
        EXPECT_EQ(::getsockname(fd_.Get(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
        port_ = ntohs(bound.sin_port);
    }
    std::uint16_t Port() const { return port_; }

    // The next datagram, or an empty one when none comes before the deadline.
    Bytes Receive(std::chrono::steady_clock::time_point deadline) const
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{fd_.Get(), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) != 1)
            return {};
        Bytes datagram(kBlfMaxDatagram);
        const ssize_t got = ::recv(fd_.Get(), datagram.data(), datagram.size(), 0);
        datagram.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return datagram;
    }

private:
    UniqueFd fd_;
    std::uint16_t port_ = 0;
};

// What the client makes of an agent: its logged-in and servicing masks (a bit per ACD queue id)
// and its state code (1 on a call, 2 idle, 4 wrap-up, 0 logged out of every queue).
struct AgentView {
    std::uint16_t loggedIn = 0;
    std::uint16_t active = 0;
    std::uint8_t state = 0;
    bool operator==(const AgentView&) const = default;
};
void PrintTo(const AgentView& v, std::ostream* out)
{
    *out << "{logged in " << v.loggedIn << ", active " << v.active << ", state " << int(v.state) << "}";
}

// The agent nodes of the node packets that reach the port, by the agent's key (tag 12), each as
// first reported; until every one of the agents has been heard of, or the patience is over (the
// refresh keeps packets coming, so a key that never comes must not keep the wait going).
std::map<std::string, AgentView> FirstAgentReports(const BusyLampPort& port, std::size_t agents)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::map<std::string, AgentView> reports;
    while (reports.size() < agents) {
        const Bytes packet = port.Receive(deadline);
        if (packet.size() < kBlfHeaderSize)
            break;
        if ((packet[3] & 0x0F) != static_cast<int>(BlfType::Nodes))
            continue;
        for (std::size_t at = kBlfHeaderSize; at + 4 <= packet.size(); at += 4 + packet[at + 3]) {
            std::optional<std::string> key;
            AgentView view;
            for (std::size_t tlv = at + 4; tlv + 2 <= at + 4 + packet[at + 3]; tlv += 2 + packet[tlv + 1]) {
                const std::uint8_t* value = &packet[tlv + 2];
                const auto u16 = static_cast<std::uint16_t>(value[0] << 8 | value[1]);
                switch (packet[tlv]) {
                case 11:
                    view.loggedIn = u16;
                    break;
                case 12:
                    key = reinterpret_cast<const char*>(value);
                    break;
                case 13:
                    view.state = value[0];
                    break;
                case 17:
                    view.active = u16;
                    break;
                default:
                    break;
                }
            }
            if (key)
                reports.try_emplace(*key, view);
        }
    }
    return reports;
}

std::vector<std::int64_t> Numbers(const std::string& list)
{
    std::vector<std::int64_t> numbers;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        numbers.push_back(std::stoll(item));
    return numbers;
}

// One agent's entry in one queue of the ACD status reply.
struct Entry {
    std::int32_t queue = 0;
    std::int64_t status = 0;
    std::int64_t since = 0;
    std::int64_t servicing = 0;
};

// Every agent's entries in the reply, by its extension.
std::map<std::string, std::vector<Entry>> AcdEntries(const std::string& reply)
{
    const RpcParse parse = ParseRpcText(reply);
    EXPECT_EQ(parse.error, "");
    std::map<std::string, std::vector<Entry>> agents;
    for (const auto& queue : std::get<RpcReadObjects>(parse.values.at("acdStatus"))) {
        const auto extensions = ParseRpcStringList(queue.at("agentExt")).value_or(std::vector<std::string>{});
        const auto statuses = Numbers(queue.at("agentStatus"));
        const auto times = Numbers(queue.at("lastStatusChangeTime"));
        const auto servicing = Numbers(queue.at("servicingQueue"));
        for (std::size_t i = 0; i < extensions.size(); ++i)
            agents[extensions[i]].push_back({std::stoi(queue.at("id")), statuses[i], times[i], servicing[i]});
    }
    return agents;
}

// What the entries say of the agent, as the client reads them: the logged-in bit of every queue
// it is not out of (status 3), and the state and servicing queue of those entries, which must
// all agree, the agent doing one thing at a time.
AgentView StatusView(const std::vector<Entry>& entries)
{
    AgentView view;
    const Entry* doing = nullptr;
    for (const Entry& entry : entries) {
        if (entry.status == 3)
            continue;
        view.loggedIn |= static_cast<std::uint16_t>(1u << entry.queue);
        if (doing != nullptr) {
            EXPECT_EQ(entry.status, doing->status) << "queue " << entry.queue;
            EXPECT_EQ(entry.since, doing->since) << "queue " << entry.queue;
            EXPECT_EQ(entry.servicing, doing->servicing) << "queue " << entry.queue;
        }
        doing = &entry;
    }
    if (doing != nullptr) {
        view.state = static_cast<std::uint8_t>(doing->status);
        if (doing->status == 1 && doing->servicing >= 0)
            view.active = static_cast<std::uint16_t>(1u << doing->servicing);
    }
    return view;
}

Scenario DemoRun(std::uint16_t blfPort)
{
    Scenario scenario;
    const std::pair<const char*, std::string> settings[] = {
        {"Address", kAddress},  {"Users", "5"},       {"Extensions", "60"},    {"CallQueues", "3"},
        {"HttpPort", "0"},      {"RpcPort", "0"},     {"FirstPhonePort", "0"}, {"BlfPort", std::to_string(blfPort)},
        {"BlfRefreshMs", "50"}, {"BlfBeaconMs", "0"},
    };
    for (const auto& [name, value] : settings)
        EXPECT_EQ(ApplySetting(scenario, name, value), std::nullopt) << name;
    return scenario;
}

TEST(SimSystem, TheAcdStatusAndTheFirstBusyLampReportsAgreeForEveryAgent)
{
    const BusyLampPort client;
    SimSystem system(DemoRun(client.Port()), false);
    system.Start();
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    const auto agents = AcdEntries(AcdStatusReply(*system.Server().CurrentSite(), {}));
    ASSERT_FALSE(agents.empty());
    const auto reports = FirstAgentReports(client, agents.size());
    ASSERT_EQ(reports.size(), agents.size()) << "agents the busy-lamp server reported within the patience";

    std::size_t loggedIn = 0;
    for (const auto& [extension, entries] : agents) {
        SCOPED_TRACE("agent " + extension);
        EXPECT_EQ(reports.at(extension), StatusView(entries));
        loggedIn += reports.at(extension).loggedIn != 0 ? 1 : 0;
        for (const Entry& entry : entries) {
            EXPECT_LE(entry.since, now) << "queue " << entry.queue;
            EXPECT_GE(entry.since, now - kRecentSeconds) << "queue " << entry.queue;
        }
    }
    EXPECT_GT(loggedIn, 0u) << "the demo shows agents at work";
}

}  // namespace
}  // namespace dvsim
