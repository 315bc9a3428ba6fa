#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/server/CfgRecords.h"

// What a handset shows when nobody else's extension is logged on at it: the configured name, user
// name and extension of its first record. Every element made for the handset answers to the
// template's command-parameter id, so that its row keeps its identity when the handset is shown
// again.
struct HandsetTemplate {
    std::uint32_t handsetId = 0;
    std::uint32_t commandParamId = 0;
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
