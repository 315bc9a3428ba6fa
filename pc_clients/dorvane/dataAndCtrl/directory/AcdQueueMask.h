#pragma once
#include <cstdint>

// The bit of an ACD queue in the agents' 32-bit queue masks: 1 shifted left by the queue's id in
// the ACD queue status. An id outside 0 to 31 (including the unknown id -1) has no bit, so it can
// never stand for another queue. Pure; any thread.
constexpr std::uint32_t AcdQueueBit(std::int32_t queueId)
{
    return queueId >= 0 && queueId < 32 ? std::uint32_t{1} << queueId : 0;
}

// Whether the queue has a bit, and so whether the masks can tell its agents apart at all.
constexpr bool AcdQueueHasBit(std::int32_t queueId) { return AcdQueueBit(queueId) != 0; }
