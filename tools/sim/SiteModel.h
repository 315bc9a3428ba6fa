#pragma once
// The simulated phone system's site: what its server knows about users, desk phones and the
// directory. Every part of the simulator reads from this one model: the configuration download,
// the RPC methods, the desk phones and the busy-lamp broadcasts.
//
// Plain values, copied freely. Texts that go into the configuration lists hold no ';', ',' or
// line ends (ValidateSite says which one does). Busy-lamp node ids are 16-bit on the wire and
// unique across handsets, outside lines, orbits, call queues, call monitors and ACD agents.
//
// Threads: a Site is a value with no lock. SimServer keeps the live one under its own lock and
// hands out copies (SimServer::SiteSnapshot) or runs edits under that lock (SimServer::EditSite).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dvsim {

using NodeId = std::uint16_t;
using Key8 = std::array<std::uint8_t, 8>;

// A desk phone of the site. A handset with a phone address is one a user may log on to; the
// simulated desk phone listens at phoneAddress:phonePort.
struct Handset {
    NodeId nodeId = 0;
    std::string name;
    std::string number;      // what is dialled to reach it
    std::string extension;   // empty for a handset without an extension
    bool blfTracked = true;  // the client follows its busy-lamp state
    std::string mac;         // "00:1A:2B:3C:4D:5E"
    std::string phoneAddress;
    std::uint16_t phonePort = 0;
};

struct Extension {
    std::string extension;  // joins the handset with the same extension
    std::string name;
    std::string number;
};

struct OutsideLine {
    NodeId nodeId = 0;
    std::string name;
    std::string appearanceName;  // matches the desk phone's line appearance of the same name
    bool ringsAtPhone = true;    // the appearance's third field: the phone rings for the line itself
};

struct ParkingOrbit {
    NodeId nodeId = 0;
    std::string number;  // dialled to park on or pick up from the orbit
};

struct CallQueue {
    NodeId nodeId = 0;
    std::string name;
    std::string answerDialString;  // dialled to answer a waiting call
    std::string number;            // dialled to reach the queue
};

struct CallMonitor {
    NodeId nodeId = 0;
    std::string name;
    std::string number;
};

struct AutoAttendant {
    std::string number;
    std::string description;
};

struct PagingZone {
    std::string dialString;
    std::string name;
};

struct SpeedDial {
    std::string number;
    std::string name;
    std::string label;  // the third field of a speed dial record
};

struct HdHandset {
    std::uint32_t id = 0;
    std::string text;
};

// An ACD agent; nodeId is the busy-lamp node of the agent's ACD node.
struct AcdAgent {
    std::string agent;
    std::string displayName;
    std::string extension;  // the key under which the client knows the agent
    NodeId nodeId = 0;
};

enum class AcdAgentStatus : std::uint8_t { Busy = 1, Idle = 2, LoggedOut = 3, WrapUp = 4 };

// One agent's entry in one ACD queue. An agent does one thing at a time: the entries of every
// queue it is logged in to carry the same status, change time and servicing queue.
struct AcdMembership {
    std::size_t agentIndex = 0;  // into Site::acdAgents
    AcdAgentStatus status = AcdAgentStatus::Idle;
    std::uint32_t lastStatusChange = 0;  // server time, seconds since 1970
    std::int32_t servicingQueue = -1;    // ACD queue id being serviced, -1 for none
};

// An ACD queue; callQueueNodeId names the CallQueue it distributes.
struct AcdQueue {
    std::int32_t id = 0;  // 0, 1, 2 ...: the client indexes supervisor flags and masks by it
    std::string description;
    std::string algorithmDescription;
    std::int32_t algorithmId = 0;  // 0 rings all agents at once
    NodeId callQueueNodeId = 0;
    std::vector<AcdMembership> members;
};

// A call waiting in a call queue since the server time it arrived, with its caller when the
// system knows who it is (a call transferred there); the agent who takes it talks to that caller.
struct QueuedCall {
    NodeId queueNodeId = 0;
    std::uint32_t arrived = 0;
    std::string callerNumber;  // empty: a caller the demo makes up when an agent takes the call
    std::string callerName;
};

