#pragma once
#include <optional>
#include <utility>
#include <vector>

class CommandParam;

// The list position of each listed element (the first, should one be listed twice), so that a
// change of one element finds its row at once in a long list. A sorted array of pairs costs a
// 20,000-row list a fraction of what a hash table's nodes would.
class ElementPositions {
public:
    void Assign(const std::vector<CommandParam*>& elements);
    void Clear();
    std::optional<int> Find(const CommandParam* element) const;

private:
    std::vector<std::pair<const CommandParam*, int>> byElement_;
};
