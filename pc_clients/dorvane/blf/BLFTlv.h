#pragma once
// The tag-length-value lists inside node and call records, read strictly within their area.
// Pure functions; any thread.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc_clients/dorvane/blf/BLFBytes.h"

namespace blf {

// A record's TLVs beyond this many are not read.
inline constexpr int kMaxTlvsPerRecord = 14;

using ByteSpan = std::span<const std::uint8_t>;

// A fixed-size big-endian number at the start of a TLV value; false when the value is too short.
// Inline: every numeric TLV of every record is read through these.
inline bool ReadTlvNumber(ByteSpan value, std::uint8_t& out)
{
    if (value.empty())
        return false;
    out = value[0];
    return true;
}

inline bool ReadTlvNumber(ByteSpan value, std::uint16_t& out)
{
    if (value.size() < 2)
        return false;
    out = ReadBE16(value.data());
    return true;
}

inline bool ReadTlvNumber(ByteSpan value, std::int16_t& out)
{
    std::uint16_t raw = 0;
    if (!ReadTlvNumber(value, raw))
        return false;
    out = static_cast<std::int16_t>(raw);
    return true;
}

inline bool ReadTlvNumber(ByteSpan value, std::uint32_t& out)
{
    if (value.size() < 4)
        return false;
    out = ReadBE32(value.data());
    return true;
}

// Hands each TLV of the area to visit(tag, value), at most kMaxTlvsPerRecord of them. Returns
// false (malformed) when a TLV's head or value runs past the area or visit refuses a value;
// the walk stops there.
template <class Visit>
bool WalkTlvs(ByteSpan area, Visit&& visit)
{
    std::size_t used = 0;
    for (int count = 0; used < area.size() && count < kMaxTlvsPerRecord; ++count) {
        if (area.size() - used < 2)
            return false;
        const std::uint8_t tag = area[used];
        const std::size_t valueLength = area[used + 1];
        if (area.size() - used - 2 < valueLength)
            return false;
        if (!visit(tag, area.subspan(used + 2, valueLength)))
            return false;
        used += valueLength + 2;
    }
    return true;
}

}  // namespace blf
