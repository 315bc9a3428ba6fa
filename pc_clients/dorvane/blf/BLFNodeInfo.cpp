/*
 * Decodes node records into a BLFNodeInfo and resets a node that has gone stale. DecodePacket
 * reads the 4-byte head (16-bit id, state in the low nibble of byte 2 with flags above it, TLV
 * length in byte 3), then hands each TLV to storeTlv, which routes texts to storeText and numbers
 * to their fields. A new state first empties the old state's values through clearOnStateChange.
 * The two caller texts are emptied only after the walk, and only when the record did not name
 * them. IsStale and ResetToIdle serve the stale sweep.
 */
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/blf/BLFBytes.h"
#include "pc_clients/dorvane/blf/BLFRecordStore.h"
#include "pc_clients/dorvane/blf/BLFTlv.h"

using namespace blf;

namespace {

constexpr std::size_t kNodeHeadLength = 4;
constexpr std::uint8_t kStateMask = 0x0F;
constexpr std::size_t kTag5Length = 7;

// Out of line and cold: the decode of every record stays lean around them.
[[gnu::cold, gnu::noinline]] void LogDecodeError(const char* what)
{
    AppLogger().Error("Blf", "BLFNodeInfo::DecodePacket(): %s\n", what);
}

[[gnu::cold, gnu::noinline]] void LogMalformedTlv(std::uint32_t nodeId)
{
    AppLogger().Error("Blf", "BLFNodeInfo::DecodePacket(): Malformed TLV in node %u\n", nodeId);
}

// The states whose arrival empties the two caller texts; any other state keeps them.
bool ClearsCallerTexts(std::uint32_t state) { return state == 0 || state == 1 || state == 4; }

}  // namespace

static_assert(sizeof(BLFNodeInfo) == 128, "a node fills exactly two cache lines");

BLFNodeInfo::BLFNodeInfo(std::uint32_t nodeId) : nodeId_(nodeId) {}

bool BLFNodeInfo::DecodePacket(const std::uint8_t* record, std::size_t recordLength, bool& changed, std::int64_t now)
{
    changed = false;
    // A null or short record leaves the node untouched and reports no change.
    if (record == nullptr || recordLength < kNodeHeadLength) {
        LogDecodeError("Invalid record length");
        return false;
    }
    // Every record of every packet comes through here: the change is noted in a local, which
    // the byte-sized fields written meanwhile cannot alias.
    bool dirty = false;
    // From here on, the node counts as decoded and refreshed even if the TLV check below fails. A
    // bad record therefore still holds off the stale sweep.
    decoded_ = true;
    lastUpdate_ = now;
    nodeId_ = ReadBE16(record);

    // Example: a state byte of 0x93 gives state 3 and flags 0x90, which are flag 7 and flag 4.
    const std::uint8_t stateByte = record[2];
    const std::uint8_t state = stateByte & kStateMask;
    if (state != state_) {
        dirty = true;
        state_ = state;
        clearOnStateChange();
    }
    StoreChanged(flags_, static_cast<std::uint8_t>(stateByte & kFlagMask), dirty);

    tlvLength_ = record[3];
    // The subtraction cannot wrap, since the record is at least 4 bytes. Example: a 10-byte record
    // leaves 6 bytes, so a length of 7 fails. The new state and flags are already stored by then
    // and are reported through changed.
    if (tlvLength_ > recordLength - kNodeHeadLength) {
        LogDecodeError("Invalid tag length");
        changed = dirty;
        return false;
    }
    if (state > kHighestValidState)
        LogDecodeError("Invalid state");
    // A new state or flag ends the call the caller texts belonged to, unless the record
    // names them again. They are emptied after the walk, so that a text named again is
    // compared in place rather than emptied and copied back.
    const bool clearsCallerTexts = dirty && ClearsCallerTexts(state);
    // The walk starts from dirty, so a state or flag change is reported even when no TLV changes.
    TlvWalk walk{dirty, 0};
    const bool wellFormed = WalkTlvs(ByteSpan(record + kNodeHeadLength, tlvLength_),
                                     [&](std::uint8_t tag, ByteSpan value) { return storeTlv(tag, value, walk); });
    // Example: the state turns to 1 and the record names only text 1. Text 2 is emptied, and text
    // 1 is kept as it was if its value is equal.
    if (clearsCallerTexts) {
        for (BLFNodeTexts::Which text : {BLFNodeTexts::kText1, BLFNodeTexts::kText2}) {
            if ((walk.namedTexts & (1u << text)) == 0)
                texts_.Clear(text);
        }
    }
    changed = walk.changed;
    // Malformed TLVs still count as a decoded record, and whatever was stored before the bad TLV
    // stays.
    if (!wellFormed)
        LogMalformedTlv(nodeId_);
    return true;
}

