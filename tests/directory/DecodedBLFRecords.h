#pragma once
// Busy-lamp node and call records as the client holds them once it decoded the simulator's
// encoding of them: the real records a model or the router is handed.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "pc_clients/dorvane/blf/BLFCallInfo.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "tools/sim/BlfWire.h"

// The client's clock while it decodes.
inline constexpr std::int64_t kDecodeTime = 1'700'000'000;

// The node after the simulator's records of it, in order.
inline BLFNodeInfo Decoded(std::initializer_list<dvsim::BlfNodeState> records)
{
    BLFNodeInfo node(records.begin()->nodeId);
    for (const dvsim::BlfNodeState& record : records) {
        const dvsim::Bytes bytes = dvsim::EncodeNodeRecord(record);
        bool changed = false;
        EXPECT_TRUE(node.DecodePacket(bytes.data(), bytes.size(), changed, kDecodeTime));
    }
    return node;
}

inline BLFCallInfo DecodedCall(const dvsim::BlfCallState& record)
{
    BLFCallInfo call(record.callId);
    const dvsim::Bytes bytes = dvsim::EncodeCallRecord(record);
    EXPECT_TRUE(call.DecodePacket(bytes.data(), bytes.size(), kDecodeTime));
    return call;
}