// The states of the system's calls, as the busy-lamp call records carry them.
namespace callstate {
inline constexpr std::uint8_t kEnded = 0;
inline constexpr std::uint8_t kRinging = 1;  // at the called party
inline constexpr std::uint8_t kTalking = 2;
}  // namespace callstate

// A call in progress on the system, between extensions or with an outside caller; the busy-lamp
// server reports it in its call packets.
struct ActiveCall {
    std::uint32_t callId = 0;
    std::string fromNumber;
    std::string fromName;
    std::string toNumber;
    std::string toName;
    std::uint32_t startTime = 0;  // server time
    std::uint8_t state = callstate::kTalking;
    bool flag = false;
};

// The presence legend: user i's presence index k means users[i].presences[k].
struct LegendUser {
    std::string sysUserName;
    std::vector<std::string> presences;
};

struct PresenceLegend {
    std::uint32_t version = 1;
    std::vector<LegendUser> users;
};

struct NumberPlans {
    std::string callPark;
    std::string callPickupPrefix;
    std::string defaultPaging;
    std::string dial;
    std::string lineAccess;
    std::string messagesKeyBehavior;
    std::string voiceMailPrefix;
};

// What a user may see of the system's active calls: the configuration's "ActiveCallsViewable"
// value. Any value other than these three shows the calls without caller ids, as 1 does.
namespace activecalls {
inline constexpr std::uint8_t kHidden = 0;
inline constexpr std::uint8_t kWithoutCallerIds = 1;
inline constexpr std::uint8_t kWithCallerIds = 2;
}  // namespace activecalls

// A server user: logs in with name and password (local mode) or also with the Plug-N-Play key
// (remote mode).
struct User {
    std::string name;
    std::string password;
    std::string pnpKey;
    std::string loggedOnUser;      // the server's name for the user, comma-separated parts
    std::vector<NodeId> handsets;  // handsets the user may log on to, in offer order
    bool recordAllowed = true;
    std::uint8_t activeCallsViewable = activecalls::kWithCallerIds;
    std::vector<bool> callQueueSupervisor;  // indexed by ACD queue id
};

struct Site {
    std::string serverHostName = "dorvane-sim";
    std::int32_t configFileVersion = 1;
    Key8 adminKeySecret{};  // the phone credential handed to the client at login
    std::uint16_t blfPort = 0;
    std::string blfBindingAddress;  // empty: the simulator's own address
    Key8 siteKey{};                 // busy-lamp authenticator key
    bool blfSecure = true;
    std::int32_t maxCallsInQueue = 10;
    NumberPlans plans;

    std::vector<User> users;
    std::vector<Handset> handsets;
    std::vector<HdHandset> hdHandsets;
    std::vector<Extension> extensions;
    std::vector<OutsideLine> outsideLines;
    std::vector<ParkingOrbit> parkingOrbits;
    std::vector<CallQueue> callQueues;
    std::vector<CallMonitor> callMonitors;
    std::vector<AutoAttendant> autoAttendants;
    std::vector<PagingZone> pagingZones;
    std::vector<SpeedDial> speedDials;
    std::vector<AcdAgent> acdAgents;
    std::vector<AcdQueue> acdQueues;
    std::vector<QueuedCall> queuedCalls;  // in arrival order
    std::vector<ActiveCall> activeCalls;
    PresenceLegend legend;
};

// The busy-lamp kinds, numbered as the client's configuration numbers them.
enum class NodeKind : std::uint8_t {
    ParkingOrbit = 0,
    CallMonitor = 1,
    CallQueue = 2,
    OutsideLine = 3,
    Handset = 4,
    AcdAgent = 5,
};

struct SiteNode {
    NodeId nodeId = 0;
    NodeKind kind = NodeKind::Handset;
    std::size_t index = 0;  // into the site's list of that kind, so the node's item needs no search
};

// Every busy-lamp node of the site, grouped by kind in the order above, each list in site order.
std::vector<SiteNode> AllNodes(const Site& site);

const User* FindUser(const Site& site, std::string_view name);
const Handset* FindHandset(const Site& site, NodeId nodeId);

// The first fault of the site (duplicate node id, node id 0, a list separator inside a text,
// an ACD membership naming no agent ...), or nothing when the site is sound.
std::optional<std::string> ValidateSite(const Site& site);

}  // namespace dvsim
