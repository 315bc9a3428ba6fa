#pragma once
#include <vector>

#include "pc_clients/dorvane/blf/BLFCallInfo.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFUserInfo.h"

// Receiver of the busy-lamp field's reports. Each call hands over its own vector of records,
// which the receiver keeps. Called on the listener's thread, the stale-sweep timer's thread or
// the presence decoder's thread, so an implementation must be safe for all three.
class BLFNCListenerCallback {
public:
    virtual ~BLFNCListenerCallback() = default;
    // Nodes whose state or values changed (or were reset by the stale sweep).
    virtual void UpdateBLFNodes(std::vector<BLFNodeInfo> nodes) = 0;
    // Every call record received, and calls ended by the stale sweep.
    virtual void UpdateBLFCalls(std::vector<BLFCallInfo> calls) = 0;
    // One decoded presence per legend user.
    virtual void UpdateBLFUserInfos(std::vector<BLFDecUserInfo> users) = 0;
};
