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

bool ClearsCallerTexts(std::uint32_t state)
{
    return state == 0 || state == 1 || state == 4;
}

}  // namespace

BLFNodeInfo::BLFNodeInfo(std::uint32_t nodeId) : nodeId_(nodeId) {}

bool BLFNodeInfo::DecodePacket(const std::uint8_t* record, std::size_t recordLength, bool& changed,
                               std::int64_t now)
{
    changed = false;
    if (record == nullptr || recordLength < kNodeHeadLength) {
        AppLogger().Error("Blf", "BLFNodeInfo::DecodePacket(): Invalid record length\n");
        return false;
    }
    decoded_ = true;
    lastUpdate_ = now;
    nodeId_ = ReadBE16(record);

    const std::uint32_t state = record[2] & kStateMask;
    if (state != state_) {
        changed = true;
        state_ = state;
        clearOnStateChange();
    }
    const std::uint8_t flags = record[2];
    StoreChanged(flag7_, (flags & 0x80) != 0, changed);
    StoreChanged(flag6_, (flags & 0x40) != 0, changed);
    StoreChanged(flag4_, (flags & 0x10) != 0, changed);
    StoreChanged(flag5_, (flags & 0x20) != 0, changed);

    tlvLength_ = record[3];
    if (tlvLength_ > recordLength - kNodeHeadLength) {
        AppLogger().Error("Blf", "BLFNodeInfo::DecodePacket(): Invalid tag length\n");
        return false;
    }
    if (state_ > kHighestValidState)
        AppLogger().Error("Blf", "BLFNodeInfo::DecodePacket(): Invalid state\n");
    // A new state or flag ends the call the caller texts belonged to, unless the record
    // names them again. They are emptied after the walk, so that a text named again is
    // compared in place rather than emptied and copied back.
    bool clearText1 = changed && ClearsCallerTexts(state_);
    bool clearText2 = clearText1;

    const ByteSpan tlvs(record + kNodeHeadLength, tlvLength_);
    const bool wellFormed = WalkTlvs(tlvs, [&](std::uint8_t tag, ByteSpan value) {
        clearText1 = clearText1 && tag != 1;
        clearText2 = clearText2 && tag != 2;
        return storeTlv(tag, value, changed);
    });
    if (clearText1)
        text1_.clear();
    if (clearText2)
        text2_.clear();
    if (!wellFormed)
        AppLogger().Error("Blf", "BLFNodeInfo::DecodePacket(): Malformed TLV in node %u\n", nodeId_);
    return true;
}

bool BLFNodeInfo::storeTlv(std::uint8_t tag, ByteSpan value, bool& changed)
{
    switch (tag) {
    case 1: return StoreTlvText(value, text1_, changed);
    case 2: return StoreTlvText(value, text2_, changed);
    case 3: return StoreTlvText(value, text3_, changed);
    case 4: return StoreTlvNumber<std::uint16_t>(value, tag4_, changed);
    case 5:
        if (value.size() < kTag5Length)
            return false;
        StoreChanged(tag5Value_, ReadBE32(value.data()), changed);
        StoreChanged(tag5A_, std::uint32_t{value[4]}, changed);
        StoreChanged(tag5B_, std::uint32_t{value[5]}, changed);
        StoreChanged(tag5C_, value[6], changed);
        return true;
    case 6: return StoreTlvNumber<std::uint8_t>(value, tag6_, changed);
    case 7: return StoreTlvNumber<std::uint16_t>(value, tag7_, changed);
    case 8: return StoreTlvNumber<std::uint32_t>(value, tag8_, changed);
    case 11: return StoreTlvNumber<std::uint16_t>(value, tag11_, changed);
    case 12: return StoreTlvText(value, text12_, changed);
    case 13: return StoreTlvNumber<std::uint8_t>(value, tag13_, changed);
    case 17: return StoreTlvNumber<std::uint16_t>(value, tag17_, changed);
    // A signed 16-bit extension number; negative (0xFFFF) means none.
    case 18: return StoreTlvNumber<std::int16_t>(value, tag18_, changed);
    default: return true;
    }
}

void BLFNodeInfo::clearOnStateChange()
{
    text3_.clear();
    tag5Value_ = 0;
    tag5A_ = 0;
    tag4_ = 0;
    tag6_ = 0;
    tag7_ = 0;
    tag8_ = 0;
    tag11_ = 0;
    text12_.clear();
    tag13_ = kTag13AfterStateChange;
    tag17_ = 0;
}

bool BLFNodeInfo::IsStale(std::int64_t seconds, std::int64_t now) const
{
    return state_ != 0 && state_ != 4 && now > lastUpdate_ + seconds;
}

void BLFNodeInfo::ResetToIdle()
{
    state_ = 0;
    flag7_ = flag6_ = flag5_ = flag4_ = false;
    tlvLength_ = 0;
    clearOnStateChange();
    text1_.clear();
    text2_.clear();
    tag18_ = -1;
}
