/*
 * Builds both reply texts from one site snapshot. Each ACD queue becomes one object whose agent
 * fields are parallel comma-joined lists, with one entry per member in membership order. The
 * legend reply lists each user with their presences, followed by the legend's version.
 */
#include "tools/sim/RpcReplies.h"

namespace dvsim {
namespace {

template <typename T>
void DropLast(std::vector<T>& items)
{
    if (!items.empty())
        items.pop_back();
}

// The shortArrays fault drops the last entry from every list except "agents". With three members,
// "agents" keeps three entries and the other lists keep two.
RpcObject AcdQueueObject(const Site& site, const AcdQueue& queue, bool shortArrays)
{
    std::vector<std::string> agents, names, extensions, nodes;
    std::vector<std::int32_t> statuses, servicing;
    std::vector<std::uint32_t> changes;
    for (const AcdMembership& member : queue.members) {
        // at() throws std::out_of_range when a membership's agentIndex is outside site.acdAgents.
        const AcdAgent& agent = site.acdAgents.at(member.agentIndex);
        agents.push_back(agent.agent);
        names.push_back(agent.displayName);
        extensions.push_back(agent.extension);
        // The agent's node id is written as the "blfPort" entry.
        nodes.push_back(std::to_string(agent.nodeId));
        statuses.push_back(static_cast<std::int32_t>(member.status));
        changes.push_back(member.lastStatusChange);
        servicing.push_back(member.servicingQueue);
    }
    if (shortArrays) {
        DropLast(names);
        DropLast(extensions);
        DropLast(nodes);
        DropLast(statuses);
        DropLast(changes);
        DropLast(servicing);
    }
    return {
        {"id", std::to_string(queue.id)},
        {"desc", queue.description},
        {"algoDesc", queue.algorithmDescription},
        {"algoID", std::to_string(queue.algorithmId)},
        {"blfID", std::to_string(queue.callQueueNodeId)},
        {"agents", RpcStringList(agents)},
        {"agentDisplayName", RpcStringList(names)},
        {"agentExt", RpcStringList(extensions)},
        {"blfPort", RpcStringList(nodes)},
        {"agentStatus", RpcIntList(statuses)},
        {"lastStatusChangeTime", RpcUIntList(changes)},
        {"servicingQueue", RpcIntList(servicing)},
    };
}

}  // namespace

std::string AcdStatusReply(const Site& site, const RpcFaults& faults)
{
    std::vector<RpcObject> queues;
    for (const AcdQueue& queue : site.acdQueues) {
        queues.push_back(AcdQueueObject(site, queue, faults.shortAgentArrays));
    }
    RpcTextWriter writer;
    writer.ObjectArray("acdStatus", queues);
    return writer.Finish();
}

std::optional<std::string> UserLegendReply(const Site& site, const RpcParse& request, std::string& error)
{
    auto type = request.values.find("legendType");
    // The key must be present and hold a string, but its value does not change the reply.
    if (type == request.values.end() || !std::holds_alternative<std::string>(type->second)) {
        error = "request without legendType";
        return std::nullopt;
    }
    std::vector<RpcObject> users;
    for (const LegendUser& user : site.legend.users) {
        users.push_back({{"sysUserName", user.sysUserName}, {"presences", RpcStringList(user.presences)}});
    }
    RpcTextWriter writer;
    writer.ObjectArray("userLegend", users);
    // The version is a top-level pair written after the array.
    writer.String("version", std::to_string(site.legend.version));
    return writer.Finish();
}

}  // namespace dvsim
