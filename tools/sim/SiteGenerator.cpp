/*
 * Builds a whole Site from a SiteShape. Directory entries come first, then ACD agents and queues
 * drawn from some of those extensions, then users over the first handsets; busy-lamp node ids come
 * from one counter in that order. One minstd_rand, seeded from the shape, draws the site keys and
 * then the ACD statuses in a fixed order, so the same shape and seed give the same site. The
 * exception is a status time of 0, which takes the present. The finished site must pass
 * ValidateSite.
 */
#include "tools/sim/SiteGenerator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <random>
#include <stdexcept>

namespace dvsim {

std::string GeneratedUserName(std::size_t n) { return "user" + std::to_string(n); }
std::string GeneratedPassword(std::size_t n) { return "pass" + std::to_string(n); }

// Pads n to ten digits after the six-letter prefix, giving 16 characters while n has at most ten
// digits; n=1 gives "pnpkey0000000001".
std::string GeneratedPnpKey(std::size_t n)
{
    char key[32];
    std::snprintf(key, sizeof key, "pnpkey%010zu", n);
    return key;
}

namespace {

constexpr std::array<const char*, 16> kFirstNames = {"Ann",  "Ben", "Cara", "Dev", "Edda", "Finn", "Gita", "Hugo",
                                                     "Ines", "Jon", "Kira", "Lev", "Mara", "Nils", "Olga", "Pia"};
constexpr std::array<const char*, 16> kLastNames = {"Abel",   "Brandt", "Castro", "Dahl",   "Egger", "Falk",
                                                    "Gruber", "Holm",   "Ito",    "Jansen", "Kovac", "Lindqvist",
                                                    "Moreau", "Novak",  "Ortiz",  "Petrov"};
constexpr std::array<const char*, 6> kQueueNames = {"Sales", "Support", "Billing", "Service", "Orders", "Front desk"};
constexpr std::array<const char*, 4> kPresences = {"Available", "In a meeting", "Out to lunch", "On holiday"};
// Each agent's state began at a moment of this span before the site's status time.
constexpr std::uint32_t kStatusSpreadSeconds = 30 * 60;

// Counts out busy-lamp node ids, refusing to run past 16 bits.
class NodeIds {
public:
    // Ids start at 1, so 0 is never issued. The check runs before the increment, so 65535 is the
    // last id and the call after it throws.
    NodeId Next()
    {
        if (next_ > 0xffff)
            throw std::invalid_argument("site shape needs more than 65535 nodes");
        return static_cast<NodeId>(next_++);
    }

private:
    std::uint32_t next_ = 1;
};

// The first name cycles with i, while the last name adds i/16, so each round of 16 shifts the
// surnames against the first names and every i below 256 gets a distinct pair. With seed 1, i=0
// gives "Ben Holm" and i=16 gives "Ben Ito".
std::string PersonName(std::size_t i, std::uint32_t seed)
{
    const std::size_t first = (i + seed) % kFirstNames.size();
    const std::size_t last = (i / kFirstNames.size() + i + seed * 7) % kLastNames.size();
    std::string name = std::string(kFirstNames[first]) + " " + kLastNames[last];
    // Beyond the 256 distinct pairs, a number keeps names apart.
    if (i >= kFirstNames.size() * kLastNames.size())
        name += " " + std::to_string(i);
    return name;
}

// Only the low 24 bits of i appear in the address; i=1 gives "02:00:00:00:00:01".
std::string Mac(std::size_t i)
{
    char mac[32];
    std::snprintf(mac, sizeof mac, "02:00:00:%02X:%02X:%02X", static_cast<unsigned>((i >> 16) & 0xff),
                  static_cast<unsigned>((i >> 8) & 0xff), static_cast<unsigned>(i & 0xff));
    return mac;
}

Key8 RandomKey(std::minstd_rand& random)
{
    Key8 key{};
    // Each byte takes the low 8 bits of one draw, so every key uses one draw per byte, and that
    // shifts all later draws.
    for (auto& byte : key)
        byte = static_cast<std::uint8_t>(random() & 0xff);
    return key;
}

void AddDirectory(Site& site, const SiteShape& shape, NodeIds& ids)
{
    for (std::size_t i = 0; i < shape.extensions; ++i) {
        const std::string ext = std::to_string(1000 + i);
        const std::string name = PersonName(i, shape.seed);
        site.handsets.push_back({.nodeId = ids.Next(),
                                 .name = name,
                                 .number = ext,
                                 .extension = ext,
                                 .blfTracked = true,
                                 .mac = Mac(i + 1)});
        site.extensions.push_back({ext, name, ext});
    }
    for (std::size_t i = 1; i <= shape.outsideLines; ++i) {
        const std::string number = std::to_string(i);
        site.outsideLines.push_back({ids.Next(), "Trunk " + number, "L" + number});
    }
    for (std::size_t i = 1; i <= shape.parkingOrbits; ++i) {
        site.parkingOrbits.push_back({ids.Next(), std::to_string(700 + i)});
    }
    // Names cycle through the six queue names and gain a round number after the first six, so i=6
    // gives "Sales 2". The queue number is 600+i, and its dialled code puts "*5" before it, as in
    // "*5600".
    for (std::size_t i = 0; i < shape.callQueues; ++i) {
        std::string name = kQueueNames[i % kQueueNames.size()];
        if (i >= kQueueNames.size())
            name += " " + std::to_string(i / kQueueNames.size() + 1);
        const std::string number = std::to_string(600 + i);
        site.callQueues.push_back({ids.Next(), name, "*5" + number, number});
    }
    for (std::size_t i = 1; i <= shape.callMonitors; ++i) {
        site.callMonitors.push_back({ids.Next(), "Monitor " + std::to_string(i), std::to_string(650 + i)});
    }
    for (std::size_t i = 1; i <= shape.autoAttendants; ++i) {
        site.autoAttendants.push_back({std::to_string(800 + i), "Main menu " + std::to_string(i)});
    }
    for (std::size_t i = 1; i <= shape.pagingZones; ++i) {
        site.pagingZones.push_back({"*9" + std::to_string(i), "Zone " + std::to_string(i)});
    }
    for (std::size_t i = 1; i <= shape.speedDials; ++i) {
        site.speedDials.push_back({"95550" + std::to_string(100 + i), "Speed dial " + std::to_string(i), ""});
    }
    for (std::size_t i = 1; i <= shape.hdHandsets; ++i) {
        site.hdHandsets.push_back({static_cast<std::uint32_t>(i), "HD " + std::to_string(i)});
    }
}

// Agents are the extensions after the users' (the first ones when the site has too few), so that
// no user's desk phone belongs to an agent whose calls the site makes up; queue q takes
// agentsPerQueue of them starting at agent q, so neighbouring queues share agents. Nobody is on a
// call when the site starts: each agent is idle or wrapping up, since a moment of the half hour
// before the status time, in each of its queues but about one in four, which it is logged out of.
void AddAcd(Site& site, const SiteShape& shape, NodeIds& ids, std::minstd_rand& random)
{
    if (shape.callQueues == 0 || shape.agentsPerQueue == 0)
        return;
    // With the default shape, pool = min(20, 3+2-1) = 4 and first = min(3, 20-4) = 3, so the
    // agents are extensions 1003 to 1006 with node ids 33 to 36. pool never exceeds extensions, so
    // the subtraction cannot wrap.
    const std::size_t pool = std::min(shape.extensions, shape.agentsPerQueue + shape.callQueues - 1);
    const std::size_t first = std::min(shape.users, shape.extensions - pool);
    const std::uint32_t statusTime =
        shape.statusTime != 0 ? shape.statusTime : static_cast<std::uint32_t>(std::time(nullptr));
    std::vector<AcdMembership> states;
    for (std::size_t j = 0; j < pool; ++j) {
        const Extension& extension = site.extensions[first + j];
        site.acdAgents.push_back({"agent" + extension.extension, extension.name, extension.extension, ids.Next()});
        const auto status = random() % 3 == 0 ? AcdAgentStatus::WrapUp : AcdAgentStatus::Idle;
        // ago is capped at statusTime, so statusTime - ago cannot wrap when the status time is
        // smaller than the spread.
        const auto ago = std::min(statusTime, static_cast<std::uint32_t>(random() % kStatusSpreadSeconds));
        states.push_back(
            {.agentIndex = j, .status = status, .lastStatusChange = statusTime - ago, .servicingQueue = -1});
    }
    // With no extensions the pool is empty, and returning here keeps the modulo below from
    // dividing by zero.
    if (pool == 0)
        return;
    for (std::size_t q = 0; q < shape.callQueues; ++q) {
        AcdQueue queue{.id = static_cast<std::int32_t>(q),
                       .description = site.callQueues[q].name,
                       .algorithmDescription = q % 2 == 0 ? "Ring all" : "Longest idle",
                       .algorithmId = static_cast<std::int32_t>(q % 2),
                       .callQueueNodeId = site.callQueues[q].nodeId,
                       .members = {}};
        // Queue q takes agents q, q+1 and so on, modulo pool; with the default shape, queue 0 gets
        // agents 0 to 2 and queue 1 gets 1 to 3. Each membership copies the agent's drawn state,
        // then makes its own one-in-four draw to be logged out.
        for (std::size_t k = 0; k < std::min(shape.agentsPerQueue, pool); ++k) {
            AcdMembership member = states[(q + k) % pool];
            if (random() % 4 == 0)
                member.status = AcdAgentStatus::LoggedOut;
            queue.members.push_back(member);
        }
        site.acdQueues.push_back(std::move(queue));
    }
}

void AddUsers(Site& site, const SiteShape& shape)
{
    for (std::size_t n = 1; n <= shape.users; ++n) {
        // User n owns handset n-1, which GenerateSite's check of users against extensions keeps in
        // range.
        Handset& handset = site.handsets[n - 1];
        handset.phoneAddress = shape.phoneAddress;
        // Port 0 leaves every phone's port to the system, so that sites of tests running at the
        // same time never share one.
        handset.phonePort = shape.firstPhonePort == 0 ? 0 : static_cast<std::uint16_t>(shape.firstPhonePort + n - 1);
        User user;
        user.name = GeneratedUserName(n);
        user.password = GeneratedPassword(n);
        user.pnpKey = GeneratedPnpKey(n);
        // With seed 1, user 1 gets "user1,Ben Holm,1000".
        user.loggedOnUser = user.name + "," + handset.name + "," + handset.extension;
        user.handsets = {handset.nodeId};
        // One flag per call queue: all true for user 1 and all false for every other user.
        user.callQueueSupervisor.assign(shape.callQueues, n == 1);
        // The second user sees the active calls without their caller ids, so both forms show.
        user.activeCallsViewable = n == 2 ? activecalls::kWithoutCallerIds : activecalls::kWithCallerIds;
        site.users.push_back(std::move(user));
        // Each user gets a legend entry with the same four presence texts.
        site.legend.users.push_back(
            {site.users.back().name, std::vector<std::string>(kPresences.begin(), kPresences.end())});
    }
}

}  // namespace

Site GenerateSite(const SiteShape& shape)
{
    if (shape.users > shape.extensions) {
        throw std::invalid_argument("site shape has more users than extensions");
    }
    // The sum is computed in size_t, so ports past 65535 are caught rather than wrapped. For
    // example, 65530 with 10 users ends at 65539 and throws.
    if (shape.users > 0 && shape.firstPhonePort + shape.users - 1 > 0xffff) {
        throw std::invalid_argument("site shape's phone ports run beyond 65535");
    }
    // Seed 0 is mapped to 1, so it yields the same site as seed 1.
    std::minstd_rand random(shape.seed == 0 ? 1 : shape.seed);
    Site site;
    site.blfPort = shape.blfPort;
    // The keys are drawn before any ACD status, so they depend on the seed alone.
    site.adminKeySecret = RandomKey(random);
    site.siteKey = RandomKey(random);
    site.plans = {.callPark = "*7",
                  .callPickupPrefix = "*8",
                  .defaultPaging = "*90",
                  .dial = "x",
                  .lineAccess = "9",
                  .messagesKeyBehavior = "1",
                  .voiceMailPrefix = "*2"};
    NodeIds ids;
    AddDirectory(site, shape, ids);
    // AddAcd reads the extensions made by AddDirectory, and AddUsers reads its handsets, so this
    // order matters; ACD agent ids follow all directory ids.
    AddAcd(site, shape, ids, random);
    AddUsers(site, shape);
    // A shape that passes the checks above but builds a site that ValidateSite rejects throws
    // std::logic_error carrying its message.
    if (auto fault = ValidateSite(site)) {
        throw std::logic_error("generated site is unsound: " + *fault);
    }
    return site;
}

}  // namespace dvsim
