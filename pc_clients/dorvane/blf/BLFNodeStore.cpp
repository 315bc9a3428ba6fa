/*
 * Add gives each new id below 0x10000 the next node slot, and a repeated id keeps its node.
 */
#include "pc_clients/dorvane/blf/BLFNodeStore.h"

BLFNodeStore::BLFNodeStore() : slots_(kIdCount, kNoSlot) {}

bool BLFNodeStore::Add(std::uint32_t nodeId)
{
    if (nodeId >= kIdCount)
        return false;
    if (slots_[nodeId] == kNoSlot) {
        slots_[nodeId] = static_cast<std::uint32_t>(nodes_.size());
        nodes_.emplace_back(nodeId);
    }
    return true;
}
