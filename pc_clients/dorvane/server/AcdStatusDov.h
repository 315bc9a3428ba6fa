#pragma once
// The wire form of "GetAcdStatus": one "AcdStatusDov" structure per queue in the result array
// "acdStatus", as the RPC layer fills it, and its conversion into AqsQueueStatus.
// Pure data and functions; any thread.
#include <cstdint>
#include <string>

#include "clientlib/web/webRpc.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"

inline constexpr const char* kAcdStatusMethod = "GetAcdStatus";
inline constexpr const char* kAcdStatusPath = "/rpc/acd/acdStatus.rpc";

struct AcdStatusDov {
    std::int32_t id;
    char* desc;
    char* algoDesc;
    std::int32_t algoID;
    char* blfID;
    RpcArray agents;                // char *
    RpcArray agentDisplayName;      // char *
    RpcArray agentExt;              // char *
    RpcArray blfPort;               // char *
    RpcArray agentStatus;           // int32_t
    RpcArray lastStatusChangeTime;  // uint32_t
    RpcArray servicingQueue;        // int32_t
};

extern const DovDescriptor kAcdStatusDovDescriptor;
extern const RpcItem kAcdStatusResults[1];

// The queue with one agent per entry of the agents array. False, with `queue` unusable, when a
// per-agent array is shorter than the agents array.
bool convertAcdStatus(const AcdStatusDov& wire, AqsQueueStatus& queue, std::string& error);
