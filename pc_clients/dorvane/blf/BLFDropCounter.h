#pragma once
#include <cstdint>

namespace blf {

// Counts dropped datagrams or reports so that a flood of them cannot flood the log: the first ten
// drops and then every hundredth are to be logged, with the count so far. One thread at a time.
class DropCounter {
public:
    // Counts one drop; true when this one is to be logged.
    bool Count()
    {
        ++count_;
        return count_ <= kLogFirst || count_ % kLogEvery == 0;
    }
    std::uint32_t Total() const { return count_; }

private:
    static constexpr std::uint32_t kLogFirst = 10;
    static constexpr std::uint32_t kLogEvery = 100;
    std::uint32_t count_ = 0;
};

}  // namespace blf
