/*
 * Copies, moves and rewrites the packed block of texts, moving it between the inline array and a
 * heap block as the total length crosses kInlineCapacity.
 */
#include "pc_clients/dorvane/blf/BLFNodeTexts.h"

#include <algorithm>
#include <cstring>
#include <utility>

void BLFNodeTexts::copyHeap(const BLFNodeTexts& other)
{
    // The copy always gets the full capacity, so a later replace never has to grow it.
    heap_ = std::make_unique<char[]>(kHeapCapacity);
    std::copy_n(other.heap_.get(), other.total(), heap_.get());
}

BLFNodeTexts& BLFNodeTexts::operator=(const BLFNodeTexts& other)
{
    if (this == &other)
        return *this;
    lengths_ = other.lengths_;
    inline_ = other.inline_;
    if (other.heap_)
        copyHeap(other);
    else
        heap_.reset();
    return *this;
}

// Zeroing the source's lengths empties its texts; its inline bytes stay, but nothing reaches them
// any more.
BLFNodeTexts::BLFNodeTexts(BLFNodeTexts&& other) noexcept
    : lengths_(std::exchange(other.lengths_, {})), inline_(other.inline_), heap_(std::move(other.heap_))
{
}

BLFNodeTexts& BLFNodeTexts::operator=(BLFNodeTexts&& other) noexcept
{
    if (this != &other) {
        lengths_ = std::exchange(other.lengths_, {});
        inline_ = other.inline_;
        heap_ = std::move(other.heap_);
    }
    return *this;
}

void BLFNodeTexts::replace(Which which, const char* text, std::size_t length)
{
    // Example: with lengths {3,5,0,0} and a new 4-byte text 1, the 5 bytes at offset 3 move to
    // offset 4, then the text is written at 0, for a total of 9, which stays inline.
    const std::size_t offset = offsetOf(which);
    const std::size_t tailFrom = offset + lengths_[which];
    const std::size_t tailLength = total() - tailFrom;
    const std::size_t newTotal = total() - lengths_[which] + length;
    const bool toHeap = newTotal > kInlineCapacity;
    char* from = data();
    if (toHeap == (heap_ != nullptr)) {
        // Same block: the texts after this one shift in place.
        std::memmove(from + offset + length, from + tailFrom, tailLength);
        std::copy_n(text, length, from + offset);
    } else {
        std::unique_ptr<char[]> heap = toHeap ? std::make_unique<char[]>(kHeapCapacity) : nullptr;
        char* to = toHeap ? heap.get() : inline_.data();
        std::copy_n(from, offset, to);
        std::copy_n(text, length, to + offset);
        std::copy_n(from + tailFrom, tailLength, to + offset + length);
        // Assigned last: when going back inline, from still points into the old heap block until
        // this line.
        heap_ = std::move(heap);
    }
    lengths_[which] = static_cast<std::uint8_t>(length);
}
