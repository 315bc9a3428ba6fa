/*
 * Maps listed elements to their positions with a vector of (element, position) pairs sorted by
 * pointer. Assign costs one sort, and Find costs one binary search.
 */
#include "pc_clients/dorvane/presentation/frames/ElementPositions.h"

#include <algorithm>
#include <functional>

namespace {

// Pointers of unrelated objects are ordered by std::less, which is total where < is not.
bool ElementThenPosition(const std::pair<const CommandParam*, int>& a, const std::pair<const CommandParam*, int>& b)
{
    if (a.first != b.first)
        return std::less<const CommandParam*>()(a.first, b.first);
    return a.second < b.second;
}

}  // namespace

void ElementPositions::Assign(const std::vector<CommandParam*>& elements)
{
    byElement_.clear();
    byElement_.reserve(elements.size());
    for (std::size_t index = 0; index < elements.size(); ++index)
        byElement_.emplace_back(elements[index], static_cast<int>(index));
    // Example: {A, B, A} gives (A, 0), (B, 1), (A, 2). Sorting puts (A, 0) before (A, 2), and
    // unique keeps the first of each run, (A, 0).
    std::sort(byElement_.begin(), byElement_.end(), ElementThenPosition);
    // Only the first place of an element listed twice is ever found.
    byElement_.erase(std::unique(byElement_.begin(), byElement_.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     byElement_.end());
}

void ElementPositions::Clear() { byElement_.clear(); }

std::optional<int> ElementPositions::Find(const CommandParam* element) const
{
    // The search compares pointers alone, so the 0 in the probe plays no part. A missing element
    // lands on another element or on the end, and gives no position.
    const auto found = std::lower_bound(
        byElement_.begin(), byElement_.end(), std::make_pair(element, 0),
        [](const auto& a, const auto& b) { return std::less<const CommandParam*>()(a.first, b.first); });
    if (found == byElement_.end() || found->first != element)
        return std::nullopt;
    return found->second;
}
