#pragma once
// The tag-length-value lists inside node and call records, read strictly within their area.
// Pure functions; any thread.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace blf {

// A record's TLVs beyond this many are not read.
inline constexpr int kMaxTlvsPerRecord = 14;

using ByteSpan = std::span<const std::uint8_t>;

// A fixed-size big-endian number at the start of a TLV value; false when the value is too short.
bool ReadTlvNumber(ByteSpan value, std::uint8_t& out);
bool ReadTlvNumber(ByteSpan value, std::uint16_t& out);
bool ReadTlvNumber(ByteSpan value, std::int16_t& out);
bool ReadTlvNumber(ByteSpan value, std::uint32_t& out);
// A text value: its bytes up to the first NUL, or all of them when it holds none. A view into
// the value, so that a stored text can be compared without a copy.
inline std::string_view TlvText(ByteSpan value)
{
    const void* nul = value.empty() ? nullptr : std::memchr(value.data(), 0, value.size());
    const std::size_t length =
        nul == nullptr ? value.size() : static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - value.data());
    return {reinterpret_cast<const char*>(value.data()), length};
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
