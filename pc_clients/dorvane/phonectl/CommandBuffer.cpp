/*
 * Builds phone-control frames for sending from tag lists, prepares receive buffers from a 4-byte
 * header, and checks and parses held frames. A sending frame is sized by summing the tags' encoded
 * sizes, allocated once at that length plus the code byte, then filled by AddTags, whose byte
 * count must match the sum. A receive buffer is filled through Body, and then IsValidFrame and
 * ExtractTags run on it.
 */
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"

#include <algorithm>
#include <string>

#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPFrame.h"
#include "pc_clients/dorvane/phonectl/PCPSequenceCounter.h"
#include "pc_clients/dorvane/phonectl/TagGenerator.h"
#include "platform/BootClock.h"

namespace {

// Joined with no space, giving for example "CommandBuffer constructor:unknown error".
constexpr const char* kConstructorPrefix = "CommandBuffer constructor:";

CmdBufferDataExc constructorError(const std::string& reason) { return CmdBufferDataExc(kConstructorPrefix + reason); }

}  // namespace

std::uint32_t CommandBuffer::NextSequenceNumber()
{
    // A function-local static is initialised once, on the first call, so every frame in the
    // process draws from this one counter.
    static PCPSequenceCounter counter;
    return counter.Next();
}

CommandBuffer::CommandBuffer(std::uint8_t code, const TagPtrVec& tags, std::uint32_t correlationId)
    : receiveMark_(platform::BootClockSeconds()),
      correlationId_(correlationId != 0 ? correlationId : NextSequenceNumber())
{
    std::size_t tagBytes = 0;
    for (const TagPtr& tag : tags) {
        // Checked before anything is allocated; this message carries no constructor prefix.
        if (!tag) {
            throw CmdBufferDataExc("NULL tag can not be used");
        }
        tagBytes += pcpTagTotalSize(*tag);
    }
    // The length field has 16 bits; a longer frame could not say where it ends.
    if (tagBytes + 1 > kPcpMaxLength) {
        throw constructorError("frame length exceeds 65535");
    }
    try {
        // The length counts the code byte plus the tags: tags of 5 and 7 bytes give 13.
        frame_ = pcpAllocFrame(static_cast<std::uint16_t>(tagBytes + 1), code);
        bool ok = false;
        const std::size_t written = AddTags(tags, ok);
        // When AddTags stops early, fewer bytes than tagBytes were written, so that case normally
        // throws here before ok is looked at.
        if (written != tagBytes) {
            throw constructorError("tag byte count error -- expected[" + std::to_string(tagBytes) + "] -- added[" +
                                   std::to_string(written) + "]");
        }
        if (!ok) {
            throw constructorError("at least one tag failed to add to buffer");
        }
    } catch (const CmdBufferDataExc&) {
        throw;
    } catch (const std::exception&) {
        throw constructorError("unknown error");
    }
}

CommandBuffer::CommandBuffer(const std::uint8_t* header, std::size_t headerSize)
    : receiveMark_(platform::BootClockSeconds()), correlationId_(NextSequenceNumber())
{
    const std::uint16_t length = pcpHeaderLength(header, headerSize);
    if (length == 0) {
        frame_.assign(kPcpMinFrameSize, kPcpInvalidCode);
        return;
    }
    // Set only on this path, so a HeaderLength of 0 tells that no usable header was read.
    headerLength_ = length;
    // The code and the end cookie are placeholders until the receiver reads the body over them.
    frame_ = pcpAllocFrame(length, pcpCode(PCPCommandCode::NoOperation));
}

bool CommandBuffer::IsValidFrame(bool& headerSizeOk, bool& cookiesOk, bool& trailerSizeOk, bool& codeOk) const
{
    // These two start true and are overwritten only when the earlier stages pass, so after a
    // header failure only the header flags show it.
    trailerSizeOk = true;
    codeOk = true;
    pcpCheckHeader(frame_.data(), frame_.size(), headerSizeOk, cookiesOk);
    if (headerSizeOk && cookiesOk) {
        pcpCheckTrailer(frame_.data(), frame_.size(), trailerSizeOk, cookiesOk);
    }
    if (trailerSizeOk && cookiesOk) {
        const std::uint8_t code = frame_[kPcpCodeOffset];
        // A code passes when either the command table or the event table accepts it.
        codeOk = pcpCommandCodeValidate(code) != kPcpInvalidCode || pcpEventCodeValidate(code) != kPcpInvalidCode;
    }
    return headerSizeOk && cookiesOk && trailerSizeOk && codeOk;
}

bool CommandBuffer::IsValidFrame() const
{
    bool headerSizeOk = false;
    bool cookiesOk = false;
    bool trailerSizeOk = false;
    bool codeOk = false;
    return IsValidFrame(headerSizeOk, cookiesOk, trailerSizeOk, codeOk);
}

std::size_t CommandBuffer::ExtractTags(bool& ok)
{
    ok = true;
    tags_.clear();
    if (frame_.size() < kPcpMinFrameSize) {
        return 0;
    }
    // Only the bytes between the code and the end cookie are read, whatever the length fields say.
    std::size_t remaining = frame_.size() - kPcpMinFrameSize;
    const std::uint8_t* position = frame_.data() + kPcpTagsOffset;
    std::size_t consumed = 0;
    std::size_t total = 0;
    TagGenerator generator;
    // A tag needs at least 4 bytes to carry data; 3 trailing bytes (a tag with no data) are ignored.
    while (ok && remaining >= 4) {
        position += consumed;
        std::uint16_t dataLength = 0;
        std::uint8_t tagId = 0;
        const std::uint8_t* data = PCPTag::GetDataPointerAndSize(position, remaining, dataLength, tagId);
        if (data == nullptr) {
            ok = false;
            consumed = 0;
            break;
        }
        bool skip = false;
        TagPtr tag = generator.MakeTag(tagId, data, dataLength, consumed, skip);
        if (tag) {
            tags_.push_back(std::move(tag));
        } else {
            // A null tag with skip set is passed over and parsing goes on; without skip, ok turns
            // false and the loop ends.
            ok = skip;
        }
        remaining -= consumed;
        total += consumed;
    }
    return total;
}

std::size_t CommandBuffer::AddTags(const TagPtrVec& tags, bool& ok)
{
    tags_.clear();
    ok = frame_.size() >= kPcpMinFrameSize;
    if (!ok || tags.empty()) {
        return 0;
    }
    // Each tag gets only the room before the trailer, so a tag that would overrun it writes 0 and
    // stops the loop.
    const std::size_t tagsEnd = frame_.size() - kPcpTrailerSize;
    std::size_t position = kPcpTagsOffset;
    for (const TagPtr& tag : tags) {
        const std::size_t written =
            tag ? PCPTag::AddTagToBuffer(*tag, frame_.data() + position, tagsEnd - position) : 0;
        if (written == 0) {
            ok = false;
            break;
        }
        position += written;
    }
    return position - kPcpTagsOffset;
}

std::uint8_t CommandBuffer::Code() const
{
    return frame_.size() > kPcpCodeOffset ? frame_[kPcpCodeOffset] : kPcpInvalidCode;
}

std::span<std::uint8_t> CommandBuffer::Body()
{
    const std::size_t wanted = pcpBodySize(headerLength_);
    // The length is clamped so that a header asking for more than the frame holds cannot carry the
    // span past the vector.
    return std::span<std::uint8_t>(frame_).subspan(kPcpHeaderSize, std::min(wanted, frame_.size() - kPcpHeaderSize));
}
