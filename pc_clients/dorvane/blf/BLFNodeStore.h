#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_clients/dorvane/blf/BLFNodeInfo.h"

// The registered busy-lamp nodes, found by id in constant time however many there are. Node ids
// are 16-bit on the wire, so a table over every such id gives a registered one its slot in the
// vector of nodes. An id beyond 16 bits can never be named by a record, so its node would stay
// as registered for good and never be reported; the store does not keep one.
// Not thread-safe: the client guards it with its lock.
class BLFNodeStore {
public:
    static constexpr std::uint32_t kIdCount = 0x10000;

    BLFNodeStore();

    // Registers a node for the id; a known id keeps its node. False for an id beyond 16 bits.
    bool Add(std::uint32_t nodeId);
    // Gives back the room that growing left unused; for after registering a whole set, which
    // leaves up to half of it spare. Invalidates node pointers as an Add does.
    void ShrinkToFit() { nodes_.shrink_to_fit(); }
    // The node registered for the id, or null. Valid until the next Add or ShrinkToFit.
    BLFNodeInfo* Find(std::uint32_t nodeId)
    {
        if (nodeId >= kIdCount || slots_[nodeId] == kNoSlot)
            return nullptr;
        return &nodes_[slots_[nodeId]];
    }
    std::size_t Size() const { return nodes_.size(); }

    // Hands visit(id, node) every registered node in ascending id order.
    template <class Visit>
    void ForEachInIdOrder(Visit&& visit)
    {
        for (std::uint32_t id = 0; id < kIdCount; ++id) {
            if (slots_[id] != kNoSlot)
                visit(id, nodes_[slots_[id]]);
        }
    }

private:
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;

    std::vector<std::uint32_t> slots_;
    std::vector<BLFNodeInfo> nodes_;
};