[[gnu::always_inline]] inline bool BLFNodeInfo::storeTlv(std::uint8_t tag, ByteSpan value, TlvWalk& walk)
{
    bool& changed = walk.changed;
    // Unknown tags are accepted and ignored. A tag-5 value shorter than 7 bytes returns false and
    // leaves every tag-5 field as it was.
    switch (tag) {
    case 1:
        return storeText(BLFNodeTexts::kText1, value, walk);
    case 2:
        return storeText(BLFNodeTexts::kText2, value, walk);
    case 3:
        return storeText(BLFNodeTexts::kText3, value, walk);
    case 4:
        return StoreTlvNumber<std::uint16_t>(value, tag4_, changed);
    case 5:
        if (value.size() < kTag5Length)
            return false;
        StoreChanged(tag5Value_, ReadBE32(value.data()), changed);
        StoreChanged(tag5A_, value[4], changed);
        StoreChanged(tag5B_, value[5], changed);
        StoreChanged(tag5C_, value[6], changed);
        return true;
    case 6:
        return StoreTlvNumber<std::uint8_t>(value, tag6_, changed);
    case 7:
        return StoreTlvNumber<std::uint16_t>(value, tag7_, changed);
    case 8:
        return StoreTlvNumber<std::uint32_t>(value, tag8_, changed);
    case 11:
        return StoreTlvNumber<std::uint16_t>(value, tag11_, changed);
    case 12:
        return storeText(BLFNodeTexts::kText12, value, walk);
    case 13:
        return StoreTlvNumber<std::uint8_t>(value, tag13_, changed);
    case 17:
        return StoreTlvNumber<std::uint16_t>(value, tag17_, changed);
    // A signed 16-bit extension number; negative (0xFFFF) means none.
    case 18:
        return StoreTlvNumber<std::int16_t>(value, tag18_, changed);
    default:
        return true;
    }
}

[[gnu::always_inline]] inline bool BLFNodeInfo::storeText(BLFNodeTexts::Which which, ByteSpan value, TlvWalk& walk)
{
    // The text counts as named even when its value is unchanged, so DecodePacket will not empty it
    // after the walk.
    walk.namedTexts |= static_cast<std::uint8_t>(1u << which);
    if (texts_.Store(which, value))
        walk.changed = true;
    return true;
}

void BLFNodeInfo::clearOnStateChange()
{
    // Text 1, text 2, tag 5B, tag 5C and tag 18 are left alone here. DecodePacket and ResetToIdle
    // deal with the caller texts themselves.
    texts_.Clear(BLFNodeTexts::kText3);
    tag5Value_ = 0;
    tag5A_ = 0;
    tag4_ = 0;
    tag6_ = 0;
    tag7_ = 0;
    tag8_ = 0;
    tag11_ = 0;
    texts_.Clear(BLFNodeTexts::kText12);
    tag13_ = kTag13AfterStateChange;
    tag17_ = 0;
}

bool BLFNodeInfo::IsStale(std::int64_t seconds, std::int64_t now) const
{
    // States 0 and 4 never go stale. Example: with a last update of 1000 and 200 seconds, the node
    // is stale at 1201 but not at 1200.
    return state_ != 0 && state_ != 4 && now > lastUpdate_ + seconds;
}

void BLFNodeInfo::ResetToIdle()
{
    // lastUpdate_ and decoded_ keep their values.
    state_ = 0;
    flags_ = 0;
    tlvLength_ = 0;
    clearOnStateChange();
    texts_.Clear(BLFNodeTexts::kText1);
    texts_.Clear(BLFNodeTexts::kText2);
    tag18_ = -1;
}
