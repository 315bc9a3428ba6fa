#include "pc_clients/dorvane/blf/BLFPayloads.h"

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/blf/BLFBytes.h"
#include "pc_clients/dorvane/blf/BLFCallInfo.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFUserInfo.h"

namespace {

constexpr std::size_t kNodeHeadLength = 4;
constexpr std::size_t kCallHeadLength = 8;

void CheckPayload(const std::uint8_t* payload, std::int32_t length)
{
    if (payload == nullptr || length <= 0)
        THROW_APP_ERROR("Invalid payload data/size");
}

std::uint32_t ReadNodeId(const std::uint8_t* record) { return blf::ReadBE16(record); }
std::uint32_t ReadCallId(const std::uint8_t* record) { return blf::ReadBE32(record); }

}  // namespace

BLFRecordCursor::BLFRecordCursor(const std::uint8_t* payload, std::int32_t length, std::size_t headLength,
                                 IdReader readId)
    : payload_(payload), length_(0), headLength_(headLength), readId_(readId)
{
    CheckPayload(payload, length);
    length_ = static_cast<std::size_t>(length);
}

bool BLFRecordCursor::firstId(std::uint32_t& id)
{
    cursor_ = 0;
    return takeRecordAtCursor(id);
}

bool BLFRecordCursor::nextId(std::uint32_t& id)
{
    if (recordLength_ == 0)
        return false;
    cursor_ += recordLength_;
    return takeRecordAtCursor(id);
}

bool BLFRecordCursor::takeRecordAtCursor(std::uint32_t& id)
{
    recordLength_ = 0;
    const std::size_t left = length_ - cursor_;
    if (left < headLength_)
        return false;
    const std::size_t recordLength = headLength_ + payload_[cursor_ + headLength_ - 1];
    if (left < recordLength)
        return false;
    recordLength_ = recordLength;
    id = readId_(payload_ + cursor_);
    return true;
}

BLFNodePktPayld::BLFNodePktPayld(const std::uint8_t* payload, std::int32_t length)
    : BLFRecordCursor(payload, length, kNodeHeadLength, ReadNodeId)
{
}

bool BLFNodePktPayld::GetFirstNodeID(std::uint32_t& nodeId) { return firstId(nodeId); }
bool BLFNodePktPayld::GetNextNodeID(std::uint32_t& nodeId) { return nextId(nodeId); }

bool BLFNodePktPayld::DecodeNodeInfo(BLFNodeInfo& node, bool& changed, std::int64_t now)
{
    changed = false;
    return current() != nullptr && node.DecodePacket(current(), currentLength(), changed, now);
}

BLFCallInfoPktPayld::BLFCallInfoPktPayld(const std::uint8_t* payload, std::int32_t length)
    : BLFRecordCursor(payload, length, kCallHeadLength, ReadCallId)
{
}

bool BLFCallInfoPktPayld::GetFirstCallID(std::uint32_t& callId) { return firstId(callId); }
bool BLFCallInfoPktPayld::GetNextCallID(std::uint32_t& callId) { return nextId(callId); }

bool BLFCallInfoPktPayld::DecodeCallInfo(BLFCallInfo& call, std::int64_t now)
{
    return current() != nullptr && call.DecodePacket(current(), currentLength(), now);
}

BLFUserInfoPktPayld::BLFUserInfoPktPayld(const std::uint8_t* payload, std::int32_t length)
    : payload_(payload), length_(0)
{
    CheckPayload(payload, length);
    length_ = static_cast<std::size_t>(length);
}

bool BLFUserInfoPktPayld::GetEncUserInfo(std::unique_ptr<BLFEncUserInfo>& out) const
{
    try {
        out = std::make_unique<BLFEncUserInfo>(payload_, length_);
        return true;
    } catch (const AppError&) {
        return false;
    }
}
