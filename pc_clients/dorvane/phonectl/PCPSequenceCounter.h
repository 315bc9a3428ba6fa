#pragma once
#include <cstdint>

#include "pc_clients/common/utilities/CriticalSection.h"

// Numbers 1, 2, ..., 0x7fffffff, 1, ... for frames that carry no call id of their own.
// 0 never occurs, so it stays free to mean "no number". Any thread may call Next.
class PCPSequenceCounter {
public:
    static constexpr std::uint32_t kFirst = 1;
    static constexpr std::uint32_t kLast = 0x7fffffff;

    explicit PCPSequenceCounter(std::uint32_t next = kFirst) : next_(next) {}

    std::uint32_t Next()
    {
        AutoLock lock(lock_);
        const std::uint32_t number = next_;
        next_ = number >= kLast ? kFirst : number + 1;
        return number;
    }

private:
    CriticalSection lock_;
    std::uint32_t next_;
};
