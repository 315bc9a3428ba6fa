#pragma once
// Iterators that cut the payload of a node, call or presence packet into records. None owns
// the payload, which must outlive it. One thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pc_clients/dorvane/blf/BLFClock.h"

class BLFNodeInfo;
class BLFCallInfo;
class BLFEncUserInfo;

// Records of a fixed-size head whose last byte is the length of the TLVs that follow.
// Only whole records are handed out; a record cut off by the payload's end is ignored.
class BLFRecordCursor {
protected:
    using IdReader = std::uint32_t (*)(const std::uint8_t* record);

    // Throws AppError "Invalid payload data/size" for a null payload or a length of 0 or less.
    BLFRecordCursor(const std::uint8_t* payload, std::int32_t length, std::size_t headLength, IdReader readId);

    // Move to the first or next whole record and give its id; false when none is left.
    bool firstId(std::uint32_t& id);
    bool nextId(std::uint32_t& id);
    // The current record; null before the first and after the last.
    const std::uint8_t* current() const { return recordLength_ ? payload_ + cursor_ : nullptr; }
    std::size_t currentLength() const { return recordLength_; }

private:
    bool takeRecordAtCursor(std::uint32_t& id);

    std::size_t cursor_ = 0;
    std::size_t recordLength_ = 0;
    const std::uint8_t* payload_;
    std::size_t length_;
    std::size_t headLength_;
    IdReader readId_;
};

class BLFNodePktPayld : private BLFRecordCursor {
public:
    BLFNodePktPayld(const std::uint8_t* payload, std::int32_t length);

    // Move to the first or next whole record and give its node id; false when none is left.
    bool GetFirstNodeID(std::uint32_t& nodeId);
    bool GetNextNodeID(std::uint32_t& nodeId);
    // Decodes the current record into the node.
    bool DecodeNodeInfo(BLFNodeInfo& node, bool& changed, std::int64_t now = blf::NowSeconds());
};

class BLFCallInfoPktPayld : private BLFRecordCursor {
public:
    BLFCallInfoPktPayld(const std::uint8_t* payload, std::int32_t length);

    bool GetFirstCallID(std::uint32_t& callId);
    bool GetNextCallID(std::uint32_t& callId);
    bool DecodeCallInfo(BLFCallInfo& call, std::int64_t now = blf::NowSeconds());
};

// The one presence record that makes up a presence packet's payload.
class BLFUserInfoPktPayld {
public:
    // Throws AppError "Invalid payload data/size" for a null payload or a length of 0 or less.
    BLFUserInfoPktPayld(const std::uint8_t* payload, std::int32_t length);

    // A new record for the caller; false, leaving out alone, when the record is malformed.
    bool GetEncUserInfo(std::unique_ptr<BLFEncUserInfo>& out) const;

private:
    const std::uint8_t* payload_;
    std::size_t length_;
};
