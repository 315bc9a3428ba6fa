#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/server/CfgRecords.h"

// What a handset shows when nobody else's extension is logged on at it: the configured name, user
// name and extension of its first record. It is no element and has no command-parameter id: each
// element made from it draws an id of its own, since the element of an extension that logs off
// outlives the handset's next element as a free one, and the commander tells listed elements
// apart by their ids.
struct HandsetTemplate {
    std::uint32_t handsetId = 0;
    std::string name;
    std::string userName;
    std::string extension;  // empty for a handset without an extension

    bool HasExtension() const { return !extension.empty(); }
    // True when the handset has an extension and it is exactly this one.
    bool HasExtension(const std::string& text) const { return HasExtension() && extension == text; }
};

// The templates of the configured handsets, one per handset id, sorted by id in one block: a
// large site has tens of thousands, and each busy-lamp report of a handset looks its one up.
class HandsetTemplates {
public:
    HandsetTemplates() = default;
    // Null records are skipped; of a repeated handset id only the first record counts.
    explicit HandsetTemplates(const std::vector<const CfgHandset*>& handsets);

    const HandsetTemplate* Find(std::uint32_t handsetId) const;
    // The template's place in id order, from 0 to Size() - 1; nothing for a handset not configured.
    std::optional<std::size_t> PlaceOf(std::uint32_t handsetId) const;
    std::size_t Size() const { return templates_.size(); }

private:
    std::vector<HandsetTemplate> templates_;
};
