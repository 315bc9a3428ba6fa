/*
 * Copies the configured fields of each non-null handset into templates sorted by id with repeats
 * removed. Lookups then binary-search that block, and Find is PlaceOf followed by indexing.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/HandsetTemplates.h"

#include <algorithm>

HandsetTemplates::HandsetTemplates(const std::vector<const CfgHandset*>& handsets)
{
    templates_.reserve(handsets.size());
    for (const CfgHandset* handset : handsets) {
        if (handset != nullptr)
            templates_.push_back({handset->id, handset->name, handset->number, handset->extension});
    }
    // Stable, so that the first record of a repeated id stays in front of its later ones.
    std::stable_sort(templates_.begin(), templates_.end(),
                     [](const HandsetTemplate& a, const HandsetTemplate& b) { return a.handsetId < b.handsetId; });
    // unique keeps the first of each run of equal ids, which the stable sort left as the
    // configuration's first record; for example, ids 7, 3, 7 sort to 3, 7, 7, and the earlier 7
    // survives.
    const auto repeated =
        std::unique(templates_.begin(), templates_.end(),
                    [](const HandsetTemplate& a, const HandsetTemplate& b) { return a.handsetId == b.handsetId; });
    templates_.erase(repeated, templates_.end());
    // The vector is not grown afterwards, so the room left by null and repeated records is given
    // back.
    templates_.shrink_to_fit();
}

const HandsetTemplate* HandsetTemplates::Find(std::uint32_t handsetId) const
{
    const std::optional<std::size_t> place = PlaceOf(handsetId);
    return place ? &templates_[*place] : nullptr;
}

std::optional<std::size_t> HandsetTemplates::PlaceOf(std::uint32_t handsetId) const
{
    const auto found = std::lower_bound(
        templates_.begin(), templates_.end(), handsetId,
        [](const HandsetTemplate& handsetTemplate, std::uint32_t id) { return handsetTemplate.handsetId < id; });
    if (found == templates_.end() || found->handsetId != handsetId)
        return std::nullopt;
    return static_cast<std::size_t>(found - templates_.begin());
}
