/*
 * Encodes and decodes the tags of a phone-control frame. A static reader walks one id/length/data
 * preamble at a time, and a static writer lays a tag out the same way. Each of the three tag kinds
 * (text, 32-bit number, raw bytes) builds itself from received data and writes and sizes its own
 * data. Bad received data throws PCPTagDataExc, and failed copies are turned into the same
 * exception, so tag makers catch a single type.
 */
#include "pc_clients/dorvane/phonectl/PCPTag.h"

#include <algorithm>
#include <cstring>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/StringUtils.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPFrame.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"

namespace {

// The id byte plus the 2-byte length field.
constexpr std::size_t kPreambleSize = 3;

// Up to the first 4 bytes as a little-endian number, the way the phone link reads a text or a
// byte array as a number.
std::uint32_t littleEndianPrefix(const std::uint8_t* bytes, std::size_t count)
{
    // Bytes 01 02 give 0x0201; bytes after the fourth are ignored, and no bytes give 0.
    std::uint32_t value = 0;
    const std::size_t used = std::min<std::size_t>(count, 4);
    for (std::size_t i = 0; i < used; ++i) {
        value |= std::uint32_t{bytes[i]} << (8 * i);
    }
    return value;
}

template <typename Copy>
void copyOrThrow(Copy copy)
{
    // Any std::exception from the copy, such as a failed allocation, becomes PCPTagDataExc with
    // the unknown-error message.
    try {
        copy();
    } catch (const std::exception&) {
        throw PCPTagDataExc(kPcpTagUnknownError);
    }
}

}  // namespace

std::string pcpTagDataErrorText(const PCPTagDataExc& error)
{
    const char* message = error.what();
    // An empty message is replaced so that the text never ends in a bare colon.
    return std::string("PCP tag data error: ") + (*message != '\0' ? message : "unknown error");
}

const std::uint8_t* PCPTag::GetDataPointerAndSize(const std::uint8_t* position, std::size_t remaining,
                                                  std::uint16_t& dataLength, std::uint8_t& tagId)
{
    // The outputs are reset first, so every null return leaves length 0 and the invalid id.
    dataLength = 0;
    tagId = kPcpInvalidCode;
    if (position == nullptr) {
        return nullptr;
    }
    if (remaining < kPreambleSize) {
        AppLogger log;
        log.Error("PCP", "PCPTag::GetDataPointerAndSize() failed:  buffer too small for preamble\n");
        return nullptr;
    }
    // The big-endian length follows the id byte.
    const std::uint16_t length = pcpReadBE16(position + 1);
    // With 5 bytes remaining and a length of 3, 3 + 3 = 6 exceeds 5, so the call fails.
    if (remaining < std::size_t{length} + kPreambleSize) {
        AppLogger log;
        log.Error("PCP", "PCPTag::GetDataPointerAndSize() failed: buffer too small for data\n");
        return nullptr;
    }
    dataLength = length;
    // An unknown id is only logged: the data pointer and length are still returned, so the caller
    // can step over N bytes, while tagId holds the invalid code.
    tagId = pcpTagIdValidate(position[0]);
    if (tagId == kPcpInvalidCode) {
        AppLogger log;
        log.Info("PCP", "PCPTag::GetDataPointerAndSize() found an unknown TAG 0x%x\n", position[0]);
    }
    return position + kPreambleSize;
}

std::size_t PCPTag::AddTagToBuffer(const PCPTag& tag, std::uint8_t* destination, std::size_t space)
{
    if (destination == nullptr) {
        return 0;
    }
    const std::uint32_t length = tag.DataSize();
    // The length must fit in 16 bits, or the narrowing when the length is written would corrupt
    // it; the space must hold the 3-byte preamble plus the data.
    if (space < std::size_t{length} + kPreambleSize || length > kPcpMaxLength) {
        AppLogger log;
        log.Error("PCP", "PCPTag::AddTagToBuffer() failed:  buffer too small for tag size\n");
        return 0;
    }
    destination[0] = tag.Id();
    pcpWriteBE16(destination + 1, static_cast<std::uint16_t>(length));
    tag.WriteData(destination + kPreambleSize);
    // The caller advances by this count to place the next tag.
    return std::size_t{length} + kPreambleSize;
}

PCPStringTag::PCPStringTag(std::uint8_t id, const std::uint8_t* bytes, std::size_t count) : PCPTag(id)
{
    if (bytes == nullptr) {
        throw PCPTagDataExc(kPcpTagNullBuffer);
    }
    // The NUL must lie within count, or the data is a bad format; "abc\0xyz" with count 7 keeps
    // "abc", without the NUL.
    const void* nul = std::memchr(bytes, '\0', count);
    if (nul == nullptr) {
        throw PCPTagDataExc(kPcpTagBadFormat);
    }
    const auto* end = static_cast<const std::uint8_t*>(nul);
    copyOrThrow([&] { text_.assign(bytes, end); });
}

