/*
 * Builds the record cursors for node and call payloads and the wrapper for a presence payload.
 * Node records have a 4-byte head and a 16-bit id, and call records an 8-byte head and a 32-bit
 * id. The caller steps through the records with the first and next getters, then decodes the
 * current record into its own node or call.
 */
#include "pc_clients/dorvane/blf/BLFPayloads.h"

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/blf/BLFCallInfo.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFUserInfo.h"

namespace {

constexpr std::size_t kNodeHeadLength = 4;
constexpr std::size_t kCallHeadLength = 8;
constexpr std::size_t kNodeIdLength = 2;
constexpr std::size_t kCallIdLength = 4;

void CheckPayload(const std::uint8_t* payload, std::int32_t length)
{
    if (payload == nullptr || length <= 0)
        THROW_APP_ERROR("Invalid payload data/size");
}

}  // namespace

BLFRecordCursor::BLFRecordCursor(const std::uint8_t* payload, std::int32_t length, std::size_t headLength,
                                 std::size_t idLength)
    : payload_(payload), length_(0), headLength_(headLength), idLength_(idLength)
{
    CheckPayload(payload, length);
    length_ = static_cast<std::size_t>(length);
}

BLFNodePktPayld::BLFNodePktPayld(const std::uint8_t* payload, std::int32_t length)
    : BLFRecordCursor(payload, length, kNodeHeadLength, kNodeIdLength)
{
}

bool BLFNodePktPayld::DecodeNodeInfo(BLFNodeInfo& node, bool& changed, std::int64_t now)
{
    changed = false;
    // Before the first record or after the last, this answers false with changed left false.
    return current() != nullptr && node.DecodePacket(current(), currentLength(), changed, now);
}

BLFCallInfoPktPayld::BLFCallInfoPktPayld(const std::uint8_t* payload, std::int32_t length)
    : BLFRecordCursor(payload, length, kCallHeadLength, kCallIdLength)
{
}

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
    // An AppError from the record's constructor becomes false. out is assigned only after
    // construction succeeds, so on failure it keeps its old value.
    try {
        out = std::make_unique<BLFEncUserInfo>(payload_, length_);
        return true;
    } catch (const AppError&) {
        return false;
    }
}
