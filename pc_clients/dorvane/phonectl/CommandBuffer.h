#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "pc_clients/dorvane/phonectl/PCPTag.h"

// Thrown when a frame cannot be built from its tags; the message says why.
class CmdBufferDataExc : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One phone-control frame in memory: the whole frame, cookies included, with the boot clock's
// mark of its arrival, the id under which a sent command waits for its answer, and the tags read out of it.
// Belongs to one thread at a time: the builder until the connection has it, the receiver until
// it queues it, then the thread that handles it.
class CommandBuffer {
public:
    // The next process-wide sequence number: 1 to 0x7fffffff, then 1 again.
    static std::uint32_t NextSequenceNumber();

    // A frame for sending. correlationId 0 takes the next sequence number. The tags stay the
    // caller's: they are written into the frame, not kept. Throws CmdBufferDataExc.
    CommandBuffer(std::uint8_t code, const TagPtrVec& tags, std::uint32_t correlationId);
    // A frame being received, prepared from its 4 header bytes. A bad header or a length of 0
    // gives 9 bytes of 0xEE, which the frame check refuses once the body is read in.
    CommandBuffer(const std::uint8_t* header, std::size_t headerSize);

    CommandBuffer(const CommandBuffer&) = delete;
    CommandBuffer& operator=(const CommandBuffer&) = delete;

    // The full check of the held frame; true when all four flags hold.
    bool IsValidFrame(bool& headerSizeOk, bool& cookiesOk, bool& trailerSizeOk, bool& codeOk) const;
    bool IsValidFrame() const;

    // Reads the frame's tags into the tag list; gives the bytes consumed. ok is false when a tag
    // could not be read; the tags read before it stay in the list. Never reads past the frame.
    std::size_t ExtractTags(bool& ok);
    // Writes tags from the first tag byte up to the end cookie; gives the bytes written. ok is
    // false when a tag is null or does not fit; writing stops there.
    std::size_t AddTags(const TagPtrVec& tags, bool& ok);

    // The code byte as received or built (0xEE when the frame is too short to hold one).
    std::uint8_t Code() const;
    const TagPtrVec& Tags() const { return tags_; }
    // The boot clock's seconds when the frame arrived (platform/BootClock.h).
    std::int64_t ReceiveMark() const { return receiveMark_; }
    void SetReceiveMark(std::int64_t mark) { receiveMark_ = mark; }
    std::uint32_t CorrelationId() const { return correlationId_; }
    void SetCorrelationId(std::uint32_t id) { correlationId_ = id; }
    // The length field read from a received header; 0 for built frames and failed headers.
    std::uint16_t HeaderLength() const { return headerLength_; }

    std::span<const std::uint8_t> Frame() const { return frame_; }
    // Where the receiver reads the bytes that follow the header: the body size that the
    // header's length asks for, cut to what the frame holds.
    std::span<std::uint8_t> Body();

private:
    std::int64_t receiveMark_;
    std::uint32_t correlationId_;
    std::vector<std::uint8_t> frame_;
    std::uint16_t headerLength_ = 0;
    TagPtrVec tags_;
};
