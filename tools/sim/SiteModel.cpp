/*
 * Gathers every busy-lamp node of a site into one flat list, looks up users by name and handsets
 * by node id with linear searches, and checks a whole site for its first fault. ValidateSite runs
 * its checks in a fixed order: node ids, list-record texts, users, RPC texts, ACD memberships,
 * then number plans and host texts. It returns at the first fault it meets, so a later fault is
 * reported only once the earlier ones are gone. An empty optional means every check passed.
 */
#include "tools/sim/SiteModel.h"

#include <algorithm>
#include <set>

namespace dvsim {

std::vector<SiteNode> AllNodes(const Site& site)
{
    std::vector<SiteNode> nodes;
    // The index is the item's position within its own kind's list, so a SiteNode leads straight
    // back to its item; the order of the add calls below matches the NodeKind numbering 0 to 5.
    auto add = [&nodes](const auto& list, NodeKind kind) {
        for (std::size_t index = 0; index < list.size(); ++index)
            nodes.push_back({list[index].nodeId, kind, index});
    };
    add(site.parkingOrbits, NodeKind::ParkingOrbit);
    add(site.callMonitors, NodeKind::CallMonitor);
    add(site.callQueues, NodeKind::CallQueue);
    add(site.outsideLines, NodeKind::OutsideLine);
    add(site.handsets, NodeKind::Handset);
    add(site.acdAgents, NodeKind::AcdAgent);
    return nodes;
}

const User* FindUser(const Site& site, std::string_view name)
{
    // Matches the exact name and takes the first hit; the pointer aims into site.users and lives
    // only as long as that vector is left unchanged.
    auto it =
        std::find_if(site.users.begin(), site.users.end(), [name](const User& user) { return user.name == name; });
    return it == site.users.end() ? nullptr : &*it;
}

const Handset* FindHandset(const Site& site, NodeId nodeId)
{
    // Linear search that takes the first handset with the id; ValidateSite's unique node ids make
    // that handset the only one.
    auto it = std::find_if(site.handsets.begin(), site.handsets.end(),
                           [nodeId](const Handset& handset) { return handset.nodeId == nodeId; });
    return it == site.handsets.end() ? nullptr : &*it;
}

namespace {

// True for any ';', ',', carriage return or line feed anywhere in the text; an empty text passes.
bool BreaksList(std::string_view text) { return text.find_first_of(";,\r\n") != std::string_view::npos; }

// Texts of list records, with a name for the fault message.
std::optional<std::string> FirstListBreaker(const Site& site)
{
    // Each entry pairs a label for the message with a pointer into the site, which stays valid for
    // this call because the site is only read. Collecting the entries first fixes the report
    // order: handsets before extensions, and so on down to HD handsets.
    std::vector<std::pair<std::string_view, const std::string*>> texts;
    auto add = [&texts](std::string_view what, const std::string& text) { texts.emplace_back(what, &text); };
    for (const auto& h : site.handsets) {
        add("handset name", h.name);
        add("handset number", h.number);
        add("handset extension", h.extension);
        add("handset MAC", h.mac);
        add("handset address", h.phoneAddress);
    }
    for (const auto& e : site.extensions) {
        add("extension", e.extension);
        add("extension name", e.name);
        add("extension number", e.number);
    }
    for (const auto& l : site.outsideLines) {
        add("outside line name", l.name);
        add("outside line appearance", l.appearanceName);
    }
    for (const auto& o : site.parkingOrbits)
        add("orbit number", o.number);
    for (const auto& q : site.callQueues) {
        add("call queue name", q.name);
        add("call queue answer string", q.answerDialString);
        add("call queue number", q.number);
    }
    for (const auto& m : site.callMonitors) {
        add("call monitor name", m.name);
        add("call monitor number", m.number);
    }
    for (const auto& a : site.autoAttendants) {
        add("auto attendant number", a.number);
        add("auto attendant description", a.description);
    }
    for (const auto& z : site.pagingZones) {
        add("paging zone dial string", z.dialString);
        add("paging zone name", z.name);
    }
    for (const auto& s : site.speedDials) {
        add("speed dial number", s.number);
        add("speed dial name", s.name);
        add("speed dial label", s.label);
    }
    for (const auto& h : site.hdHandsets)
        add("HD handset text", h.text);
    for (const auto& [what, text] : texts) {
        // For example, a handset named "Desk, front" yields "handset name 'Desk, front' holds a
        // list separator", and nothing after it is checked.
        if (BreaksList(*text))
            return std::string(what) + " '" + *text + "' holds a list separator";
    }
    return std::nullopt;
}

// Only line ends count here, so texts checked with this may hold ';' and ','.
bool HasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Texts that travel inside RPC string arrays, where a quotation mark or a line end would end
// the item early.
std::optional<std::string> FirstRpcBreaker(const Site& site)
{
    // Unlike BreaksList, ';' and ',' are allowed in these texts; only a double quote or a line end
    // is refused.
    auto breaks = [](std::string_view text) { return text.find_first_of("\"\r\n") != std::string_view::npos; };
    for (const AcdAgent& agent : site.acdAgents) {
        for (const std::string* text : {&agent.agent, &agent.displayName, &agent.extension}) {
            if (breaks(*text))
                return "ACD agent text '" + *text + "' holds a quote or a line end";
        }
    }
    for (const AcdQueue& queue : site.acdQueues) {
        for (const std::string* text : {&queue.description, &queue.algorithmDescription}) {
            if (breaks(*text))
                return "ACD queue text '" + *text + "' holds a quote or a line end";
        }
    }
    for (const LegendUser& user : site.legend.users) {
        if (breaks(user.sysUserName))
            return "legend user '" + user.sysUserName + "' holds a quote";
        for (const std::string& presence : user.presences) {
            if (breaks(presence))
                return "presence '" + presence + "' holds a quote or a line end";
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ValidateSite(const Site& site)
{
    std::set<NodeId> seen;
    for (const SiteNode& node : AllNodes(site)) {
        // Checked before uniqueness, so id 0 is refused even when only one node carries it.
        if (node.nodeId == 0)
            return std::string("node id 0 is not a usable busy-lamp node");
        if (!seen.insert(node.nodeId).second) {
            return "node id " + std::to_string(node.nodeId) + " is used twice";
        }
    }
    if (auto fault = FirstListBreaker(site))
        return fault;
    // The views point into the users' names, which stay in place for the whole loop because the
    // site is const.
    std::set<std::string_view> names;
    for (const User& user : site.users) {
        if (user.name.empty())
            return std::string("a user has no name");
        // An ampersand, question mark, hash, space, tab or line end in the name is refused.
        if (user.name.find_first_of("&?# \t\r\n") != std::string::npos) {
            return "user name '" + user.name + "' cannot travel in the download path";
        }
        if (!names.insert(user.name).second)
            return "user '" + user.name + "' is listed twice";
        // Commas are allowed here because the server name is made of comma-separated parts; ';'
        // and line ends are not.
        if (HasLineEnd(user.loggedOnUser) || user.loggedOnUser.find(';') != std::string::npos) {
            return "user '" + user.name + "' has a line end or ';' in its server name";
        }
        for (NodeId handset : user.handsets) {
            // Each id must name an entry of site.handsets; an id that belongs to an outside line
            // or an orbit fails here too.
            if (FindHandset(site, handset) == nullptr) {
                return "user '" + user.name + "' names handset " + std::to_string(handset) + ", which the site lacks";
            }
        }
    }
    if (auto fault = FirstRpcBreaker(site))
        return fault;
    for (const AcdQueue& queue : site.acdQueues) {
        for (const AcdMembership& member : queue.members) {
            // agentIndex counts from 0, so with 3 agents an index of 3 or more is refused.
            if (member.agentIndex >= site.acdAgents.size()) {
                return "ACD queue " + std::to_string(queue.id) + " names an agent the site lacks";
            }
        }
    }
    // These nine texts are checked for line ends only; ';' and ',' pass.
    for (const std::string* plan : {&site.plans.callPark, &site.plans.callPickupPrefix, &site.plans.defaultPaging,
                                    &site.plans.dial, &site.plans.lineAccess, &site.plans.messagesKeyBehavior,
                                    &site.plans.voiceMailPrefix, &site.serverHostName, &site.blfBindingAddress}) {
        if (HasLineEnd(*plan))
            return "'" + *plan + "' holds a line end";
    }
    return std::nullopt;
}

}  // namespace dvsim
