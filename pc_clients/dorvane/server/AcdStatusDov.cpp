/*
 * Describes the AcdStatusDov layout to the RPC layer and turns a filled structure into an
 * AqsQueueStatus. The element table pairs each wire field name with its offset and type.
 * ACDQueueStatus registers the descriptor and uses the one-item result list. convertAcdStatus
 * checks the per-agent arrays against the agents array before copying anything.
 */
#include "pc_clients/dorvane/server/AcdStatusDov.h"

#include <cstddef>

#include "pc_clients/dorvane/server/CfgValueText.h"

namespace {

// Changing AcdStatusDov means changing this table with it: the offsets and DOV types must match
// the structure's fields.
const DovElem kAcdStatusElems[] = {
    {"id", offsetof(AcdStatusDov, id), DOV_INT32},
    {"desc", offsetof(AcdStatusDov, desc), DOV_STRING},
    {"algoDesc", offsetof(AcdStatusDov, algoDesc), DOV_STRING},
    {"algoID", offsetof(AcdStatusDov, algoID), DOV_INT32},
    {"blfID", offsetof(AcdStatusDov, blfID), DOV_STRING},
    {"agents", offsetof(AcdStatusDov, agents), DOV_STRING_ARRAY},
    {"agentDisplayName", offsetof(AcdStatusDov, agentDisplayName), DOV_STRING_ARRAY},
    {"agentExt", offsetof(AcdStatusDov, agentExt), DOV_STRING_ARRAY},
    {"blfPort", offsetof(AcdStatusDov, blfPort), DOV_STRING_ARRAY},
    {"agentStatus", offsetof(AcdStatusDov, agentStatus), DOV_INT32_ARRAY},
    {"lastStatusChangeTime", offsetof(AcdStatusDov, lastStatusChangeTime), DOV_UINT32_ARRAY},
    {"servicingQueue", offsetof(AcdStatusDov, servicingQueue), DOV_INT32_ARRAY},
};

// A null wire string reads as empty.
std::string text(const char* value) { return value != nullptr ? value : ""; }

std::string stringAt(const RpcArray& array, int i) { return text(static_cast<char* const*>(array.items)[i]); }

// T must match the array's element type in the table (int32 or uint32), and i must be below the
// array's count.
template <class T>
T numberAt(const RpcArray& array, int i)
{
    return static_cast<const T*>(array.items)[i];
}

}  // namespace

const DovDescriptor kAcdStatusDovDescriptor = {"AcdStatusDov", sizeof(AcdStatusDov), kAcdStatusElems,
                                               static_cast<std::int32_t>(std::size(kAcdStatusElems))};

const RpcItem kAcdStatusResults[1] = {{RPC_DOV_ARRAY, "acdStatus", "AcdStatusDov"}};

bool convertAcdStatus(const AcdStatusDov& wire, AqsQueueStatus& queue, std::string& error)
{
    const int agents = wire.agents.count;
    const std::pair<const char*, const RpcArray*> perAgent[] = {
        {"agentDisplayName", &wire.agentDisplayName},
        {"agentExt", &wire.agentExt},
        {"blfPort", &wire.blfPort},
        {"agentStatus", &wire.agentStatus},
        {"lastStatusChangeTime", &wire.lastStatusChangeTime},
        {"servicingQueue", &wire.servicingQueue},
    };
    for (const auto& [name, array] : perAgent) {
        // Example: three agents with agentExt counting two gives the error "agentExt holds 2 of 3
        // agents". Longer arrays pass, and their extra entries are ignored.
        if (array->count < agents) {
            error = std::string(name) + " holds " + std::to_string(array->count) + " of " + std::to_string(agents) +
                    " agents";
            return false;
        }
    }
    queue.id = wire.id;
    queue.description = text(wire.desc);
    queue.algorithmDescription = text(wire.algoDesc);
    queue.algorithmId = wire.algoID;
    // blfID arrives as text: "  123" gives 123, and a non-numeric text gives 0.
    queue.blfId = readDecimalU32(text(wire.blfID));
    queue.agents.clear();
    for (int i = 0; i < agents; ++i) {
        // Only the status's low byte is kept, so 261 becomes 5.
        queue.agents.push_back(AqsAgent{
            stringAt(wire.agents, i), stringAt(wire.agentDisplayName, i), stringAt(wire.agentExt, i),
            stringAt(wire.blfPort, i), static_cast<std::uint8_t>(numberAt<std::int32_t>(wire.agentStatus, i) & 0xFF),
            numberAt<std::uint32_t>(wire.lastStatusChangeTime, i), numberAt<std::int32_t>(wire.servicingQueue, i)});
    }
    return true;
}
