#pragma once
// The tag-length-value lists inside node and call records, read strictly within their area.
// Pure functions; any thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace blf {

// A record's TLVs beyond this many are not read.
inline constexpr int kMaxTlvsPerRecord = 14;

using ByteSpan = std::span<const std::uint8_t>;

// A fixed-size big-endian number (1, 2 or 4 bytes, signed or not) at the start of a TLV value;
// false when the value is too short. Inline: every numeric TLV of every record is read here.
template <class Number>
bool ReadTlvNumber(ByteSpan value, Number& out)
{
    static_assert(std::is_integral_v<Number> && sizeof(Number) <= 4);
    if (value.size() < sizeof(Number))
        return false;
    std::uint32_t raw = 0;
    for (std::size_t k = 0; k < sizeof(Number); ++k)
        raw = (raw << 8) | value[k];
    out = static_cast<Number>(raw);
    return true;
}

// A text value: its bytes up to the first NUL, or all of them.
inline std::string_view TlvText(ByteSpan value)
{
    const auto* text = reinterpret_cast<const char*>(value.data());
    std::size_t length = 0;
    while (length < value.size() && text[length] != 0)
        ++length;
    return {text, length};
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