std::uint32_t PCPStringTag::AsULong() const
{
    // Reads the text's characters as a little-endian number: "AB" gives 0x4241.
    return littleEndianPrefix(reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size());
}

std::vector<std::uint8_t> PCPStringTag::AsBytes() const
{
    if (text_.empty()) {
        // An empty text gives one zero byte, the same form an empty byte array holds.
        return {0};
    }
    return {text_.begin(), text_.end()};
}

void PCPStringTag::WriteData(std::uint8_t* destination) const
{
    // At most 240 characters, then a NUL, so at most 241 bytes are written, matching DataSize.
    const std::size_t written = std::min(text_.size(), kMaxWrittenChars);
    std::memcpy(destination, text_.data(), written);
    destination[written] = 0;
}

// A 300-character text announces 241 bytes, and a 5-character text announces 6.
std::uint32_t PCPStringTag::DataSize() const
{
    // Only what is written is announced, so a longer text cannot break the frame's layout.
    return static_cast<std::uint32_t>(std::min(text_.size(), kMaxWrittenChars) + 1);
}

PCPULongTag::PCPULongTag(std::uint8_t id, const std::uint8_t* bytes, std::size_t count) : PCPTag(id), value_(0)
{
    if (bytes == nullptr) {
        throw PCPTagDataExc(kPcpTagNullBuffer);
    }
    // Received data is big-endian in 1, 2 or 4 bytes; any other count, such as 3, throws.
    switch (count) {
    case 1:
        value_ = bytes[0];
        break;
    case 2:
        value_ = pcpReadBE16(bytes);
        break;
    case 4:
        value_ = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
                 bytes[3];
        break;
    default:
        throw PCPTagDataExc(kPcpTagBadFormat);
    }
}

// The value in base 16, prefixed with "0x".
std::string PCPULongTag::AsString() const { return "0x" + ulongToString(value_, 16); }

std::vector<std::uint8_t> PCPULongTag::AsBytes() const
{
    // Little-endian, unlike the wire: 0x01020304 gives 04 03 02 01.
    return {static_cast<std::uint8_t>(value_), static_cast<std::uint8_t>(value_ >> 8),
            static_cast<std::uint8_t>(value_ >> 16), static_cast<std::uint8_t>(value_ >> 24)};
}

void PCPULongTag::WriteData(std::uint8_t* destination) const
{
    // The wire form is always 4 big-endian bytes, whatever size the value was received with.
    destination[0] = static_cast<std::uint8_t>(value_ >> 24);
    destination[1] = static_cast<std::uint8_t>(value_ >> 16);
    destination[2] = static_cast<std::uint8_t>(value_ >> 8);
    destination[3] = static_cast<std::uint8_t>(value_);
}

PCPByteArrayTag::PCPByteArrayTag(std::uint8_t id, const std::uint8_t* bytes, std::size_t count) : PCPTag(id)
{
    if (bytes == nullptr) {
        throw PCPTagDataExc(kPcpTagNullBuffer);
    }
    copyOrThrow([&] {
        // No bytes are held as a single 0, so the tag is never empty and DataSize is then 1.
        if (count == 0) {
            bytes_.assign(1, 0);
        } else {
            bytes_.assign(bytes, bytes + count);
        }
    });
}

PCPByteArrayTag::PCPByteArrayTag(std::uint8_t id, const std::uint8_t* bytes, std::size_t count, bool copy) : PCPTag(id)
{
    // A null pointer, a zero count or copy unset all give a single zero byte.
    if (bytes != nullptr && count > 0 && copy) {
        bytes_.assign(bytes, bytes + count);
    } else {
        bytes_.assign(1, 0);
    }
}

// True is stored as kTrueByte, false as 0.
PCPByteArrayTag::PCPByteArrayTag(std::uint8_t id, bool flag) : PCPTag(id), bytes_{flag ? kTrueByte : std::uint8_t{0}} {}

std::string PCPByteArrayTag::AsString() const
{
    // Log form: one-digit bytes get a "0x0" prefix, two-digit bytes none; each ends with "..".
    std::string text;
    // Byte 5 gives "0x05..", while a byte of two hex digits gets only its digits and "..".
    for (std::uint8_t byte : bytes_) {
        const std::string digits = ulongToString(byte, 16);
        if (digits.size() == 1) {
            text += "0x0";
        }
        text += digits;
        text += "..";
    }
    return text;
}

std::uint32_t PCPByteArrayTag::AsULong() const { return littleEndianPrefix(bytes_.data(), bytes_.size()); }

bool PCPByteArrayTag::AsBool() const
{
    // Any nonzero byte counts as true, not only kTrueByte.
    return std::any_of(bytes_.begin(), bytes_.end(), [](std::uint8_t byte) { return byte != 0; });
}

void PCPByteArrayTag::WriteData(std::uint8_t* destination) const
{
    // Writes exactly bytes_.size() bytes, which is what DataSize announces.
    std::memcpy(destination, bytes_.data(), bytes_.size());
}
