#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "pc_clients/dorvane/server/CfgRecords.h"

// The busy-lamp node type of every node id the configuration lists. Node ids are 16-bit on the
// wire, so each of those has one byte in a flat table: the busy-lamp field looks a type up for
// every node it reports, and at a site of tens of thousands of nodes the table is a fraction of
// a map's size. A larger id, which a list may still carry, goes to a map beside it.
// Not thread-safe: the configuration guards it with its lock.
class BLFNodeTypeTable {
public:
    // Inserts or replaces the id's type.
    void Set(std::uint32_t nodeId, BLFNodeType type);
    // False, leaving type untouched, for an id without one.
    bool Get(std::uint32_t nodeId, BLFNodeType& type) const
    {
        if (nodeId >= kTableIds)
            return getBeyondTable(nodeId, type);
        if (nodeId >= table_.size() || table_[nodeId] == kNoType)
            return false;
        type = static_cast<BLFNodeType>(table_[nodeId]);
        return true;
    }
    // Forgets every type and gives the table's memory back.
    void Clear();

private:
    static constexpr std::uint32_t kTableIds = 0x10000;
    static constexpr std::uint8_t kNoType = 0xFF;

    bool getBeyondTable(std::uint32_t nodeId, BLFNodeType& type) const;

    // Empty until the first id below kTableIds is set.
    std::vector<std::uint8_t> table_;
    std::map<std::uint32_t, BLFNodeType> beyondTable_;
};
