#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "pc_clients/dorvane/blf/BLFTlv.h"

// The four texts of a busy-lamp node, one after another in one block. While they are short (caller
// numbers and names), the block lies inside the node: a node then fills two cache lines, and the
// copy of it that every report carries is a fixed-size copy with no allocation. Texts too long
// for that together move to a block on the heap, and back once they fit again.
class BLFNodeTexts {
public:
    enum Which : std::uint8_t { kText1, kText2, kText3, kText12, kCount };
    static constexpr std::size_t kInlineCapacity = 76;
    // A TLV's length is one byte.
    static constexpr std::size_t kMaxTextLength = 255;

    BLFNodeTexts() = default;
    BLFNodeTexts(const BLFNodeTexts& other) : lengths_(other.lengths_), inline_(other.inline_)
    {
        if (other.heap_)
            copyHeap(other);
    }
    BLFNodeTexts& operator=(const BLFNodeTexts& other);
    // The moved-from texts are all empty.
    BLFNodeTexts(BLFNodeTexts&& other) noexcept;
    BLFNodeTexts& operator=(BLFNodeTexts&& other) noexcept;
    ~BLFNodeTexts() = default;

    std::string_view Get(Which which) const { return {data() + offsetOf(which), lengths_[which]}; }
    // Holds the value's text (its bytes up to the first NUL, or all of them, at most
    // kMaxTextLength). True when it differs from the text held before; an unchanged one costs
    // no copy.
    bool Store(Which which, std::span<const std::uint8_t> value)
    {
        const std::string_view text = blf::TlvText(value.first(std::min(value.size(), kMaxTextLength)));
        if (equalsHeld(which, text))
            return false;
        replace(which, text.data(), text.size());
        return true;
    }
    void Clear(Which which)
    {
        if (lengths_[which] != 0)
            replace(which, nullptr, 0);
    }
    bool IsOnHeap() const { return heap_ != nullptr; }

private:
    static constexpr std::size_t kHeapCapacity = kCount * kMaxTextLength;

    const char* data() const { return heap_ ? heap_.get() : inline_.data(); }
    char* data() { return heap_ ? heap_.get() : inline_.data(); }
    std::size_t offsetOf(Which which) const
    {
        std::size_t offset = 0;
        for (int k = 0; k < which; ++k)
            offset += lengths_[k];
        return offset;
    }
    std::size_t total() const { return offsetOf(kCount); }
    // A loop rather than a library compare: the texts are a few bytes long.
    bool equalsHeld(Which which, std::string_view text) const
    {
        if (text.size() != lengths_[which])
            return false;
        const char* held = data() + offsetOf(which);
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (held[k] != text[k])
                return false;
        }
        return true;
    }
    void replace(Which which, const char* text, std::size_t length);
    void copyHeap(const BLFNodeTexts& other);

    std::array<std::uint8_t, kCount> lengths_{};
    std::array<char, kInlineCapacity> inline_{};
    std::unique_ptr<char[]> heap_;
};
