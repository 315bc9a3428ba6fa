#pragma once
#include <cstdint>
#include <span>

// An inclusive run of byte values, the unit of every valid-set table of the phone link.
struct PCPCodeRange {
    std::uint8_t first;
    std::uint8_t last;
};

constexpr bool pcpInRanges(std::span<const PCPCodeRange> ranges, std::uint8_t value)
{
    for (const PCPCodeRange& range : ranges) {
        if (value >= range.first && value <= range.last) {
            return true;
        }
    }
    return false;
}
