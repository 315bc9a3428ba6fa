/*
 * Stores node types in a flat byte table for ids below 0x10000, filled lazily with the no-type
 * marker, and in a map for larger ids.
 */
#include "pc_clients/dorvane/server/BLFNodeTypeTable.h"

void BLFNodeTypeTable::Set(std::uint32_t nodeId, BLFNodeType type)
{
    if (nodeId >= kTableIds) {
        beyondTable_[nodeId] = type;
        return;
    }
    // The first low id allocates all 65536 entries at once.
    if (table_.empty())
        table_.assign(kTableIds, kNoType);
    table_[nodeId] = type;
}

bool BLFNodeTypeTable::getBeyondTable(std::uint32_t nodeId, BLFNodeType& type) const
{
    const auto found = beyondTable_.find(nodeId);
    if (found == beyondTable_.end())
        return false;
    type = found->second;
    return true;
}

void BLFNodeTypeTable::Clear()
{
    table_ = {};
    beyondTable_.clear();
}
