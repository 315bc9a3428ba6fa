#pragma once
// Iterators that cut the payload of a node, call or presence packet into records. None owns
// the payload, which must outlive it. One thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pc_clients/dorvane/blf/BLFBytes.h"
#include "pc_clients/dorvane/blf/BLFClock.h"

class BLFNodeInfo;
class BLFCallInfo;
class BLFEncUserInfo;

// Records of a fixed-size head whose last byte is the length of the TLVs that follow, the id
// big-endian at the head's start. Only whole records are handed out; a record cut off by the
// payload's end is ignored. The stepping is inline: it runs for every record of every packet.
class BLFRecordCursor {
protected:
    // Throws AppError "Invalid payload data/size" for a null payload or a length of 0 or less.
    BLFRecordCursor(const std::uint8_t* payload, std::int32_t length, std::size_t headLength, std::size_t idLength);

    // The number of whole records; the cursor stays where it is.
    std::size_t recordCount() const
    {
        std::size_t count = 0;
        for (std::size_t offset = 0, length; (length = recordLengthAt(offset)) != 0; offset += length)
            ++count;
        return count;
    }
    // Move to the first or next whole record and give its id; false when none is left.
    bool firstId(std::uint32_t& id)
    {
        cursor_ = 0;
        return takeRecordAtCursor(id);
    }
    bool nextId(std::uint32_t& id)
    {
        if (recordLength_ == 0)
            return false;
        cursor_ += recordLength_;
        return takeRecordAtCursor(id);
    }
    // The current record; null before the first and after the last.
    const std::uint8_t* current() const { return recordLength_ ? payload_ + cursor_ : nullptr; }
    std::size_t currentLength() const { return recordLength_; }

private:
    // The length of the whole record at the offset, or 0 when none is left there.
    std::size_t recordLengthAt(std::size_t offset) const
    {
        const std::size_t left = length_ - offset;
        if (left < headLength_)
            return 0;
        const std::size_t recordLength = headLength_ + payload_[offset + headLength_ - 1];
        return left < recordLength ? 0 : recordLength;
    }
    bool takeRecordAtCursor(std::uint32_t& id)
    {
        recordLength_ = recordLengthAt(cursor_);
        if (recordLength_ == 0)
            return false;
        const std::uint8_t* record = payload_ + cursor_;
        id = idLength_ == 2 ? blf::ReadBE16(record) : blf::ReadBE32(record);
        return true;
    }

    std::size_t cursor_ = 0;
    std::size_t recordLength_ = 0;
    const std::uint8_t* payload_;
    std::size_t length_;
    std::size_t headLength_;
    std::size_t idLength_;
};

class BLFNodePktPayld : private BLFRecordCursor {
public:
    BLFNodePktPayld(const std::uint8_t* payload, std::int32_t length);

    // Move to the first or next whole record and give its node id; false when none is left.
    bool GetFirstNodeID(std::uint32_t& nodeId) { return firstId(nodeId); }
    bool GetNextNodeID(std::uint32_t& nodeId) { return nextId(nodeId); }
    // Decodes the current record into the node.
    bool DecodeNodeInfo(BLFNodeInfo& node, bool& changed, std::int64_t now = blf::BootSeconds());
    // The number of whole records, the most that the payload can report.
    std::size_t RecordCount() const { return recordCount(); }
};

class BLFCallInfoPktPayld : private BLFRecordCursor {
public:
    BLFCallInfoPktPayld(const std::uint8_t* payload, std::int32_t length);

    bool GetFirstCallID(std::uint32_t& callId) { return firstId(callId); }
    bool GetNextCallID(std::uint32_t& callId) { return nextId(callId); }
    bool DecodeCallInfo(BLFCallInfo& call, std::int64_t now = blf::BootSeconds());
    std::size_t RecordCount() const { return recordCount(); }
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
