/*
 * Decodes one call record into a BLFCallInfo: the 8-byte head gives the call id, state, flag and
 * TLV length, and the TLVs after it fill the four texts and two numbers by tag. The decode time
 * drives IsStale for calls whose state is not 0 and IsEndedLongerThan for ended ones. ForceEnded
 * clears everything but that time.
 */
#include "pc_clients/dorvane/blf/BLFCallInfo.h"

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/blf/BLFBytes.h"
#include "pc_clients/dorvane/blf/BLFRecordStore.h"
#include "pc_clients/dorvane/blf/BLFTlv.h"

using namespace blf;

namespace {

constexpr std::size_t kCallHeadLength = 8;
constexpr std::uint8_t kCallFlagBit = 0x80;
constexpr std::uint8_t kStateMask = 0x0F;

}  // namespace

BLFCallInfo::BLFCallInfo(std::uint32_t callId) : callId_(callId) {}

bool BLFCallInfo::DecodePacket(const std::uint8_t* record, std::size_t recordLength, std::int64_t now)
{
    if (record == nullptr || recordLength < kCallHeadLength) {
        AppLogger().Error("Blf", "BLFCallInfo::DecodePacket(): Invalid record length\n");
        return false;
    }
    // Set before the TLV length check, so a record that fails it still counts as decoded and keeps
    // the head values already read.
    decoded_ = true;
    lastUpdate_ = now;
    callId_ = ReadBE32(record);
    state_ = record[6] & kStateMask;
    callFlag_ = (record[4] & kCallFlagBit) != 0;
    tlvLength_ = record[7];
    if (tlvLength_ > recordLength - kCallHeadLength) {
        AppLogger().Error("Blf", "BLFCallInfo::DecodePacket(): Invalid tag length\n");
        return false;
    }
    const ByteSpan tlvs(record + kCallHeadLength, tlvLength_);
    // A malformed TLV is only logged; the record is still accepted and true is returned.
    if (!WalkTlvs(tlvs, [this](std::uint8_t tag, ByteSpan value) { return storeTlv(tag, value); }))
        AppLogger().Error("Blf", "BLFCallInfo::DecodePacket(): Malformed TLV in call %u\n", callId_);
    return true;
}

bool BLFCallInfo::storeTlv(std::uint8_t tag, ByteSpan value)
{
    bool unused = false;
    switch (tag) {
    case 1:
        return StoreTlvText(value, text1_, unused);
    case 2:
        return StoreTlvText(value, text2_, unused);
    case 3:
        return StoreTlvText(value, text3_, unused);
    case 4:
        return StoreTlvText(value, text4_, unused);
    case 5:
        return StoreTlvNumber<std::uint32_t>(value, tag5_, unused);
    case 6:
        return StoreTlvNumber<std::uint32_t>(value, tag6_, unused);
    default:
        // Unknown tags are skipped without failing the walk.
        return true;
    }
}

bool BLFCallInfo::IsStale(std::int64_t seconds, std::int64_t now) const
{
    // The comparison is strict: with seconds 30 and a last update at 100, the call is stale from
    // now 131, not 130.
    return state_ != 0 && now > lastUpdate_ + seconds;
}

void BLFCallInfo::ForceEnded()
{
    state_ = 0;
    callFlag_ = false;
    tlvLength_ = 0;
    text1_.clear();
    text2_.clear();
    text3_.clear();
    text4_.clear();
    tag5_ = 0;
    tag6_ = 0;
}

bool BLFCallInfo::IsEndedLongerThan(std::int64_t seconds, std::int64_t now) const
{
    return state_ == 0 && now > lastUpdate_ + seconds;
}
